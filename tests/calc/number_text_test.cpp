// The result grid takes a density's text as it is only where formatting the number would
// give that same text back.
#include "calc/kit_routines_shared.h"
#include "common/conversion.h"

#include <gtest/gtest.h>

namespace quvo::calc {
namespace {

struct TextCase {
    std::string_view text;
    char separator;
    bool numberText;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class NumberText : public ::testing::TestWithParam<TextCase> {};

TEST_P(NumberText, IsRecognisedOnlyWhenFormattingGivesItBack)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(IsNumberText(c.text, c.separator), c.numberText);
    if (c.numberText) {
        EXPECT_EQ(FloatToStr(StrToFloat(c.text, c.separator), c.separator), c.text);
    }
}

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

} // namespace
} // namespace quvo::calc
