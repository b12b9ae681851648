// `quvo-cli calc` and the JSON it prints.
#include "core/calc/calc_json.h"
#include "apps/cli/cli.h"
#include "tests/apps/cli/cli_test_support.h"
#include "tests/core/calc/calc_test_support.h"

#include "core/kits/fill.h"
#include "core/project/parameters.h"
#include "core/project/project_file.h"

#include <filesystem>

namespace quvo::testing_calc {
namespace {

using Json = nlohmann::ordered_json;

// A kit 02 project laid out by the fill command, every coded well with a density.
Workspace Kit02Project(std::string_view cPlus = "0,2")
{
    // Starts from the startup workspace, takes kKitEntries[1], applies the kit change to the
    // layout, and gives it one sample row whose count is "3". FillPlate must then place that row
    // and report no error.
    Workspace workspace = StartupWorkspace();
    workspace.parameters.kitText = kKitEntries[1];
    ApplyKitChange(workspace.parameters.kitText, workspace.layout);
    workspace.layout.samples.rows = {{"1", "Коровы", "3"}};
    EXPECT_EQ(FillPlate(workspace.parameters.kitText, workspace.layout), std::nullopt);
    // ForEachWell visits every (column, row) of the plate map. C+ wells get cPlus, C- wells get
    // "1,5", and any other coded well gets "1,3". With the default "0,2", (C-)/(C+) is 1,5 / 0,2 =
    // 7,5, which is the ot1 text checked below.
    ForEachWell([&](int column, int row) {
        const std::string& code = workspace.layout.plateMap.cell(column, row);
        // The density is worked out for empty wells too, but the next line stores it only for
        // coded wells, so empty wells stay blank in the densities grid.
        std::string density = code == "C+" ? std::string(cPlus) : code == "C-" ? "1,5" : "1,3";
        if (code != kEmptyWell)
            workspace.calculation.densities.setCell(column, row, density);
    });
    return workspace;
}

// Fixture for the "calc" command. save writes project.qdn and returns its path. run calls the
// command in process. output parses whatever the command printed to standard output.
class CliCalc : public test::CliTest {
protected:
    std::string save(const Workspace& workspace) { return saveProject("project.qdn", workspace); }

    int run(const cli::Arguments& arguments) { return CliTest::run("calc", arguments); }

