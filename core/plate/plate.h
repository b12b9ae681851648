#pragma once

#include "core/plate/text_grid.h"

#include <string>
#include <string_view>

namespace quvo {

// The plate: 12 columns by 8 rows of wells. Its grids carry a header row 0 with the
// column numbers and a header column 0 with the row letters, so well (column j, row i)
// is grid cell (j, i) with j in 1..12 and i in 1..8 (1 = A).
inline constexpr int kPlateColumns = 12;
inline constexpr int kPlateRows = 8;
inline constexpr int kGridColumns = kPlateColumns + 1;
inline constexpr int kGridRows = kPlateRows + 1;
inline constexpr std::string_view kRowLetters = "ABCDEFGH";

// The empty-well code of the plate map, also its corner cell.
inline constexpr std::string_view kEmptyWell = " - ";

inline TextGrid MakePlateGrid() { return TextGrid(kGridColumns, kGridRows); }

inline bool IsWell(int column, int row)
{
    return column >= 1 && column <= kPlateColumns && row >= 1 && row <= kPlateRows;
}

inline char RowLetter(int row) { return kRowLetters[static_cast<std::size_t>(row - 1)]; }

// "A1" ... "H12".
inline std::string WellName(int column, int row)
{
    std::string name(1, RowLetter(row));
    name += std::to_string(column);
    return name;
}

// Writes the headers: "1".."12" in row 0, "A".."H" in column 0. The corner is left alone.
inline void WriteGridHeaders(TextGrid& grid)
{
    for (int column = 1; column <= kPlateColumns; ++column)
        grid.setCell(column, 0, std::to_string(column));
    for (int row = 1; row <= kPlateRows; ++row)
        grid.setCell(0, row, std::string(1, RowLetter(row)));
}

// Visits every well in plate order: column 1 to 12, and within a column row A to H.
template <typename Visit>
void ForEachWell(Visit&& visit)
{
    for (int column = 1; column <= kPlateColumns; ++column)
        for (int row = 1; row <= kPlateRows; ++row)
            visit(column, row);
}

} // namespace quvo
