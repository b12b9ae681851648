/*
 * Tests the "report" command by saving a workspace as a project file, running the command with an
 * output path, and comparing the written bytes with what BuildReport produces for the same
 * project. For a finished calculation the expected bytes come from ReportAfterCalculation; for
 * incomplete densities they come from the opened project with one message set. The cases cover a
 * successful run, incomplete densities, a calculation error that still writes the report, a bad
 * specimen count that writes nothing, and unreadable files or bad command lines, which give the
 * usage exit code. One case also runs the real program in a shell and checks that its bytes are
 * the same.
 */
#include "apps/cli/cli.h"
#include "tests/apps/cli/cli_test_support.h"

#include "core/calc/calculation.h"
#include "core/kits/fill.h"
#include "core/text/cp1251.h"
#include "core/project/project_file.h"
#include "core/report/report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quvo {
namespace {

namespace fs = std::filesystem;

using test::MeasuredPlate;

class CliReport : public test::CliTest {
protected:
    // Every call saves under the same name, so a test that saves twice overwrites the earlier
    // project.
    std::string project(const Workspace& workspace) { return saveProject("plate.qdn", workspace); }

    std::string reportPath() const { return path("report.txt"); }

    // Binds the command name, so each test passes only the words that follow "report".
    int run(const cli::Arguments& arguments) { return CliTest::run("report", arguments); }

