/*
 * Tests the per-kit layout generators directly, with settings already as integers, and the choice
 * of generator from a kit digit and an orientation. A generator resets the map, then walks from
 * the first well, placing its control groups and then each specimen once per replicate.
 * GeneratorLayout compares the whole map against a text list of wells and records the
 * ConversionError a bad sample count throws. Its cases are grouped into worked layouts from A1,
 * walks that wrap or start late, control counts, sample counts and first wells off the plate;
 * separate tests drive starts and counts near the int limits.
 */
#include "core/kits/generators.h"
#include "core/kits/kit.h"

#include "core/text/conversion.h"
#include "tests/core/kits/plate_map_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace quvo {
namespace {

using test::Concat;
using test::Labels;
using test::MapWith;
using test::RenderMap;
using test::SamplesWithCounts;

// The integer fields go to the generator in the order declared here, so the column comes before
// the row, unlike a well name such as C5.
struct GeneratorCase {
    const char* name;
    LayoutGenerator generator;
    int controlCount;
    int replicates;
    int firstColumn;
    int firstRow;
    std::vector<std::string> counts;
    std::string expected; // wells, as MapWith takes them
    std::string error;    // the conversion error expected, or empty
};

void PrintTo(const GeneratorCase& c, std::ostream* out) { *out << c.name; }

class GeneratorLayout : public testing::TestWithParam<GeneratorCase> {};

TEST_P(GeneratorLayout, LaysTheExpectedMap)
{
    const GeneratorCase& c = GetParam();
    TextGrid map = MakePlateGrid();
    map.setCell(5, 5, "stale"); // a generator starts from a reset map
    const SampleList samples = SamplesWithCounts(c.counts);

    std::string error;
    // A generator throws ConversionError on a count that is not an integer; the wells it wrote
    // before the throw stay in the map, which is compared in both outcomes.
    try {
        c.generator(map, samples, c.controlCount, c.replicates, c.firstColumn, c.firstRow);
    } catch (const ConversionError& e) {
        error = e.what();
    }

    EXPECT_EQ(error, c.error);
    EXPECT_EQ(RenderMap(map), RenderMap(MapWith(c.expected)));
}

// First well A1, control count 1, replicate count 1, one row of count 1 unless the name says otherwise.
const GeneratorCase kWorkedLayouts[] = {
    {"N01Goriz", N01Goriz, 1, 1, 1, 1, {"1"}, "A1=S+ B1=S+! A2=R+ B2=R+! A3=C- B3=C-! A4=1.1 B4=1.1", ""},
    {"N01Vert", N01Vert, 1, 1, 1, 1, {"1"}, "A1=S+ A2=S+! B1=R+ B2=R+! C1=C- C2=C-! D1=1.1 D2=1.1", ""},
    {"N02GorizReplicates2Counts2And1", N02Goriz, 1, 2, 1, 1, {"2", "1"},
        "A1=C+ A2=C- A3=1.1 A4=1.1 A5=1.2 A6=1.2 A7=2.1 A8=2.1", ""},
    {"N02Vert", N02Vert, 1, 1, 1, 1, {"1"}, "A1=C+ B1=C- C1=1.1", ""},
    {"N03Goriz", N03Goriz, 1, 1, 1, 1, {"1"}, "A1=C+ A2=C- A3=O A4=1.1", ""},
    {"N03Vert", N03Vert, 1, 1, 1, 1, {"1"}, "A1=C+ B1=C- C1=O D1=1.1", ""},
    {"N04Goriz", N04Goriz, 1, 1, 1, 1, {"1"}, "A1=C+ A2=C+ A3=C- A4=C- A5=1.1", ""},
    {"N04VertCount9", N04Vert, 1, 1, 1, 1, {"9"},
        "A1=C+ B1=C+ C1=C- D1=C- E1=1.1 F1=1.2 G1=1.3 H1=1.4 A2=1.5 B2=1.6 C2=1.7 D2=1.8 E2=1.9", ""},
    {"N05Goriz", N05Goriz, 1, 1, 1, 1, {"1"}, "A1=C+ B1=C+! A2=C- B2=C-! A3=1.1 B3=1.1", ""},
    {"N05Vert", N05Vert, 1, 1, 1, 1, {"1"}, "A1=C+ A2=C+! B1=C+ B2=C+! C1=C- C2=C-! D1=1.1 D2=1.1", ""},
    {"N06Goriz", N06Goriz, 1, 1, 1, 1, {"1"}, "A1=C+ A2=C++ A3=C- A4=C-- A5=1.1", ""},
    {"N06Vert", N06Vert, 1, 1, 1, 1, {"1"}, "A1=C+ B1=C++ C1=C- D1=C-- E1=1.1", ""},
};
// Horizontal generators move along a row and vertical ones down a column. Kits 01 and 05 give each
// entry a second well marked with !, one row below when horizontal and one column right when
// vertical; kits 04 and 06 put a control's partner in the next well along the walk.
INSTANTIATE_TEST_SUITE_P(Worked, GeneratorLayout, testing::ValuesIn(kWorkedLayouts),
    [](const auto& info) { return std::string(info.param.name); });

// Past column 12 horizontally, or past row H vertically, the walk restarts at column 1 or row A
// one band further on, and a partner well off the plate is dropped. Worked: N04Goriz from A12
// writes C+ at A12, loses its partner at column 13, steps 2 to column 14, wraps to B1 for the C-
// pair at B1 and B2, then steps 2 to B3 for 1.1.
const GeneratorCase kWalks[] = {
    {"N02GorizFromC5Count10", N02Goriz, 1, 1, 5, 3, {"10"},
        "C5=C+ C6=C- C7=1.1 C8=1.2 C9=1.3 C10=1.4 C11=1.5 C12=1.6 D1=1.7 D2=1.8 D3=1.9 D4=1.10", ""},
    {"N02VertFromH1WrapsToRowA", N02Vert, 1, 1, 1, 8, {"1"}, "H1=C+ A2=C- B2=1.1", ""},
    {"N01VertFromH1", N01Vert, 1, 1, 1, 8, {"1"}, "H1=S+ H2=S+! A3=R+ A4=R+! B3=C- B4=C-! C3=1.1 C4=1.1", ""},
    {"N01GorizFromH1CompanionsAndOverflowDropped", N01Goriz, 1, 1, 1, 8, {"10"},
        "H1=S+ H2=R+ H3=C- H4=1.1 H5=1.2 H6=1.3 H7=1.4 H8=1.5 H9=1.6 H10=1.7 H11=1.8 H12=1.9", ""},
    {"N04GorizFromA12PartnerDropped", N04Goriz, 1, 1, 12, 1, {"1"}, "A12=C+ B1=C- B2=C- B3=1.1", ""},
    {"N04VertPairsWrapWithStep2", N04Vert, 1, 1, 1, 7, {"1"}, "G1=C+ H1=C+ A2=C- B2=C- C2=1.1", ""},
    {"N06VertPartnerBelowPlateDropped", N06Vert, 1, 1, 1, 8, {"1"}, "H1=C+ A2=C- B2=C-- C2=1.1", ""},
    {"N06GorizPartnerPastColumn12Dropped", N06Goriz, 1, 1, 12, 1, {"1"}, "A12=C+ B1=C- B2=C-- B3=1.1", ""},
    {"N01GorizFromA12", N01Goriz, 1, 1, 12, 1, {"1"}, "A12=S+ B12=S+! C1=R+ D1=R+! C2=C- D2=C-! C3=1.1 D3=1.1", ""},
    {"N01VertFromA12", N01Vert, 1, 1, 12, 1, {"1"}, "A12=S+ B12=R+ C12=C- D12=1.1", ""},
    {"N03VertReplicates3", N03Vert, 1, 3, 1, 1, {"2"}, "A1=C+ B1=C- C1=O D1=1.1 E1=1.1 F1=1.1 G1=1.2 H1=1.2 A2=1.2", ""},
    {"N05VertReplicates2", N05Vert, 1, 2, 1, 1, {"1"},
        "A1=C+ A2=C+! B1=C+ B2=C+! C1=C- C2=C-! D1=1.1 D2=1.1 E1=1.1 E2=1.1", ""},
    {"N02GorizReplicates3Count40StopsAtH12", N02Goriz, 1, 3, 1, 1, {"40"},
        test::RowByRowFrom("A1", Concat({"C+", "C-"}, Labels(1, 1, 40, 3))), ""},
    {"N02VertReplicates0PlacesNoSpecimen", N02Vert, 1, 0, 1, 1, {"3"}, "A1=C+ B1=C-", ""},
};
INSTANTIATE_TEST_SUITE_P(Walks, GeneratorLayout, testing::ValuesIn(kWalks),
    [](const auto& info) { return std::string(info.param.name); });

// A negative control count places no controls, as zero does. Kit 05 vertical keeps two positive
// pairs whatever the count, while its horizontal form repeats the positive group controlCount
// times; kit 06 with count 2 lays each of its two pairs twice.
const GeneratorCase kControlCounts[] = {
    {"N05VertControls3", N05Vert, 3, 1, 1, 1, {"1"},
        "A1=C+ A2=C+! B1=C+ B2=C+! C1=C- C2=C-! D1=C- D2=C-! E1=C- E2=C-! F1=1.1 F2=1.1", ""},
    {"N05VertControls0KeepsTwoPositivePairs", N05Vert, 0, 1, 1, 1, {"1"},
        "A1=C+ A2=C+! B1=C+ B2=C+! C1=1.1 C2=1.1", ""},
    {"N05GorizPositiveGroupFollowsControlCount", N05Goriz, 2, 1, 1, 1, {"1"},
        "A1=C+ B1=C+! A2=C+ B2=C+! A3=C- B3=C-! A4=C- B4=C-! A5=1.1 B5=1.1", ""},
    {"N01GorizControls0", N01Goriz, 0, 1, 1, 1, {"1"}, "A1=1.1 B1=1.1", ""},
    {"N03VertControls0", N03Vert, 0, 1, 1, 1, {"1"}, "A1=1.1", ""},
    {"N06GorizControls0", N06Goriz, 0, 1, 1, 1, {"1"}, "A1=1.1", ""},
    {"N04VertNegativeControls", N04Vert, -1, 1, 1, 1, {"1"}, "A1=1.1", ""},
    {"N02GorizControls2", N02Goriz, 2, 1, 1, 1, {"1"}, "A1=C+ A2=C+ A3=C- A4=C- A5=1.1", ""},
    {"N06VertControls2", N06Vert, 2, 1, 1, 1, {"1"}, "A1=C+ B1=C++ C1=C+ D1=C++ E1=C- F1=C-- G1=C- H1=C-- A2=1.1", ""},
};
INSTANTIATE_TEST_SUITE_P(ControlCounts, GeneratorLayout, testing::ValuesIn(kControlCounts),
    [](const auto& info) { return std::string(info.param.name); });

// Labels use the sample row's 1-based number, so a row with count 0 or below places nothing yet
// uses up its number: after 1.1 comes 3.1. The 200 then x case shows that each row's count is
// still parsed after the plate is full.
const GeneratorCase kSampleCounts[] = {
    {"ZeroCountBetweenRowsKeepsLabelNumbers", N02Vert, 1, 1, 1, 1, {"1", "0", "2"},
        "A1=C+ B1=C- C1=1.1 D1=3.1 E1=3.2", ""},
    {"NegativeCountBetweenRows", N01Vert, 1, 1, 1, 1, {"1", "-3", "1"},
        "A1=S+ A2=S+! B1=R+ B2=R+! C1=C- C2=C-! D1=1.1 D2=1.1 E1=3.1 E2=3.1", ""},
    {"LetteredCountStopsWithEarlierWellsKept", N02Vert, 1, 1, 1, 1, {"2", "x", "1"},
        "A1=C+ B1=C- C1=1.1 D1=1.2", "'x' is not a valid integer value"},
    {"EmptyCount", N02Goriz, 1, 1, 1, 1, {"1", ""}, "A1=C+ A2=C- A3=1.1", "'' is not a valid integer value"},
    {"FractionInFirstRowKeepsControls", N01Vert, 1, 1, 1, 1, {"1,5"},
        "A1=S+ A2=S+! B1=R+ B2=R+! C1=C- C2=C-!", "'1,5' is not a valid integer value"},
    {"BadCountAfterThePlateIsFullIsStillReported", N02Goriz, 1, 1, 1, 1, {"200", "x"},
        test::RowByRowFrom("A1", Concat({"C+", "C-"}, Labels(1, 1, 200))), "'x' is not a valid integer value"},
    {"NoSampleRows", N03Goriz, 1, 1, 1, 1, {}, "A1=C+ A2=C- A3=O", ""},
};
INSTANTIATE_TEST_SUITE_P(SampleCounts, GeneratorLayout, testing::ValuesIn(kSampleCounts),
    [](const auto& info) { return std::string(info.param.name); });

// A first row of 0 (a row letter outside A to H) or a first column outside 1..12: only the
// wells that land inside the plate are written, never a header cell.
const GeneratorCase kFirstWellOffPlate[] = {
    {"N02GorizRow0BandDropped", N02Goriz, 1, 1, 1, 0, {"11"}, "A1=1.11", ""},
    {"N02VertRow0FirstWellDropped", N02Vert, 1, 1, 1, 0, {"1"}, "A1=C- B1=1.1", ""},
    {"N01GorizRow0CompanionsLand", N01Goriz, 1, 1, 1, 0, {"1"}, "A1=S+! A2=R+! A3=C-! A4=1.1", ""},
    {"N01VertColumn0CompanionsLand", N01Vert, 1, 1, 0, 1, {"1"}, "A1=S+! B1=R+! C1=C-! D1=1.1", ""},
    {"N04GorizColumn0PartnerLands", N04Goriz, 1, 1, 0, 1, {"1"}, "A1=C+ A2=C- A3=C- A4=1.1", ""},
    {"N04GorizColumnMinus1", N04Goriz, 1, 1, -1, 1, {"1"}, "A1=C- A2=C- A3=1.1", ""},
    {"N02GorizColumn13WrapsToRowB", N02Goriz, 1, 1, 13, 1, {"1"}, "B1=C- B2=1.1", ""},
    {"N02GorizColumnMinus5", N02Goriz, 1, 1, -5, 1, {"10"}, "A1=1.5 A2=1.6 A3=1.7 A4=1.8 A5=1.9 A6=1.10", ""},
    {"N02VertColumn13PlacesNothing", N02Vert, 1, 1, 13, 1, {"5"}, "", ""},
    {"N01VertColumnMinus1", N01Vert, 1, 1, -1, 1, {"10"},
        "A1=1.6 A2=1.6 B1=1.7 B2=1.7 C1=1.8 C2=1.8 D1=1.9 D2=1.9 E1=1.10 E2=1.10", ""},
    {"N02GorizRow9PlacesNothing", N02Goriz, 1, 1, 1, 9, {"5"}, "", ""},
};
// The walk never wraps on the low side: from a column below 1 or row 0 it steps on, off the plate,
// until it reaches the plate. Worked: N02Goriz from column -5 puts C+ at -5, C- at -4 and 1.1 to
// 1.4 at -3 to 0, so A1 gets 1.5. From column 13, C+ is dropped and the next step wraps to B1. A
// vertical start at column 13, or a horizontal one at row 9, only moves further away and writes
// nothing.
INSTANTIATE_TEST_SUITE_P(FirstWellOffPlate, GeneratorLayout, testing::ValuesIn(kFirstWellOffPlate),
    [](const auto& info) { return std::string(info.param.name); });

// 94 specimen wells hold 31 labels three times each in 93 wells, so H12, the last well, gets a
// single 1.32, and 1.33 to 1.40 never appear.
TEST(GeneratorLayout, Replicates3Count40PutsLabel1_32OnceInH12AndNoLaterLabel)
{
    TextGrid map = MakePlateGrid();
    N02Goriz(map, SamplesWithCounts({"40"}), 1, 3, 1, 1);
    EXPECT_EQ(map.cell(12, 8), "1.32");
    int count132 = 0;
    ForEachWell([&](int column, int row) {
        const std::string& code = map.cell(column, row);
        count132 += code == "1.32";
        for (int s = 33; s <= 40; ++s)
            EXPECT_NE(code, "1." + std::to_string(s)) << WellName(column, row);
    });
    EXPECT_EQ(count132, 1);
}

// Labels 1.(i / replicates + 1) for placement indexes first, first + 1, ...: 96 of them.
std::vector<std::string> LabelsFromIndex(std::int64_t first, int replicates)
{
    std::vector<std::string> labels;
    // The index is 64-bit because the far-off starts below put the first index on the plate past
    // the int range.
    for (std::int64_t i = first; i < first + 96; ++i)
        labels.push_back("1." + std::to_string(i / replicates + 1));
    return labels;
}

// A first column far left of the plate walks a long way before it reaches column 1; the
// layout still lands exactly where the walk puts it.
TEST(GeneratorLayout, FarOffHorizontalStartReachesThePlate)
{
    TextGrid map = MakePlateGrid();
    // 2147483647 specimens at 2 replicates outlast the walk from INT_MIN, so specimens remain when
    // column 1 is reached.
    N02Goriz(map, SamplesWithCounts({"2147483647"}), 1, 2, INT_MIN, 1);
    // Controls take steps 0 and 1; column 1 is reached after 1 - INT_MIN steps.
    const std::int64_t firstOnPlate = std::int64_t{1} - INT_MIN - 2;
    // The first index on the plate, 2147483647, divided by 2 gives 1073741823, so A1 holds the
    // second copy of 1.1073741824 and A2 begins 1.1073741825.
    EXPECT_EQ(RenderMap(map), RenderMap(MapWith(test::RowByRowFrom("A1", LabelsFromIndex(firstOnPlate, 2)))));
}

TEST(GeneratorLayout, FarOffVerticalStartReachesThePlate)
{
    TextGrid map = MakePlateGrid();
    N02Vert(map, SamplesWithCounts({"2147483647"}), 1, 3, -100000000, 1);
    // Each column before column 1 takes 8 steps.
    const std::int64_t firstOnPlate = (std::int64_t{100000000} + 1) * 8 - 2;
    // Index 800000006 divided by 3 gives 266666668 with remainder 2, so A1 holds the third copy of
    // 1.266666669.
    EXPECT_EQ(RenderMap(map), RenderMap(MapWith(test::ColumnByColumnFrom("A1", LabelsFromIndex(firstOnPlate, 3)))));
}

TEST(GeneratorLayout, HugeCountAndReplicatesFillThePlateAndStop)
{
    TextGrid map = MakePlateGrid();
    // With control count INT_MAX the first control group alone runs past all 96 wells, so each
    // well is C+ and neither C- nor any specimen is reached.
    N02Vert(map, SamplesWithCounts({"2147483647", "2147483647"}), INT_MAX, INT_MAX, 1, 1);
    std::vector<std::string> codes(96, "C+");
    EXPECT_EQ(RenderMap(map), RenderMap(MapWith(test::ColumnByColumnFrom("A1", codes))));
}

// expected is nullptr for a digit with no kit.
struct DispatchCase {
    char digit;
    Orientation orientation;
    LayoutGenerator expected;
};

// A NUL digit is printed as '0', so the case description stays printable.
void PrintTo(const DispatchCase& c, std::ostream* out)
{
    *out << "'" << (c.digit ? c.digit : '0') << "' "
         << (c.orientation == Orientation::Horizontal ? "horizontal" : "vertical");
}

class GeneratorChoice : public testing::TestWithParam<DispatchCase> {};

TEST_P(GeneratorChoice, FollowsKitDigitAndOrientation)
{
    EXPECT_EQ(GeneratorFor(GetParam().digit, GetParam().orientation), GetParam().expected);
}

// Only digits 1 to 6 select a generator; 0, 7, NUL and a blank select none.
INSTANTIATE_TEST_SUITE_P(Digits, GeneratorChoice,
    testing::Values(DispatchCase{'1', Orientation::Horizontal, N01Goriz}, DispatchCase{'1', Orientation::Vertical, N01Vert},
        DispatchCase{'2', Orientation::Horizontal, N02Goriz}, DispatchCase{'2', Orientation::Vertical, N02Vert},
        DispatchCase{'3', Orientation::Horizontal, N03Goriz}, DispatchCase{'3', Orientation::Vertical, N03Vert},
        DispatchCase{'4', Orientation::Horizontal, N04Goriz}, DispatchCase{'4', Orientation::Vertical, N04Vert},
        DispatchCase{'5', Orientation::Horizontal, N05Goriz}, DispatchCase{'5', Orientation::Vertical, N05Vert},
        DispatchCase{'6', Orientation::Horizontal, N06Goriz}, DispatchCase{'6', Orientation::Vertical, N06Vert},
        DispatchCase{'0', Orientation::Vertical, nullptr}, DispatchCase{'7', Orientation::Horizontal, nullptr},
        DispatchCase{'\0', Orientation::Vertical, nullptr}, DispatchCase{' ', Orientation::Vertical, nullptr}));

} // namespace
} // namespace quvo
