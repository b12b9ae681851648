#pragma once

#include "core/calc/calc_window_state.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quvo {

// The number a result label prints: the one after the last " = " of its text, with either
// decimal separator; none when it holds no number ("d(C-)  = ?", "-").
std::optional<double> FigureValue(std::string_view labelText);

// The result label a figure name ("s0" ... "dC1") stands for.
std::optional<LabelId> FigureLabel(std::string_view name);

// A run's figures: the number each visible result label (s0 ... dC1) prints; none for a
// hidden label or one that prints no number. Quality control charts them; the archive
// keeps them beside the run, taken once when the run is recorded.
using ResultFigures = std::array<std::optional<double>, kLabelCount>;

ResultFigures LabelFigures(const ResultLabels& labels);

// A label as a calculation JSON (`quvo-cli calc`) holds it; no text when the JSON lacks it.
struct JsonLabel {
    std::optional<std::string> text;
    bool visible = true;
};
using JsonLabels = std::array<JsonLabel, kLabelCount>;

// The ten labels of a calculation JSON, read without the 96 results and the log behind
// them. A damaged JSON gives what was read before the damage, never a throw.
JsonLabels CalcJsonLabels(std::string_view calcJson);

// The figures of a stored calculation JSON, by the same rule as LabelFigures.
ResultFigures CalcJsonFigures(std::string_view calcJson);

// The figures as "figures" of `quvo-cli calc`: {"s0": 0.123, ...}, in label order, the
// labels without a number left out.
nlohmann::ordered_json FiguresJson(const ResultFigures& figures);
std::string FiguresJsonText(const ResultFigures& figures);
// Back from FiguresJsonText; none for a text that is no such object.
std::optional<ResultFigures> ParseFiguresJson(std::string_view text);

} // namespace quvo
