/*
 * Tests the plate fill that turns a kit text and a table of samples into the plate map. FillEmpty
 * is checked on its own, since every fill starts from it: a corner mark, numbered column headers,
 * lettered row headers and a blank mark in each well. FillPlate is driven by cases that hold the
 * layout settings as raw text, so the wells laid, the order of parsing and the error messages are
 * tested together. FillPlateReporting is checked against FillPlate on the same input, and its list
 * of unplaced samples against the message UnplacedText builds from that list.
 */
#include "core/kits/fill.h"

#include "core/project/workspace.h"
#include "tests/core/kits/plate_map_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quvo {
namespace {

using test::MapWith;
using test::RenderMap;
using test::SamplesWithCounts;

TEST(FillEmpty, WritesBlankWellsHeadersAndCorner)
{
    // The grid includes header row 0 and header column 0, and every cell, headers too, is set to
    // x, so the test proves FillEmpty overwrites each one.
    TextGrid map = MakePlateGrid();
    for (int column = 0; column < kGridColumns; ++column)
        for (int row = 0; row < kGridRows; ++row)
            map.setCell(column, row, "x");

    FillEmpty(map);

    EXPECT_EQ(map.cell(0, 0), " - ");
    for (int column = 1; column <= kPlateColumns; ++column)
        EXPECT_EQ(map.cell(column, 0), std::to_string(column));
    const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
    for (int row = 1; row <= kPlateRows; ++row)
        EXPECT_EQ(map.cell(0, row), letters[row - 1]);
    // ForEachWell visits the well cells only, leaving the headers checked above; WellName tags a
    // failure with its well.
    ForEachWell([&](int column, int row) { EXPECT_EQ(map.cell(column, row), " - ") << WellName(column, row); });
}

// One FillPlate scenario, with each setting kept as the text a user would enter. expected lists
// wells as blank-separated "A1=code" pairs, and an empty string means a map left as reset; error
// is the message FillPlate should return, or nullopt.
struct FillCase {
    const char* name;
    const char* kitText;
    Orientation orientation;
    const char* firstRow;
    const char* firstColumn;
    const char* controlCount;
    const char* replicates;
    std::vector<std::string> counts;
    std::string expected;
    std::optional<std::string> error;
};

// Lets gtest print a case by its name instead of dumping the struct.
void PrintTo(const FillCase& c, std::ostream* out) { *out << c.name; }

class FillCommand : public testing::TestWithParam<FillCase> {};

TEST_P(FillCommand, ResetsAndLaysTheKitLayout)
{
    const FillCase& c = GetParam();
    PlateLayout layout;
    // Left over from an earlier fill (and a stray header): the fill starts from a reset map.
    layout.plateMap.setCell(1, 1, "0");
    layout.plateMap.setCell(12, 8, "9.9");
    layout.plateMap.setCell(3, 0, "x");
    layout.samples = SamplesWithCounts(c.counts);
    layout.orientation = c.orientation;
    layout.firstRow = c.firstRow;
    layout.firstColumn = c.firstColumn;
    layout.controlCount = c.controlCount;
    layout.replicates = c.replicates;
    // A full copy taken before the fill, so every field but the map can be compared afterwards.
    const PlateLayout before = layout;

    // The map is compared even when an error comes back, which is how the bad-setting cases prove
    // the map is left reset.
    EXPECT_EQ(FillPlate(c.kitText, layout), c.error);
    EXPECT_EQ(RenderMap(layout.plateMap), RenderMap(MapWith(c.expected)));

    // The fill writes the map only.
    layout.plateMap = before.plateMap;
    EXPECT_EQ(layout, before);
}

// Short aliases keep each case on one line of the table.
constexpr auto H = Orientation::Horizontal;
constexpr auto V = Orientation::Vertical;

// Row letters A to H give rows 1 to 8, so "C" with "5" starts at C5, runs to C12 and goes on at
// D1. A letter past H, a lowercase one, an empty one or a two-byte Cyrillic one gives row 0, where
// kit 02 vertical loses C+ off the plate and writes C- first at A1. Empty kit text lays kit 01; an
// unknown digit or no second character returns no error and leaves the map reset. Where several
// settings are bad, the message names the one read first: control count, then replicates, then
// first column.
const FillCase kFillCases[] = {
    {"Kit01Vertical", "01 - x", V, "A", "1", "1", "01", {"1"},
        "A1=S+ A2=S+! B1=R+ B2=R+! C1=C- C2=C-! D1=1.1 D2=1.1", std::nullopt},
    {"Kit01Horizontal", "01 - x", H, "A", "1", "1", "01", {"1"},
        "A1=S+ B1=S+! A2=R+ B2=R+! A3=C- B3=C-! A4=1.1 B4=1.1", std::nullopt},
    {"Kit02HorizontalFromC5", "02 - x", H, "C", "5", "1", "01", {"10"},
        "C5=C+ C6=C- C7=1.1 C8=1.2 C9=1.3 C10=1.4 C11=1.5 C12=1.6 D1=1.7 D2=1.8 D3=1.9 D4=1.10", std::nullopt},
    {"Kit02ReplicatesText02", "02 - x", H, "A", "1", "1", "02", {"2", "1"},
        "A1=C+ A2=C- A3=1.1 A4=1.1 A5=1.2 A6=1.2 A7=2.1 A8=2.1", std::nullopt},
    {"Kit03Vertical", "03 - x", V, "A", "1", "1", "01", {"1"}, "A1=C+ B1=C- C1=O D1=1.1", std::nullopt},
    {"Kit04Horizontal", "04 - x", H, "A", "1", "1", "01", {"1"}, "A1=C+ A2=C+ A3=C- A4=C- A5=1.1", std::nullopt},
    {"Kit05VerticalControlCount3", "05 - x", V, "A", "1", "3", "01", {"1"},
        "A1=C+ A2=C+! B1=C+ B2=C+! C1=C- C2=C-! D1=C- D2=C-! E1=C- E2=C-! F1=1.1 F2=1.1", std::nullopt},
    {"Kit06Horizontal", "06 - x", H, "A", "1", "1", "01", {"1"}, "A1=C+ A2=C++ A3=C- A4=C-- A5=1.1", std::nullopt},
    {"Kit06Vertical", "06 - x", V, "A", "1", "1", "01", {"1"}, "A1=C+ B1=C++ C1=C- D1=C-- E1=1.1", std::nullopt},
    {"EmptyKitTextIsKit1", "", V, "A", "1", "1", "01", {"1"},
        "A1=S+ A2=S+! B1=R+ B2=R+! C1=C- C2=C-! D1=1.1 D2=1.1", std::nullopt},
    {"EmptyKitTextHorizontalIsKit1", "", H, "A", "1", "1", "01", {"1"},
        "A1=S+ B1=S+! A2=R+ B2=R+! A3=C- B3=C-! A4=1.1 B4=1.1", std::nullopt},
    {"UnknownKitDigitLeavesMapReset", "07 - x", V, "A", "1", "1", "01", {"1"}, "", std::nullopt},
    {"KitTextWithoutDigitLeavesMapReset", "0", V, "A", "1", "1", "01", {"1"}, "", std::nullopt},
    {"RowLetterTakesFirstCharacter", "02 - x", V, "Cx", "1", "1", "01", {"1"}, "C1=C+ D1=C- E1=1.1", std::nullopt},
    {"RowLetterBeyondHGivesRow0", "02 - x", V, "J", "1", "1", "01", {"1"}, "A1=C- B1=1.1", std::nullopt},
    {"LowercaseRowLetterGivesRow0", "02 - x", V, "a", "1", "1", "01", {"1"}, "A1=C- B1=1.1", std::nullopt},
    {"EmptyRowLetterGivesRow0", "02 - x", V, "", "1", "1", "01", {"1"}, "A1=C- B1=1.1", std::nullopt},
    {"CyrillicRowLetterGivesRow0", "02 - x", V, "А", "1", "1", "01", {"1"}, "A1=C- B1=1.1", std::nullopt},
    {"FirstColumn7", "03 - x", V, "F", "7", "1", "01", {"1"}, "F7=C+ G7=C- H7=O A8=1.1", std::nullopt},
    {"FirstColumnWithLeadingBlank", "02 - x", H, "A", " 3", "1", "01", {"1"}, "A3=C+ A4=C- A5=1.1", std::nullopt},
    {"BadControlCountLeavesMapReset", "01 - x", V, "A", "1", "", "01", {"1"}, "",
        "'' is not a valid integer value"},
    {"BadReplicatesLeavesMapReset", "01 - x", V, "A", "1", "1", "0x", {"1"}, "",
        "'0x' is not a valid integer value"},
    {"BadFirstColumnLeavesMapReset", "01 - x", V, "A", "1 2", "1", "01", {"1"}, "",
        "'1 2' is not a valid integer value"},
    {"ControlCountReadBeforeReplicates", "01 - x", V, "A", "c", "a", "b", {"1"}, "",
        "'a' is not a valid integer value"},
    {"ReplicatesReadBeforeFirstColumn", "02 - x", H, "A", "c", "1", "b", {"1"}, "",
        "'b' is not a valid integer value"},
    {"BadSettingReportedEvenForUnknownKit", "09 - x", V, "A", "", "1", "01", {"1"}, "",
        "'' is not a valid integer value"},
    {"BadCountKeepsEarlierWells", "02 - x", V, "A", "1", "1", "01", {"2", "x", "1"}, "A1=C+ B1=C- C1=1.1 D1=1.2",
        "'x' is not a valid integer value"},
    {"ZeroCountBetweenRows", "02 - x", V, "A", "1", "1", "01", {"1", "0", "2"}, "A1=C+ B1=C- C1=1.1 D1=3.1 E1=3.2",
        std::nullopt},
};
// Each case's name becomes its test name suffix, so names must stay unique and made of letters,
// digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Settings, FillCommand, testing::ValuesIn(kFillCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FillCommand, StartupWorkspaceShowsKit01VerticalLayout)
{
    // The startup map must equal the Kit01Vertical case above: kit 01 vertical from A1 with one
    // row of count 1.
    const Workspace workspace = StartupWorkspace();
    EXPECT_EQ(RenderMap(workspace.layout.plateMap),
        RenderMap(MapWith("A1=S+ A2=S+! B1=R+ B2=R+! C1=C- C2=C-! D1=1.1 D2=1.1")));
}

// unplaced holds, for each sample row that did not fully fit, its row number, its name and the
// number of wells left out; text is what UnplacedText makes of that list, empty for an empty list.
struct UnplacedCase {
    const char* name;
    const char* kitText;
    Orientation orientation;
    const char* firstRow;
    const char* firstColumn;
    const char* replicates;
    std::vector<std::string> counts;
    std::vector<UnplacedSample> unplaced;
    std::string text;
};

void PrintTo(const UnplacedCase& c, std::ostream* out) { *out << c.name; }

class FillShortfall : public testing::TestWithParam<UnplacedCase> {};

TEST_P(FillShortfall, NamesTheSamplesThatDidNotFit)
{
    const UnplacedCase& c = GetParam();
    PlateLayout layout;
    layout.samples = SamplesWithCounts(c.counts);
    layout.orientation = c.orientation;
    layout.firstRow = c.firstRow;
    layout.firstColumn = c.firstColumn;
    layout.replicates = c.replicates;
    // plain gets the same settings and goes through FillPlate, the reference that both the error
    // and the map are compared against.
    PlateLayout plain = layout;

    const PlateFill fill = FillPlateReporting(c.kitText, layout);

    EXPECT_EQ(fill.error, FillPlate(c.kitText, plain));
    EXPECT_EQ(layout, plain); // the same map as the plain fill
    EXPECT_EQ(fill.unplaced, c.unplaced);
    EXPECT_EQ(UnplacedText(fill.unplaced), c.text);
}

// The counts below are wells left out: kit 01 fits 40 specimens from row 1 and 5 of row 2's 10, so
// 5 pairs make 10 wells; kit 02 with 2 replicates fits row 1's 46 in 92 wells and one of row 2 in
// the last 2, leaving 2 wells each for rows 2 and 3. The word for wells in the message changes
// with the number. A count that fails to parse gives the error and an empty list, even though 99
// would not fit.
INSTANTIATE_TEST_SUITE_P(Cases, FillShortfall, testing::Values(
    UnplacedCase{"everything fits", "01 - x", Orientation::Vertical, "A", "1", "1", {"2", "3"}, {}, ""},
    // 96 wells, 3 pairs of controls: 45 pairs for specimens.
    UnplacedCase{"kit 01 pairs, 50 specimens", "01 - x", Orientation::Vertical, "A", "1", "1", {"40", "10"},
        {{2, "Проба №2", 10}}, "Не поместились на планшет: 2. Проба №2 - 10 лунок"},
    // 96 wells, 2 controls: 94 singles; two replicates each.
    UnplacedCase{"kit 02 replicates", "02 - x", Orientation::Horizontal, "A", "1", "2", {"46", "2", "1"},
        {{2, "Проба №2", 2}, {3, "Проба №3", 2}},
        "Не поместились на планшет: 2. Проба №2 - 2 лунки; 3. Проба №3 - 2 лунки"},
    UnplacedCase{"late first well", "02 - x", Orientation::Horizontal, "H", "12", "1", {"1"},
        {{1, "Проба №1", 1}}, "Не поместились на планшет: 1. Проба №1 - 1 лунка"},
    UnplacedCase{"bad count: the error only", "02 - x", Orientation::Horizontal, "A", "1", "1", {"99", "x"}, {}, ""}));

} // namespace
} // namespace quvo
