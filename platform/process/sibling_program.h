#pragma once

#include <string>

namespace quvo {

// Replaces this process with the program `name` that lies in the same folder as this one,
// with the same arguments (argv[0] included), so that its output and exit status are this
// command's. Returns only when it cannot: then with the reason.
std::string ExecSiblingProgram(const std::string& name, char* const argv[]);

} // namespace quvo
