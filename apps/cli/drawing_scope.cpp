/*
 * Creates a QGuiApplication only when no Qt application exists yet, first choosing the offscreen
 * platform outside Windows when no display or platform is set.
 */
#include "apps/cli/drawing_scope.h"

#include <cstdlib>

namespace quvo::cli {

DrawingScope::DrawingScope()
{
#ifndef _WIN32 // Windows always has its window system
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
#endif
    // Static, since Qt keeps argc and argv by reference for as long as the application object
    // lives.
    static int argc = 1;
    static char name[] = "quvo-cli";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        m_application.emplace(argc, argv);
}

} // namespace quvo::cli
