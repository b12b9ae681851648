#include "gui/main_window.h"

#include <QApplication>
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

    quvo::gui::MainWindow frame;
    frame.show();

    // For the start-up benchmark: leave as soon as the frame has been shown.
    if (qEnvironmentVariableIntValue("QUVO_EXIT_AFTER_SHOW") == 1) {
        QTimer::singleShot(0, &application, &QApplication::quit);
    }
    return application.exec();
}
