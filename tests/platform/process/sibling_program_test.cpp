// ExecSiblingProgram as quvo-cli hands a command over: the program that takes over gets the
// arguments, the standard handles and the last word on the exit status.

#include "platform/process/message_child.h"
#include "tests/platform/process/probe_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include "platform/process/process_start_win32.h"
#else
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>
// The process environment that posix_spawn hands on, so the probe runs with this process's
// variables.
extern char** environ;
#endif

namespace quvo {
namespace {

using test::kProbe;
using test::SplitAtZeros;

// Runs the probe with its standard error as this program's, its output thrown away, and
// waits for its exit code.
int ProbeExitCode(const std::vector<std::string>& arguments)
{
    const std::string path = SiblingProgramPath(kProbe);
#ifdef _WIN32
    // Only the standard error handle is passed. The thread handle is not needed and is closed at
    // once; the process handle is closed after its exit code is read.
    const StartedProcess started = StartProgram(path, arguments, nullptr, nullptr, ::GetStdHandle(STD_ERROR_HANDLE), 0);
    ::CloseHandle(started.thread);
    ::WaitForSingleObject(started.process, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(started.process, &code);
    ::CloseHandle(started.process);
    return static_cast<int>(code);
#else
    std::vector<std::string> words{path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The probe's standard output goes to /dev/null, so nothing it answers mixes into the test's
    // output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int started = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // -1 marks a failed start or, below, an end by signal; WEXITSTATUS alone only yields 0 to 255.
    if (started != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

TEST(SiblingProgram, TheProgramHandedOverToAnswersOnTheSameInputAndOutput)
{
    const std::vector<std::string> arguments{"Архив Лаборатории", R"(C:\Архив Лаборатории\)", R"(a\"b)", ""};
    // The probe hands over to itself. It keeps its own name and passes on "serve" and the
    // arguments, so the new program serves exactly the four arguments, the empty one included.
    std::vector<std::string> words{"hand-over", kProbe, "serve"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    MessageChild child(kProbe, words);
    EXPECT_EQ(SplitAtZeros(child.exchange("arguments")), arguments);
    // The program that took over still answers on the same pipes.
    EXPECT_EQ(child.exchange("again"), "again");
}

TEST(SiblingProgram, ItsExitCodeIsTheCommands)
{
    for (const int code : {0, 7, 200})
        EXPECT_EQ(ProbeExitCode({"hand-over", kProbe, "exit", std::to_string(code)}), code);
}

TEST(SiblingProgram, AProgramThatIsNotThereReturnsTheReason)
{
    // The hand-over fails, so the probe answers the first message, whatever it asks, with the
    // reason.
    MessageChild child(kProbe, {"hand-over", "no-such-program", "serve"});
    const std::string reason = child.exchange("arguments");
    EXPECT_NE(reason.find("no-such-program"), std::string::npos) << reason;
    // 99 is the probe's own exit code after a failed hand-over, not the 0 the command would have
    // returned.
    EXPECT_EQ(ProbeExitCode({"hand-over", "no-such-program", "exit", "0"}), 99);
}

} // namespace
} // namespace quvo
