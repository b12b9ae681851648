#include "core/project/project_file.h"

#include "tests/core/project/project_test_support.h"

#include "core/text/conversion.h"
#include "core/text/cp1251.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quvo {
namespace {

using test::FileOf;
using test::SavedLines;

// Numbers count from 1, like the file's lines. at() throws std::out_of_range for a number past the
// end, so a wrong number fails the test instead of reading out of bounds.
std::string Line(const std::vector<std::string>& lines, int number) { return lines.at(static_cast<std::size_t>(number - 1)); }
void SetLine(std::vector<std::string>& lines, int number, std::string value) { lines.at(static_cast<std::size_t>(number - 1)) = std::move(value); }

// A workspace with something in every field the file carries, and results and labels
// that an open must clear.
Workspace BusyWorkspace()
{
    Workspace workspace = StartupWorkspace();
    workspace.parameters.operatorName = "Петрова Е.В.";
    workspace.parameters.kitText = kKitEntries[3];
    workspace.layout.plateMap.setCell(5, 6, "2.1");
    workspace.layout.samples.rows.push_back({"2", "Коровы, ферма №2", "3"});
    workspace.layout.plateName = "Планшет 12";
    workspace.layout.firstRow = "C";
    workspace.layout.firstColumn = "4";
    workspace.layout.orientation = Orientation::Horizontal;
    workspace.layout.replicates = "02";
    workspace.layout.material = kMaterialMilk;
    workspace.layout.materialVisible = true;
    // The densities use a comma, the same separator the tests pass when opening, so an open leaves
    // their text as it is.
    workspace.calculation.densities.setCell(1, 1, "1,234");
    workspace.calculation.densities.setCell(12, 8, "0,05");
    // A save never writes results or label texts; the round-trip test expects this cell and both
    // labels to be cleared or reset.
    workspace.calculation.results.setCell(1, 1, "1,234");
    workspace.calculation.labels[s0] = {"C+  = 1,234", LabelColor::Green, true};
    workspace.calculation.labels[dC1] = {"", LabelColor::Red, false};
    return workspace;
}

TEST(SaveProjectFile, DefaultProjectHas255LinesWithTheSampleListRecords)
{
    // Starts false, so the check below passes only if SavedLines sets it to true.
    bool allCrLf = false;
    const std::string bytes = SaveProjectFile(StartupWorkspace());
    const auto lines = SavedLines(bytes, &allCrLf);

    EXPECT_TRUE(allCrLf);
    EXPECT_TRUE(bytes.ends_with("\r\n"));
    // 255 = 127 lines up to the row count, 3 x (2 + 1) = 9 sample-list lines, 117 densities and 2
    // material records.
    ASSERT_EQ(lines.size(), 255u);
    EXPECT_EQ(Line(lines, test::kOperatorLine), "");
    EXPECT_EQ(Line(lines, test::kKitLine), kKitEntries[0]);
    const std::vector<std::string> records11And12(lines.begin() + test::kRowCountLine - 1,
                                                  lines.begin() + test::kRowCountLine + 9);
    EXPECT_EQ(records11And12,
              (std::vector<std::string>{"2", "№", "1", "", "Проба ", "Проба №1", "", "Кол-во", "1", ""}));
    // The tail: plate name to replicates, and the material flags of "Сыворотка".
    EXPECT_EQ(Line(lines, test::kPlateNameLine), "Новый");
    EXPECT_EQ(Line(lines, 121), "A");
    EXPECT_EQ(Line(lines, 122), "1");
    // Orientation is stored as two flags, one "TRUE" and one "FALSE"; the default file is
    // vertical.
    EXPECT_EQ(Line(lines, test::kHorizontalLine), "FALSE");
    EXPECT_EQ(Line(lines, test::kVerticalLine), "TRUE");
    EXPECT_EQ(Line(lines, 125), "1");
    EXPECT_EQ(Line(lines, 126), "01");
    EXPECT_EQ(Line(lines, 254), "0");
    EXPECT_EQ(Line(lines, 255), "1");
}

TEST(SaveProjectFile, WritesGridsColumnByColumnWithTheirHeaders)
{
    const Workspace workspace = BusyWorkspace();
    const auto lines = SavedLines(SaveProjectFile(workspace));
    // rowCount() is 3 here, so the densities start at 128 + 3 x 4 = 140.
    const int densityFirst = test::DensityFirstLine(workspace.layout.samples.rowCount());

    for (int column = 0; column < kGridColumns; ++column) {
        for (int row = 0; row < kGridRows; ++row) {
            // Cell (column, row) sits column x kGridRows + row lines after the grid's first line;
            // offset 9 for column 1, row 0 shows there are nine rows per column.
            const int offset = column * kGridRows + row;
            EXPECT_EQ(Line(lines, test::kPlateMapFirstLine + offset), workspace.layout.plateMap.cell(column, row))
                << column << "," << row;
            EXPECT_EQ(Line(lines, densityFirst + offset), workspace.calculation.densities.cell(column, row))
                << column << "," << row;
        }
    }
    // Row 0 and column 0 hold the headers, so the top of column 1 is its number and the start of
    // row 1 is its letter.
    EXPECT_EQ(Line(lines, test::kPlateMapFirstLine + 9), "1");  // column 1, row 0
    EXPECT_EQ(Line(lines, test::kPlateMapFirstLine + 1), "A");  // column 0, row 1
    // There are 249 fixed lines plus 3 per counted sample-list row: 249 + 3 x 3 = 258 here,
    // against 249 + 3 x 2 = 255 by default.
    EXPECT_EQ(lines.size(), 249u + 3 * 3);
    // BusyWorkspace chose horizontal, so the two flags are swapped compared with the default file.
    EXPECT_EQ(Line(lines, test::kHorizontalLine), "TRUE");
    EXPECT_EQ(Line(lines, test::kVerticalLine), "FALSE");
    EXPECT_EQ(Line(lines, 257), "1"); // "Молоко"
    EXPECT_EQ(Line(lines, 258), "0");
}

TEST(SaveProjectFile, WritesWindows1251)
{
    Workspace workspace = StartupWorkspace();
    workspace.parameters.operatorName = "Ёжиков";
    const std::string bytes = SaveProjectFile(workspace);
    // The six-letter name must come out as six single bytes followed by CR LF, not as multi-byte
    // UTF-8.
    EXPECT_TRUE(bytes.starts_with("\xA8\xE6\xE8\xEA\xEE\xE2\r\n"));
}

TEST(SaveProjectFile, SampleListRowPastTheEndIsWritten)
{
    Workspace workspace = StartupWorkspace();
    workspace.layout.samples.pastEnd = {"9", "лишняя", "7"};
    const auto lines = SavedLines(SaveProjectFile(workspace));
    EXPECT_EQ(Line(lines, test::kSampleListFirstLine + 2), "9");
    EXPECT_EQ(Line(lines, test::kSampleListFirstLine + 5), "лишняя");
    EXPECT_EQ(Line(lines, test::kSampleListFirstLine + 8), "7");
}

TEST(SaveProjectFile, LineBreakInsideAValueDoesNotShiftTheRecords)
{
    Workspace workspace = StartupWorkspace();
    // A raw line feed would split one record into two and shift every later record. The save
    // writes it as a space, so the file keeps 255 lines.
    workspace.parameters.operatorName = "Иванов\nПетров";
    const auto lines = SavedLines(SaveProjectFile(workspace));
    ASSERT_EQ(lines.size(), 255u);
    EXPECT_EQ(Line(lines, 1), "Иванов Петров");
}

TEST(ProjectFile, SavedProjectOpensAsItWasWithResultsCleared)
{
    const Workspace saved = BusyWorkspace();
    Workspace opened = StartupWorkspace();
    // ',' is the decimal separator of the machine that opens the file; it matches the saved
    // densities, so none of them change.
    ASSERT_EQ(OpenProjectFile(SaveProjectFile(saved), ',', opened), std::nullopt);

    // The expected copy changes only results and labels; every field the file carries must match
    // what was saved.
    Workspace expected = saved;
    ResetLabelTexts(expected.calculation.labels);
    expected.calculation.results = MakeEmptyDataGrid();
    // Colours and visibility are the labels' own; the file does not carry them.
    expected.calculation.labels[s0].color = LabelColor::Black;
    expected.calculation.labels[dC1] = ResultLabel{};
    EXPECT_EQ(opened.parameters, expected.parameters);
    EXPECT_EQ(opened.layout, expected.layout);
    EXPECT_EQ(opened.calculation.densities, expected.calculation.densities);
    EXPECT_EQ(opened.calculation.results, expected.calculation.results);
    // Each label reads "-" after the open, whatever it showed before.
    for (int id = 0; id < kLabelCount; ++id)
        EXPECT_EQ(opened.calculation.labels[static_cast<std::size_t>(id)].text, "-");
}

TEST(ProjectFile, OpenThenSaveGivesTheSameBytes)
{
    // ReadFixture gives an empty string when the file cannot be opened, so a missing fixture fails
    // here rather than later.
    const std::string bytes = test::ReadFixture("project_kit04_comma.qdn");
    ASSERT_FALSE(bytes.empty());
    Workspace workspace = StartupWorkspace();
    ASSERT_EQ(OpenProjectFile(bytes, ',', workspace), std::nullopt);
    // Saving what was opened must give the fixture back byte for byte, encoding and line ends
    // included.
    EXPECT_EQ(SaveProjectFile(workspace), bytes);
}

// What the last "Расчет" showed belongs to the results: the file never carries it, and an
// open drops it with them.
TEST(ProjectFile, MessagesAndErrorOfTheLastRunAreNeitherSavedNorKeptByAnOpen)
{
    const std::string bytes = test::ReadFixture("project_kit04_comma.qdn");
    Workspace workspace = StartupWorkspace();
    ASSERT_EQ(OpenProjectFile(bytes, ',', workspace), std::nullopt);
    workspace.calculation.messages = {"Не верное отношение коэффициентов."};
    workspace.calculation.error = "Деление на ноль: (C-)/(C+)";
    // The save ignores the messages and error that were just set.
    EXPECT_EQ(SaveProjectFile(workspace), bytes);

    // Opening again must clear both of them.
    ASSERT_EQ(OpenProjectFile(bytes, ',', workspace), std::nullopt);
    EXPECT_TRUE(workspace.calculation.messages.empty());
    EXPECT_EQ(workspace.calculation.error, std::nullopt);
}

TEST(OpenProjectFile, ReadsTheFixture)
{
    Workspace workspace = StartupWorkspace();
    ASSERT_EQ(OpenProjectFile(test::ReadFixture("project_kit04_comma.qdn"), ',', workspace), std::nullopt);
    EXPECT_EQ(workspace.parameters.operatorName, "Иванова А.П.");
    EXPECT_EQ(workspace.parameters.kitText, kKitEntries[3]);
    EXPECT_EQ(workspace.layout.plateMap.cell(1, 1), "C+");
    EXPECT_EQ(workspace.layout.plateMap.cell(12, 8), " - ");
    EXPECT_EQ(workspace.layout.plateName, "Планшет 7");
    EXPECT_EQ(workspace.layout.orientation, Orientation::Horizontal);
    ASSERT_EQ(workspace.layout.samples.rows.size(), 3u);
    EXPECT_EQ(workspace.layout.samples.rows[0], (SampleRow{"1", "Коровы, ферма 2", "2"}));
    EXPECT_EQ(workspace.layout.samples.rows[2], (SampleRow{"3", "Проба №3", "1"}));
    EXPECT_EQ(workspace.calculation.densities.cell(1, 1), "1,234");
    // Density text is kept as written, exponent included; only its decimal separator is ever
    // changed.
    EXPECT_EQ(workspace.calculation.densities.cell(3, 3), "1,5E-7");
    EXPECT_EQ(workspace.layout.material, kMaterialMilk);
    EXPECT_TRUE(workspace.layout.materialVisible);
}

TEST(OpenProjectFile, ReadsLfLineEndsLikeCrLf)
{
    const Workspace saved = BusyWorkspace();
    std::string bytes = SaveProjectFile(saved);
    std::string lf;
    // Every CR is dropped, leaving LF-only line ends.
    for (char c : bytes)
        if (c != '\r')
            lf += c;

    Workspace fromCrLf = StartupWorkspace();
    Workspace fromLf = StartupWorkspace();
    ASSERT_EQ(OpenProjectFile(bytes, ',', fromCrLf), std::nullopt);
    ASSERT_EQ(OpenProjectFile(lf, ',', fromLf), std::nullopt);
    EXPECT_TRUE(test::SameWorkspace(fromLf, fromCrLf));
}

TEST(OpenProjectFile, CarriageReturnInsideALineIsPartOfTheValue)
{
    auto lines = SavedLines(SaveProjectFile(StartupWorkspace()));
    // Only a CR directly before LF belongs to the line end; a CR anywhere else stays in the value.
    SetLine(lines, test::kOperatorLine, "a\rb");
    Workspace workspace = StartupWorkspace();
    ASSERT_EQ(OpenProjectFile(FileOf(lines), ',', workspace), std::nullopt);
    EXPECT_EQ(workspace.parameters.operatorName, "a\rb");
}

// --- decimal separator of record 13 ---

struct SeparatorCase {
    const char* name;
    char savedWith;
    // Decimal separator of the opening machine, passed to OpenProjectFile.
    char openedWith;
    // Density text placed in cell (3, 4) before the save.
    const char* density;
    // What that cell must hold after the open.
    const char* expected;
};

// gtest prints a parameter through PrintTo, so a failure names the case instead of dumping its
// fields.
void PrintTo(const SeparatorCase& c, std::ostream* os) { *os << c.name; }

class DensitySeparator : public testing::TestWithParam<SeparatorCase> {};

TEST_P(DensitySeparator, CellsFollowTheOpeningMachine)
{
    const SeparatorCase& c = GetParam();
    Workspace saved = StartupWorkspace();
    // Cell (3, 4) is column 3, row 4; row 0 and column 0 are headers and must pass through
    // unchanged.
    saved.calculation.densities.setCell(3, 4, c.density);
    Workspace opened = StartupWorkspace();
    ASSERT_EQ(OpenProjectFile(SaveProjectFile(saved), c.openedWith, opened), std::nullopt);
    // When the opening separator differs from the one in a density, the first comma or point in it
    // is replaced by the opening separator.
    EXPECT_EQ(opened.calculation.densities.cell(3, 4), c.expected);
    // Headers and empty cells pass unchanged.
    EXPECT_EQ(opened.calculation.densities.cell(3, 0), "3");
    EXPECT_EQ(opened.calculation.densities.cell(0, 4), "D");
    EXPECT_EQ(opened.calculation.densities.cell(0, 0), "");
    EXPECT_EQ(opened.calculation.densities.cell(5, 5), "");
    (void)c.savedWith;
}

// The last argument turns each case's name into its test name.
INSTANTIATE_TEST_SUITE_P(OpenProjectFile, DensitySeparator, testing::Values(
    SeparatorCase{"CommaOpensWithPoint", ',', '.', "0,512", "0.512"},
    SeparatorCase{"PointOpensWithComma", '.', ',', "0.512", "0,512"},
    SeparatorCase{"CommaStaysComma", ',', ',', "0,512", "0,512"},
    SeparatorCase{"PointStaysPoint", '.', '.', "0.512", "0.512"},
    SeparatorCase{"OnlyFirstSeparatorChanges", ',', '.', "1,2,3", "1.2,3"},
    SeparatorCase{"IntegerUnchanged", ',', '.', "2", "2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpenProjectFile, CommaFileRoundTripsThroughAPointMachine)
{
    const std::string comma = test::ReadFixture("project_kit04_comma.qdn");
    Workspace pointMachine = StartupWorkspace();
    // Opening with '.' turns "1,234" into "1.234". Saving that and opening with ',' turns it back,
    // so the last save equals the fixture.
    ASSERT_EQ(OpenProjectFile(comma, '.', pointMachine), std::nullopt);
    EXPECT_EQ(pointMachine.calculation.densities.cell(1, 1), "1.234");
    Workspace commaMachine = StartupWorkspace();
    ASSERT_EQ(OpenProjectFile(SaveProjectFile(pointMachine), ',', commaMachine), std::nullopt);
    EXPECT_EQ(SaveProjectFile(commaMachine), comma);
}

// --- kit line ---

struct KitCase {
    const char* name;
    const char* line;
    int expectedKit; // 1..6, or 0 for an error
};

void PrintTo(const KitCase& c, std::ostream* os) { *os << c.name; }

class KitLine : public testing::TestWithParam<KitCase> {};

// FileOf converts to Windows-1251, where each Cyrillic letter is one byte. The second byte must be
// a digit from 1 to 6 and selects kKitEntries[digit - 1]; the title after it is not checked.
TEST_P(KitLine, SelectsTheEntryOfTheSecondCharacter)
{
    const KitCase& c = GetParam();
    auto lines = SavedLines(SaveProjectFile(StartupWorkspace()));
    SetLine(lines, test::kKitLine, c.line);
    Workspace workspace = StartupWorkspace();
    const auto error = OpenProjectFile(FileOf(lines), ',', workspace);
    if (c.expectedKit == 0) {
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->starts_with("Файл проекта повреждён")) << *error;
        EXPECT_NE(error->find("строке 2"), std::string::npos) << *error;
    } else {
        ASSERT_EQ(error, std::nullopt);
        EXPECT_EQ(workspace.parameters.kitText, kKitEntries[static_cast<std::size_t>(c.expectedKit - 1)]);
    }
}

// "Я2" opens because the letter is a single byte, while "0Я" fails because its second byte is a
// letter. Lines shorter than two characters fail too.
INSTANTIATE_TEST_SUITE_P(OpenProjectFile, KitLine, testing::Values(
    KitCase{"FullEntry", "03 - ИФА-набор для выявления антигена", 3},
    KitCase{"OtherTitleIgnored", "03 - какой-то другой набор", 3},
    KitCase{"TwoCharactersOnly", "06", 6},
    KitCase{"FirstCharacterIgnored", "X5", 5},
    KitCase{"CyrillicFirstCharacter", "Я2", 2},
    KitCase{"Empty", "", 0},
    KitCase{"OneCharacterZero", "0", 0},
    KitCase{"OneCharacterOne", "1", 0},
    KitCase{"DigitZero", "00 - ноль", 0},
    KitCase{"DigitSeven", "07 - семь", 0},
    KitCase{"Letter", "0x - буква", 0},
    KitCase{"CyrillicSecondCharacter", "0Я", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- kit change after the open, and the stored orientation ---

struct OrientationCase {
    const char* name;
    int kit;
    const char* record7;
    const char* record8;
    Orientation expected;
    // Visibility of the horizontal choice that the kit must set after the open.
    bool horizontalVisible;
    // Visibility of the material choice that the kit must set after the open.
    bool materialVisible;
};

void PrintTo(const OrientationCase& c, std::ostream* os) { *os << c.name; }

class StoredOrientation : public testing::TestWithParam<OrientationCase> {};

TEST_P(StoredOrientation, SurvivesTheKitChange)
{
    const OrientationCase& c = GetParam();
    auto lines = SavedLines(SaveProjectFile(StartupWorkspace()));
    SetLine(lines, test::kKitLine, kKitEntries[static_cast<std::size_t>(c.kit - 1)]);
    SetLine(lines, test::kHorizontalLine, c.record7);
    SetLine(lines, test::kVerticalLine, c.record8);
    Workspace workspace = StartupWorkspace();
    // Start from the opposite state so that every field must be written by the open.
    workspace.layout.orientation = c.expected == Orientation::Vertical ? Orientation::Horizontal : Orientation::Vertical;
    // Both visibilities start inverted for the same reason.
    workspace.layout.horizontalVisible = !c.horizontalVisible;
    workspace.layout.materialVisible = !c.materialVisible;
    ASSERT_EQ(OpenProjectFile(FileOf(lines), ',', workspace), std::nullopt);
    EXPECT_EQ(workspace.layout.orientation, c.expected);
    EXPECT_EQ(workspace.layout.horizontalVisible, c.horizontalVisible);
    EXPECT_EQ(workspace.layout.materialVisible, c.materialVisible);
}

// The result is horizontal only when record 7 is exactly "TRUE" and record 8 is not "TRUE"; any
// other pair gives vertical. Kit 5 hides the horizontal choice but keeps a stored horizontal, and
// kits 4 and 5 show the material choice.
INSTANTIATE_TEST_SUITE_P(OpenProjectFile, StoredOrientation, testing::Values(
    OrientationCase{"Horizontal", 1, "TRUE", "FALSE", Orientation::Horizontal, true, false},
    OrientationCase{"Vertical", 1, "FALSE", "TRUE", Orientation::Vertical, true, false},
    OrientationCase{"BothChecked", 2, "TRUE", "TRUE", Orientation::Vertical, true, false},
    OrientationCase{"NoneChecked", 3, "FALSE", "FALSE", Orientation::Vertical, true, false},
    OrientationCase{"LowerCaseIsNotTrue", 1, "true", "FALSE", Orientation::Vertical, true, false},
    OrientationCase{"Kit04ShowsMaterial", 4, "TRUE", "FALSE", Orientation::Horizontal, true, true},
    OrientationCase{"Kit05HidesHorizontal", 5, "FALSE", "TRUE", Orientation::Vertical, false, true},
    OrientationCase{"Kit05KeepsStoredHorizontal", 5, "TRUE", "FALSE", Orientation::Horizontal, false, true},
    OrientationCase{"Kit06", 6, "TRUE", "FALSE", Orientation::Horizontal, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- material, records 14 and 15 ---

struct MaterialCase {
    const char* name;
    const char* record14;
    const char* record15;
    // Material set before the open; it is kept when neither record is "1".
    int before;
    int expected;
};

void PrintTo(const MaterialCase& c, std::ostream* os) { *os << c.name; }

class Material : public testing::TestWithParam<MaterialCase> {};

TEST_P(Material, LinesOfOneSelectTheirItem)
{
    const MaterialCase& c = GetParam();
    auto lines = SavedLines(SaveProjectFile(StartupWorkspace()));
    SetLine(lines, 254, c.record14);
    SetLine(lines, 255, c.record15);
    Workspace workspace = StartupWorkspace();
    workspace.layout.material = c.before;
    ASSERT_EQ(OpenProjectFile(FileOf(lines), ',', workspace), std::nullopt);
    EXPECT_EQ(workspace.layout.material, c.expected);
}

// Record 14 "1" selects milk and then record 15 "1" selects serum, so two ones end on serum. Only
// the exact text "1" counts, with no blanks.
INSTANTIATE_TEST_SUITE_P(OpenProjectFile, Material, testing::Values(
    MaterialCase{"Milk", "1", "0", kMaterialSerum, kMaterialMilk},
    MaterialCase{"Serum", "0", "1", kMaterialMilk, kMaterialSerum},
    MaterialCase{"BothOnesEndWithSerum", "1", "1", kMaterialMilk, kMaterialSerum},
    MaterialCase{"BothZerosKeepMilk", "0", "0", kMaterialMilk, kMaterialMilk},
    MaterialCase{"BothZerosKeepSerum", "0", "0", kMaterialSerum, kMaterialSerum},
    MaterialCase{"OtherTextIsNotOne", " 1", "1 ", kMaterialMilk, kMaterialMilk}),
    [](const auto& info) { return std::string(info.param.name); });

// --- record 11, the sample list's row count ---

struct RowCountCase {
    const char* name;
    const char* record11;
    std::size_t expectedRows; // sample rows, header excluded
};

void PrintTo(const RowCountCase& c, std::ostream* os) { *os << c.name; }

class RowCount : public testing::TestWithParam<RowCountCase> {};

// Record 12 is read over the rows the list holds: 3 x (R + 1) lines, and record 13 follows.
TEST_P(RowCount, DecidesHowManyLinesRecord12Takes)
{
    const RowCountCase& c = GetParam();
    // heldRows is the sample rows plus the header. Each column also carries one row past the end,
    // so it gets heldRows + 1 lines. For example, "4" gives 3 rows, heldRows 4, 5 lines per column
    // and 15 in all.
    const int heldRows = static_cast<int>(c.expectedRows) + 1;
    std::vector<std::string> lines = SavedLines(SaveProjectFile(StartupWorkspace()));
    lines.resize(test::kRowCountLine - 1);
    lines.push_back(c.record11);
    // Each cell gets its own text cNrM, so the checks can tell which line landed where.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row <= heldRows; ++row)
            lines.push_back("c" + std::to_string(column) + "r" + std::to_string(row));
    // Then come the 117 density lines d0 to d116 and the two material records; reading record 12
    // over the wrong number of lines would misplace all of them.
    for (int cell = 0; cell < kGridColumns * kGridRows; ++cell)
        lines.push_back("d" + std::to_string(cell));
    lines.push_back("1");
    lines.push_back("0");

    Workspace workspace = StartupWorkspace();
    ASSERT_EQ(OpenProjectFile(FileOf(lines), ',', workspace), std::nullopt);
    const SampleList& list = workspace.layout.samples;
    ASSERT_EQ(list.rows.size(), c.expectedRows);
    // Row 0 of the list is the header.
    EXPECT_EQ(list.header[1], "c1r0");
    if (!list.rows.empty()) {
        EXPECT_EQ(list.rows.back().count, "c2r" + std::to_string(heldRows - 1));
    }
    // The line after the last counted row lands in pastEnd.
    EXPECT_EQ(list.pastEnd, (SampleRow{"c0r" + std::to_string(heldRows), "c1r" + std::to_string(heldRows),
                                       "c2r" + std::to_string(heldRows)}));
    EXPECT_EQ(workspace.calculation.densities.cell(0, 0), "d0");
    // d116 is the last of the 117 cells, so the grid ends right before the material records.
    EXPECT_EQ(workspace.calculation.densities.cell(12, 8), "d116");
    // Getting milk from "1", "0" confirms the material records were read at their place.
    EXPECT_EQ(workspace.layout.material, kMaterialMilk);
}

// Record 11 counts the header as well, so "2" means one sample row. Zero and negative values are
// read as 1, and leading blanks and a plus sign are accepted.
INSTANTIATE_TEST_SUITE_P(OpenProjectFile, RowCount, testing::Values(
    RowCountCase{"Default", "2", 1},
    RowCountCase{"Three", "4", 3},
    RowCountCase{"OneIsHeaderOnly", "1", 0},
    RowCountCase{"ZeroTakenAsOne", "0", 0},
    RowCountCase{"NegativeTakenAsOne", "-7", 0},
    RowCountCase{"LeadingBlanks", "  3", 2},
    RowCountCase{"Signed", "+3", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// --- malformed files: an error, and nothing changed ---

struct MalformedCase {
    const char* name;
    // Whole file content passed to OpenProjectFile.
    std::string bytes;
    // Text that the error message must contain.
    const char* messagePart;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

// Default file with one line replaced, every line still ending in CR LF.
std::string DefaultFileWithLine(int number, std::string value)
{
    auto lines = SavedLines(SaveProjectFile(StartupWorkspace()));
    SetLine(lines, number, std::move(value));
    return FileOf(lines);
}

// Default file cut to its first count lines.
std::string FirstLines(std::size_t count)
{
    auto lines = SavedLines(SaveProjectFile(StartupWorkspace()));
    lines.resize(count);
    return FileOf(lines);
}

class Malformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(Malformed, IsRefusedAndChangesNothing)
{
    const MalformedCase& c = GetParam();
    // Starting from the busy workspace makes any field written before the refusal show up in
    // SameWorkspace.
    const Workspace before = BusyWorkspace();
    Workspace workspace = before;
    const auto error = OpenProjectFile(c.bytes, ',', workspace);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(c.messagePart), std::string::npos) << *error;
    EXPECT_TRUE(test::SameWorkspace(workspace, before));
}

INSTANTIATE_TEST_SUITE_P(OpenProjectFile, Malformed, testing::Values(
    MalformedCase{"EmptyFile", "", "нет номера набора в строке 2"},
    MalformedCase{"OperatorLineOnly", "Иванов\r\n", "нет номера набора в строке 2"},
    MalformedCase{"KitLineZero", "\r\n0\r\n", "нет номера набора в строке 2"},
    MalformedCase{"KitLineOne", "\r\n1\r\n", "нет номера набора в строке 2"},
    MalformedCase{"KitDigitZero", DefaultFileWithLine(test::kKitLine, "00 - ноль"), "\"0\""},
    MalformedCase{"RowCountLetter", DefaultFileWithLine(test::kRowCountLine, "x"), "'x' is not a valid integer value"},
    MalformedCase{"RowCountEmpty", DefaultFileWithLine(test::kRowCountLine, ""), "'' is not a valid integer value"},
    MalformedCase{"RowCountFraction", DefaultFileWithLine(test::kRowCountLine, "2,5"), "строке 127"},
    MalformedCase{"RowCountTooLarge", DefaultFileWithLine(test::kRowCountLine, "2000000000"), "строке 127"},
    MalformedCase{"RowCountOutOfRange", DefaultFileWithLine(test::kRowCountLine, "99999999999"), "строке 127"},
    MalformedCase{"EndsBeforeRowCount", FirstLines(126), "строке 127"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file cut short before its last density would open with wrong or missing values: it is
// refused like any damaged file, and the open project stays as it was.
struct CutCase {
    const char* name;
    int keptLines;      // of the busy workspace's file (two sample rows: 258 lines)
    bool lastLineBroken; // the last kept line loses its line end and its last characters
    // Text the error must contain, or nullptr when the cut file must open.
    const char* messagePart;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class Cut : public testing::TestWithParam<CutCase> {};

TEST_P(Cut, IsRefusedOrOpensAsTheRuleSays)
{
    const CutCase& c = GetParam();
    const std::string bytes = SaveProjectFile(BusyWorkspace());
    std::size_t end = 0;
    // Moves past the next LF keptLines times, so end points just after the last kept line.
    for (int line = 0; line < c.keptLines; ++line)
        end = bytes.find('\n', end) + 1;
    std::string cut = bytes.substr(0, end);
    if (c.lastLineBroken)
        cut.resize(cut.size() - 4); // "1,234\r\n" -> "1,2"

    Workspace workspace = StartupWorkspace();
    workspace.layout.material = kMaterialMilk;
    const Workspace before = workspace;
    const auto error = OpenProjectFile(cut, ',', workspace);
    // A case without a message must open; the workspace is not compared then.
    if (c.messagePart == nullptr) {
        EXPECT_EQ(error, std::nullopt);
        return;
    }
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(c.messagePart), std::string::npos) << *error;
    EXPECT_TRUE(test::SameWorkspace(workspace, before));
}

INSTANTIATE_TEST_SUITE_P(OpenProjectFile, Cut, testing::Values(
    // Inside the sample list, inside the densities (a cut inside "1,234" included), one
    // line short, and the whole density grid present without the material records.
    CutCase{"InTheSampleList", test::kSampleListFirstLine + 3, false, "обрывается на строке 131 из не менее чем 256"},
    CutCase{"InTheDensities", test::DensityFirstLine(3) + 20 - 1, false, "обрывается на строке 159 из не менее чем 256"},
    CutCase{"InsideADensity", test::DensityFirstLine(3) + 10, true, "обрывается на строке 150 из не менее чем 256"},
    CutCase{"OneLineShort", 255, false, "обрывается на строке 255 из не менее чем 256"},
    CutCase{"NoMaterialRecords", 256, false, nullptr},
    CutCase{"OneMaterialRecord", 257, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpenProjectFile, BinaryBytesNeverCrash)
{
    std::string bytes;
    unsigned state = 12345;
    for (int i = 0; i < 4096; ++i) {
        // A linear congruential generator with a fixed seed gives the same 4096 bytes on every
        // run; each byte comes from the state's bits 16 and up.
        state = state * 1103515245u + 12345u;
        bytes += static_cast<char>(state >> 16);
    }
    for (const char separator : {',', '.'}) {
        // Slices from one byte up to the whole buffer, opened with both separators.
        for (std::size_t length : {1u, 3u, 64u, 4096u}) {
            Workspace workspace = StartupWorkspace();
            std::string slice = bytes.substr(0, length);
            const auto error = OpenProjectFile(slice, separator, workspace);
            // Whatever an accepted open has read must also save without crashing.
            if (!error)
                SaveProjectFile(workspace);
        }
    }
    // A binary file whose second byte is a kit digit is read line by line like any other.
    Workspace workspace = StartupWorkspace();
    const std::string binary = std::string("\x01\xff\n\x00" "3\x01\x02\xff\r\n\x98\x00", 13)
        + std::string(124, '\n') + "2\n"  // record 11 on line 127
        + std::string(126, '\n');          // the sample list and densities, empty
    ASSERT_EQ(OpenProjectFile(binary, ',', workspace), std::nullopt);
    EXPECT_EQ(workspace.parameters.kitText, kKitEntries[2]);
    EXPECT_EQ(workspace.parameters.operatorName, "\x01\xD1\x8F"); // 0xFF is "я"

    // A control character where the digit should be is named by its code, not printed.
    const auto error = OpenProjectFile(std::string("\r\n0\x00\r\n", 6), ',', workspace);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->find('\0'), std::string::npos);
    EXPECT_NE(error->find("с кодом 0"), std::string::npos) << *error;
}

// --- the save dialog's name ---

struct SaveNameCase {
    const char* chosen;
    const char* expected;
};

void PrintTo(const SaveNameCase& c, std::ostream* os) { *os << c.chosen; }

class SaveName : public testing::TestWithParam<SaveNameCase> {};

TEST_P(SaveName, AppendsQdnUnlessTheNameContainsIt)
{
    // The ".qdn" check is a case-sensitive search anywhere in the name, not only at its end.
    EXPECT_EQ(ProjectSaveName(GetParam().chosen), GetParam().expected);
}

// Neither ".QDN" nor ".qd" counts, so ".qdn" is added to them; an empty name becomes just ".qdn".
INSTANTIATE_TEST_SUITE_P(ProjectSaveName, SaveName, testing::Values(
    SaveNameCase{"plate", "plate.qdn"},
    SaveNameCase{"plate.qdn", "plate.qdn"},
    SaveNameCase{"plate.qdn.old", "plate.qdn.old"},
    SaveNameCase{"PLATE.QDN", "PLATE.QDN.qdn"},
    SaveNameCase{"/home/lab/проект 1", "/home/lab/проект 1.qdn"},
    SaveNameCase{"plate.qd", "plate.qd.qdn"},
    SaveNameCase{"", ".qdn"}));

} // namespace
} // namespace quvo
