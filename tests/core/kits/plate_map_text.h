#pragma once

#include "core/plate/plate.h"
#include "core/plate/text_grid.h"
#include "core/kits/fill.h"
#include "core/plate/plate_layout.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quvo::test {

// Every cell that differs from a freshly reset map, in grid order: wells as "A1=S+",
// header cells as "(column,row)=text". An untouched map renders as "".
inline std::string RenderMap(const TextGrid& map)
{
    TextGrid reset = MakePlateGrid();
    FillEmpty(reset);
    std::string text;
    for (int column = 0; column < map.columnCount(); ++column) {
        for (int row = 0; row < map.rowCount(); ++row) {
            if (map.cell(column, row) == reset.cell(column, row))
                continue;
            if (!text.empty())
                text += ' ';
            text += IsWell(column, row) ? WellName(column, row)
                                        : "(" + std::to_string(column) + "," + std::to_string(row) + ")";
            text += "=" + map.cell(column, row);
        }
    }
    return text;
}

struct Well {
    int column;
    int row;
};

inline Well ParseWell(std::string_view name)
{
    const auto row = kRowLetters.find(name.front());
    if (row == std::string_view::npos || name.size() < 2)
        throw std::invalid_argument("bad well " + std::string(name));
    return {std::stoi(std::string(name.substr(1))), static_cast<int>(row) + 1};
}

// The reset map with the listed wells set: "A1=S+ B1=S+!", in any order.
inline TextGrid MapWith(std::string_view wells)
{
    TextGrid map = MakePlateGrid();
    FillEmpty(map);
    std::istringstream in{std::string(wells)};
    for (std::string item; in >> item;) {
        const auto equals = item.find('=');
        const Well well = ParseWell(std::string_view(item).substr(0, equals));
        map.setCell(well.column, well.row, item.substr(equals + 1));
    }
    return map;
}

// The codes laid one well each along the rows from the first well (A1, A2, ... A12, B1, ...);
// those past H12 are left out.
inline std::string RowByRowFrom(std::string_view firstWell, const std::vector<std::string>& codes)
{
    Well well = ParseWell(firstWell);
    std::string text;
    for (const std::string& code : codes) {
        if (well.row > kPlateRows)
            break;
        text += WellName(well.column, well.row) + "=" + code + " ";
        if (++well.column > kPlateColumns) {
            well.column = 1;
            ++well.row;
        }
    }
    return text;
}

// The same down the columns (A1, B1, ... H1, A2, ...); those past H12 are left out.
inline std::string ColumnByColumnFrom(std::string_view firstWell, const std::vector<std::string>& codes)
{
    Well well = ParseWell(firstWell);
    std::string text;
    for (const std::string& code : codes) {
        if (well.column > kPlateColumns)
            break;
        text += WellName(well.column, well.row) + "=" + code + " ";
        if (++well.row > kPlateRows) {
            well.row = 1;
            ++well.column;
        }
    }
    return text;
}

// Labels row.first ... row.last, each repeated `replicates` times.
inline std::vector<std::string> Labels(int row, int first, int last, int replicates = 1)
{
    std::vector<std::string> labels;
    for (int s = first; s <= last; ++s)
        for (int r = 0; r < replicates; ++r)
            labels.push_back(std::to_string(row) + "." + std::to_string(s));
    return labels;
}

inline std::vector<std::string> Concat(std::vector<std::string> head, const std::vector<std::string>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// A sample list with one row per count, named as the program names new rows.
inline SampleList SamplesWithCounts(const std::vector<std::string>& counts)
{
    SampleList list;
    list.rows.clear();
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        list.rows.push_back({n, "Проба №" + n, counts[i]});
    }
    return list;
}

} // namespace quvo::test
