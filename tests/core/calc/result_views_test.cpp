// The result views side by side: the grid's colour and text, the report's lists and the
// class read from the text, for the corner cases where they part.
#include "core/calc/result_views.h"
#include "core/calc/well_result.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quvo {
namespace {

struct ViewCase {
    std::string_view name;
    std::string_view text;
    std::string_view code;
    CellColor color;
    std::string_view shown;
    ReportListing lists; // positive, negative, doubtful
    WellClass textClass;
};

void PrintTo(const ViewCase& c, std::ostream* out) { *out << c.name; }

class ResultViews : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ResultViews, ReadTheTextEachInItsOwnWay)
{
    const ViewCase& c = GetParam();
    EXPECT_EQ(ResultGridColor(c.text, c.code), c.color);
    EXPECT_EQ(ResultGridText(c.text), c.shown);
    const ReportListing lists = ReportListsOf(c.text, c.code);
    EXPECT_EQ(lists.positive, c.lists.positive);
    EXPECT_EQ(lists.negative, c.lists.negative);
    EXPECT_EQ(lists.doubtful, c.lists.doubtful);
    EXPECT_EQ(ClassOfResultText(c.text, c.code), c.textClass) << WellClassName(ClassOfResultText(c.text, c.code));
}

using enum CellColor;
constexpr ReportListing kNone{false, false, false};
constexpr ReportListing kPositive{true, false, false};
constexpr ReportListing kNegative{false, true, false};
constexpr ReportListing kDoubtful{false, false, true};

INSTANTIATE_TEST_SUITE_P(Cases, ResultViews, ::testing::Values(
    // Where all views agree.
    ViewCase{"Positive", "0,9", "1.1", Green, "0,9", kPositive, WellClass::Positive},
    ViewCase{"Negative", "0,4 ", "1.1", Red, "0,4 ", kNegative, WellClass::Negative},
    ViewCase{"Doubtful", "(0,6)", "1.1", Maroon, "(0,6)", kDoubtful, WellClass::Doubtful},
    ViewCase{"Control", "0,9", "C+", Black, "0,9", kNone, WellClass::Control},
    // 1: one character is green on the grid and in no list.
    ViewCase{"OneCharacter", "5", "1.1", Green, "5", kNone, WellClass::Positive},
    // 2: "0" shows empty and green, in no list.
    ViewCase{"Zero", "0", "1.1", Green, "", kNone, WellClass::NoData},
    ViewCase{"Nothing", "", "1.1", Green, "", kNone, WellClass::NoData},
    // 3: a result in an empty well keeps its text in black; the positive list takes it, but
    // no sample number can be read from " - ", so the report leaves it out.
    ViewCase{"EmptyWellPositive", "0,9", " - ", Black, "0,9", kPositive, WellClass::Empty},
    ViewCase{"EmptyWellNegative", "0,9 ", " - ", Black, "0,9 ", kNone, WellClass::Empty},
    ViewCase{"EmptyWellDoubtful", "(0,336)", " - ", Black, "(0,336)", kDoubtful, WellClass::Empty},
    // Only the exact empty-well code: a code with blanks around a sample is a sample.
    ViewCase{"CodeWithBlanks", "0,9 ", " 1.1 ", Red, "0,9 ", kNegative, WellClass::Negative},
    // 4: the negative list wants a "." and ignores control letters; the positive list is
    // the other way round.
    ViewCase{"NegativeWithoutDot", "0,4 ", "1,1", Red, "0,4 ", kNone, WellClass::Negative},
    ViewCase{"NegativeInAControlWithDot", "0,4 ", "C.1", Black, "0,4 ", kNegative, WellClass::Control},
    ViewCase{"PositiveWithoutDot", "0,9", "1,1", Green, "0,9", kPositive, WellClass::Positive},
    // 5: "(" and a blank: maroon, in the negative and the doubtful list.
    ViewCase{"ParenthesisAndBlank", "(5 ", "1.1", Maroon, "(5 ", (ReportListing{false, true, true}),
        WellClass::Doubtful},
    // 6: a control with "(" is black and still taken by the doubtful list.
    ViewCase{"DoubtfulControl", "(0,4)", "C-", Black, "(0,4)", kDoubtful, WellClass::Control},
    // Both spell the control letters the same: O and R count, lower case does not.
    ViewCase{"ControlO", "0,9", "O", Black, "0,9", kNone, WellClass::Control},
    ViewCase{"ControlR", "0,9", "R+!", Black, "0,9", kNone, WellClass::Control},
    ViewCase{"LowerCaseC", "0,9", "c.1", Green, "0,9", kPositive, WellClass::Positive},
    ViewCase{"ZeroWithABlank", "0 ", "1.1", Red, "0 ", kNegative, WellClass::Negative}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quvo
