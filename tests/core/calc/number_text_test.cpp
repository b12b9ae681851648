// The result grid takes a density's text as it is only where formatting the number would
// give that same text back.
#include "core/calc/kit_routines_shared.h"
#include "core/text/conversion.h"

#include <gtest/gtest.h>

namespace quvo::calc {
namespace {

// One case: a text, the decimal separator it is read with, and whether IsNumberText must accept it
// as number text.
struct TextCase {
    std::string_view text;
    char separator;
    bool numberText;
};

// gtest prints a failing case with this; it shows only the quoted text, so two cases that differ
// only in separator look alike in the output.
void PrintTo(const TextCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class NumberText : public ::testing::TestWithParam<TextCase> {};

TEST_P(NumberText, IsRecognisedOnlyWhenFormattingGivesItBack)
{
    // Both checks hold the same rule from two sides: a text is accepted, and for an accepted text,
    // parsing and formatting again must give back exactly those characters.
    const TextCase& c = GetParam();
    EXPECT_EQ(IsNumberText(c.text, c.separator), c.numberText);
    if (c.numberText) {
        // Only accepted texts are round-tripped; a rejected one such as "0,50" would come back as
        // different text, which is why it is rejected.
        EXPECT_EQ(FloatToStr(StrToFloat(c.text, c.separator), c.separator), c.text);
    }
}

// Accepted texts stop at 15 significant digits ("123456789012345" passes, "1234567890123456" does
// not), and "0,00001" passes while "0,000001" does not. Trailing or leading zeros, a separator
// with no digit on one side, signs, blanks, an exponent, a second separator, the other separator
// and the empty text are all rejected.
INSTANTIATE_TEST_SUITE_P(Texts, NumberText,
    ::testing::Values(TextCase{"0,5", ',', true}, TextCase{"0.5", '.', true}, TextCase{"1", ',', true},
        TextCase{"100", ',', true}, TextCase{"2,15", ',', true}, TextCase{"0,440000008", ',', true},
        TextCase{"0,00001", ',', true}, TextCase{"0,000012345678901234", ',', true},
        TextCase{"123456789012345", ',', true}, TextCase{"12345678901234,5", ',', true},
        TextCase{"0,123456789012345", ',', true}, TextCase{"9,99999999999999", ',', true},
        TextCase{"0,50", ',', false}, TextCase{"1,000", ',', false}, TextCase{"00,5", ',', false},
        TextCase{",5", ',', false}, TextCase{"5,", ',', false}, TextCase{"+1", ',', false},
        TextCase{"-0,5", ',', false}, TextCase{" 1", ',', false}, TextCase{"1 ", ',', false},
        TextCase{"1E5", ',', false}, TextCase{"0,000001", ',', false}, TextCase{"1234567890123456", ',', false},
        TextCase{"0,1234567890123456", ',', false}, TextCase{"1,2,3", ',', false}, TextCase{"0.5", ',', false},
        TextCase{"0,5", '.', false}, TextCase{"", ',', false}));

// No expected outcome is stored: the test compares two runs of WriteResultGrid with each other, so
// any text can serve.
struct TypedCase {
    std::string_view text;
    char separator;
};

// Prints only the quoted text, as the other PrintTo does.
void PrintTo(const TypedCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class ResultCellOfATypedDensity : public ::testing::TestWithParam<TypedCase> {};

// Step D6 over the density texts `typed`: the result grid it writes.
TextGrid WrittenResults(const PlateValues& values, const PlateValues& densities, const TextGrid& typed, char separator)
{
    // Layout and run are default-built and stay the same between calls; only the typed density
    // grid and the separator differ.
    const PlateLayout layout;
    CalcWindowState calculation;
    // The typed texts go into the densities grid of the same calculation whose results grid is
    // returned below.
    calculation.densities = typed;
    CalcRun run;
    KitContext kit{layout, calculation, run, separator};
    WriteResultGrid(kit, values, densities);
    return calculation.results;
}

// Whether the typed text is reused or the number formatted again must never show: the
// cell of a positive or negative well is the same with and without the typed text.
TEST_P(ResultCellOfATypedDensity, IsTheFormattedNumber)
{
    const TypedCase& c = GetParam();
    // The number is parsed from the typed text, so both runs below get the same value whichever
    // way the text is spelled.
    const double density = StrToFloat(c.text, c.separator);
    // Each text is tried as a positive and as a negative well: the densities stay positive and
    // only the values carry the sign.
    for (const double sign : {1.0, -1.0}) {
        SCOPED_TRACE(sign);
        PlateValues densities{};
        PlateValues values{};
        // Index [4][2] is the well at grid cell (5, 3): the arrays count from 0, the grid's
        // columns and rows from 1.
        densities[4][2] = density;
        values[4][2] = sign * density;
        TextGrid typed = MakeEmptyDataGrid();
        // Only the checked well gets a typed text; every other cell stays empty.
        typed.setCell(5, 3, std::string(c.text));
        const TextGrid reused = WrittenResults(values, densities, typed, c.separator);
        const TextGrid formatted = WrittenResults(values, densities, MakeEmptyDataGrid(), c.separator);
        // Equal cells show that reusing the typed text and formatting the number again cannot be
        // told apart.
        EXPECT_EQ(reused.cell(5, 3), formatted.cell(5, 3));
        // Above 10 only the equality is checked. For example "999999999999999" never reaches the
        // comparison with FloatToStr.
        if (density <= 10) {
            const std::string number = FloatToStr(density, c.separator);
            // A negative well is the formatted number followed by one blank, so a density of 0,5
            // with value -0,5 shows "0,5 ".
            EXPECT_EQ(formatted.cell(5, 3), sign < 0 ? number + " " : number);
        }
    }
}

// Several texts here are ones IsNumberText rejects ("1,000", "01,5", "1E-6", " 0,5", "+0,5"), so
// the formatted path is taken for them, yet the result must still match the run without a typed
// text.
INSTANTIATE_TEST_SUITE_P(Texts, ResultCellOfATypedDensity,
    ::testing::Values(TypedCase{"0,5", ','}, TypedCase{"0.5", '.'}, TypedCase{"1,000", ','},
        TypedCase{"01,5", ','}, TypedCase{"0,510", ','}, TypedCase{"1E-6", ','}, TypedCase{"0,0000012", ','},
        TypedCase{"0,00001", ','}, TypedCase{"0,0000999999999999999", ','}, TypedCase{"999999999999999", ','},
        TypedCase{"9999999999999999", ','}, TypedCase{"99999999999999,9", ','},
        TypedCase{"9,99999999999999", ','}, TypedCase{"9,999999999999999", ','},
        TypedCase{"0,123456789012345", ','}, TypedCase{"0,1234567890123456", ','},
        TypedCase{"0,440000008", ','}, TypedCase{" 0,5", ','}, TypedCase{"+0,5", ','}, TypedCase{"2,15", ','}));

} // namespace
} // namespace quvo::calc
