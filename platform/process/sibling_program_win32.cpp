// On Windows no program can take over this process: the sibling runs as a child that
// inherits the standard handles and this process's console, and this one waits for it and
// leaves with its exit code, as if it had been replaced.
#include "platform/process/sibling_program.h"

#include "platform/process/message_child.h"
#include "platform/process/process_start_win32.h"

#include <vector>

namespace quvo {

std::string ExecSiblingProgram(const std::string& name, char* const argv[])
{
    std::vector<std::string> arguments;
    for (std::size_t i = 1; argv[0] && argv[i]; ++i)
        arguments.emplace_back(argv[i]);
    StartedProcess started;
    try {
        started = StartProgram(SiblingProgramPath(name), arguments, ::GetStdHandle(STD_INPUT_HANDLE),
                               ::GetStdHandle(STD_OUTPUT_HANDLE), ::GetStdHandle(STD_ERROR_HANDLE),
                               CREATE_SUSPENDED);
    } catch (const ChildProcessError& error) {
        return error.what();
    }
    // In a job that ends with this process, so that ending the command (a time limit, the
    // task manager) ends the program that does its work too. Where jobs cannot nest
    // (Windows 7 inside another job) the child runs outside one.
    const HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    if (job) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        ::AssignProcessToJobObject(job, started.process);
    }
    ::ResumeThread(started.thread);
    ::CloseHandle(started.thread);
    // Ctrl+C reaches every program of the console: the child decides what it means, and
    // this one leaves with the child's answer. Set only now, since a child inherits it.
    ::SetConsoleCtrlHandler(nullptr, TRUE);
    ::WaitForSingleObject(started.process, INFINITE);
    DWORD exitCode = 1;
    ::GetExitCodeProcess(started.process, &exitCode);
    ::ExitProcess(exitCode);
}

} // namespace quvo
