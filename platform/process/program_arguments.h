#pragma once

#include <string>
#include <vector>

namespace quvo {

// The program's arguments as UTF-8, its own name first. Windows hands them over in UTF-16
// and main's argv holds them in the ANSI code page, which loses what it has no letters for:
// there they are read from the wide command line instead. On Linux argv as it is.
std::vector<std::string> ProgramArguments(int argc, char* argv[]);

} // namespace quvo
