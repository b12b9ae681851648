#pragma once

#include "core/calc/calc_window_state.h"
#include "core/calc/calculation.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace quvo {

// The outcome of "Расчет" as `quvo-cli calc` prints it: kit digit, completeness,
// messages, error, the ten labels, the 96 result cells in plate order, the reader-log lines.
nlohmann::ordered_json CalcJson(std::string_view kitText, const CalcRun& run, const CalcWindowState& calculation);

// CalcJson as one line of text.
std::string CalcJsonText(std::string_view kitText, const CalcRun& run, const CalcWindowState& calculation);

} // namespace quvo
