#pragma once

#include "core/calc/calc_run.h"
#include "core/calc/calc_window_state.h"
#include "core/kits/kit.h" // KitNumber, which the calculation's callers read the kit with
#include "core/plate/plate_layout.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quvo {

// `DensitiesComplete`: every well whose plate-map code is not " - " has a density.
bool DensitiesComplete(const TextGrid& plateMap, const TextGrid& densities);

// `Button1Click` of `TRas`: the dispatch and the kit routine. Writes the labels, the result
// cells and the kit 05 values of `calculation` as the routine does, also when it ends in an error,
// and leaves the run's messages and error in `calculation` for the report.
// The kit is the second character of the kit text; one that is no digit ends the run with
// the conversion error, a digit that names no kit runs nothing.
CalcRun Calculate(std::string_view kitText, const PlateLayout& layout, CalcWindowState& calculation,
                  char decimalSeparator);

// The Enter rounding of the density grid: every filled data cell rounded to three
// decimals. Returns the conversion error that stopped it; cells before it stay rounded.
std::optional<std::string> RoundDensities(TextGrid& densities, char decimalSeparator);

// The density grid's key filter: whether a typed character reaches the cell. Both "." and
// "," are accepted whatever the separator: DensityKeyTyped turns them into it. A minus is
// let through so that a negative value is refused whole with its reason, never quietly
// typed as a positive one.
bool DensityKeyAccepted(char32_t key, bool manualInput, char decimalSeparator);

// The character an accepted key puts into the cell: either decimal mark types the locale's
// separator (a "." typed on a ","-locale used to vanish and give a tenfold value).
char32_t DensityKeyTyped(char32_t key, char decimalSeparator);

// Why a text typed into a density cell is not taken: no number ("1,2,3") or a negative one.
// Nothing for a number from 0 up or an empty cell. Texts read from a file are not checked.
std::optional<std::string> DensityEntryRefusal(std::string_view text, char decimalSeparator);

// The status-bar line for a refused entry, naming the well: "Лунка A1: «-0,5» — ...".
std::string DensityEntryRefusalText(int column, int row, std::string_view text, std::string_view reason);

// A density outside what a reader measures; still allowed, but worth a second look.
inline constexpr double kDensityMax = 4.5;

// The filled wells whose density is a number outside 0 to kDensityMax, as (column, row).
std::vector<std::pair<int, int>> DensitiesOutOfRange(const TextGrid& densities, char decimalSeparator);

// After "Расчет" stopped with `error`: the well of the plate map whose density is no number,
// preferring the one the error quotes; nullopt if every used density is a number.
std::optional<std::pair<int, int>> DensityNotNumber(const TextGrid& plateMap, const TextGrid& densities,
                                                    char decimalSeparator, std::string_view error);

} // namespace quvo
