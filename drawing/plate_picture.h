#pragma once

#include "core/calc/well_result.h"
#include "core/export/protocol_data.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace quvo {

// The fill of a well of the given class: positive green, negative red, doubtful maroon,
// controls and wells without data neutral; an empty well is not filled (transparent).
QColor WellFillColor(WellClass wellClass);

// The circle of well (column 1..12, row 1..8) in a plate picture drawn into `area`.
QRectF PlateWellRect(const QRectF& area, int column, int row);

// The plate as a picture: column numbers, row letters, and every well filled in its
// class colour with its code written in it. Fits any painter (PDF writer, printer,
// widget) and any rectangle in the painter's coordinates.
void DrawPlatePicture(QPainter& painter, const QRectF& area, const ProtocolData& data);

} // namespace quvo
