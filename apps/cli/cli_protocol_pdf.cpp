/*
 * Draws the protocol as PDF bytes, keeping Qt Gui running only while the drawing is made.
 */
#include "apps/cli/cli_protocol_pdf.h"

#include "apps/cli/drawing_scope.h"
#include "drawing/protocol_painter.h"

namespace quvo::cli {

std::string ProtocolPdfBytes(const ProtocolData& data)
{
    // The scope object lives until the function returns, covering both the drawing and the copy of
    // its bytes.
    const DrawingScope drawing;
    const QByteArray pdf = ProtocolPdf(data);
    // The QByteArray's signed size is cast for the std::string copy; embedded zero bytes are kept.
    return std::string(pdf.constData(), static_cast<std::size_t>(pdf.size()));
}

} // namespace quvo::cli
