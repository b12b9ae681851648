#pragma once

// Commands run through the shell by the tests that start programs: their standard output
// and exit status.

#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace quvo::test {

// A shell command's standard output and exit status (-1 when it did not exit).
struct ShellRun {
    int status = -1;
    std::string out;
};

inline ShellRun RunShell(const std::string& command)
{
    ShellRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, count);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A word for the shell, single-quoted.
inline std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace quvo::test
