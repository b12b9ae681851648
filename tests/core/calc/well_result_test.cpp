// The typed result of every well, as the calculation decides it, and the class read back
// from the texts alone.
#include "core/calc/well_result.h"
#include "tests/core/calc/calc_test_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace quvo {
// Declared in quvo next to WellClass, so gtest finds it by argument-dependent lookup and prints
// class names in failed comparisons.
void PrintTo(WellClass wellClass, std::ostream* out) { *out << WellClassName(wellClass); }
} // namespace quvo

namespace quvo::testing_calc {
namespace {

using enum WellClass;

// Controls that let each kit run to the end: kit 01 cut-offs 1; kit 02 C+ 0,1; kit 03 O 0,5;
// kit 04 C- mean 0,1; kit 05 C- mean 0,1; kit 06 C+ mean 1, C- mean 0,1.
std::vector<Well> ControlsOf(char kit)
{
    // The kit is the single digit character passed to Calc, not a number.
    switch (kit) {
    case '1': return {{"A1", "S+", "0,5"}, {"B1", "R+!", "0,5"}, {"C1", "C-", "1,5"}, {"D1", "C-!", "1,5"}};
    case '2': return {{"A1", "C+", "0,1"}, {"B1", "C-", "1,0"}};
    case '3': return {{"A1", "C+", "1,0"}, {"B1", "C-", "0,1"}, {"C1", "O", "0,5"}};
    case '4': return {{"A1", "C+", "1,0"}, {"B1", "C+", "1,0"}, {"C1", "C-", "0,1"}, {"D1", "C-", "0,1"}};
    case '5': return {{"A1", "C+", "1,0"}, {"A2", "C+!", "0,2"}, {"B1", "C+", "1,0"}, {"B2", "C+!", "0,2"},
                      {"C1", "C-", "0,1"}, {"C2", "C-!", "0,1"}};
    case '6': return {{"A1", "C+", "1,0"}, {"B1", "C++", "1,0"}, {"C1", "C-", "0,1"}, {"D1", "C--", "0,1"}};
    }
    // Any other kit character gives no controls, so that run has only the case's own wells.
    return {};
}

// One run to check: kit, extra wells, and the class, grid text and value expected for the first of
// those wells.
struct ClassCase {
    std::string_view name;
    char kit;
    std::vector<Well> wells; // besides the kit's controls; the first is the well checked
    WellClass expected;
    std::string_view text;   // the result grid's text of that well
    double value;
};

// Names repeat across kits ("Positive", "Negative"), so the kit is printed too.
void PrintTo(const ClassCase& c, std::ostream* out) { *out << "kit 0" << c.kit << ": " << c.name; }

class WellClassOfRun : public ::testing::TestWithParam<ClassCase> {};

TEST_P(WellClassOfRun, IsDecidedWhereTheVerdictIs)
{
    const ClassCase& c = GetParam();
    // Controls are written first and the case's wells after them. A case well with a control's
    // name ("A1" in kit 01 and kit 06, "C1" in kit 03) overwrites that control with the same code
    // and density.
    Bench bench = Plate({});
    for (const auto& list : {ControlsOf(c.kit), c.wells})
        for (const Well& well : list) {
            bench.code(well.name) = std::string(well.code);
            bench.density(well.name) = std::string(well.density);
        }

    const CalcRun run = Calc(bench, c.kit);
    // These assertions stop the test before the wells are indexed, since an error or a missing
    // grid would leave nothing to read.
    ASSERT_EQ(run.error, std::nullopt);
    ASSERT_TRUE(run.wells.has_value());
    // Position gives the 1-based column and row; the wells array counts from 0.
    const auto [column, row] = Bench::Position(c.wells.front().name);
    const WellResult& well = (*run.wells)[column - 1][row - 1];
    EXPECT_EQ(well.wellClass, c.expected);
    EXPECT_EQ(well.text, c.text);
    // The value keeps the density's sign even where the class does not: -0,5 gives NoData with
    // value -0.5 and the text "0,5 ".
    EXPECT_DOUBLE_EQ(well.value, c.value);

    // The typed texts are the grid's texts, every well.
    ForEachWell([&](int col, int r) {
        // For every well on the plate, not only the checked one, the typed result's text must be
        // the exact text written to the results grid.
        EXPECT_EQ((*run.wells)[col - 1][r - 1].text, bench.calculation.results.cell(col, r)) << WellName(col, r);
    });
}

// A lone character is handled per kit. Kit 01 turns "5" into NoData with text "0" and value 0,
// while kit 06 keeps it as a positive 5. A control keeps its typed text ("1,0"), while a positive
// sample is formatted anew ("1,0" becomes "1"). The test name joins kit and case name because
// names repeat.
INSTANTIATE_TEST_SUITE_P(Kits, WellClassOfRun, ::testing::Values(
    ClassCase{"Control", '1', {{"A1", "S+", "0,5"}}, Control, "0,5", 0.5},
    ClassCase{"BelowTheCutIsPositive", '1', {{"A3", "1.1", "0,5"}}, Positive, "0,5", 0.5},
    ClassCase{"AboveTheCutIsNegative", '1', {{"A3", "1.1", "1,2"}}, Negative, "1,2 ", 1.2},
    ClassCase{"LoneCharacterIsNoData", '1', {{"A3", "1.1", "5"}}, NoData, "0", 0},
    ClassCase{"DensityInAnEmptyWell", '1', {{"A3", " - ", "1,2"}}, Empty, "1,2 ", 1.2},
    ClassCase{"NoDensityInAnEmptyWell", '1', {{"A3", " - ", ""}}, Empty, "0", 0},
    ClassCase{"Negative", '2', {{"A3", "1.1", "1,0"}}, Negative, "1 ", 1.0},
    ClassCase{"Doubtful", '2', {{"A3", "1.1", "0,65"}}, Doubtful, "(0,65)", 0.65},
    ClassCase{"Positive", '2', {{"A3", "1.1", "0,5"}}, Positive, "0,5", 0.5},
    ClassCase{"ZeroIsNoData", '2', {{"A3", "1.1", "0"}}, NoData, "0", 0},
    ClassCase{"NegativeDensityIsNoDataThoughShownNegative", '2', {{"A3", "1.1", "-0,5"}}, NoData, "0,5 ", -0.5},
    ClassCase{"OIsTheControl", '3', {{"C1", "O", "0,5"}}, Control, "0,5", 0.5},
    ClassCase{"RIsASample", '3', {{"A3", "R+", "0,4"}}, Negative, "0,4 ", 0.4},
    ClassCase{"Doubtful", '3', {{"A3", "1.1", "0,6"}}, Doubtful, "(0,6)", 0.6},
    ClassCase{"Positive", '3', {{"A3", "1.1", "1,0"}}, Positive, "1", 1.0},
    ClassCase{"Negative", '4', {{"A3", "1.1", "0,2"}}, Negative, "0,2 ", 0.2},
    ClassCase{"Positive", '4', {{"A3", "1.1", "0,5"}}, Positive, "0,5", 0.5},
    ClassCase{"PairFarApartIsPositive", '5', {{"A3", "1.1", "0,9"}, {"B3", "1.1", "0,1"}}, Positive, "0,9", 0.9},
    ClassCase{"PairCloseIsNegative", '5', {{"A3", "2.1", "0,5"}, {"B3", "2.1", "0,45"}}, Negative, "0,5 ", 0.5},
    ClassCase{"Negative", '6', {{"A3", "1.1", "0,2"}}, Negative, "0,2 ", 0.2},
    ClassCase{"Positive", '6', {{"A3", "1.1", "0,8"}}, Positive, "0,8", 0.8},
    ClassCase{"LoneDigitCountsWithItsValue", '6', {{"A3", "1.1", "5"}}, Positive, "5", 5.0},
    ClassCase{"LoneZeroIsNoDataThoughShownNegative", '6', {{"A3", "1.1", "0"}}, NoData, "0 ", 0},
    ClassCase{"ControlLetterIsNoControlHere", '6', {{"A3", "S+", "0,8"}}, Positive, "0,8", 0.8},
    ClassCase{"ControlKeepsItsText", '6', {{"A1", "C+", "1,0"}}, Control, "1,0", 1.0}),
    [](const auto& info) { return std::string(1, info.param.kit) + "_" + std::string(info.param.name); });

// Three ways to get no typed results: a control without a density, an error from a zero density
// ("0,0"), and a kit character that no case in ControlsOf covers.
TEST(WellClassOfRun, IsMissingWhenTheRunDidNotWriteTheWholeGrid)
{
    Bench incomplete = Plate({{"A1", "C+", ""}});
    EXPECT_FALSE(Calc(incomplete, '2').wells.has_value());

    Bench zeroDivisor = Plate({{"A1", "C+", "0,0"}, {"B1", "C-", "1,0"}});
    const CalcRun failed = Calc(zeroDivisor, '2');
    ASSERT_TRUE(failed.error.has_value());
    EXPECT_FALSE(failed.wells.has_value());

    Bench noKit = Plate({});
    EXPECT_FALSE(Calc(noKit, '7').wells.has_value());
}

// The same name is used in number_text_test.cpp, but this struct lives in its own anonymous
// namespace.
struct TextCase {
    std::string_view name;
    std::string_view text;
    std::string_view code;
    WellClass expected;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class WellClassOfText : public ::testing::TestWithParam<TextCase> {};

// The code decides first: " - " is Empty, and an upper-case S, R, O or C code is Control.
// Otherwise "(" means Doubtful even with a blank, a trailing blank means Negative, "0" or "" means
// NoData, and anything else is Positive.
TEST_P(WellClassOfText, FollowsTheCodeThenTheText)
{
    EXPECT_EQ(ClassOfResultText(GetParam().text, GetParam().code), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, WellClassOfText, ::testing::Values(
    TextCase{"EmptyWellWhateverTheText", "0,4 ", " - ", Empty},
    TextCase{"ControlS", "0,4 ", "S+", Control},
    TextCase{"ControlR", "0,4", "R+!", Control},
    TextCase{"ControlO", "0,4", "O", Control},
    TextCase{"ControlC", "(0,4)", "C--", Control},
    TextCase{"LowerCaseIsNoControl", "0,4", "c+", Positive},
    TextCase{"Doubtful", "(0,6)", "1.1", Doubtful},
    TextCase{"ParenthesisBeatsBlank", "(5 ", "1.1", Doubtful},
    TextCase{"Negative", "0,4 ", "1.1", Negative},
    TextCase{"ZeroWithABlankIsNegative", "0 ", "1.1", Negative},
    TextCase{"Zero", "0", "1.1", NoData},
    TextCase{"Nothing", "", "1.1", NoData},
    TextCase{"OneCharacter", "5", "1.1", Positive},
    TextCase{"Positive", "0,9", "1.1", Positive}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quvo::testing_calc
