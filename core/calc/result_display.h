#pragma once

#include "core/calc/result_views.h"

#include <string>
#include <string_view>

namespace quvo {

struct CellStyle {
    CellColor color = CellColor::Black;
    std::string text;  // what the cell shows
    int indent = 1;    // pixels from the cell's left edge
};

// The result grid's draw rules (`RasTabDrawCell`) for the cell (column, row) holding
// `text`, where `wellCode` is the plate-map code of that well. The colour and text of a well
// are ResultGridColor and ResultGridText; a selected well is white.
CellStyle ResultCellStyle(int column, int row, std::string_view text, std::string_view wellCode, bool selected);

} // namespace quvo
