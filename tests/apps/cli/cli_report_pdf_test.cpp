/*
 * Tests `report --format=pdf`. A protocol PDF is written for plates that pass or fail validity and
 * refused when densities are missing or unreadable, and the poppler tools pdfinfo and pdftotext
 * check the page size, page count and text. Further tests check the lab header and the calculation
 * time on the page, including the archived time of a recorded plate. They also check that
 * --format=text gives the default report and that the binary draws with no display at all.
 */
#include "apps/cli/cli.h"
#include "apps/cli/cli_protocol_pdf.h"
#include "apps/cli/cli_qc_chart.h"
#include "drawing/levey_jennings_chart.h"

#include "tests/apps/cli/cli_test_support.h"

#include "core/project/project_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace quvo::cli {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;

// A poppler tool's standard output; the test fails when the tool is missing or fails.
std::string Poppler(const std::string& tool, const std::string& arguments)
{
    // Standard error is merged into the returned text so a failing tool's message reaches the test
    // output. A non-zero status fails the test, but the text is still returned.
    const test::ShellRun run = test::RunShell(tool + " " + arguments + " 2>&1");
    EXPECT_EQ(run.status, 0) << tool << " failed (install poppler-utils): " << run.out;
    return run.out;
}

// Kit 01 wants (C-)/(S+) and (C-!)/(R+!) of 2 or more.
Workspace ValidPlate()
{
    // `MeasuredPlate` on its own fails validity, as the FailedValidity case shows; these two
    // densities lift both ratios to 2 or more.
    Workspace workspace = test::MeasuredPlate();
    workspace.calculation.densities.setCell(1, 1, "0,04");
    workspace.calculation.densities.setCell(2, 2, "0,05");
    return workspace;
}

struct PdfCase {
    const char* name;
    // A plain function pointer, so the captureless lambdas in the cases below convert to it.
    Workspace (*plate)();
    int status;
    const char* text; // in the PDF when written, on standard error when refused
};

void PrintTo(const PdfCase& c, std::ostream* os) { *os << c.name; }

class CliReportPdf : public test::CliTest, public testing::WithParamInterface<PdfCase> {
protected:
    void SetUp() override
    {
        // Without the offscreen platform the PDF could not be drawn in a test run without a
        // display.
        CliTest::SetUp();
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        m_drawing = {ProtocolPdfBytes, QcChartFileBytes, QcChartSvgAvailable()};
    }

    int run(const Arguments& arguments) { return CliTest::run("report", arguments); }
};

