#pragma once

#include <string>

namespace quvo {

// Hands this command over to the program `name` that lies in the same folder as this one,
// with the same arguments, so that its output and exit status are this command's. On POSIX
// it replaces this process (execv, argv[0] included). On Windows it runs as a child with this
// process's standard input, output and error (argv as UTF-8, the program's path first), and
// this process waits for it and exits with its exit code: there too the function never
// returns once the program has started. Returns only when it cannot start it: then with
// the reason.
std::string ExecSiblingProgram(const std::string& name, char* const argv[]);

} // namespace quvo
