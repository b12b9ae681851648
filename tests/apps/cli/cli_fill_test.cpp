/*
 * Tests the "fill" command, which reads a project, lays the plate out as the program's fill step
 * does, and writes the saved project to the -o path or to standard output. LaidOutProject builds a
 * kit 04 project that is already filled, so an unchanged run must give back the same bytes. The
 * CliFill fixture runs the command in process with a chosen decimal separator, and the last two
 * tests start the built program through a shell. A bad value or a refused project ends with
 * kExitError and writes nothing. Wrong arguments, a missing project and an unwritable output end
 * with kExitUsage.
 */
#include "apps/cli/cli.h"

#include "tests/apps/cli/cli_test_support.h"

#include "core/kits/fill.h"
#include "core/project/project_file.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quvo::cli {
namespace {

// A kit 04 project with three samples, laid out and saved as the program would.
Workspace LaidOutProject()
{
    Workspace workspace = StartupWorkspace();
    workspace.parameters.operatorName = "Иванова";
    // kKitEntries[3] is the kit this project uses, and ApplyKitChange prepares the layout for it
    // before the rows are set.
    workspace.parameters.kitText = kKitEntries[3];
    ApplyKitChange(workspace.parameters.kitText, workspace.layout);
    // Three samples with counts 3, 0 and 2.
    workspace.layout.samples.rows = {{"1", "Коровы", "3"}, {"2", "Овцы", "0"}, {"3", "Козы", "2"}};
    // Orientation, start well B2, replicates "02" and material are all saved with the project, so
    // the round-trip tests also prove that these fields survive.
    workspace.layout.orientation = Orientation::Horizontal;
    workspace.layout.firstRow = "B";
    workspace.layout.firstColumn = "2";
    workspace.layout.replicates = "02";
    workspace.layout.material = kMaterialMilk;
    EXPECT_EQ(FillPlate(workspace.parameters.kitText, workspace.layout), std::nullopt);
    // One density, "0,512", is stored after the fill so the separator test has a value to convert.
    workspace.calculation.densities.setCell(1, 1, "0,512");
    return workspace;
}

class CliFill : public test::CliTest {
protected:
    // The separator is handed to CliTest::run. It defaults to ',' and DensitiesFollowTheSeparator
    // passes '.'.
    int run(const Arguments& arguments, char separator = ',') { return CliTest::run("fill", arguments, separator); }
};

TEST_F(CliFill, UnchangedProjectRoundTripsByteForByte)
{
    // Filling an already filled plate again changes nothing, so the output must be byte for byte
    // the input.
    const std::string saved = SaveProjectFile(LaidOutProject());
    EXPECT_EQ(run({write("in.qdn", saved)}), kExitOk) << m_err.str();
    EXPECT_EQ(m_out.str(), saved);
    EXPECT_EQ(m_err.str(), "");
}

TEST_F(CliFill, DefaultProjectRoundTrips)
{
    const std::string saved = SaveProjectFile(StartupWorkspace());
    EXPECT_EQ(run({write("in.qdn", saved), "-o", path("out.qdn")}), kExitOk) << m_err.str();
    EXPECT_EQ(Contents(path("out.qdn")), saved);
    EXPECT_EQ(m_out.str(), "");
}

TEST_F(CliFill, LaysOutTheSamplesOfTheFile)
{
    Workspace changed = LaidOutProject();
    // Sample 4 is added after the fill, so it has no wells yet and the command must place it.
    changed.layout.samples.rows.push_back({"4", "Лошади", "2"});
    const std::string input = write("in.qdn", SaveProjectFile(changed));

    ASSERT_EQ(run({input, "-o", path("out.qdn")}), kExitOk) << m_err.str();

    // What "Открыть ...", "Заполнить", "Сохранить ..." give in the program.
    Workspace expected = StartupWorkspace();
    // The expected file is built by opening the same bytes, filling in process and saving.
    ASSERT_EQ(OpenProjectFile(SaveProjectFile(changed), ',', expected), std::nullopt);
    ASSERT_EQ(FillPlate(expected.parameters.kitText, expected.layout), std::nullopt);
    EXPECT_EQ(Contents(path("out.qdn")), SaveProjectFile(expected));
    // Guards against a pass where the fill did nothing at all.
    EXPECT_NE(expected.layout.plateMap, changed.layout.plateMap) << "the fill should have placed sample 4";
}

TEST_F(CliFill, OutputNameIsUsedAsGiven)
{
    const std::string input = write("in.qdn", SaveProjectFile(StartupWorkspace()));
    // The -o name is written exactly as given; no ".qdn" is added.
    ASSERT_EQ(run({input, "-o", path("out")}), kExitOk) << m_err.str();
    EXPECT_TRUE(std::filesystem::exists(path("out")));
    EXPECT_FALSE(std::filesystem::exists(path("out.qdn")));
}

TEST_F(CliFill, DensitiesFollowTheSeparator)
{
    const std::string input = write("in.qdn", SaveProjectFile(LaidOutProject()));
    // With '.', the saved densities use '.', so reopening with '.' reads back "0.512" rather than
    // "0,512".
    ASSERT_EQ(run({input}, '.'), kExitOk) << m_err.str();
    Workspace opened = StartupWorkspace();
    ASSERT_EQ(OpenProjectFile(m_out.str(), '.', opened), std::nullopt);
    EXPECT_EQ(opened.calculation.densities.cell(1, 1), "0.512");
}

TEST_F(CliFill, ConversionErrorEndsTheCommandWithoutOutput)
{
    Workspace project = LaidOutProject();
    // A count of "x" for the third sample makes FillPlate's integer conversion fail.
    project.layout.samples.rows[2].count = "x";
    const std::string input = write("in.qdn", SaveProjectFile(project));
    // A file already at the output path must keep its old contents when the command fails.
    write("out.qdn", "previous");

    EXPECT_EQ(run({input, "-o", path("out.qdn")}), kExitError);
    EXPECT_NE(m_err.str().find("'x' is not a valid integer value"), std::string::npos) << m_err.str();
    EXPECT_EQ(Contents(path("out.qdn")), "previous");

    EXPECT_EQ(run({input}), kExitError);
    EXPECT_EQ(m_out.str(), "");
}

TEST_F(CliFill, RefusedProjectIsAnError)
{
    // These bytes are refused as a damaged project, which is a kExitError and not a usage error.
    const std::string input = write("bad.qdn", "Иванов\r\n7\r\n");
    EXPECT_EQ(run({input, "-o", path("out.qdn")}), kExitError);
    EXPECT_NE(m_err.str().find("Файл проекта повреждён"), std::string::npos) << m_err.str();
    EXPECT_FALSE(std::filesystem::exists(path("out.qdn")));
}

struct UsageCase {
    const char* name;
    Arguments arguments;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class CliFillUsage : public CliFill, public testing::WithParamInterface<UsageCase> {};

TEST_P(CliFillUsage, EndsWithStatus2AndAMessage)
{
    EXPECT_EQ(run(GetParam().arguments), kExitUsage);
    EXPECT_NE(m_err.str(), "");
    EXPECT_EQ(m_out.str(), "");
}

// Five argument lists, each of which must end with kExitUsage, an error message and no output.
INSTANTIATE_TEST_SUITE_P(RunFill, CliFillUsage, testing::Values(
    UsageCase{"NoProject", {}},
    UsageCase{"TwoProjects", {"a.qdn", "b.qdn"}},
    UsageCase{"OutputWithoutName", {"a.qdn", "-o"}},
    UsageCase{"UnknownOption", {"a.qdn", "--port=1"}},
    UsageCase{"MissingProject", {"/nonexistent/quvo/a.qdn"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An output path in a folder that does not exist is reported as a file error with kExitUsage.
TEST_F(CliFill, UnwritableOutputIsAFileError)
{
    const std::string input = write("in.qdn", SaveProjectFile(StartupWorkspace()));
    EXPECT_EQ(run({input, "-o", path("no/such/folder/out.qdn")}), kExitUsage);
    EXPECT_NE(m_err.str().find("Не удается записать файл"), std::string::npos) << m_err.str();
}

// --- the real program ---

TEST_F(CliFill, ProgramRoundTripsThroughStandardOutput)
{
    const std::string saved = SaveProjectFile(LaidOutProject());
    const std::string input = write("in.qdn", saved);
    // RunProgram starts the built executable through the shell, so standard output here is real
    // process output.
    const test::ShellRun program = RunProgram("fill " + test::ShellQuoted(input));
    EXPECT_EQ(program.status, kExitOk);
    EXPECT_EQ(program.out, saved);
}

TEST_F(CliFill, ProgramExitStatuses)
{
    const std::string good = write("in.qdn", SaveProjectFile(LaidOutProject()));
    const std::string bad = write("bad.qdn", "\r\n0\r\n");
    // Standard error is thrown away because these runs check only exit statuses.
    const std::string quiet = " 2>/dev/null";
    auto fill = [&](const std::string& arguments) { return RunProgram("fill " + arguments + quiet).status; };

    EXPECT_EQ(fill(test::ShellQuoted(good) + " -o " + test::ShellQuoted(path("out.qdn"))), kExitOk);
    EXPECT_EQ(Contents(path("out.qdn")), Contents(good));
    EXPECT_EQ(fill(test::ShellQuoted(bad) + " -o " + test::ShellQuoted(path("bad-out.qdn"))), kExitError);
    EXPECT_FALSE(std::filesystem::exists(path("bad-out.qdn")));
    EXPECT_EQ(fill(test::ShellQuoted(path("missing.qdn"))), kExitUsage);
    EXPECT_EQ(fill(""), kExitUsage);
}

} // namespace
} // namespace quvo::cli
