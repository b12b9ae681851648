#include "apps/cli/cli_protocol_pdf.h"

#include "drawing/protocol_painter.h"

#include <QGuiApplication>

#include <cstdlib>
#include <optional>

namespace quvo::cli {

std::string ProtocolPdfBytes(const ProtocolData& data)
{
    // A server or a LIMS job has no display; the offscreen platform draws the same PDF.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

    static int argc = 1;
    static char name[] = "quvo-cli";
    static char* argv[] = {name, nullptr};
    std::optional<QGuiApplication> application;
    if (!QCoreApplication::instance())
        application.emplace(argc, argv);

    const QByteArray pdf = ProtocolPdf(data);
    return std::string(pdf.constData(), static_cast<std::size_t>(pdf.size()));
}

} // namespace quvo::cli
