#pragma once

#include "core/plate/plate.h"
#include "core/plate/text_grid.h"
#include "core/text/label_color.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quvo {

// One of the ten result labels of the calculation window.
struct ResultLabel {
    std::string text = "-";
    LabelColor color = LabelColor::Black;
    bool visible = true;

    friend bool operator==(const ResultLabel&, const ResultLabel&) = default;
};

enum LabelId { s0, s1, s2, s3, s4, s5, ot1, ot2, dC0, dC1, kLabelCount };

inline constexpr std::array<std::string_view, kLabelCount> kLabelNames{
    "s0", "s1", "s2", "s3", "s4", "s5", "ot1", "ot2", "dC0", "dC1"};

using ResultLabels = std::array<ResultLabel, kLabelCount>;

// Kit 05's values, one per well, kept from one kit 05 calculation to the next.
// Index [column - 1][row - 1].
using PlateValues = std::array<std::array<double, kPlateRows>, kPlateColumns>;

// A density or result grid at window creation: headers, every other cell empty.
inline TextGrid MakeEmptyDataGrid()
{
    TextGrid grid = MakePlateGrid();
    WriteGridHeaders(grid);
    return grid;
}

// Everything the calculation window `Ras` holds, as plain data.
struct CalcWindowState {
    TextGrid densities = MakeEmptyDataGrid(); // PlData
    TextGrid results = MakeEmptyDataGrid();   // RasTab
    ResultLabels labels{};                    // s0 ... dC1
    PlateValues plateValues{};
    // The messages the last "Расчет" showed with these results (failed validity checks,
    // missing densities). They belong to the results and are cleared with them; the report
    // of an invalid run names them.
    std::vector<std::string> messages;
    // The error that stopped the last "Расчет" (a density that is no number, a division by
    // zero), shown after its messages. Like them it belongs to the results, is cleared with
    // them and is never saved: the report of a run stopped half-way must not read as valid.
    std::optional<std::string> error;

    friend bool operator==(const CalcWindowState&, const CalcWindowState&) = default;
};

// "Новый", and the first step of an open: every label back to "-". Colours and
// visibility stay.
inline void ResetLabelTexts(ResultLabels& labels)
{
    for (auto& label : labels)
        label.text = "-";
}

} // namespace quvo
