#include "gui/recent_projects_menu.h"

#include "gui/program_settings.h"

#include <QAction>
#include <QDir>

namespace quvo::gui {

RecentProjectsMenu::RecentProjectsMenu(const QString& title, QWidget* parent)
    : QMenu(title, parent)
{
    setObjectName("RecentProjectsMenu");
    // The entries stay and change their texts: an entry opening its file renews the list
    // while it is still being triggered.
    for (int i = 0; i < ProgramSettings::kRecentProjectCount; ++i) {
        QAction* action = addAction(QString());
        action->setObjectName(QStringLiteral("RecentProject%1").arg(i + 1));
        connect(action, &QAction::triggered, this, [this, action] {
            const QString path = action->data().toString();
            if (!path.isEmpty())
                emit openRequested(path);
        });
    }
    refresh();
}

void RecentProjectsMenu::refresh()
{
    const QStringList paths = ProgramSettings::recentProjects();
    const QList<QAction*> entries = actions();
    for (int i = 0; i < entries.size(); ++i) {
        QAction* action = entries[i];
        const QString path = paths.value(i);
        // An "&" in a folder's name is drawn, not taken for an access key.
        QString shown = QDir::toNativeSeparators(path);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        action->setData(path);
        action->setVisible(!path.isEmpty());
    }
    menuAction()->setEnabled(!paths.isEmpty());
}

} // namespace quvo::gui
