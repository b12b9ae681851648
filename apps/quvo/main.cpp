#include "gui/commands/project_commands.h"
#include "gui/main_window.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

namespace {

#ifndef _WIN32
bool hasEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}
#endif

// Qt aborts with a long message when it cannot reach a display; say what to do instead.
// Windows always has one.
bool displayAvailable()
{
#ifdef _WIN32
    return true;
#else
    return hasEnv("DISPLAY") || hasEnv("WAYLAND_DISPLAY") || hasEnv("QT_QPA_PLATFORM");
#endif
}

// The fonts shipped beside the program (the protocol's DejaVu Sans, which Windows lacks),
// made known to Qt; a system that has them already gains nothing and loses nothing.
void AddShippedFonts()
{
    const QDir fonts(QApplication::applicationDirPath() + "/fonts");
    for (const QString& file : fonts.entryList({"*.ttf"}, QDir::Files))
        QFontDatabase::addApplicationFont(fonts.filePath(file));
}

} // namespace

int main(int argc, char* argv[])
{
    if (!displayAvailable()) {
        std::fputs("No display: the desktop program needs one; use quvo-cli (see quvo-cli --help).\n", stderr);
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("Quvo");
    // The settings (recent projects, reader port, window places, the lab) live under these
    // names in the platform's usual place.
    QApplication::setOrganizationName("Quvo");
    // The toolkit's own texts (file dialogs, standard buttons) in Russian, like the program's.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Russian, QLocale::Russia), "qtbase", "_",
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    AddShippedFonts();

    quvo::gui::MainWindow frame;
    frame.show();
    // A project named on the command line (a .qdn opened from the file manager).
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        frame.commands().openProjectFile(arguments.at(1));

    // For the start-up benchmark: leave as soon as the frame has been shown.
    if (qEnvironmentVariableIntValue("QUVO_EXIT_AFTER_SHOW") == 1) {
        QTimer::singleShot(0, &application, &QApplication::quit);
    }
    return application.exec();
}
