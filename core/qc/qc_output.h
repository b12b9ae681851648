#pragma once

#include "core/qc/figure_points.h"
#include "core/qc/levey_jennings.h"

#include <optional>
#include <string>
#include <string_view>

namespace quvo {

// {"kit":K,"figure":NAME,"baseline":{"n","mean","sd"}|null,"points":[{"run","at","value",
// "z"|null,"rules"}]}, one line; numbers in the shortest form that reads back exactly.
std::string QcChartJson(int kit, std::string_view figure, const QcChart& chart);

// The same points as a table for a spreadsheet: UTF-8 with a byte-order mark, ";" between
// fields, CR LF; columns run, at, value, z, rules (blank-separated); numbers in the shortest
// exact form with the given decimal separator, z blank without a baseline.
std::string QcChartCsv(const QcChart& chart, char decimalSeparator);

// [{"figure":"s0","text":...|null}, ...] for the ten figures, one line.
std::string FigureListJson(const LabelTexts& texts);

// The name part of a label text, before " = " ("S+" of "S+  = 0,303"); none when the text
// names nothing ("-", empty, no text).
std::optional<std::string> LabelNameOfText(const std::optional<std::string>& labelText);

// The chart's heading: "Набор 04, s0: C+, сыворотка, серия 12-3" from the kit, the figure,
// the name part of its label text (before " = ") and the filters.
std::string QcChartTitle(int kit, std::string_view figure, const std::optional<std::string>& labelText,
                         const std::optional<std::string>& material = std::nullopt,
                         const std::optional<std::string>& lot = std::nullopt);

// A number in the shortest form that reads back exactly ("0.1", "1e-07").
std::string ShortestNumber(double value, char decimalSeparator = '.');

} // namespace quvo
