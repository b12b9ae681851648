#pragma once

#include <QDialog>

namespace quvo::gui {

// "О программе ...": what the program is for and the kits it knows.
class AboutDialog final : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace quvo::gui
