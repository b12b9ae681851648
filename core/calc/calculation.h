#pragma once

#include "core/calc/calc_window_state.h"
#include "core/plate/plate_layout.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quvo {

// What one press of "Расчет" produced besides the new labels and result cells.
struct CalcRun {
    bool complete = true;                // false: the densities were incomplete, nothing ran
    std::vector<std::string> messages;   // message boxes, in the order shown
    std::optional<std::string> error;    // the error that ended the routine, if any
    std::vector<std::string> log;        // lines for the reader log (kit 05)
};

// `DensitiesComplete`: every well whose plate-map code is not " - " has a density.
bool DensitiesComplete(const TextGrid& plateMap, const TextGrid& densities);

// `Button1Click` of `TRas`: the dispatch and the kit routine. Writes the labels, the result
// cells and the kit 05 values of `ras` as the routine does, also when it ends in an error.
CalcRun Calculate(std::string_view kitText, const PlateLayout& layout, CalcWindowState& ras,
                  char decimalSeparator);

// The kit number the dispatch reads from the kit text (its second character, a digit),
// or nothing when that character is missing or not a digit.
std::optional<int> KitNumber(std::string_view kitText);

// The Enter rounding of the density grid: every filled data cell rounded to three
// decimals. Returns the conversion error that stopped it; cells before it stay rounded.
std::optional<std::string> RoundDensities(TextGrid& densities, char decimalSeparator);

// The density grid's key filter: whether a typed character reaches the cell.
bool DensityKeyAccepted(char32_t key, bool manualInput, char decimalSeparator);

} // namespace quvo
