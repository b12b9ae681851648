// Child programs as the desktop program and quvo-cli start them: quvo-process-probe from
// the tests' own folder, through the real pipes (a socket pair on POSIX) and, on Windows,
// the command line that CreateProcessW hands over and the child splits again.

#include "platform/files/utf8_path.h"
#include "platform/process/message_child.h"
#include "tests/platform/process/probe_support.h"
#include "tests/support/environment_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace quvo {
namespace {

using test::kProbe;
using test::SplitAtZeros;

std::filesystem::path FreshFolder(const std::string& name)
{
    const auto folder = std::filesystem::temp_directory_path()
                        / PathFromUtf8("quvo-process-Папка Проб-" + name + "-"
                                       + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// The arguments that the quoting must carry over as they are: what a path to a lab's
// folder, an operator's text or an option can hold.
const std::vector<std::string>& TrickyArguments()
{
    static const std::vector<std::string> arguments{
        "archive-serve",
        "",
        "Архив Лаборатории",
        R"(--archive=C:\Users\Иван Петров\AppData\Local\Quvo\archive.sqlite)",
        R"(C:\Архив Лаборатории\)",
        R"(C:\dir\\)",
        R"(say "hi")",
        R"(")",
        R"(a\"b)",
        R"(a\\"b)",
        R"(\\server\share\x)",
        "tab\there",
        "  two leading spaces",
        "проба №1; «кавычки» & | < > ^ %PATH%",
    };
    return arguments;
}

TEST(MessageChild, PassesEveryArgumentAsGiven)
{
    MessageChild child(kProbe, [] {
        std::vector<std::string> words{"serve"};
        words.insert(words.end(), TrickyArguments().begin(), TrickyArguments().end());
        return words;
    }());
    EXPECT_EQ(SplitAtZeros(child.exchange("arguments")), TrickyArguments());
}

// Variables given for the child win over this process's own (on Windows whatever their
// case); the rest of this process's environment goes along as it is.
TEST(MessageChild, RunsInThisEnvironmentWithItsOwnVariablesOverIt)
{
    test::SetVariable("QUVO_PROBE_GIVEN", "this process's");
    test::SetVariable("QUVO_PROBE_KEPT", "C:\\Users\\Иван Петров");
    MessageChild child(kProbe, {"serve"},
                       {{"QUVO_PROBE_GIVEN", "Архив Лаборатории = 𝄞"}, {"QUVO_PROBE_NEW", "x=y"}});
    test::SetVariable("QUVO_PROBE_GIVEN", std::nullopt);
    test::SetVariable("QUVO_PROBE_KEPT", std::nullopt);
    EXPECT_EQ(child.exchange("environment QUVO_PROBE_GIVEN"), "Архив Лаборатории = 𝄞");
    EXPECT_EQ(child.exchange("environment QUVO_PROBE_NEW"), "x=y");
    EXPECT_EQ(child.exchange("environment QUVO_PROBE_KEPT"), "C:\\Users\\Иван Петров");
    EXPECT_EQ(child.exchange("environment QUVO_PROBE_MISSING"), "unset");
#ifdef _WIN32
    // Windows' own variables survive: a child without SystemRoot cannot even start sockets.
    EXPECT_NE(child.exchange("environment SystemRoot"), "unset");
    test::SetVariable("QUVO_PROBE_CASE", "this process's");
    MessageChild differentCase(kProbe, {"serve"}, {{"quvo_probe_case", "given"}});
    test::SetVariable("QUVO_PROBE_CASE", std::nullopt);
    EXPECT_EQ(differentCase.exchange("environment QUVO_PROBE_CASE"), "given");
#endif
}

TEST(MessageChild, CarriesMessagesOfAnySizeBothWays)
{
    MessageChild child(kProbe, {"serve"});
    std::string every;
    for (int i = 0; i < 3'000'000; ++i)
        every.push_back(static_cast<char>(i * 31 + i / 256));
    for (const std::string& message : {std::string(), std::string(1, '\0'), std::string(65536, '\xFF'), every,
                                       std::string("\r\n\x1A\r")})
        EXPECT_EQ(child.exchange(message), message) << message.size() << " bytes";
}

TEST(MessageChild, AChildThatEndsOrIsMissingIsAnError)
{
    MessageChild ended(kProbe, {"exit", "3"});
    EXPECT_THROW(ended.exchange("x"), ChildProcessError);
    try {
        MessageChild missing("no-such-program", {});
        FAIL() << "started a program that is not there";
    } catch (const ChildProcessError& error) {
        EXPECT_NE(std::string(error.what()).find("no-such-program"), std::string::npos) << error.what();
    }
}

// A child started while another one runs must not take that one's pipe ends along: they
// would keep its input open, and it would never see its end (and be ended after a wait).
TEST(MessageChild, AChildLeavesWhenItsInputEndsThoughAnotherRuns)
{
    const auto folder = FreshFolder("ended");
    const std::string endFile = Utf8FromPath(folder / "ended.txt");
    auto first = std::make_unique<MessageChild>(kProbe, std::vector<std::string>{"serve"});
    EXPECT_EQ(first->exchange("end-file " + endFile), "ok");
    MessageChild second(kProbe, {"serve"});
    EXPECT_EQ(second.exchange("still here"), "still here");
    first.reset();
    EXPECT_TRUE(std::filesystem::exists(PathFromUtf8(endFile))) << "the first child did not leave by itself";
    EXPECT_EQ(second.exchange("still here"), "still here");
    std::filesystem::remove_all(folder);
}

TEST(MessageChild, SiblingsLieInThisProgramsFolder)
{
    const std::filesystem::path probe = PathFromUtf8(SiblingProgramPath(kProbe));
    EXPECT_TRUE(std::filesystem::is_regular_file(probe)) << Utf8FromPath(probe);
#ifdef _WIN32
    EXPECT_EQ(Utf8FromPath(probe.filename()), "quvo-process-probe.exe");
    EXPECT_EQ(Utf8FromPath(PathFromUtf8(SiblingProgramPath("quvo-cli.exe")).filename()), "quvo-cli.exe");
    EXPECT_EQ(PathFromUtf8(SiblingProgramPath("quvo-cli")).parent_path(), probe.parent_path());
#else
    EXPECT_EQ(Utf8FromPath(probe.filename()), "quvo-process-probe");
#endif
}

} // namespace
} // namespace quvo
