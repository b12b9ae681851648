/*
 * Tests the `qc` command, which charts one label figure of a kit's archived runs over time, with a
 * baseline mean, standard deviation and z scores. The fixture records five kit 01 plates into a
 * fresh archive, each differing only in its S+ density, and keeps their run ids, times and label
 * texts oldest first. The tests check the command's JSON, CSV, SVG and PNG output against these,
 * and check that lot, material and exclusion filters drop runs. Parameterized usage cases check
 * that bad arguments exit with the usage status and print nothing on standard output.
 */
#include "apps/cli/cli.h"
#include "apps/cli/cli_protocol_pdf.h"
#include "apps/cli/cli_qc_chart.h"
#include "drawing/levey_jennings_chart.h"

#include "tests/apps/cli/cli_test_support.h"

#include "core/calc/calc_json.h"
#include "core/calc/calculation.h"
#include "core/project/project_file.h"
#include "core/qc/levey_jennings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace quvo::cli {
namespace {

using testing::HasSubstr;
using Json = nlohmann::json;

// A valid kit 01 plate whose S+ (A1, the figure s0) reads `positive`.
Workspace Plate(const char* positive)
{
    Workspace workspace = test::MeasuredPlate();
    workspace.calculation.densities.setCell(1, 1, positive);
    // This second density stays the same on every plate, so the five runs differ only in the S+
    // reading and the charted figure changes from run to run.
    workspace.calculation.densities.setCell(2, 2, "0,05");
    return workspace;
}

// The label texts "Расчет" writes for the plate, as the archive keeps them.
Json Labels(Workspace workspace)
{
    // The expected labels come from the same path the command takes: `Calculate` with ',' as the
    // decimal separator, then `CalcJsonText`, whose "labels" member holds the texts the archive
    // keeps.
    const CalcRun run = Calculate(workspace.parameters.kitText, workspace.layout, workspace.calculation, ',');
    return Json::parse(CalcJsonText(workspace.parameters.kitText, run, workspace.calculation))["labels"];
}

// One archived run as the fixture knows it: the id `record` printed, the time passed with --at,
// and the label texts of its plate.
struct Recorded {
    std::int64_t run;
    std::string at;
    Json labels;
};

class CliQc : public test::CliTest {
protected:
    // Drawing must work without a display, so the Qt platform is set to offscreen before the PDF
    // and chart drawing functions are handed to the commands.
    void SetUp() override
    {
        CliTest::SetUp();
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        m_drawing = {ProtocolPdfBytes, QcChartFileBytes, QcChartSvgAvailable()};
        m_archive = path("archive.sqlite");
        const char* positives[] = {"0,04", "0,05", "0,03", "0,045", "0,035"};
        for (int i = 0; i < 5; ++i) {
            const Workspace plate = Plate(positives[i]);
            const std::string project = write("plate" + std::to_string(i) + ".qdn", SaveProjectFile(plate));
            // The day counts down from 5 to 1 as i rises, so the first plate recorded carries the
            // latest time and the last one the earliest.
            const std::string at = "2026-03-0" + std::to_string(5 - i) + "T09:00:00"; // recorded newest first
            Arguments arguments{project, "--archive=" + m_archive, "--at=" + at};
            // Only the last plate recorded, the one with the earliest time, gets lot L-2, so the
            // lot filter later leaves exactly one run.
            if (i == 4)
                arguments.push_back("--lot=L-2");
            ASSERT_EQ(run("record", arguments), kExitOk) << m_err.str();
            // `record` prints the new run id on standard output. Inserting at the front reverses
            // the recording order, so `m_runs` ends up oldest first by time. Clearing `m_out` lets
            // the next id be parsed on its own.
            m_runs.insert(m_runs.begin(), {std::stoll(m_out.str()), at, Labels(plate)});
            m_out.str("");
        }
    }

