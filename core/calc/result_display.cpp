/*
 * Chooses how one result-grid cell looks: header cells are blue and keep their text; data cells
 * derive their text and color from the result and turn white when selected.
 */
#include "core/calc/result_display.h"

namespace quvo {

CellStyle ResultCellStyle(int column, int row, std::string_view text, std::string_view wellCode, bool selected)
{
    if (column == 0 || row == 0)
        return {CellColor::Blue, std::string(text), 10};

    CellStyle style;
    style.text = ResultGridText(text);
    style.color = selected ? CellColor::White : ResultGridColor(text, wellCode);
    style.indent = 1;
    return style;
}

} // namespace quvo
