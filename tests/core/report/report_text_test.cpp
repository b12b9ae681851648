/*
 * Tests BuildReport, which writes a Workspace as a fixed-width text in Windows-1251 with CR LF
 * line ends. The text holds a header, the plate-map table, one line per sample, the density table,
 * and results with an optional "invalid run" block before the positive, negative and doubtful
 * lists. It ends with a signature line. ExpectedReport builds the expected text line by line in
 * UTF-8, and ExpectReport compares it line by line and then byte for byte after conversion.
 * Further cases cover sample counts that stop the report, which list an entry goes to and how it
 * names its sample, and that a calculation's error is not carried into the next run.
 */
#include "core/report/report.h"

#include "core/text/cp1251.h"
#include "tests/core/calc/calc_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace quvo {
namespace {

using Lines = std::vector<std::string>;

// The results part pads its blank lines and headings to 103 characters.
const std::string kBlank103(103, ' ');
const std::string kKit = "02 - Лейкоз КРС";
const std::string kOperator = "Петрова А.В.";

std::string Repeat(const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// A table row whose wells are all blank except the first few, given already padded.
std::string TableRow(char letter, const std::string& leadingCells, int leadingCount, const std::string& filler)
{
    // leadingCells already holds leadingCount padded cells, each with its closing "|", and filler
    // fills the rest of the 12 columns. For example, TableRow('A', "", 0, kMapEmptyCell) is 5 + 12
    // × 8 = 101 characters, the row width checked below.
    return std::string("| ") + letter + " |" + leadingCells + Repeat(filler, 12 - leadingCount);
}

// A cell is 7 characters right-aligned plus "|". An empty well shows "-" in the map and a blank in
// the densities.
const std::string kMapEmptyCell = "     - |";
const std::string kDensityEmptyCell = "       |";

Lines Table(const Lines& rows)
{
    // The frame: 101 underscores plus a blank (102 bytes, checked below), the column header, and
    // 101 dashes plus two blanks above the rows and again below them.
    Lines lines{
        std::string(101, '_') + " ",
        "|   |   1   |   2   |   3   |   4   |   5   |   6   |   7   |   8   |   9   |  10   |  11   |  12   |  ",
        std::string(101, '-') + "  ",
    };
    lines.insert(lines.end(), rows.begin(), rows.end());
    lines.push_back(std::string(101, '-') + "  ");
    return lines;
}

Lines EmptyMapRows(char from)
{
    Lines rows;
    for (char letter = from; letter <= 'H'; ++letter)
        rows.push_back(TableRow(letter, "", 0, kMapEmptyCell));
    return rows;
}

Lines EmptyDensityRows(char from)
{
    Lines rows;
    for (char letter = from; letter <= 'H'; ++letter)
        rows.push_back(TableRow(letter, "", 0, kDensityEmptyCell));
    return rows;
}

struct ExpectedParts {
    std::string kit = kKit;
    Lines mapRows;
    Lines sampleLines;
    Lines densityRows;
    Lines positives;
    Lines negatives;
    Lines doubtfuls;
    std::string operatorName = kOperator;
};

Lines ExpectedReport(const ExpectedParts& parts)
{
    // The first line is 32 blanks and the protocol heading, 79 bytes in Windows-1251.
    Lines lines{
        std::string(32, ' ') + "Протокол №_______ от \"____\" ___________20___ г.",
        std::string(80, ' '),
        "Наименование набора:",
        parts.kit,
        "",
        "Роспись плашки:",
    };
    auto append = [&lines](const Lines& more) { lines.insert(lines.end(), more.begin(), more.end()); };
    append(Table(parts.mapRows));
    append({"", "Заполнение плашки", ""});
    append(parts.sampleLines);
    append({"", "Данные оптических плотностей:" + std::string(51, ' ')});
    append(Table(parts.densityRows));
    append({kBlank103, kBlank103, "Результаты:" + std::string(92, ' '), kBlank103});
    append({"     Положительные:" + std::string(84, ' ')});
    append(parts.positives);
    append({kBlank103, "     Отрицательные:" + std::string(84, ' ')});
    append(parts.negatives);
    append({kBlank103, "     Сомнительные:" + std::string(85, ' ')});
    append(parts.doubtfuls);
    append({kBlank103, kBlank103, kBlank103, kBlank103});
    // The signature line puts the operator name between slashes, followed by the label line padded
    // to 95 characters.
    append({" ________________________/" + parts.operatorName + "/", "          подпись" + std::string(78, ' ')});
    return lines;
}

Lines SplitCrLf(const std::string& bytes)
{
    Lines lines;
    std::size_t start = 0;
    // Splits only on CR LF, so a lone LF or CR stays inside its line.
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", start)) {
        lines.push_back(bytes.substr(start, at - start));
        start = at + 2;
    }
    // A last piece without CR LF is kept with a marker, so a missing final line end shows as a
    // differing line instead of vanishing.
    if (start != bytes.size())
        lines.push_back(bytes.substr(start) + " <- no CR LF after the last line");
    return lines;
}

// Byte for byte, and line by line in UTF-8 so a difference names its line.
void ExpectReport(const ReportText& actual, const Lines& expected)
{
    // An error means no report was written, so the rest of the comparison is skipped.
    ASSERT_FALSE(actual.error) << *actual.error;
    std::string expectedText;
    for (const auto& line : expected)
        expectedText += line + "\r\n";
    const Lines actualLines = SplitCrLf(Cp1251ToUtf8(actual.bytes));
    // The comparison runs only up to the shorter length, so each difference names its line; the
    // count and the raw bytes are checked after.
    for (std::size_t i = 0; i < std::min(actualLines.size(), expected.size()); ++i)
        EXPECT_EQ(actualLines[i], expected[i]) << "line " << i + 1;
    EXPECT_EQ(actualLines.size(), expected.size());
    EXPECT_TRUE(actual.bytes == Utf8ToCp1251(expectedText)) << "the Windows-1251 bytes differ";
}

// Kit 02 laid out horizontally from A1: controls in A1 and A2, then two samples.
// Every other well holds "0" in the result grid, as a calculation leaves it.
Workspace CalculatedPlate()
{
    Workspace workspace{.parameters = {kOperator, kKit}, .layout = {}, .calculation = {}, .readerLog = {}};
    workspace.layout.samples.rows = {{"1", "Проба №1", "2"}, {"2", "Корова 7", "1"}};
    auto& map = workspace.layout.plateMap;
    // Every well starts empty in the map and "0" in the results, so the zeros test that such wells
    // never reach a list.
    ForEachWell([&](int column, int row) {
        map.setCell(column, row, std::string(kEmptyWell));
        workspace.calculation.results.setCell(column, row, "0");
    });
    const char* codes[] = {"C+", "C-", "1.1", "1.2", "2.1"};
    const char* densities[] = {"1,5", "0,1", "0,9", "0,2", "0,45"};
    // A trailing blank goes with the negative results and parentheses with the doubtful one, as
    // the expected lists show. C+ and C- in A1 and A2 are controls and are left out.
    const char* results[] = {"1,5", "0,1 ", "0,9", "0,2 ", "(0,45)"};
    for (int column = 1; column <= 5; ++column) {
        map.setCell(column, 1, codes[column - 1]);
        workspace.calculation.densities.setCell(column, 1, densities[column - 1]);
        workspace.calculation.results.setCell(column, 1, results[column - 1]);
    }
    return workspace;
}

ExpectedParts CalculatedPlateParts()
{
    ExpectedParts parts;
    // Row A holds the five given cells, then seven empty ones.
    parts.mapRows = {TableRow('A', "     C+|     C-|    1.1|    1.2|    2.1|", 5, kMapEmptyCell)};
    auto more = EmptyMapRows('B');
    parts.mapRows.insert(parts.mapRows.end(), more.begin(), more.end());
    // A sample line is "<number>. <name> - ", followed by one label [n.j] for each of its count,
    // so a count of "2" gives [1.1] [1.2].
    parts.sampleLines = {"1. Проба №1 -  [1.1] [1.2]", "2. Корова 7 -  [2.1]"};
    parts.densityRows = {TableRow('A', "    1,5|    0,1|    0,9|    0,2|   0,45|", 5, kDensityEmptyCell)};
    more = EmptyDensityRows('B');
    parts.densityRows.insert(parts.densityRows.end(), more.begin(), more.end());
    parts.positives = {"      [A,3] - 0,9 ([1.1] Проба №1)"};
    // The negative result keeps its trailing blank, hence the two blanks before the parenthesis.
    parts.negatives = {"      [A,4] - 0,2  ([1.2] Проба №1)"};
    parts.doubtfuls = {"      [A,5] - (0,45) ([2.1] Корова 7)"};
    return parts;
}

TEST(BuildReport, ListsEachClassAndLeavesControlsAndZerosOut)
{
    ExpectReport(BuildReport(CalculatedPlate()), ExpectedReport(CalculatedPlateParts()));
}

TEST(BuildReport, FixedLinesHaveTheirWidthInBytes)
{
    // Splits the raw Windows-1251 bytes, so each Cyrillic letter counts as one byte in these
    // widths.
    const Lines lines = SplitCrLf(BuildReport(CalculatedPlate()).bytes);
    ASSERT_GT(lines.size(), 30u);
    EXPECT_EQ(lines.front().size(), 79u);
    EXPECT_EQ(lines[1].size(), 80u);
    // Index 6 follows the header, the blank line, the kit lines, an empty line and the map
    // heading. Row A at index 9 comes after the header and dash lines of the table.
    EXPECT_EQ(lines[6].size(), 102u);  // underscores of the plate-map table
    EXPECT_EQ(lines[9].size(), 101u);  // row A
    EXPECT_EQ(lines.back().size(), 95u);
    const std::string bytes = BuildReport(CalculatedPlate()).bytes;
    EXPECT_TRUE(bytes.ends_with("\r\n"));
}

TEST(BuildReport, BeforeAnyCalculationTheListsAreEmpty)
{
    Workspace workspace = CalculatedPlate();
    // An empty result grid leaves no entry to list, while the tables and sample lines stay as they
    // are.
    workspace.calculation.results = MakeEmptyDataGrid();
    ExpectedParts parts = CalculatedPlateParts();
    parts.positives.clear();
    parts.negatives.clear();
    parts.doubtfuls.clear();
    ExpectReport(BuildReport(workspace), ExpectedReport(parts));
}

// The lines between "Результаты:" and the blank line before the lists.
Lines LinesUnderResults(const Lines& lines)
{
    // The heading is "Результаты:" (11 characters) padded to 103. A missing heading returns a
    // marker line, so the comparison fails visibly.
    const auto heading = std::find(lines.begin(), lines.end(), "Результаты:" + std::string(103 - 11, ' '));
    if (heading == lines.end())
        return {"no heading"};
    return Lines(heading + 1, std::find(heading + 1, lines.end(), kBlank103));
}

// An invalid run says so right under "Результаты:", one line per message shown, before the
// lists that are printed as always.
struct InvalidRunCase {
    const char* name;
    std::vector<std::string> messages;
    Lines expected; // the lines between "Результаты:" and the blank line before the lists
    std::optional<std::string> error{};
};

void PrintTo(const InvalidRunCase& c, std::ostream* os) { *os << c.name; }

class InvalidRun : public testing::TestWithParam<InvalidRunCase> {};

TEST_P(InvalidRun, IsNamedUnderTheResultsHeading)
{
    const InvalidRunCase& c = GetParam();
    Workspace workspace = CalculatedPlate();
    workspace.calculation.messages = c.messages;
    workspace.calculation.error = c.error;
    const Lines lines = SplitCrLf(Cp1251ToUtf8(BuildReport(workspace).bytes));
    EXPECT_EQ(LinesUnderResults(lines), c.expected);
    // The lists follow unchanged.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "      [A,3] - 0,9 ([1.1] Проба №1)"), lines.end());
}

// The heading is 31 characters padded to 103, and it is printed only for an invalid run.
const std::string kInvalidHeading = "     Результат не действителен:" + std::string(103 - 31, ' ');

// In the cases, messages are split at "\n\r" pairs, each part is trimmed, empty parts are dropped,
// and the rest are joined by one blank under a six-blank indent. A lone "\n" stays inside the
// line. The error gets its own line after the messages and is joined the same way.
INSTANTIATE_TEST_SUITE_P(BuildReport, InvalidRun, testing::Values(
    InvalidRunCase{"ValidRunAddsNothing", {}, {}},
    InvalidRunCase{"OneCheckOverThreeLines",
                   {"Результат не достоверен!\n\rОП C+ = 0,1\n\rдолжна быть больше 0,5"},
                   {kInvalidHeading, "      Результат не достоверен! ОП C+ = 0,1 должна быть больше 0,5"}},
    InvalidRunCase{"PartsTrimmedAndEmptyOnesDropped",
                   {"  Первое  \n\r\n\r   \n\rвторое ", "Заполните таблицу!"},
                   {kInvalidHeading, "      Первое второе", "      Заполните таблицу!"}},
    InvalidRunCase{"LoneLineFeedIsNoBreak", {"а\nб"}, {kInvalidHeading, "      а\nб"}},
    InvalidRunCase{"ErrorAloneMakesTheRunInvalid", {},
                   {kInvalidHeading, "      Деление на ноль: (C-)/(S+)"}, "Деление на ноль: (C-)/(S+)"},
    InvalidRunCase{"ErrorComesAfterTheMessages",
                   {"Не верное отношение коэффициентов.\n\r(C+)/(C-)<5.\n\r Результат не действителен."},
                   {kInvalidHeading, "      Не верное отношение коэффициентов. (C+)/(C-)<5. Результат не действителен.",
                    "      Деление на ноль: D/(O)"},
                   "Деление на ноль: D/(O)"},
    InvalidRunCase{"ErrorLinesTrimmedAndJoinedLikeAMessage", {},
                   {kInvalidHeading, "      Ошибка вторая строка"}, "  Ошибка \n\r\n\rвторая строка  \n\r"}),
    [](const auto& info) { return std::string(info.param.name); });

// Plates that stop the kit routine, through "Расчет" and the report as the program runs them.
struct ErroredPlate {
    const char* name;
    char kit;
    std::vector<testing_calc::Well> wells;
    Lines expected; // under "Результаты:"
};

void PrintTo(const ErroredPlate& c, std::ostream* os) { *os << c.name; }

class ErroredRun : public testing::TestWithParam<ErroredPlate> {};

Workspace AfterCalculation(const testing_calc::Bench& bench, char kit)
{
    // The kit name starts with "0" and the kit digit, so '6' gives "06 тестовый набор".
    Workspace workspace{.parameters = {kOperator, std::string("0") + kit + " тестовый набор"},
                        .layout = bench.layout, .calculation = bench.calculation, .readerLog = {}};
    return workspace;
}

TEST_P(ErroredRun, NamesTheMessagesShownAndTheError)
{
    const ErroredPlate& c = GetParam();
    // The bench starts from an empty plate, and only the named wells get a code and a density
    // before the calculation runs.
    testing_calc::Bench bench = testing_calc::Plate({});
    for (const testing_calc::Well& well : c.wells) {
        bench.code(well.name) = std::string(well.code);
        bench.density(well.name) = std::string(well.density);
    }
    const CalcRun run = testing_calc::Calc(bench, c.kit);
    // Each case must make the calculation fail; the report is then still written and must show
    // that error.
    ASSERT_TRUE(run.error);

    const ReportText report = BuildReport(AfterCalculation(bench, c.kit));
    ASSERT_EQ(report.error, std::nullopt);
    EXPECT_EQ(LinesUnderResults(SplitCrLf(Cp1251ToUtf8(report.bytes))), c.expected);
}

// In the cases, the kit's check message comes first and the division-by-zero error after it. A
// density that is no number gives the conversion error as the only line.
INSTANTIATE_TEST_SUITE_P(BuildReport, ErroredRun, testing::Values(
    ErroredPlate{"Kit06EqualMeansAfterItsCheckMessage", '6',
                 {{"A1", "C+", "0,5"}, {"B1", "C++", "0,5"}, {"C1", "C-", "0,5"}, {"D1", "C--", "0,5"},
                  {"E1", "1.1", "0,7"}},
                 {kInvalidHeading,
                  "      ОШИБКА. Среднее значение С+ ниже 0,6. Отношение между средними величинами С+ и С- меньше 3."
                  " Результат не действителен.",
                  "      Деление на ноль: (D - С- ср)/(С+ ср - С- ср)"}},
    ErroredPlate{"Kit06WithoutNegativeControls", '6',
                 {{"A1", "C+", "1,2"}, {"B1", "C++", "0,8"}, {"E1", "1.1", "0,5"}},
                 {kInvalidHeading, "      Деление на ноль: С+ ср/С- ср"}},
    ErroredPlate{"Kit02WithoutPositiveControl", '2',
                 {{"A1", "C-", "1,2"}, {"B1", "1.1", "0,5"}},
                 {kInvalidHeading, "      Деление на ноль: (C-)/(C+)"}},
    ErroredPlate{"DensityThatIsNoNumber", '1',
                 {{"A1", "S+", "0,2"}, {"B1", "1.1", "0,9,1"}},
                 {kInvalidHeading, "      '0,9,1' is not a valid floating point value"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The error belongs to the run that raised it: the next run, refused for missing densities
// or valid, reports only what it showed itself.
TEST(BuildReport, NextRunDropsTheErrorOfTheLastOne)
{
    testing_calc::Bench bench = testing_calc::Plate(
        {{"A1", "C+", "1,2"}, {"B1", "C++", "1,0"}, {"C1", "C-", "1,1"}, {"D1", "C--", "1,1"}, {"E1", "1.1", "0,7"}});
    // This run ends in a division by zero, and the report shows it as the last line under the
    // heading.
    ASSERT_TRUE(testing_calc::Calc(bench, '6').error);
    ASSERT_EQ(LinesUnderResults(SplitCrLf(Cp1251ToUtf8(BuildReport(AfterCalculation(bench, '6')).bytes))).back(),
              "      Деление на ноль: (D - С- ср)/(С+ ср - С- ср)");

    // F1 now has a code but no density, so the run is incomplete. It clears the error and shows
    // only the fill-in message.
    bench.code("F1") = "1.2";
    ASSERT_FALSE(testing_calc::Calc(bench, '6').complete);
    EXPECT_EQ(bench.calculation.error, std::nullopt);
    EXPECT_EQ(LinesUnderResults(SplitCrLf(Cp1251ToUtf8(BuildReport(AfterCalculation(bench, '6')).bytes))),
              (Lines{kInvalidHeading, "      Заполните таблицу оптических плотностей в соответствии с росписью плашки!"}));

    // With the missing density filled in and lower negative controls, the run is valid and nothing
    // is printed under the heading.
    bench.density("F1") = "0,2";
    bench.density("C1") = "0,1";
    bench.density("D1") = "0,1";
    const CalcRun valid = testing_calc::Calc(bench, '6');
    ASSERT_FALSE(valid.error);
    ASSERT_TRUE(valid.messages.empty());
    EXPECT_EQ(LinesUnderResults(SplitCrLf(Cp1251ToUtf8(BuildReport(AfterCalculation(bench, '6')).bytes))), Lines{});
}

TEST(BuildReport, LongCellIsWrittenWholeAndWidensItsRow)
{
    Workspace workspace = CalculatedPlate();
    // Cells longer than 7 characters are written whole and make their row longer, with no cut and
    // no wrap.
    workspace.layout.plateMap.setCell(2, 1, "1234567");
    workspace.layout.plateMap.setCell(12, 8, "Контроль+");
    workspace.calculation.densities.setCell(12, 1, "0,123456789");
    ExpectedParts parts = CalculatedPlateParts();
    parts.mapRows.front() = TableRow('A', "     C+|1234567|    1.1|    1.2|    2.1|", 5, kMapEmptyCell);
    // The first 93 characters are "| H |" and eleven empty cells; H12 follows with its 9-character
    // code.
    parts.mapRows.back() = TableRow('H', "", 0, kMapEmptyCell).substr(0, 93) + "Контроль+|";
    // Row A has five given cells and six empty ones, then the long value in column 12.
    parts.densityRows.front() = "| A |    1,5|    0,1|    0,9|    0,2|   0,45|" + Repeat(kDensityEmptyCell, 6)
        + "0,123456789|";
    ExpectReport(BuildReport(workspace), ExpectedReport(parts));
}

struct SampleCase {
    const char* name;
    std::vector<SampleRow> rows;
    Lines lines;
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

class SampleLines : public testing::TestWithParam<SampleCase> {};

// The labels follow the counts alone, whatever the plate map holds.
TEST_P(SampleLines, AreBuiltFromTheCounts)
{
    Workspace workspace = CalculatedPlate();
    workspace.layout.samples.rows = GetParam().rows;
    ExpectedParts parts = CalculatedPlateParts();
    parts.sampleLines = GetParam().lines;
    // Entries name their sample through the list, which these cases change.
    auto name = [&](std::size_t number) {
        return number <= GetParam().rows.size() ? GetParam().rows[number - 1].name : std::string();
    };
    parts.positives = {"      [A,3] - 0,9 ([1.1] " + name(1) + ")"};
    parts.negatives = {"      [A,4] - 0,2  ([1.2] " + name(1) + ")"};
    parts.doubtfuls = {"      [A,5] - (0,45) ([2.1] " + name(2) + ")"};
    ExpectReport(BuildReport(workspace), ExpectedReport(parts));
}

// In the cases, a count of 0 or a negative count gives no labels, " 2" with a leading blank still
// reads as 2, and 257 gives all 257 labels, not a count taken modulo 256.
INSTANTIATE_TEST_SUITE_P(
    BuildReport, SampleLines,
    testing::Values(
        SampleCase{"OnlyTheHeaderRow", {}, {}},
        SampleCase{"CountDiffersFromTheMap",
                   {{"1", "Проба №1", "4"}, {"2", "Корова 7", "0"}},
                   {"1. Проба №1 -  [1.1] [1.2] [1.3] [1.4]", "2. Корова 7 - "}},
        SampleCase{"NegativeCountListsNoLabels",
                   {{"1", "", "-3"}, {"2", "Б", " 2"}},
                   {"1.  - ", "2. Б -  [2.1] [2.2]"}},
        SampleCase{"CountAbove255IsNotWrapped",
                   {{"1", "А", "1"}, {"2", "Б", "257"}},
                   {"1. А -  [1.1]", [] {
                        std::string line = "2. Б - ";
                        for (int j = 1; j <= 257; ++j)
                            line += " [2." + std::to_string(j) + "]";
                        return line;
                    }()}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCountCase {
    const char* name;
    std::string count;
    std::string message;
};

void PrintTo(const BadCountCase& c, std::ostream* os) { *os << c.name; }

class BadCount : public testing::TestWithParam<BadCountCase> {};

TEST_P(BadCount, GivesTheConversionErrorAndNoReport)
{
    Workspace workspace = CalculatedPlate();
    // This sets the count of the second sample, which the messages call row 2.
    workspace.layout.samples.rows[1].count = GetParam().count;
    const ReportText report = BuildReport(workspace);
    ASSERT_TRUE(report.error);
    EXPECT_EQ(*report.error, GetParam().message);
    EXPECT_TRUE(report.bytes.empty());
}

// An empty, lettered or fractional count gives the integer conversion error. A count that reads
// but is too large for any plate gives its own message naming the row and the value. Either way no
// bytes are written.
INSTANTIATE_TEST_SUITE_P(BuildReport, BadCount,
                         testing::Values(BadCountCase{"Empty", "", "'' is not a valid integer value"},
                                         BadCountCase{"Letter", "x", "'x' is not a valid integer value"},
                                         BadCountCase{"Fraction", "1,5", "'1,5' is not a valid integer value"},
                                         BadCountCase{"NoPlateHoldsIt", "2000000000",
                                                      "Слишком большое количество проб в строке 2: '2000000000'"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EntryCase {
    const char* name;
    std::string code;
    std::string result;
    Lines positives;
    Lines negatives;
    Lines doubtfuls;
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class ResultEntry : public testing::TestWithParam<EntryCase> {};

// One extra well in H12 of the calculated plate; its entry comes last in its list.
TEST_P(ResultEntry, IsSelectedAndNamedByItsList)
{
    Workspace workspace = CalculatedPlate();
    workspace.layout.plateMap.setCell(12, 8, GetParam().code);
    workspace.calculation.results.setCell(12, 8, GetParam().result);
    ExpectedParts parts = CalculatedPlateParts();
    std::string paddedCode = GetParam().code;
    // Pads the code on the left to 7 characters, as the table does; a longer code is not padded.
    paddedCode.insert(0, 7 - std::min<std::size_t>(7, paddedCode.size()), ' ');
    // H12 is the last cell of row H, so it follows the first 93 characters of an empty row.
    parts.mapRows.back() = TableRow('H', "", 0, kMapEmptyCell).substr(0, 93) + paddedCode + "|";
    auto append = [](Lines& to, const Lines& more) { to.insert(to.end(), more.begin(), more.end()); };
    append(parts.positives, GetParam().positives);
    append(parts.negatives, GetParam().negatives);
    append(parts.doubtfuls, GetParam().doubtfuls);
    ExpectReport(BuildReport(workspace), ExpectedReport(parts));
}

// In the cases, the sample comes from the code's number part. A negative reads up to the full stop
// first ("2.1,7" → sample 2), and a positive reads up to the comma first ("1,2.1" → sample 1). A
// one-character result is not positive. Samples 0 or 9 get an empty name, controls without a
// sample number are not listed, and empty wells and codes whose number is not an integer are
// skipped.
INSTANTIATE_TEST_SUITE_P(
    BuildReport, ResultEntry,
    testing::Values(
        EntryCase{"OneCharacterResultIsNotPositive", "2.1", "7", {}, {}, {}},
        EntryCase{"CommaCodeGivesThePositiveItsSample", "2,5", "1,2", {"      [H,12] - 1,2 ([2,5] Корова 7)"}, {}, {}},
        EntryCase{"NegativeReadsTheFullStopFirst", "2.1,7", "3 ", {}, {"      [H,12] - 3  ([2.1,7] Корова 7)"}, {}},
        EntryCase{"PositiveReadsTheCommaFirst", "1,2.1", "3,5", {"      [H,12] - 3,5 ([1,2.1] Проба №1)"}, {}, {}},
        // The part before "," then still holds the leading full stop, so no number comes of it.
        EntryCase{"NegativeWithLeadingFullStopIsSkipped", ".2,1", "3 ", {}, {}, {}},
        EntryCase{"NegativeNeedsAFullStopInTheCode", "2,1", "3 ", {}, {}, {}},
        EntryCase{"SampleBeyondTheListHasNoName", "9.1", "(2)", {}, {}, {"      [H,12] - (2) ([9.1] )"}},
        EntryCase{"SampleZeroHasNoName", "0.1", "12", {"      [H,12] - 12 ([0.1] )"}, {}, {}},
        EntryCase{"ControlCodeIsNeverPositive", "O", "2,5", {}, {}, {}},
        EntryCase{"DoubtfulControlWithoutNumberIsSkipped", "C+", "(2,5)", {}, {}, {}},
        EntryCase{"DoubtfulControlWithNumberIsListed", "1.C", "(2,5)", {}, {}, {"      [H,12] - (2,5) ([1.C] Проба №1)"}},
        EntryCase{"ResultInAnEmptyWellIsSkipped", " - ", "0,5", {}, {}, {}},
        EntryCase{"DoubtfulInAnEmptyWellIsSkipped", " - ", "(0,5)", {}, {}, {}},
        EntryCase{"SampleNumberThatIsNoIntegerIsSkipped", "x.1", "0,5 ", {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuildReport, EntriesComeRowByRow)
{
    Workspace workspace = CalculatedPlate();
    // B1 comes after A5 in the report although plate order would visit it first.
    workspace.layout.plateMap.setCell(1, 2, "2.1");
    workspace.calculation.results.setCell(1, 2, "0,7");
    const std::string text = Cp1251ToUtf8(BuildReport(workspace).bytes);
    const auto a3 = text.find("[A,3] - 0,9");
    const auto b1 = text.find("[B,1] - 0,7");
    ASSERT_NE(a3, std::string::npos);
    ASSERT_NE(b1, std::string::npos);
    EXPECT_LT(a3, b1);
}

} // namespace
} // namespace quvo
