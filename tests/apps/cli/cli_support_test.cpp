/*
 * Tests the shared helpers of the command-line program: SplitCommandLine, LoadProject and
 * WriteOutput. A table of cases checks how arguments are sorted into files, a single -o output and
 * --name=value options when "port" is the only allowed option, and that every refusal prints an
 * error starting with the program and command name. LoadProject gives kExitUsage for a missing
 * file and kExitError for a refused one, and neither changes the workspace. WriteOutput writes to
 * standard output when the path is empty and to the named file otherwise, and gives kExitUsage
 * when either write fails.
 */
#include "apps/cli/cli_support.h"

#include "tests/apps/cli/cli_test_support.h"
#include "tests/core/project/project_test_support.h"

#include "core/project/project_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace quvo::cli {
namespace {

struct SplitCase {
    const char* name;
    Arguments arguments;
    bool ok;
    std::vector<std::string> files;
    std::optional<std::string> output;
    std::map<std::string, std::string, std::less<>> options;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitArguments : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitArguments, SortsFilesOutputAndOptions)
{
    const SplitCase& c = GetParam();
    std::ostringstream out;
    std::ostringstream err;
    const Context context{',', out, err};
    // "test" is the command name that appears in the error prefix, and "port" is the only option
    // accepted.
    const auto line = SplitCommandLine(context, "test", c.arguments, {"port"});
    ASSERT_EQ(line.has_value(), c.ok) << err.str();
    // For refused lines only the error prefix is checked.
    if (!c.ok) {
        EXPECT_TRUE(err.str().starts_with("quvo-cli test: ")) << err.str();
        return;
    }
    EXPECT_EQ(line->files, c.files);
    EXPECT_EQ(line->output, c.output);
    EXPECT_EQ(line->options, c.options);
    EXPECT_EQ(err.str(), "");
}

// Edge cases: -o may come before the files, an option with an empty value is accepted, while -o
// without a name, -o with an empty name, a second -o, an option without "=" and an unknown option
// are refused.
INSTANTIATE_TEST_SUITE_P(SplitCommandLine, SplitArguments, testing::Values(
    SplitCase{"Nothing", {}, true, {}, std::nullopt, {}},
    SplitCase{"FileOnly", {"a.qdn"}, true, {"a.qdn"}, std::nullopt, {}},
    SplitCase{"FileAndOutput", {"a.qdn", "-o", "b.qdn"}, true, {"a.qdn"}, "b.qdn", {}},
    SplitCase{"OutputFirst", {"-o", "b.qdn", "a.qdn"}, true, {"a.qdn"}, "b.qdn", {}},
    SplitCase{"Option", {"a.qdn", "--port=3"}, true, {"a.qdn"}, std::nullopt, {{"port", "3"}}},
    SplitCase{"OptionEmptyValue", {"--port="}, true, {}, std::nullopt, {{"port", ""}}},
    SplitCase{"OutputWithoutName", {"a.qdn", "-o"}, false, {}, {}, {}},
    SplitCase{"OutputEmptyName", {"a.qdn", "-o", ""}, false, {}, {}, {}},
    SplitCase{"OutputTwice", {"-o", "b", "-o", "c"}, false, {}, {}, {}},
    SplitCase{"OptionWithoutValue", {"--port"}, false, {}, {}, {}},
    SplitCase{"UnknownOption", {"a.qdn", "--speed=9600"}, false, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class CliSupport : public test::CliTest {
protected:
    Context m_context{',', m_out, m_err};
};

TEST_F(CliSupport, LoadProjectOpensTheFile)
{
    Workspace saved = StartupWorkspace();
    saved.parameters.operatorName = "Сидоров";
    const std::string file = write("in.qdn", SaveProjectFile(saved));
    Workspace workspace = StartupWorkspace();
    EXPECT_EQ(LoadProject(m_context, file, workspace), std::nullopt);
    EXPECT_EQ(workspace.parameters.operatorName, "Сидоров");
    EXPECT_EQ(m_err.str(), "");
}

TEST_F(CliSupport, LoadProjectOfAMissingFileIsAFileError)
{
    Workspace workspace = StartupWorkspace();
    EXPECT_EQ(LoadProject(m_context, path("missing.qdn"), workspace), kExitUsage);
    EXPECT_NE(m_err.str().find("Не удается открыть файл"), std::string::npos) << m_err.str();
    // A missing file leaves the workspace equal to a fresh startup workspace.
    EXPECT_TRUE(test::SameWorkspace(workspace, StartupWorkspace()));
}

TEST_F(CliSupport, LoadProjectOfARefusedFileIsAnErrorAndChangesNothing)
{
    Workspace workspace = StartupWorkspace();
    workspace.parameters.operatorName = "до";
    const Workspace before = workspace;
    // A file with these bytes is refused for lacking a kit number, and the workspace keeps its
    // earlier values.
    EXPECT_EQ(LoadProject(m_context, write("bad.qdn", "\r\n0\r\n"), workspace), kExitError);
    EXPECT_NE(m_err.str().find("нет номера набора"), std::string::npos) << m_err.str();
    EXPECT_TRUE(test::SameWorkspace(workspace, before));
}

TEST_F(CliSupport, WriteOutputToStandardOutput)
{
    // The five bytes include a NUL and a CRLF and come out unchanged, so the output is written as
    // bytes, not as a C string.
    EXPECT_EQ(WriteOutput(m_context, "", std::string("a\0b\r\n", 5)), std::nullopt);
    EXPECT_EQ(m_out.str(), std::string("a\0b\r\n", 5));
}

TEST_F(CliSupport, WriteOutputToAFile)
{
    EXPECT_EQ(WriteOutput(m_context, path("out.qdn"), "bytes"), std::nullopt);
    EXPECT_EQ(Contents(path("out.qdn")), "bytes");
    EXPECT_EQ(m_out.str(), "");
}

TEST_F(CliSupport, WriteOutputFailureIsAFileError)
{
    EXPECT_EQ(WriteOutput(m_context, path("missing/out.qdn"), "bytes"), kExitUsage);
    EXPECT_NE(m_err.str().find("Не удается записать файл"), std::string::npos) << m_err.str();
}

TEST_F(CliSupport, WriteOutputToABrokenStreamIsAFileError)
{
    // A stream in the bad state makes the write fail, which gives kExitUsage and a message.
    m_out.setstate(std::ios::badbit);
    EXPECT_EQ(WriteOutput(m_context, "", "bytes"), kExitUsage);
    EXPECT_NE(m_err.str(), "");
}

} // namespace
} // namespace quvo::cli
