#pragma once

// Windows only: what MessageChild and ExecSiblingProgram share to start a program.

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace quvo {

// A started program's process and first thread; both handles are the caller's to close.
struct StartedProcess {
    HANDLE process = nullptr;
    HANDLE thread = nullptr;
};

// Starts the program at `path` with the arguments after its name, and `input`, `output` and
// `error` as its standard handles (any of them null for none). Those three are the only
// handles it inherits: copies of them are made inheritable for this one start and listed
// (PROC_THREAD_ATTRIBUTE_HANDLE_LIST), so that neither another thread's handles nor ours
// stay open in the child, where they would keep a pipe from ever reporting its end.
// `flags` go to CreateProcessW (CREATE_NO_WINDOW, CREATE_SUSPENDED). It runs in this
// process's environment with `environment`'s variables (UTF-8) set over it. Throws
// ChildProcessError naming the path and the system's reason.
StartedProcess StartProgram(const std::string& path, const std::vector<std::string>& arguments, HANDLE input,
                            HANDLE output, HANDLE error, DWORD flags,
                            const std::vector<std::pair<std::string, std::string>>& environment = {});

} // namespace quvo
