/*
 * One ProgramWindows table, a function-local static that every caller reaches through Windows().
 */
#include "gui/program_windows.h"

namespace quvo::gui {

ProgramWindows& Windows()
{
    static ProgramWindows windows;
    return windows;
}

} // namespace quvo::gui