    std::string m_archive;
    std::vector<Recorded> m_runs; // oldest first
};

TEST_F(CliQc, JsonChartsTheFigureOfEveryRunOldestFirst)
{
    ASSERT_EQ(run("qc", {"--kit=01", "--figure=s0", "--archive=" + m_archive}), kExitOk) << m_err.str();
    const Json json = Json::parse(m_out.str());
    EXPECT_EQ(json["kit"], 1);
    EXPECT_EQ(json["figure"], "s0");
    // One point per recorded run, in the same oldest-first order as `m_runs`.
    ASSERT_EQ(json["points"].size(), m_runs.size());
    std::vector<QcPoint> expected;
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        const Json& point = json["points"][i];
        EXPECT_EQ(point["run"], m_runs[i].run);
        EXPECT_EQ(point["at"], m_runs[i].at);
        // `FigureValue` turns a label text into a number; the point's value must equal what it
        // gives for the run's own s0 text.
        const auto value = FigureValue(m_runs[i].labels["s0"]["text"].get<std::string>());
        ASSERT_TRUE(value) << m_runs[i].labels.dump();
        EXPECT_EQ(point["value"].get<double>(), *value);
        expected.push_back({m_runs[i].run, m_runs[i].at, *value, true});
    }
    // The expected chart is built from the same five points, so its baseline over all of them must
    // match the command's exactly: n 5, the same mean and sd.
    const QcChart chart = MakeQcChart(expected);
    ASSERT_TRUE(chart.baseline);
    EXPECT_EQ(json["baseline"]["n"], 5);
    EXPECT_EQ(json["baseline"]["mean"].get<double>(), chart.baseline->mean);
    EXPECT_EQ(json["baseline"]["sd"].get<double>(), chart.baseline->sd);
    EXPECT_EQ(json["points"][0]["z"].get<double>(), *chart.points[0].z);
}

TEST_F(CliQc, FiltersAndExclusionLeaveRunsOut)
{
    struct Case {
        Arguments extra;
        std::size_t points;
    };
    // Excluding the second-oldest run takes it out of every later query until `include` withdraws
    // the exclusion.
    ASSERT_EQ(run("exclude", {std::to_string(m_runs[1].run), "--reason=пипетка", "--archive=" + m_archive}), kExitOk)
        << m_err.str();
    // The five runs minus the excluded one give 4 unfiltered. Lot L-2 is only on the oldest run,
    // which is not excluded, so 1. Every plate counts as serum, giving 4, and none as milk, giving
    // 0. Kit "1" here and "01" above must name the same kit.
    const Case cases[] = {{{}, 4}, {{"--lot=L-2"}, 1}, {{"--material=serum"}, 4}, {{"--material=milk"}, 0}};
    for (const Case& c : cases) {
        Arguments arguments{"--kit=1", "--figure=s0", "--archive=" + m_archive};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        ASSERT_EQ(run("qc", arguments), kExitOk) << m_err.str();
        const Json points = Json::parse(m_out.str())["points"];
        EXPECT_EQ(points.size(), c.points) << testing::PrintToString(c.extra);
        for (const Json& point : points)
            EXPECT_NE(point["run"], m_runs[1].run);
    }
    ASSERT_EQ(run("qc", {"--kit=2", "--figure=s0", "--archive=" + m_archive}), kExitOk);
    // A kit with no runs still gives well-formed JSON, with a null baseline and an empty list of
    // points.
    EXPECT_EQ(m_out.str(), R"({"kit":2,"figure":"s0","baseline":null,"points":[]})" "\n");

    // The exclusion withdrawn: the run is charted again.
    ASSERT_EQ(run("include", {std::to_string(m_runs[1].run), "--reason=пипетка исправна", "--archive=" + m_archive}),
              kExitOk) << m_err.str();
    ASSERT_EQ(run("qc", {"--kit=1", "--figure=s0", "--archive=" + m_archive}), kExitOk);
    EXPECT_EQ(Json::parse(m_out.str())["points"].size(), 5u);
}

TEST_F(CliQc, ListFiguresGivesTheLatestRunsLabelTexts)
{
    // With --list-figures the command lists the kit's figures instead of charting one.
    ASSERT_EQ(run("qc", {"--kit=1", "--list-figures", "--archive=" + m_archive}), kExitOk) << m_err.str();
    const Json list = Json::parse(m_out.str());
    // Kit 01 lists ten figures from s0 to dC1, and their texts come from the newest run, the last
    // entry of `m_runs`.
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list[0]["figure"], "s0");
    EXPECT_EQ(list[0]["text"], m_runs.back().labels["s0"]["text"]);
    EXPECT_EQ(list[9]["figure"], "dC1");
    EXPECT_EQ(list[9]["text"], m_runs.back().labels["dC1"]["text"]);
}

