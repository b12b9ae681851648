#pragma once

#include <QMenu>

namespace quvo::gui {

// "Последние проекты": the files last opened or saved, newest first, numbered 1 to 8 as
// their access keys. Greyed while the list is empty.
class RecentProjectsMenu final : public QMenu {
    Q_OBJECT

public:
    explicit RecentProjectsMenu(const QString& title, QWidget* parent = nullptr);

public slots:
    // The list as the settings hold it now.
    void refresh();

signals:
    void openRequested(const QString& path);
};

} // namespace quvo::gui
