/*
 * These tests check the semicolon CSV that ExportCsv writes from a workspace and a finished run.
 * CsvField decides which fields get quoted. Finished stands in for a run without a kit's
 * arithmetic, and each call to well() lays out one used well. The expected text is a UTF-8 byte
 * order mark, a fixed header, then one CRLF-ended line per used well in plate order. Two tests
 * read the bytes back with Python's csv module, and the last one runs the real Calculate on the
 * start-up layout.
 */
#include "core/export/csv_export.h"

#include "core/calc/calculation.h"
#include "tests/core/export/export_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace quvo {
namespace {

using testing_export::Finished;

// Every export starts with the UTF-8 byte order mark; the Python reader opens the file as
// utf-8-sig, which drops it.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// Nine fields, so every data row read back must also have nine.
constexpr std::string_view kHeader = "Набор;Исполнитель;Действителен;Лунка;Код;Номер пробы;Проба;ОП;Результат\r\n";

TEST(CsvField, QuotesOnlyWhatWouldBreakTheTable)
{
    // A field is quoted only if it holds ";", a quote, LF or CR; inner quotes are doubled. Commas,
    // blanks and the empty text are left as they are.
    const struct {
        const char* text;
        const char* field;
    } cases[]{
        {"", ""},
        {"Зорька", "Зорька"},
        {"1,25", "1,25"},               // the decimal comma is no separator here
        {" padded ", " padded "},
        {"a;b", "\"a;b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"cr\rhere", "\"cr\rhere\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvField(c.text), c.field) << c.text;
}

TEST(ExportCsv, WritesOneLinePerUsedWellInPlateOrder)
{
    Finished f;
    f.workspace.parameters.operatorName = "Петров; \"старший\"";
    f.workspace.layout.samples.rows[0].name = "Зорька; ферма 2";
    // The wells are laid out as B1, A1, A2, but the export order is A1, B1, A2: down column 1
    // first, then column 2.
    f.well("B1", "C+", "1,234", "1,234", WellClass::Control);
    f.well("A1", "1.1", "0,8", "0,8", WellClass::Positive);
    f.well("A2", "2.1", "0,05", "0,05 ", WellClass::Negative);

    // The sample number is read from the code before the dot ("2.1" gives 2, Бурёнка). A control
    // has empty number and name, and the density column holds the density "0,05", not the result
    // text "0,05 ".
    const std::string expected = std::string(kBom) + std::string(kHeader)
        + "01 Набор;\"Петров; \"\"старший\"\"\";да;A1;1.1;1;\"Зорька; ферма 2\";0,8;положительный\r\n"
          "01 Набор;\"Петров; \"\"старший\"\"\";да;B1;C+;;;1,234;контроль\r\n"
          "01 Набор;\"Петров; \"\"старший\"\"\";да;A2;2.1;2;Бурёнка;0,05;отрицательный\r\n";
    EXPECT_EQ(ExportCsv(f.workspace, f.run), expected);

    // A failed check is a result: the table is still written, marked "нет".
    f.run.messages = {"Не верное отношение коэффициентов.\n\r(C-)/(S+)<2.\n\r Результат не действителен."};
    const std::string invalid = ExportCsv(f.workspace, f.run);
    EXPECT_NE(invalid.find(";нет;A1;"), std::string::npos);
    EXPECT_EQ(invalid.find(";да;"), std::string::npos);
}

TEST(ExportCsv, AnEmptyPlateGivesTheHeaderAlone)
{
    Finished f;
    // Finished leaves every well empty, so no line follows the header.
    EXPECT_EQ(ExportCsv(f.workspace, f.run), std::string(kBom) + std::string(kHeader));
}

// A test run of the Windows build (under Wine) has no python3 to read the file back with.
#ifdef _WIN32
#define QUVO_SKIP_WITHOUT_PYTHON() GTEST_SKIP() << "reads the file back with python3, which a Windows run lacks"
#else
// An empty statement, so the macro call with its semicolon compiles the same on both builds.
#define QUVO_SKIP_WITHOUT_PYTHON() static_cast<void>(0)
#endif

// What a spreadsheet or LIMS reads: Python's csv module with ";" as the delimiter.
nlohmann::json ReadWithPython(const std::string& bytes)
{
    // The process id keeps parallel test processes from sharing one file.
    const std::filesystem::path path = std::filesystem::temp_directory_path()
        / ("quvo-export-" + std::to_string(::getpid()) + ".csv");
    // Binary mode writes the bytes unchanged, so the CRLF line ends and any CR inside a field
    // reach Python as written.
    std::ofstream(path, std::ios::binary) << bytes;
    // Python's newline='' keeps a CR or LF inside a quoted field as part of the field. The rows
    // are printed as one JSON list of lists of strings.
    const std::string command = "python3 -c \"import csv, json, sys; "
                                "print(json.dumps(list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline=''), "
                                "delimiter=';'))))\" "
        + path.string();
    std::string out;
    // If popen fails, out stays empty, the parse below gives a non-array, and the caller's
    // is_array assertion fails.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        EXPECT_EQ(::pclose(pipe), 0);
    }
    std::filesystem::remove(path);
    // With exceptions off, text that is not JSON gives a discarded value rather than throwing.
    return nlohmann::json::parse(out, nullptr, false);
}

TEST(ExportCsv, ReadsBackThroughPythonsCsvModule)
{
    QUVO_SKIP_WITHOUT_PYTHON();
    Finished f;
    // The kit text, operator and sample name hold quotes, ";", CRLF and LF; they must come back
    // exactly as set.
    f.workspace.parameters.kitText = "01 \"Набор\"; серия 5";
    f.workspace.parameters.operatorName = "Иванова\r\nА. Б.";
    f.workspace.layout.samples.rows[0].name = "Корова \"Зорька\";\nферма";
    f.well("A1", "1.1", "0,8", "0,8", WellClass::Positive);
    f.well("C3", "C-", "0,1", "0,1", WellClass::Control);

    const nlohmann::json rows = ReadWithPython(ExportCsv(f.workspace, f.run));
    ASSERT_TRUE(rows.is_array()) << rows;
    // Three rows: the header and two wells, so the line breaks inside quoted fields did not split
    // a row.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], "Набор");
    EXPECT_EQ(rows[1], nlohmann::json({"01 \"Набор\"; серия 5", "Иванова\r\nА. Б.", "да", "A1", "1.1", "1",
                                       "Корова \"Зорька\";\nферма", "0,8", "положительный"}));
    EXPECT_EQ(rows[2], nlohmann::json({"01 \"Набор\"; серия 5", "Иванова\r\nА. Б.", "да", "C3", "C-", "", "", "0,1",
                                       "контроль"}));
}

TEST(ExportCsv, FollowsARealCalculation)
{
    QUVO_SKIP_WITHOUT_PYTHON();
    // The start-up layout of kit 01, every well given a density, then "Расчет".
    Workspace workspace = StartupWorkspace();
    int used = 0;
    ForEachWell([&](int column, int row) {
        if (workspace.layout.plateMap.cell(column, row) != kEmptyWell) {
            // Alternates 1,5 and 0,5 in plate order by the count of used wells so far.
            workspace.calculation.densities.setCell(column, row, used % 2 ? "0,5" : "1,5");
            ++used;
        }
    });
    const CalcRun run = Calculate(workspace.parameters.kitText, workspace.layout, workspace.calculation, ',');
    // The export must not be refused, otherwise there would be no table to read back.
    ASSERT_EQ(ExportRefusal(run), std::nullopt);

    const nlohmann::json rows = ReadWithPython(ExportCsv(workspace, run));
    ASSERT_TRUE(rows.is_array());
    // One row per well that is not empty, plus the header.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(used) + 1);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 9u);
        // Checks the validity column against RunIsValid either way, so the test holds whether or
        // not the kit's checks pass with these densities.
        EXPECT_EQ(rows[i][2], RunIsValid(run) ? "да" : "нет");
        EXPECT_NE(rows[i][8], "");
    }
}

} // namespace
} // namespace quvo
