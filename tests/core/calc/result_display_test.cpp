// The result grid's draw rules.
#include "core/calc/result_display.h"

#include <gtest/gtest.h>

#include <ostream>

namespace quvo {
namespace {

// One cell to draw: its grid position, the result text, the well's code and selection, then the
// expected colour, shown text and indent.
struct CellCase {
    std::string_view name;
    int column;
    int row;
    std::string_view text;
    std::string_view code;
    bool selected;
    CellColor color;
    std::string_view shown;
    int indent;
};

// Failures and test names use only the case name.
void PrintTo(const CellCase& c, std::ostream* out) { *out << c.name; }

class ResultCell : public ::testing::TestWithParam<CellCase> {};

TEST_P(ResultCell, IsDrawnByItsText)
{
    const CellCase& c = GetParam();
    // The style depends only on these five inputs, so each case pins one rule.
    const CellStyle style = ResultCellStyle(c.column, c.row, c.text, c.code, c.selected);
    EXPECT_EQ(style.color, c.color);
    EXPECT_EQ(style.text, c.shown);
    EXPECT_EQ(style.indent, c.indent);
}

using enum CellColor;

// Row 0 or column 0 is a header: blue, indent 10, even when selected. Other cells indent by 1. A
// text of "0" is drawn empty, while "0 " is shown in red. The code " - " draws black, or white
// when selected. The upper-case S, R, C and O codes are black, but "c+" is not.
INSTANTIATE_TEST_SUITE_P(Cells, ResultCell,
    ::testing::Values(CellCase{"ColumnHeader", 3, 0, "3", " - ", false, Blue, "3", 10},
        CellCase{"RowHeader", 0, 8, "H", " - ", false, Blue, "H", 10},
        CellCase{"SelectedHeaderStaysBlue", 0, 1, "A", " - ", true, Blue, "A", 10},
        CellCase{"Positive", 1, 1, "0,9", "1.1", false, Green, "0,9", 1},
        CellCase{"Negative", 1, 1, "0,4 ", "1.1", false, Red, "0,4 ", 1},
        CellCase{"Doubtful", 1, 1, "(0,6)", "1.1", false, Maroon, "(0,6)", 1},
        CellCase{"NoDensityShowsEmpty", 1, 1, "0", "1.1", false, Green, "", 1},
        CellCase{"ZeroWithABlankIsShown", 1, 1, "0 ", "1.1", false, Red, "0 ", 1},
        CellCase{"EmptyText", 1, 1, "", " - ", false, Black, "", 1},
        CellCase{"EmptyWellNegative", 1, 1, "0,4 ", " - ", false, Black, "0,4 ", 1},
        CellCase{"SelectedEmptyWell", 1, 1, "0,4 ", " - ", true, White, "0,4 ", 1},
        CellCase{"ControlS", 1, 1, "0,4 ", "S+", false, Black, "0,4 ", 1},
        CellCase{"ControlR", 1, 1, "0,4", "R+!", false, Black, "0,4", 1},
        CellCase{"ControlC", 1, 1, "(0,4)", "C-", false, Black, "(0,4)", 1},
        CellCase{"ControlO", 12, 8, "0,4", "O", false, Black, "0,4", 1},
        CellCase{"LowerCaseIsNoControl", 1, 1, "0,4", "c+", false, Green, "0,4", 1},
        CellCase{"SelectedSample", 1, 1, "0,4 ", "1.1", true, White, "0,4 ", 1},
        CellCase{"SelectedControl", 1, 1, "0,4", "C+", true, White, "0,4", 1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quvo
