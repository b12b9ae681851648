/*
 * Writes the empty-well code into every grid cell, then rewrites row 0 and column 0 as headers, so
 * only the corner keeps the code.
 */
#include "core/plate/empty_plate_map.h"

#include "core/plate/plate.h"

#include <string>

namespace quvo {

void FillEmpty(TextGrid& plateMap)
{
    for (int column = 0; column < plateMap.columnCount(); ++column)
        for (int row = 0; row < plateMap.rowCount(); ++row)
            plateMap.setCell(column, row, std::string(kEmptyWell));
    WriteGridHeaders(plateMap);
}

} // namespace quvo