    // What the program shows after opening the project and pressing "Расчет".
    static std::string ReportAfterCalculation(const std::string& projectBytes)
    {
        // Rebuilds the expected report in process: it opens the project bytes with ',' as decimal
        // separator, runs Calculate on the result and takes the report bytes.
        Workspace workspace = StartupWorkspace();
        // A false result from OpenProjectFile is taken as success here, as in the other tests of
        // this file.
        EXPECT_FALSE(OpenProjectFile(projectBytes, ',', workspace));
        Calculate(workspace.parameters.kitText, workspace.layout, workspace.calculation, ',');
        return BuildReport(workspace).bytes;
    }
};

TEST_F(CliReport, WritesTheReportOfTheCalculatedPlate)
{
    const std::string plate = project(MeasuredPlate());
    // The captured error stream is shown when the run fails, so the cause appears in the test
    // output.
    ASSERT_EQ(run({plate, "-o", reportPath()}), cli::kExitOk) << m_err.str();
    const std::string bytes = Contents(reportPath());
    // Byte equality, so line endings, padding and the CP1251 encoding all have to match the
    // in-process report.
    EXPECT_EQ(bytes, ReportAfterCalculation(Contents(plate)));
    // The calculation ran: the specimen pair is in one of the lists.
    const std::string text = Cp1251ToUtf8(bytes);
    // The file is CP1251, so it is converted before searching for the UTF-8 literals.
    EXPECT_NE(text.find("[D,1] - "), std::string::npos);
    EXPECT_NE(text.find("[D,2] - "), std::string::npos);
    EXPECT_NE(text.find("/Сидоров/"), std::string::npos);
    // Standard output stays empty when the report goes to a file.
    EXPECT_TRUE(m_out.str().empty());
}

TEST_F(CliReport, IncompleteDensitiesStillGiveTheReportWithEmptyLists)
{
    Workspace workspace = MeasuredPlate();
    // Clearing one measured cell makes the density table incomplete; the command still exits with
    // kExitOk but warns on the error stream.
    workspace.calculation.densities.setCell(2, 4, "");
    const std::string plate = project(workspace);
    ASSERT_EQ(run({plate, "-o", reportPath()}), cli::kExitOk) << m_err.str();
    EXPECT_NE(m_err.str().find("Заполните таблицу оптических плотностей"), std::string::npos);

    // The report says why it holds no results.
    Workspace opened = StartupWorkspace();
    ASSERT_FALSE(OpenProjectFile(Contents(plate), ',', opened));
    // The expected report comes from the uncalculated workspace plus exactly this message, so the
    // command adds nothing else in this case.
    opened.calculation.messages = {"Заполните таблицу оптических плотностей в соответствии с росписью плашки!"};
    EXPECT_EQ(Contents(reportPath()), BuildReport(opened).bytes);
    const std::string report = Cp1251ToUtf8(Contents(reportPath()));
    // No "[D," entry means both result lists are empty.
    EXPECT_EQ(report.find("[D,"), std::string::npos);
    EXPECT_NE(report.find("     Результат не действителен:"), std::string::npos);
}

TEST_F(CliReport, CalculationErrorStillWritesTheReportAndExitsWithOne)
{
    Workspace workspace = MeasuredPlate();
    // "0,9,1" holds two separators and does not parse as a number, so the calculation fails; the
    // command exits with kExitError yet still writes the report the calculation path produces.
    workspace.calculation.densities.setCell(1, 4, "0,9,1");
    const std::string plate = project(workspace);
    EXPECT_EQ(run({plate, "-o", reportPath()}), cli::kExitError);
    EXPECT_NE(m_err.str().find("'0,9,1' is not a valid floating point value"), std::string::npos) << m_err.str();
    EXPECT_EQ(Contents(reportPath()), ReportAfterCalculation(Contents(plate)));
}

// Kit 06 with both control means 0,5: its check fails, then the first sample well divides by
// C+ mean - C- mean.
Workspace Kit06EqualMeans()
{
    // Uses kit 06 from FindKit with the same decimal separator as the other tests; FillPlate
    // returns nullopt when the layout fills without error.
    Workspace workspace = StartupWorkspace();
    workspace.parameters.operatorName = "Сидоров";
    workspace.parameters.kitText = std::string(FindKit(6)->entry);
    EXPECT_EQ(FillPlate(workspace.parameters.kitText, workspace.layout), std::nullopt);
    // Every non-empty well gets a density: codes starting with "C" get 0,5 and all others 0,7. The
    // C+ and C- means are therefore both 0,5 and their difference is 0.
    ForEachWell([&](int column, int row) {
        const std::string& code = workspace.layout.plateMap.cell(column, row);
        if (code != kEmptyWell)
            workspace.calculation.densities.setCell(column, row, code.starts_with("C") ? "0,5" : "0,7");
    });
    return workspace;
}

TEST_F(CliReport, DivisionByZeroAfterAFailedCheckIsNamedInTheReport)
{
    const std::string plate = project(Kit06EqualMeans());
    EXPECT_EQ(run({plate, "-o", reportPath()}), cli::kExitError);
    // On the error stream the check prints one sentence per line.
    const std::string check = "ОШИБКА.\nСреднее значение С+ ниже 0,6.\nОтношение между средними величинами С+ и С- меньше 3."
                              "\nРезультат не действителен.\n";
    EXPECT_NE(m_err.str().find(check), std::string::npos) << m_err.str();
    EXPECT_NE(m_err.str().find("Деление на ноль: (D - С- ср)/(С+ ср - С- ср)"), std::string::npos) << m_err.str();

    const std::string report = Cp1251ToUtf8(Contents(reportPath()));
    // In the report the same sentences are joined on one line. Lines are padded with spaces to 103
    // characters and end in CRLF: "Результаты:" is 11 characters plus 92 spaces, and the
    // 31-character "     Результат не действителен:" plus 72 spaces also gives 103.
    const std::string block = "Результаты:" + std::string(92, ' ') + "\r\n"
        + "     Результат не действителен:" + std::string(72, ' ') + "\r\n"
        + "      ОШИБКА. Среднее значение С+ ниже 0,6. Отношение между средними величинами С+ и С- меньше 3."
          " Результат не действителен.\r\n"
        + "      Деление на ноль: (D - С- ср)/(С+ ср - С- ср)\r\n"
        + std::string(103, ' ') + "\r\n"
        + "     Положительные:";
    EXPECT_NE(report.find(block), std::string::npos) << report;

    // The program itself writes the same bytes.
    const std::string processReport = (m_folder / "process.txt").string();
    // Runs the built program through the shell with the same ',' separator the fixture context
    // uses, discarding its error stream, so its file can be compared byte for byte.
    const test::ShellRun process = test::RunShell(std::string(QUVO_CLI) + " --decimal-separator=, report "
                                                  + test::ShellQuoted(plate) + " -o " + test::ShellQuoted(processReport)
                                                  + " 2>/dev/null");
    EXPECT_EQ(process.status, cli::kExitError);
    EXPECT_EQ(Contents(processReport), Contents(reportPath()));
}

TEST_F(CliReport, BadSpecimenCountWritesNoFile)
{
    Workspace workspace = MeasuredPlate();
    // A count of "x" is not an integer, so the command fails before it writes anything.
    workspace.layout.samples.rows.front().count = "x";
    const std::string plate = project(workspace);
    // A file already at the output path shows that the failed run leaves it as it was.
    write("report.txt", "earlier report");
    EXPECT_EQ(run({plate, "-o", reportPath()}), cli::kExitError);
    EXPECT_NE(m_err.str().find("'x' is not a valid integer value"), std::string::npos) << m_err.str();
    EXPECT_EQ(Contents(reportPath()), "earlier report");
}

TEST_F(CliReport, UnreadableProjectIsAUsageError)
{
    // A missing project gives kExitUsage and creates no report file.
    EXPECT_EQ(run({(m_folder / "missing.qdn").string(), "-o", reportPath()}), cli::kExitUsage);
    EXPECT_FALSE(fs::exists(reportPath()));
}

TEST_F(CliReport, UnwritableReportIsAUsageError)
{
    const std::string plate = project(MeasuredPlate());
    // A parent folder that does not exist makes the write fail, which is also kExitUsage with a
    // message.
    EXPECT_EQ(run({plate, "-o", (m_folder / "no-such-folder" / "report.txt").string()}), cli::kExitUsage);
    EXPECT_FALSE(m_err.str().empty());
}

struct UsageCase {
    const char* name;
    cli::Arguments arguments; // "PLATE" stands for the project, "OUT" for the report
};

// gtest calls this to print a case, so failures show the case name instead of raw bytes.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class CliReportUsage : public CliReport, public testing::WithParamInterface<UsageCase> {};

TEST_P(CliReportUsage, IsRefusedWithoutWriting)
{
    const std::string plate = project(MeasuredPlate());
    cli::Arguments arguments = GetParam().arguments;
    // The placeholders are replaced here because the project path exists only after the fixture
    // has saved it.
    for (auto& argument : arguments) {
        if (argument == "PLATE")
            argument = plate;
        else if (argument == "OUT")
            argument = reportPath();
    }
    EXPECT_EQ(run(arguments), cli::kExitUsage);
    EXPECT_FALSE(m_err.str().empty());
    // No refused command line may leave a report file behind.
    EXPECT_FALSE(fs::exists(reportPath()));
}

// The last argument names each instantiated test after its case, for example
// CliReport/CliReportUsage.IsRefusedWithoutWriting/NoOutput.
INSTANTIATE_TEST_SUITE_P(
    CliReport, CliReportUsage,
    testing::Values(UsageCase{"NoArguments", {}},
                    UsageCase{"NoOutput", {"PLATE"}},
                    UsageCase{"OutputWithoutName", {"PLATE", "-o"}},
                    UsageCase{"NoProject", {"-o", "OUT"}},
                    UsageCase{"TwoProjects", {"PLATE", "PLATE", "-o", "OUT"}},
                    UsageCase{"UnknownOption", {"PLATE", "-o", "OUT", "--viewer=notepad"}},
                    UsageCase{"UnknownFormat", {"PLATE", "-o", "OUT", "--format=html"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quvo