TEST_F(CliQc, CsvSvgAndPngFiles)
{
    ASSERT_EQ(run("qc", {"--kit=1", "--figure=s0", "--format=csv", "--archive=" + m_archive, "-o", path("s0.csv")}), kExitOk)
        << m_err.str();
    const std::string csv = Contents(path("s0.csv"));
    // The CSV opens with a UTF-8 byte order mark and a header ending in CRLF, and its first data
    // row is the oldest run.
    EXPECT_TRUE(csv.starts_with("\xEF\xBB\xBFrun;at;value;z;rules\r\n" + std::to_string(m_runs[0].run) + ";" + m_runs[0].at + ";"));
    // One header line plus one line for each of the five runs gives six line feeds.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 6);

    ASSERT_EQ(run("qc", {"--kit=1", "--figure=s0", "--format=svg", "--archive=" + m_archive, "-o", path("s0.svg")}), kExitOk)
        << m_err.str();
    const std::string svg = Contents(path("s0.svg"));
    EXPECT_TRUE(svg.starts_with("<?xml"));
    EXPECT_THAT(svg, HasSubstr(">среднее<"));
    EXPECT_THAT(svg, HasSubstr(">Набор 01, s0"));

    ASSERT_EQ(run("qc", {"--kit=1", "--figure=s0", "--format=png", "--archive=" + m_archive, "-o", path("s0.png")}), kExitOk)
        << m_err.str();
    const std::string png = Contents(path("s0.png"));
    ASSERT_GT(png.size(), 24u);
    // The eight-byte PNG signature.
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // Bytes 16 to 23 are the width and height fields of the PNG header chunk, each a big-endian
    // 32-bit integer.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x03\xc0\0\0\x02\x08", 8)) << "960 x 520";
}

TEST_F(CliQc, TheProgramDrawsWithoutADisplay)
{
    // The binary runs in a shell with every display variable removed and standard error discarded,
    // so only the program's own choice of platform lets it draw the SVG.
    const test::ShellRun run = test::RunShell(
        "env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY " + test::ShellQuoted(QUVO_CLI)
        + " qc --kit=1 --figure=dC0 --format=svg --archive=" + test::ShellQuoted(m_archive) + " 2>/dev/null");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.starts_with("<?xml")) << run.out.substr(0, 200);
}

// A rejected `qc` call: the test name, the arguments with ARCHIVE or FOLDER as placeholders, and a
// substring the error message must contain.
struct UsageCase {
    const char* name;
    Arguments arguments;
    const char* message;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class CliQcUsage : public CliQc, public testing::WithParamInterface<UsageCase> {};

TEST_P(CliQcUsage, IsRefusedWithExitTwo)
{
    Arguments arguments = GetParam().arguments;
    // Parameter values are built before the fixture has a folder, so the placeholders are swapped
    // for real --archive options here.
    for (std::string& argument : arguments)
        if (argument == "ARCHIVE")
            argument = "--archive=" + m_archive;
        else if (argument == "FOLDER")
            argument = "--archive=" + m_folder.string();
    // The usage status alone is not enough: the message must name the fault and standard output
    // must stay empty.
    EXPECT_EQ(run("qc", arguments), kExitUsage);
    EXPECT_THAT(m_err.str(), HasSubstr(GetParam().message));
    EXPECT_EQ(m_out.str(), "");
}

INSTANTIATE_TEST_SUITE_P(CliQc, CliQcUsage, testing::Values(
    UsageCase{"NoKit", {"--figure=s0", "ARCHIVE"}, "--kit=K is needed"},
    UsageCase{"KitSeven", {"--kit=7", "--figure=s0", "ARCHIVE"}, "no kit 7"},
    UsageCase{"NoFigure", {"--kit=1", "ARCHIVE"}, "--figure=NAME or --list-figures"},
    UsageCase{"UnknownFigure", {"--kit=1", "--figure=S0", "ARCHIVE"}, "no figure S0"},
    UsageCase{"Material", {"--kit=1", "--figure=s0", "--material=blood", "ARCHIVE"}, "serum or milk"},
    UsageCase{"Format", {"--kit=1", "--figure=s0", "--format=pdf", "ARCHIVE"}, "json, csv, svg or png"},
    UsageCase{"ListWithFigure", {"--kit=1", "--list-figures", "--figure=s0", "ARCHIVE"}, "takes no --figure"},
    UsageCase{"AFile", {"--kit=1", "--figure=s0", "plate.qdn", "ARCHIVE"}, "expected --kit=K"},
    UsageCase{"UnknownOption", {"--kit=1", "--figure=s0", "--port=1", "ARCHIVE"}, "unknown option --port"},
    UsageCase{"ArchiveIsAFolder", {"--kit=1", "--figure=s0", "FOLDER"}, "quvo-cli-"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quvo::cli
