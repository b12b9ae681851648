#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

namespace quvo::gui {

// What the desktop program remembers from one run to the next, in the platform's usual
// settings place under the application's organisation and name (set by the main, and by
// the test fixture to a folder of its own). Nothing here belongs to a project: a project
// file never carries these.
namespace ProgramSettings {

// The projects last opened or saved, newest first, at most kRecentProjectCount.
inline constexpr int kRecentProjectCount = 8;
QStringList recentProjects();
// Puts the file first, once; the oldest beyond the limit drops out.
void addRecentProject(const QString& path);
void removeRecentProject(const QString& path);

// The folder the file dialogs start in: the one a file was last chosen from.
QString lastFolder();
void setLastFolder(const QString& folder);

// The reader's port number ("Настройка ридера"); 0 until one was chosen.
int readerPort();
void setReaderPort(int port);

// The frame's geometry and the child windows' places, as Qt saves them.
QByteArray windowGeometry();
void setWindowGeometry(const QByteArray& geometry);
struct ChildPlace {
    QRect geometry; // where it stands when not minimised
    bool minimized = false;
};
std::optional<ChildPlace> childPlace(const QString& child);
void setChildPlace(const QString& child, const ChildPlace& place);

// "Настройки → Лаборатория ...": the lab's name and address for the protocol's head.
struct Lab {
    QString name;
    QString address;
    bool operator==(const Lab&) const = default;
};
Lab lab();
void setLab(const Lab& lab);

// "Опции": the run archive, a SQLite file's path or a server's URI; empty for the default
// file. Never a password: that belongs in ~/.pgpass, which the options dialog says.
QString archiveLocation();
void setArchiveLocation(const QString& location);

} // namespace ProgramSettings
} // namespace quvo::gui
