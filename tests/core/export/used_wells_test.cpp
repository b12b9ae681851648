/*
 * These tests check how a finished plate becomes the list of used wells that the exports share.
 * SampleNumberOfCode reads a sample number from a well's code, and ResultWord names a class.
 * UsedWells combines the layout, the calculation's densities and the run's typed results into one
 * entry per used well in plate order. ExportRefusal and RunIsValid tell an unfinished run from one
 * that finished but failed its checks.
 */
#include "core/export/used_wells.h"

#include "tests/core/export/export_test_support.h"

#include <gtest/gtest.h>

#include <optional>

namespace quvo {
namespace {

using testing_export::Finished;

TEST(SampleNumberOfCode, ReadsTheWholeNumberBeforeTheFirstDot)
{
    // Leading blanks, a sign and leading zeros are accepted, but the digits must run straight into
    // a dot. No dot, no digits, a blank before the dot, or a letter code gives nothing. The int
    // range is the limit: 2147483647 is read, 2147483648 is not.
    const struct {
        const char* code;
        std::optional<int> number;
    } cases[]{
        {"1.1", 1},      {"12.3", 12},     {"  7.2", 7},   {"+3.1", 3},      {"-1.2", -1},  {"007.1", 7},
        {"0.1", 0},      {"1.2.3", 1},     {"1", {}},      {"", {}},         {".1", {}},    {"a.1", {}},
        {"1 .1", {}},    {"S+", {}},       {"C-.1", {}},   {"O.1", {}},      {"R.2", {}},   {" - ", {}},
        {"2147483647.1", 2147483647},      {"2147483648.1", {}},             {"-2147483648.1", -2147483648},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SampleNumberOfCode(c.code), c.number) << '"' << c.code << '"';
}

TEST(ResultWord, NamesEveryClass)
{
    EXPECT_EQ(ResultWord(WellClass::Control), "контроль");
    EXPECT_EQ(ResultWord(WellClass::NoData), "нет данных");
    EXPECT_EQ(ResultWord(WellClass::Doubtful), "сомнительный");
    EXPECT_EQ(ResultWord(WellClass::Negative), "отрицательный");
    EXPECT_EQ(ResultWord(WellClass::Positive), "положительный");
    // Empty is the only class with an empty word.
    EXPECT_EQ(ResultWord(WellClass::Empty), "");
}

TEST(UsedWells, ListsUsedWellsInPlateOrderWithTheirSamples)
{
    Finished f;
    // Laid out out of order; the list comes back column by column, going down the rows: A1, B1,
    // C1, H1, then A2, A12.
    f.well("A2", "2.1", "0,3", "0,3 ", WellClass::Negative);
    f.well("H1", "C-", "0,1", "0,1", WellClass::Control);
    f.well("B1", "1.2", "1,2", "1,2", WellClass::Positive);
    f.well("A1", "1.1", "1,5", "(0,5)", WellClass::Doubtful);
    f.well("C1", "3.1", "0", "0", WellClass::NoData); // no third sample in the list
    f.well("A12", "0.1", "0,2", "0,2", WellClass::Positive);

    const std::vector<UsedWell> wells = UsedWells(f.workspace.layout, f.workspace.calculation, f.run);
    ASSERT_EQ(wells.size(), 6u);
    const struct {
        const char* well;
        const char* number;
        const char* name;
        const char* word;
    } expected[]{
        {"A1", "1", "Зорька", "сомнительный"}, {"B1", "1", "Зорька", "положительный"},
        {"C1", "3", "", "нет данных"},         {"H1", "", "", "контроль"},
        {"A2", "2", "Бурёнка", "отрицательный"}, {"A12", "0", "", "положительный"},
    };
    for (std::size_t i = 0; i < wells.size(); ++i) {
        EXPECT_EQ(wells[i].well, expected[i].well);
        EXPECT_EQ(wells[i].sampleNumber, expected[i].number) << expected[i].well;
        EXPECT_EQ(wells[i].sampleName, expected[i].name) << expected[i].well;
        EXPECT_EQ(wells[i].resultWord, expected[i].word) << expected[i].well;
    }
    // The code and the density are carried as typed; the density stays "1,5" although the result
    // text is "(0,5)".
    EXPECT_EQ(wells[0].code, "1.1");
    EXPECT_EQ(wells[0].density, "1,5");
}

TEST(UsedWells, TheTypedResultDecidesNotTheText)
{
    Finished f;
    // Kit 03 reads an R-coded well as a sample: its class says so although the text would not.
    f.well("A1", "R.1", "0,9", "0,9", WellClass::Positive);
    EXPECT_EQ(UsedWells(f.workspace.layout, f.workspace.calculation, f.run)[0].resultWord, "положительный");

    // Without typed results (a run that ended early) the grid's text is all there is.
    f.run.wells.reset();
    // With no typed results, the class is read from the text and code, and an upper-case R code
    // reads as a control.
    EXPECT_EQ(UsedWells(f.workspace.layout, f.workspace.calculation, f.run)[0].resultWord, "контроль");
}

TEST(ExportRefusal, OnlyAnUnfinishedRunRefuses)
{
    CalcRun incomplete;
    incomplete.complete = false;
    incomplete.messages = {"Заполните таблицу"};
    CalcRun failed;
    failed.error = "'x' is not a valid floating point value";
    CalcRun checkFailed;
    checkFailed.messages = {"Не верное отношение коэффициентов."};

    // Refusal gives the unfinished run's message or the error text. A run that finished but failed
    // a check is exported and only marked invalid.
    EXPECT_EQ(ExportRefusal(incomplete), "Заполните таблицу");
    EXPECT_EQ(ExportRefusal(failed), "'x' is not a valid floating point value");
    EXPECT_EQ(ExportRefusal(checkFailed), std::nullopt);
    EXPECT_EQ(ExportRefusal(CalcRun{}), std::nullopt);
    EXPECT_FALSE(RunIsValid(checkFailed));
    EXPECT_TRUE(RunIsValid(CalcRun{}));
}

} // namespace
} // namespace quvo
