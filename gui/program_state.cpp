/*
 * One reader port number, kept in memory in a function-local static that every caller shares by
 * reference.
 */
#include "gui/program_state.h"

namespace quvo {

int& PortNumber()
{
    static int portNumber = 0;
    return portNumber;
}

} // namespace quvo
