/*
 * Tests the conversions between text and numbers: integers, floating-point values read with a
 * given decimal separator, general-format output, rounding to three decimals and swapping a
 * separator. Accepted inputs are checked by value. Rejected ones must throw ConversionError with a
 * fixed message that quotes the input.
 */
#include "core/text/conversion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quvo {
namespace {

TEST(StrToInt, AcceptsBlanksSignAndDigits)
{
    EXPECT_EQ(StrToInt("12"), 12);
    EXPECT_EQ(StrToInt("  7"), 7);
    EXPECT_EQ(StrToInt("-3"), -3);
    EXPECT_EQ(StrToInt("+03"), 3);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
    // The lowest int is written as an expression because the literal 2147483648 does not fit an
    // int.
    EXPECT_EQ(StrToInt("-2147483648"), -2147483647 - 1);
}

TEST(StrToInt, RefusesAnythingElseWithTheOperatorsMessage)
{
    // A trailing blank, a decimal point, a hex prefix and one past the int maximum are all
    // refused; the last text is too large even for 64 bits.
    for (const char* text : {"", " ", "-", "a", "1a", "1 ", "1.5", "0x10", "$10", "2147483648", "99999999999999999999"}) {
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const ConversionError& error) {
            EXPECT_EQ(error.what(), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

struct FloatCase {
    const char* text;
    char separator;
    double value;
};

// PrintTo lets gtest name a failing parameter by its text instead of dumping its bytes.
void PrintTo(const FloatCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class StrToFloatAccepts : public testing::TestWithParam<FloatCase> {};

TEST_P(StrToFloatAccepts, ReadsTheNumber)
{
    EXPECT_EQ(StrToFloat(GetParam().text, GetParam().separator), GetParam().value);
}

// Unlike integers, blanks on both sides are allowed here, a separator with no digits on one side
// still reads (",5" and "5,"), and the exponent letter may be either case.
INSTANTIATE_TEST_SUITE_P(Texts, StrToFloatAccepts,
    testing::Values(FloatCase{"0,123", ',', 0.123}, FloatCase{"0.123", '.', 0.123}, FloatCase{"1", ',', 1.0},
        FloatCase{" 2,5 ", ',', 2.5}, FloatCase{"-0,5", ',', -0.5}, FloatCase{"+4", ',', 4.0},
        FloatCase{",5", ',', 0.5}, FloatCase{"5,", ',', 5.0}, FloatCase{"1,5E-7", ',', 1.5e-7},
        FloatCase{"1e15", '.', 1e15}, FloatCase{"2E+3", ',', 2000.0}, FloatCase{"0,3", ',', 0.3}));

TEST(StrToFloat, RefusesMalformedTextsWithTheOperatorsMessage)
{
    // With ',' as the separator, "0.5" is refused, so the other separator is not accepted; "1e999"
    // is refused because it is beyond the range of a double.
    for (const char* text : {"", " ", ",", "0.5", "1,2,3", "1e", "1e+", "e5", "--1", "1 2", "abc", "1,5x", "1e999"}) {
        try {
            StrToFloat(text, ',');
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const ConversionError& error) {
            EXPECT_EQ(error.what(), "'" + std::string(text) + "' is not a valid floating point value");
        }
    }
}

TEST(StrToFloat, ReadsDecimalsInExtendedPrecisionThenRoundsOnce)
{
    // 0,3 becomes the double nearest 0.3, which lies below the extended 0.3.
    const double value = StrToFloat("0,3", ',');
    EXPECT_EQ(value, 0.3);
    EXPECT_LT(static_cast<long double>(value), 0.3L);
}

struct FormatCase {
    double value;
    const char* text;
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class FloatToStrWrites : public testing::TestWithParam<FormatCase> {};

TEST_P(FloatToStrWrites, TheGeneralFormat)
{
    EXPECT_EQ(FloatToStr(GetParam().value, ','), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Numbers, FloatToStrWrites,
    testing::Values(FormatCase{0.123, "0,123"}, FormatCase{1.0, "1"}, FormatCase{8.0 / 3.0, "2,66666666666667"},
        FormatCase{0.0, "0"}, FormatCase{-1.25, "-1,25"}, FormatCase{100.0, "100"}, FormatCase{1.5e-7, "1,5E-7"},
        FormatCase{1e15, "1E15"}, FormatCase{123456789012345.0, "123456789012345"}, FormatCase{0.00001, "0,00001"},
        FormatCase{0.000001, "1E-6"}, FormatCase{-2.5e20, "-2,5E20"}, FormatCase{0.1 + 0.2, "0,3"},
        FormatCase{14.000000000000002, "14"}, FormatCase{9.9999999999999999, "10"}));

TEST(FloatToStr, UsesTheGivenSeparator) { EXPECT_EQ(FloatToStr(0.512, '.'), "0.512"); }

// Results go through FloatToStr so trailing zeros drop: 2.0004 rounds to 2.000 and prints as "2",
// and -0.4566 rounds away from zero to -0,457.
TEST(RoundTo3, RoundsToThreeDecimalsHalfToEven)
{
    EXPECT_EQ(FloatToStr(RoundTo3(0.12345), ','), "0,123");
    EXPECT_EQ(FloatToStr(RoundTo3(2.0004), ','), "2");
    EXPECT_EQ(FloatToStr(RoundTo3(1.0), ','), "1");
    EXPECT_EQ(FloatToStr(RoundTo3(0.0125), ','), "0,013"); // the double 0.0125 lies just above the tie
    EXPECT_EQ(FloatToStr(RoundTo3(-0.4566), ','), "-0,457");
}

// Only the first '.' or ',' becomes the given separator, so "1.2.3" gives "1,2.3". Text with no
// separator comes back unchanged, and so does empty text.
TEST(FixDecimalSeparator, ConvertsTheFirstSeparatorOnly)
{
    EXPECT_EQ(FixDecimalSeparator("0,512", '.'), "0.512");
    EXPECT_EQ(FixDecimalSeparator("0.512", ','), "0,512");
    EXPECT_EQ(FixDecimalSeparator("0,512", ','), "0,512");
    EXPECT_EQ(FixDecimalSeparator("1.2.3", ','), "1,2.3");
    EXPECT_EQ(FixDecimalSeparator("", '.'), "");
    EXPECT_EQ(FixDecimalSeparator("A", '.'), "A");
}

} // namespace
} // namespace quvo
