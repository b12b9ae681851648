/*
 * Stores a fixed-size rectangle of strings in one vector, column after column, and hands out cells
 * by (column, row) counted from 0; no member changes the size after construction.
 */
#pragma once

#include <cassert>
#include <string>
#include <vector>

namespace quvo {

// A grid of texts addressed (column, row) from 0, like the program's string grids.
class TextGrid final {
public:
    TextGrid(int columns, int rows)
        : m_columns(columns), m_rows(rows), m_cells(static_cast<std::size_t>(columns * rows)) {}

    int columnCount() const { return m_columns; }
    int rowCount() const { return m_rows; }

    bool contains(int column, int row) const
    {
        return column >= 0 && column < m_columns && row >= 0 && row < m_rows;
    }

    const std::string& cell(int column, int row) const { return m_cells[index(column, row)]; }
    std::string& cell(int column, int row) { return m_cells[index(column, row)]; }
    void setCell(int column, int row, std::string text) { m_cells[index(column, row)] = std::move(text); }

    friend bool operator==(const TextGrid&, const TextGrid&) = default;

private:
    std::size_t index(int column, int row) const
    {
        assert(contains(column, row));
        // Column-major layout: in a grid with 8 rows, cell (2, 3) sits at 2 * 8 + 3 = 19, so the
        // rows of one column are neighbours in the vector.
        return static_cast<std::size_t>(column * m_rows + row);
    }

    int m_columns;
    int m_rows;
    std::vector<std::string> m_cells; // column by column
};

} // namespace quvo