    // ordered_json keeps members in the order they were printed, which is what lets the tests
    // compare key order. Parsing throws if the output is not one JSON value.
    Json output() const { return Json::parse(m_out.str()); }
};

TEST_F(CliCalc, PrintsOneObjectWithItsKeysInOrder)
{
    ASSERT_EQ(run({save(Kit02Project())}), cli::kExitOk) << m_err.str();
    EXPECT_EQ(m_err.str(), "");
    const Json json = output();

    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    // Top-level members must come in exactly this order, with "figures" last.
    EXPECT_EQ(keys, (std::vector<std::string>{"kit", "complete", "messages", "error", "labels", "results", "log", "figures"}));
    EXPECT_EQ(json["kit"], 2);
    EXPECT_EQ(json["complete"], true);
    EXPECT_EQ(json["messages"], Json::array());
    EXPECT_TRUE(json["error"].is_null());
    EXPECT_EQ(json["log"], Json::array());

    std::vector<std::string> labelNames;
    for (const auto& [key, value] : json["labels"].items())
        labelNames.push_back(key);
    // Labels keep a fixed order: s0 to s5, then ot1, ot2, dC0 and dC1.
    EXPECT_EQ(labelNames, (std::vector<std::string>{"s0", "s1", "s2", "s3", "s4", "s5", "ot1", "ot2", "dC0", "dC1"}));
    EXPECT_EQ(json["labels"]["s0"], (Json{{"text", "C+  = 0,2"}, {"color", "green"}, {"visible", true}}));
    // A hidden label is still printed, with text "-" and visible set to false.
    EXPECT_EQ(json["labels"]["s3"], (Json{{"text", "-"}, {"color", "black"}, {"visible", false}}));
    EXPECT_EQ(json["labels"]["ot1"]["text"], "(C-)/(C+)   = 7,5");

    std::vector<std::string> wells;
    for (const auto& [key, value] : json["results"].items())
        wells.push_back(key);
    // Results are keyed by well in column order: A1 to H1 take indices 0 to 7, so index 8 is A2
    // and index 95 is H12.
    ASSERT_EQ(wells.size(), 96u);
    EXPECT_EQ(wells[0], "A1");
    EXPECT_EQ(wells[1], "B1");
    EXPECT_EQ(wells[8], "A2");
    EXPECT_EQ(wells[95], "H12");
    EXPECT_EQ(json["results"]["H12"], "0");
}

// "figures": the number of every shown label that prints one, as printed; the rest of the
// object is the calculation the archive stores and hashes, byte for byte.
TEST_F(CliCalc, FiguresAreTheShownLabelsNumbers)
{
    // With C+ at "0,25", s0 is 0.25 and ot1 is 1,5 / 0,25 = 6.0, so the figures become s0 0.25, s1
    // 1.5 and ot1 6.0.
    Workspace workspace = Kit02Project("0,25");
    ASSERT_EQ(run({save(workspace)}), cli::kExitOk) << m_err.str();
    const Json json = output();
    // s3 is hidden; labels printing "-" or no number are left out.
    EXPECT_EQ(json["figures"].dump(), R"({"s0":0.25,"s1":1.5,"ot1":6.0})") << json["labels"].dump();

    // Runs the same calculation in process with ',' as the separator and builds the text that the
    // archive stores.
    const CalcRun calc = Calculate(workspace.parameters.kitText, workspace.layout, workspace.calculation, ',');
    const std::string archived = CalcJsonText(workspace.parameters.kitText, calc, workspace.calculation);
    ASSERT_EQ(archived.back(), '}');
    // The printed line must equal that archived text with its closing brace dropped, then
    // ,"figures":{...}, then a brace and a newline. For example, {"kit":2,...} becomes
    // {"kit":2,...,"figures":{...}} followed by a newline.
    EXPECT_EQ(m_out.str(), archived.substr(0, archived.size() - 1) + R"(,"figures":)" + json["figures"].dump() + "}\n");
}

TEST_F(CliCalc, FailedChecksStillEndWell)
{
    // With C+ at "0,4", the ratio falls to 3,75. Failed checks still exit with kExitOk; they show
    // up only as messages and label colours.
    ASSERT_EQ(run({save(Kit02Project("0,4"))}), cli::kExitOk) << m_err.str();
    const Json json = output();
    EXPECT_EQ(json["messages"].size(), 2u);
    EXPECT_EQ(json["labels"]["s0"]["color"], "red");
}

TEST_F(CliCalc, IncompleteDensitiesAreReportedNotFailed)
{
    Workspace workspace = Kit02Project();
    // An empty densities grid is not an error. The object says complete is false, carries one
    // message, and every label reads "-".
    workspace.calculation.densities = MakeEmptyDataGrid();
    ASSERT_EQ(run({save(workspace)}), cli::kExitOk) << m_err.str();
    const Json json = output();
    EXPECT_EQ(json["complete"], false);
    EXPECT_EQ(json["messages"],
              Json::array({"Заполните таблицу оптических плотностей в соответствии с росписью плашки!"}));
    EXPECT_EQ(json["labels"]["s0"]["text"], "-");
}

TEST_F(CliCalc, AnErrorIsPrintedInTheObjectAndOnStandardError)
{
    // With C+ at "0", (C-)/(C+) divides by zero and the command exits with kExitError. The object
    // is still printed, holding the error and the labels computed so far, and standard error
    // repeats the error after the program prefix.
    ASSERT_EQ(run({save(Kit02Project("0"))}), cli::kExitError);
    const Json json = output();
    EXPECT_EQ(json["error"], "Деление на ноль: (C-)/(C+)");
    EXPECT_EQ(json["labels"]["s0"]["text"], "C+  = 0");
    EXPECT_EQ(m_err.str(), "quvo-cli: Деление на ноль: (C-)/(C+)\n");
}

TEST_F(CliCalc, UsageAndUnreadableFiles)
{
    const std::string path = save(Kit02Project());
    for (const cli::Arguments& arguments : std::vector<cli::Arguments>{
             {}, {path, path}, {path, "-o", "out.json"}, {path, "--fast=1"}, {(m_folder / "missing.qdn").string()}}) {
        // Both streams are cleared before each case so it is judged only on its own output.
        m_out.str("");
        m_err.str("");
        EXPECT_EQ(run(arguments), cli::kExitUsage) << ::testing::PrintToString(arguments);
        EXPECT_EQ(m_out.str(), "");
        EXPECT_NE(m_err.str(), "");
    }
}

// Tests CalcJson directly. "kit" is null for "", "0x" and "0д", and is 7 for "07 набор" and "д7".
// The error and log members are copied from the run even when there are no wells.
TEST(CalcJson, NoKitDigitIsNull)
{
    CalcWindowState calculation;
    const CalcRun run{.complete = true, .messages = {}, .error = "'' is not a valid integer value", .log = {"1.1 = 2"}, .wells = std::nullopt};
    const Json json = CalcJson("", run, calculation);
    EXPECT_TRUE(json["kit"].is_null());
    EXPECT_EQ(json["error"], "'' is not a valid integer value");
    EXPECT_EQ(json["log"], Json::array({"1.1 = 2"}));
    EXPECT_EQ(CalcJson("0x", run, calculation)["kit"], nullptr);
    EXPECT_EQ(CalcJson("07 набор", run, calculation)["kit"], 7);
    EXPECT_EQ(CalcJson("д7", run, calculation)["kit"], 7);
    EXPECT_EQ(CalcJson("0д", run, calculation)["kit"], nullptr);
}

} // namespace
} // namespace quvo::testing_calc
