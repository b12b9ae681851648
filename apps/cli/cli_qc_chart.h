#pragma once

#include "core/qc/levey_jennings.h"

#include <string>
#include <string_view>

namespace quvo::cli {

// The Levey-Jennings chart as an SVG document ("svg") or a PNG image ("png"). Starts Qt Gui
// for the drawing only, on the offscreen platform when no display is set.
// Linked into quvo-cli-draw alone (see Drawing in apps/cli/cli.h).
std::string QcChartFileBytes(const QcChart& chart, const std::string& title, char decimalSeparator,
                             std::string_view format);

} // namespace quvo::cli