TEST_P(CliReportPdf, WritesTheProtocolOrRefuses)
{
    const PdfCase& c = GetParam();
    // A Cyrillic name with a space tests that the name reaches the page intact and that the shell
    // quoting of the poppler calls holds.
    const std::string project = write("плашка 7.qdn", SaveProjectFile(c.plate()));
    const std::string pdf = path("protocol.pdf");

    EXPECT_EQ(run({project, "--format=pdf", "-o", pdf}), c.status) << m_err.str();
    EXPECT_EQ(m_out.str(), "");
    // A refusal must leave no PDF behind, and the reason appears on standard error.
    if (c.status != kExitOk) {
        EXPECT_THAT(m_err.str(), HasSubstr(c.text));
        EXPECT_FALSE(std::filesystem::exists(pdf));
        return;
    }

    EXPECT_TRUE(Contents(pdf).starts_with("%PDF-"));
    const std::string info = Poppler("pdfinfo", test::ShellQuoted(pdf));
    // 595 × 842 points is A4; the optional fractions allow for rounding in pdfinfo's output.
    EXPECT_THAT(info, ContainsRegex("Page size: +595(\\.[0-9]+)? x 842(\\.[0-9]+)? pts"));
    EXPECT_THAT(info, ContainsRegex("Pages: +[12]\n"));

    const std::string text = Poppler("pdftotext", test::ShellQuoted(pdf) + " -");
    EXPECT_THAT(text, HasSubstr("01 - ИФА-набор для выявления антител (парный антиген)"));
    EXPECT_THAT(text, HasSubstr("Сидоров"));
    EXPECT_THAT(text, HasSubstr("плашка 7.qdn")) << "the file name without its folder";
    // With -layout a label and its value stay on one line, so the regex can join them by spaces.
    EXPECT_THAT(Poppler("pdftotext", "-layout " + test::ShellQuoted(pdf) + " -"),
                ContainsRegex("Оптические плотности: +из файла"))
        << "the command reads no reader";
    // The protocol must not show the folder the project was saved in.
    EXPECT_THAT(text, Not(HasSubstr(m_folder.string())));
    EXPECT_THAT(text, HasSubstr(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    CliReportPdf, CliReportPdf,
    testing::Values(
        PdfCase{"Valid", ValidPlate, kExitOk, "Результат действителен"},
        PdfCase{"FailedValidity", test::MeasuredPlate, kExitOk, "Результат не действителен"},
        PdfCase{"IncompleteDensities",
                [] {
                    Workspace workspace = ValidPlate();
                    // An empty well stops the report before any page is written.
                    workspace.calculation.densities.setCell(2, 4, "");
                    return workspace;
                },
                kExitError, "Заполните таблицу оптических плотностей"},
        PdfCase{"CalculationError",
                [] {
                    Workspace workspace = ValidPlate();
                    // Two decimal commas make the value unparseable, and the parser's own message
                    // is passed on.
                    workspace.calculation.densities.setCell(1, 4, "0,9,1");
                    return workspace;
                },
                kExitError, "'0,9,1' is not a valid floating point value"}),
    [](const auto& info) { return std::string(info.param.name); });

// The lab's name and address head the page when given, and the calculation's time stands
// under the date: now, or for a plate the archive holds, the time it was archived.
TEST_F(CliReportPdf, LabAndCalculationTimeOnThePage)
{
    const std::string project = write("plate.qdn", SaveProjectFile(ValidPlate()));
    const std::string pdf = path("protocol.pdf");
    // Each case gives options, the expected header lines, or none, and a regex for the calculation
    // time.
    const struct {
        const char* name;
        Arguments options;
        const char* lab;     // the page's first line; nullptr: the title opens the page
        const char* address;
        const char* time;    // a pattern of the calculation's time, in the locale's order
    } cases[]{
        {"lab given", {"--lab-name=ГБУ «Ветлаборатория»", "--lab-address=г. Тверь, ул. Лесная, 5"}, "ГБУ «Ветлаборатория»",
         "г. Тверь, ул. Лесная, 5", "Время расчета: +[0-9]"},
        {"none given", {}, nullptr, nullptr, "Время расчета: +[0-9]"},
        {"empty", {"--lab-name=", "--lab-address="}, nullptr, nullptr, "Время расчета: +[0-9]"},
#ifdef QUVO_CLI_HAS_ARCHIVE
        {"archived", {"--archive=" + path("runs.sqlite")}, nullptr, nullptr, "Время расчета: +(0?7[./]0?3|0?3[./]0?7)[./](20)?26 +0?9:05"},
#endif
    };
#ifdef QUVO_CLI_HAS_ARCHIVE
    // Records the plate with a fixed time, so the archived case shows that time instead of the
    // current one.
    ASSERT_EQ(CliTest::run("record", {project, "--archive=" + path("runs.sqlite"), "--at=2026-03-07T09:05:00"}), kExitOk)
        << m_err.str();
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arguments arguments{project, "--format=pdf", "-o", pdf};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(run(arguments), kExitOk) << m_err.str();
        const std::string text = Poppler("pdftotext", "-layout " + test::ShellQuoted(pdf) + " -");
        // The first line of the page decides whether a lab header or the title opens it.
        const std::string first = text.substr(0, text.find('\n'));
        if (c.lab) {
            EXPECT_THAT(first, HasSubstr(c.lab));
            // The address must stand above the protocol title.
            EXPECT_LT(text.find(c.address), text.find("Протокол"));
        } else {
            EXPECT_THAT(first, HasSubstr("Протокол")) << text;
        }
        // The archived pattern accepts either day-month order, optional leading zeros and a two-
        // or four-digit year, since the locale decides the format.
        EXPECT_THAT(text, ContainsRegex(c.time));
    }

    // The text report has no lab line: naming one there is a mistake of the command line.
    EXPECT_EQ(run({project, "--lab-name=ГБУ", "-o", path("report.txt")}), kExitUsage);
    EXPECT_THAT(m_err.str(), HasSubstr("--lab-name goes with --format=pdf"));
    EXPECT_FALSE(std::filesystem::exists(path("report.txt")));
}

// The text report stays what it was when the format is named.
TEST_F(CliReportPdf, TextFormatIsTheDefaultReport)
{
    const std::string project = write("plate.qdn", SaveProjectFile(ValidPlate()));
    ASSERT_EQ(run({project, "-o", path("default.txt")}), kExitOk) << m_err.str();
    ASSERT_EQ(run({project, "--format=text", "-o", path("text.txt")}), kExitOk) << m_err.str();
    // Naming the text format must not change a single byte of the default report.
    EXPECT_EQ(Contents(path("text.txt")), Contents(path("default.txt")));
}

// The program itself starts the offscreen platform when there is no display.
TEST_F(CliReportPdf, ProgramDrawsWithoutADisplay)
{
    const std::string project = write("plate.qdn", SaveProjectFile(ValidPlate()));
    const std::string pdf = path("protocol.pdf");
    // All display variables are removed, so the program has to pick the offscreen platform on its
    // own to draw the PDF.
    const test::ShellRun program = test::RunShell(
        "env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY " + test::ShellQuoted(QUVO_CLI) + " report "
        + test::ShellQuoted(project) + " --format=pdf -o " + test::ShellQuoted(pdf) + " 2>&1");
    EXPECT_EQ(program.status, kExitOk) << program.out;
    const std::string text = Poppler("pdftotext", "-layout " + test::ShellQuoted(pdf) + " -");
    EXPECT_THAT(text, HasSubstr("Результат действителен"));
    EXPECT_THAT(text, ContainsRegex("Оптические плотности: +из файла"));
}

} // namespace
} // namespace quvo::cli
