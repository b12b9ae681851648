/*
 * Reads and writes what the desktop program remembers between runs, each value under a fixed
 * QSettings key. Every function opens a fresh default QSettings, so the organisation and
 * application names have to be set before the first call. The recent-project list is kept as
 * absolute paths, newest first. addRecentProject and removeRecentProject both read it through
 * recentProjects, which drops empty entries and caps the count, and write it back through
 * setRecent, which caps it again. Each child window's place is stored as two keys under one prefix
 * followed by the child's name.
 */
#include "gui/program_settings.h"

#include <QFileInfo>
#include <QSettings>

namespace quvo::gui::ProgramSettings {
namespace {

const QString kRecent = QStringLiteral("files/recent");
const QString kLastFolder = QStringLiteral("files/lastFolder");
const QString kReaderPort = QStringLiteral("reader/port");
const QString kGeometry = QStringLiteral("window/geometry");
// A prefix, not a whole key: the child's name and "/geometry" or "/minimized" are appended to it.
const QString kChildren = QStringLiteral("window/children/");
const QString kLabName = QStringLiteral("lab/name");
const QString kLabAddress = QStringLiteral("lab/address");
const QString kArchive = QStringLiteral("archive/location");

// Taken by value so it can be trimmed in place. Removing from the end keeps the newest entries:
// with nine paths, the ninth and oldest drops.
void setRecent(QStringList paths)
{
    while (paths.size() > kRecentProjectCount)
        paths.removeLast();
    QSettings().setValue(kRecent, paths);
}

} // namespace

QStringList recentProjects()
{
    QStringList paths = QSettings().value(kRecent).toStringList();
    // Empty entries are dropped, and mid caps the list at kRecentProjectCount even when the stored
    // list holds more.
    paths.removeAll(QString());
    return paths.mid(0, kRecentProjectCount);
}

void addRecentProject(const QString& path)
{
    if (path.isEmpty())
        return;
    // Made absolute so that one file reached by a relative and by an absolute path is listed once;
    // "data/p.qv" opened from /w is stored as /w/data/p.qv.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList paths = recentProjects();
    // Removing before prepending moves a listed file to the front instead of listing it twice.
    paths.removeAll(absolute);
    paths.prepend(absolute);
    setRecent(paths);
}

void removeRecentProject(const QString& path)
{
    QStringList paths = recentProjects();
    // Made absolute the same way as in addRecentProject, otherwise it would not match the stored
    // entry.
    paths.removeAll(QFileInfo(path).absoluteFilePath());
    setRecent(paths);
}

QString lastFolder()
{
    return QSettings().value(kLastFolder).toString();
}

void setLastFolder(const QString& folder)
{
    QSettings().setValue(kLastFolder, folder);
}

int readerPort()
{
    bool ok = false;
    // A missing key gives the default 0. Text that is not a number sets ok to false and also gives
    // 0.
    const int port = QSettings().value(kReaderPort, 0).toInt(&ok);
    // The reader settings list the ports 0 to 255.
    return ok && port >= 0 && port <= 255 ? port : 0;
}

void setReaderPort(int port)
{
    QSettings().setValue(kReaderPort, port);
}

QByteArray windowGeometry()
{
    return QSettings().value(kGeometry).toByteArray();
}

void setWindowGeometry(const QByteArray& geometry)
{
    QSettings().setValue(kGeometry, geometry);
}

std::optional<ChildPlace> childPlace(const QString& child)
{
    const QSettings settings;
    // A missing key converts to a null QRect, which is not valid, so there is no place. A saved
    // rect of zero size is also treated as no place.
    const QRect geometry = settings.value(kChildren + child + QStringLiteral("/geometry")).toRect();
    if (!geometry.isValid())
        return std::nullopt;
    return ChildPlace{geometry, settings.value(kChildren + child + QStringLiteral("/minimized")).toBool()};
}

void setChildPlace(const QString& child, const ChildPlace& place)
{
    QSettings settings;
    settings.setValue(kChildren + child + QStringLiteral("/geometry"), place.geometry);
    settings.setValue(kChildren + child + QStringLiteral("/minimized"), place.minimized);
}

Lab lab()
{
    const QSettings settings;
    return {settings.value(kLabName).toString(), settings.value(kLabAddress).toString()};
}

void setLab(const Lab& lab)
{
    QSettings settings;
    settings.setValue(kLabName, lab.name);
    settings.setValue(kLabAddress, lab.address);
}

QString archiveLocation()
{
    return QSettings().value(kArchive).toString();
}

void setArchiveLocation(const QString& location)
{
    QSettings settings;
    // An empty location removes the key, so archiveLocation returns empty again, which means the
    // default file.
    if (location.isEmpty())
        settings.remove(kArchive);
    else
        settings.setValue(kArchive, location);
}

} // namespace quvo::gui::ProgramSettings
