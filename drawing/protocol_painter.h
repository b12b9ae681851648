#pragma once

#include "core/export/protocol_data.h"

#include <QByteArray>
#include <QRectF>

class QPainter;
class QPagedPaintDevice;

namespace quvo {

// A family every build machine has (fonts-dejavu-core); the PDF embeds what it uses.
inline constexpr const char* kProtocolFontFamily = "DejaVu Sans";

// Paints the protocol with a painter active on a paged device (the PDF writer or a
// printer): A4 portrait, one page, or two when the list of wells needs it.
void PaintProtocol(QPainter& painter, QPagedPaintDevice& device, const ProtocolData& data);

// The protocol as a PDF file's bytes. Needs a QGuiApplication (the offscreen platform will do).
QByteArray ProtocolPdf(const ProtocolData& data);

// Where the plate picture sits on the first page, in millimetres from the page's top-left
// corner: lower when the page names its lab or the calculation's time.
QRectF ProtocolPlateAreaMm(const ProtocolData& data);

} // namespace quvo
