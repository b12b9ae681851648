#include "core/calc/result_display.h"

namespace quvo {

CellStyle ResultCellStyle(int column, int row, std::string_view text, std::string_view wellCode, bool selected)
{
    if (column == 0 || row == 0)
        return {CellColor::Blue, std::string(text), 10};

    CellStyle style;
    // "0" is what the kits write for a well without a density: show it empty.
    style.text = text == "0" ? std::string() : std::string(text);
    // Later rules win: the class, then control wells in black, then the selection.
    style.color = text.find(' ') != std::string_view::npos ? CellColor::Red : CellColor::Green;
    if (text.find('(') != std::string_view::npos)
        style.color = CellColor::Maroon;
    if (wellCode.find_first_of("SRCO") != std::string_view::npos)
        style.color = CellColor::Black;
    if (selected)
        style.color = CellColor::White;
    style.indent = 1;
    return style;
}

} // namespace quvo
