#include "apps/cli/cli.h"

#include "tests/apps/cli/cli_test_support.h"

#include "core/calc/calculation.h"
#include "core/export/csv_export.h"
#include "core/project/project_file.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace quvo::cli {
namespace {

using Table = std::vector<std::vector<std::string>>;

// The table as a spreadsheet or LIMS reads it: Python's csv module with ";" as the delimiter.
Table ReadWithPython(const std::string& path)
{
    const test::ShellRun run = test::RunShell(
        "python3 -c \"import csv, json, sys; print(json.dumps(list(csv.reader("
        "open(sys.argv[1], encoding='utf-8-sig', newline=''), delimiter=';'))))\" " + test::ShellQuoted(path));
    EXPECT_EQ(run.status, 0) << "python3 with its csv module is needed";
    return nlohmann::json::parse(run.out, nullptr, false).get<Table>();
}

// What "Открыть ...", "Расчет" and the export give in the program for these project bytes.
std::string ExpectedCsv(const std::string& projectBytes)
{
    Workspace workspace = StartupWorkspace();
    EXPECT_EQ(OpenProjectFile(projectBytes, ',', workspace), std::nullopt);
    const CalcRun run = Calculate(workspace.parameters.kitText, workspace.layout, workspace.calculation, ',');
    return ExportCsv(workspace, run);
}

// Kit 01 wants (C-)/(S+) and (C-!)/(R+!) of 2 or more.
void MakeValid(Workspace& workspace)
{
    workspace.calculation.densities.setCell(1, 1, "0,04"); // S+ in A1
    workspace.calculation.densities.setCell(2, 2, "0,05"); // R+! in B2
}

struct ExportCase {
    const char* name;
    void (*change)(Workspace&);
    int status;
    const char* valid;    // the "Действителен" column when written
    const char* message;  // on standard error when refused
};

void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }

class CliExport : public test::CliTest, public testing::WithParamInterface<ExportCase> {
protected:
    int run(const Arguments& arguments) { return CliTest::run("export", arguments); }
};

TEST_P(CliExport, WritesTheTableOrRefuses)
{
    const ExportCase& c = GetParam();
    Workspace workspace = test::MeasuredPlate();
    c.change(workspace);
    const std::string projectBytes = SaveProjectFile(workspace);
    const std::string project = write("plate.qdn", projectBytes);

    EXPECT_EQ(run({project, "-o", path("out.csv")}), c.status) << m_err.str();
    EXPECT_EQ(m_out.str(), "");
    if (c.status != kExitOk) {
        EXPECT_NE(m_err.str().find(c.message), std::string::npos) << m_err.str();
        EXPECT_FALSE(std::filesystem::exists(path("out.csv")));
        EXPECT_EQ(run({project}), c.status);
        EXPECT_EQ(m_out.str(), "");
        return;
    }
    EXPECT_EQ(m_err.str(), "");
    const std::string bytes = Contents(path("out.csv"));
    EXPECT_EQ(bytes, ExpectedCsv(projectBytes));

    // Without -o the same bytes go to standard output.
    EXPECT_EQ(run({project}), kExitOk);
    EXPECT_EQ(m_out.str(), bytes);

    const Table table = ReadWithPython(path("out.csv"));
    ASSERT_EQ(table.size(), 9u) << "header and the eight used wells";
    for (std::size_t i = 1; i < table.size(); ++i) {
        ASSERT_EQ(table[i].size(), 9u);
        EXPECT_EQ(table[i][2], c.valid);
    }
}

INSTANTIATE_TEST_SUITE_P(
    CliExport, CliExport,
    testing::Values(
        ExportCase{"ValidPlate", MakeValid, kExitOk, "да", nullptr},
        // Positive controls above the negative ones: the check fails, a result like any other.
        ExportCase{"FailedValidity", [](Workspace&) {}, kExitOk, "нет", nullptr},
        ExportCase{"IncompleteDensities", [](Workspace& w) { w.calculation.densities.setCell(2, 4, ""); }, kExitError, nullptr,
                   "Заполните таблицу оптических плотностей"},
        ExportCase{"CalculationError", [](Workspace& w) { w.calculation.densities.setCell(1, 4, "0,9,1"); }, kExitError,
                   nullptr, "'0,9,1' is not a valid floating point value"}),
    [](const auto& info) { return std::string(info.param.name); });

class CliExportFields : public CliExport {};

// Every field as the plate holds it, quoting and the byte-order mark undone by the reader.
TEST_F(CliExportFields, SpreadsheetReadsEveryFieldBack)
{
    Workspace workspace = test::MeasuredPlate();
    MakeValid(workspace);
    workspace.calculation.densities.setCell(2, 4, "0,05"); // below d(C-!): the second well of 1.1 turns positive
    workspace.parameters.operatorName = "Сидоров; \"старший\"";
    workspace.layout.samples.rows.front().name = "Зорька; ферма \"Луч\"";
    const std::string project = write("plate.qdn", SaveProjectFile(workspace));
    ASSERT_EQ(run({project, "-o", path("out.csv")}), kExitOk) << m_err.str();

    const std::string kit = "01 - ИФА-набор для выявления антител (парный антиген)";
    const std::string who = "Сидоров; \"старший\"";
    const std::string sample = "Зорька; ферма \"Луч\"";
    const Table expected{
        {"Набор", "Исполнитель", "Действителен", "Лунка", "Код", "Номер пробы", "Проба", "ОП", "Результат"},
        {kit, who, "да", "A1", "S+", "", "", "0,04", "контроль"},
        {kit, who, "да", "B1", "R+", "", "", "1,4", "контроль"},
        {kit, who, "да", "C1", "C-", "", "", "0,1", "контроль"},
        {kit, who, "да", "D1", "1.1", "1", sample, "0,9", "отрицательный"},
        {kit, who, "да", "A2", "S+!", "", "", "1,5", "контроль"},
        {kit, who, "да", "B2", "R+!", "", "", "0,05", "контроль"},
        {kit, who, "да", "C2", "C-!", "", "", "0,12", "контроль"},
        {kit, who, "да", "D2", "1.1", "1", sample, "0,05", "положительный"},
    };
    EXPECT_EQ(ReadWithPython(path("out.csv")), expected);
}

} // namespace
} // namespace quvo::cli
