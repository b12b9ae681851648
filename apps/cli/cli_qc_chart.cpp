#include "apps/cli/cli_qc_chart.h"

#include "drawing/levey_jennings_chart.h"

#include <QGuiApplication>

#include <cstdlib>
#include <optional>

namespace quvo::cli {

std::string QcChartFileBytes(const QcChart& chart, const std::string& title, char decimalSeparator,
                             std::string_view format)
{
    // A server or a LIMS job has no display; the offscreen platform draws the same chart.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

    static int argc = 1;
    static char name[] = "quvo-cli";
    static char* argv[] = {name, nullptr};
    std::optional<QGuiApplication> application;
    if (!QCoreApplication::instance())
        application.emplace(argc, argv);

    const QcChartCaption caption{QString::fromStdString(title), decimalSeparator};
    const QByteArray bytes = format == "svg" ? QcChartSvg(chart, caption) : QcChartPng(chart, caption);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace quvo::cli
