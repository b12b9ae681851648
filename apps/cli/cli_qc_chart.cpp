/*
 * Draws a QC chart with its caption into SVG bytes when format is "svg" and into PNG for any other
 * value, inside a DrawingScope, then copies the bytes into a std::string.
 */
#include "apps/cli/cli_qc_chart.h"

#include "apps/cli/drawing_scope.h"
#include "drawing/levey_jennings_chart.h"

namespace quvo::cli {

std::string QcChartFileBytes(const QcChart& chart, const std::string& title, char decimalSeparator,
                             std::string_view format)
{
    const DrawingScope drawing;
    const QcChartCaption caption{QString::fromStdString(title), decimalSeparator};
    const QByteArray bytes = format == "svg" ? QcChartSvg(chart, caption) : QcChartPng(chart, caption);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace quvo::cli
