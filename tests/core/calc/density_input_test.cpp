// Typing into the density grid: the key filter and the Enter rounding.
#include "tests/core/calc/calc_test_support.h"

namespace quvo::testing_calc {
namespace {

struct KeyCase {
    std::string_view name;
    char32_t key;
    bool manualInput;
    char separator;
    bool accepted;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class DensityKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DensityKey, IsFiltered)
{
    const KeyCase& c = GetParam();
    EXPECT_EQ(DensityKeyAccepted(c.key, c.manualInput, c.separator), c.accepted);
}

INSTANTIATE_TEST_SUITE_P(Keys, DensityKey,
    ::testing::Values(KeyCase{"Digit0", U'0', true, ',', true}, KeyCase{"Digit9", U'9', true, ',', true},
        KeyCase{"Comma", U',', true, ',', true}, KeyCase{"FullStopWithComma", U'.', true, ',', true},
        KeyCase{"FullStop", U'.', true, '.', true}, KeyCase{"CommaWithFullStop", U',', true, '.', true},
        KeyCase{"Backspace", 8, true, ',', true}, KeyCase{"Enter", 13, true, ',', true},
        KeyCase{"Minus", U'-', true, ',', true}, KeyCase{"Blank", U' ', true, ',', false},
        KeyCase{"LatinLetter", U'e', true, ',', false}, KeyCase{"CyrillicLetter", U'б', true, ',', false},
        KeyCase{"Tab", 9, true, ',', false}, KeyCase{"LineFeed", 10, true, ',', false},
        KeyCase{"DigitWithoutManualInput", U'5', false, ',', false},
        KeyCase{"BackspaceWithoutManualInput", 8, false, ',', false},
        KeyCase{"EnterWithoutManualInput", 13, false, ',', false}),
    [](const auto& info) { return std::string(info.param.name); });

// A typed density is taken when it is a number from 0 up, or empty; refused with its reason
// otherwise, whichever separator the locale has.
TEST(DensityEntry, RefusedWhenNoNumberOrNegative)
{
    const struct {
        const char* text;
        char separator;
        std::optional<std::string> reason;
    } cases[] = {
        {"", ',', std::nullopt},          {"0", ',', std::nullopt},        {"0,5", ',', std::nullopt},
        {"4,6", ',', std::nullopt},       {"1.25", '.', std::nullopt},     {"1,2,3", ',', "не число"},
        {"0,5", '.', "не число"},         {",", ',', "не число"},          {"-0,5", ',', "отрицательная плотность"},
        {"-0", ',', "отрицательная плотность"}, {"0-5", ',', "не число"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DensityEntryRefusal(c.text, c.separator), c.reason) << c.text << " with " << c.separator;
    EXPECT_EQ(DensityEntryRefusalText(2, 3, "-0,5", "отрицательная плотность"),
              "Лунка C2: «-0,5» не принято — отрицательная плотность");
}

// Either decimal mark types the locale's separator; other keys type themselves.
TEST(DensityKeyTyped, DecimalMarksBecomeTheSeparator)
{
    for (const char separator : {',', '.'}) {
        EXPECT_EQ(DensityKeyTyped(U'.', separator), static_cast<char32_t>(separator));
        EXPECT_EQ(DensityKeyTyped(U',', separator), static_cast<char32_t>(separator));
        EXPECT_EQ(DensityKeyTyped(U'7', separator), U'7');
        EXPECT_EQ(DensityKeyTyped(8, separator), char32_t{8});
    }
}

TEST(DensityChecks, OutOfRangeAndNotNumber)
{
    TextGrid densities = MakeEmptyDataGrid();
    TextGrid map = MakeEmptyDataGrid();
    quvo::ForEachWell([&](int column, int row) { map.setCell(column, row, " - "); });
    const struct {
        int column, row;
        const char* text;
        const char* code;
    } cells[] = {{1, 1, "4,5", "1.1"}, {2, 1, "4,501", "1.1"}, {3, 1, "0", "1.1"}, {4, 1, "12", " - "},
                 {5, 1, "1,2,3", " - "}, {6, 1, "x", "1.2"}, {7, 1, "0,5", "1.3"}, {8, 1, "y", "1.4"}};
    for (const auto& cell : cells) {
        densities.setCell(cell.column, cell.row, cell.text);
        map.setCell(cell.column, cell.row, cell.code);
    }
    // Bounds included; empty and non-numeric cells are no concern here, used or not.
    EXPECT_EQ(DensitiesOutOfRange(densities, ','), (std::vector<std::pair<int, int>>{{2, 1}, {4, 1}}));
    // Only used wells count; the quoted text wins over the first one.
    EXPECT_EQ(DensityNotNumber(map, densities, ',', "'y' is not a valid floating point value"),
              std::optional(std::pair{8, 1}));
    EXPECT_EQ(DensityNotNumber(map, densities, ',', "other"), std::optional(std::pair{6, 1}));
    densities.setCell(6, 1, "1");
    densities.setCell(8, 1, "1");
    EXPECT_EQ(DensityNotNumber(map, densities, ',', "other"), std::nullopt);
}

struct RoundingCase {
    std::string_view name;
    std::vector<CellIs> before;
    std::vector<CellIs> after;
    std::optional<std::string> error{};
    char separator = ',';
};

void PrintTo(const RoundingCase& c, std::ostream* out) { *out << c.name; }

class EnterRounding : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(EnterRounding, RewritesEveryFilledCell)
{
    const RoundingCase& c = GetParam();
    TextGrid densities = MakeEmptyDataGrid();
    for (const CellIs& cell : c.before)
        Bench::at(densities, cell.well) = std::string(cell.text);

    EXPECT_EQ(RoundDensities(densities, c.separator), c.error);

    for (const CellIs& cell : c.after)
        EXPECT_EQ(Bench::at(densities, cell.well), cell.text) << cell.well;
    EXPECT_EQ(densities.cell(0, 0), "");
    EXPECT_EQ(densities.cell(12, 0), "12");
    EXPECT_EQ(densities.cell(0, 8), "H");
}

INSTANTIATE_TEST_SUITE_P(Grids, EnterRounding,
    ::testing::Values(
        RoundingCase{"RoundsToThreeDecimals",
            {{"A1", "0,12345"}, {"B1", "1,000"}, {"C1", "2,0004"}, {"D1", "0,9996"}, {"H12", "3"}},
            {{"A1", "0,123"}, {"B1", "1"}, {"C1", "2"}, {"D1", "1"}, {"H12", "3"}, {"E1", ""}}},
        RoundingCase{"FullStopSeparator", {{"A1", "0.12345"}}, {{"A1", "0.123"}}, std::nullopt, '.'},
        RoundingCase{"EmptyGridStaysEmpty", {}, {{"A1", ""}, {"H12", ""}}},
        // plate order: column 1 before column 2, so H1 is rounded and B2 is not
        RoundingCase{"StopsAtTheFirstTextThatIsNoNumber",
            {{"A1", "0,12345"}, {"H1", "0,5556"}, {"A2", "1,2,3"}, {"B2", "0,4444"}},
            {{"A1", "0,123"}, {"H1", "0,556"}, {"A2", "1,2,3"}, {"B2", "0,4444"}},
            "'1,2,3' is not a valid floating point value"},
        RoundingCase{"OtherSeparatorIsNoNumber", {{"A1", "0.5"}}, {{"A1", "0.5"}},
            "'0.5' is not a valid floating point value"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quvo::testing_calc
