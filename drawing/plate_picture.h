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

// The fill a well of the picture gets: its class colour when the run is valid; a run that
// is not valid has no verdict to colour, and its used wells stay white.
QColor PlateWellFill(WellClass wellClass, bool validRun);

// The smallest size a well's code is drawn at, in points: codes of four characters and more
// stay readable on paper.
inline constexpr qreal kMinimumCodePoints = 7;

// The plate as a picture: column numbers, row letters, and every well filled as
// PlateWellFill says with its code and, under it, its ProtocolWellMark. Fits any painter
// (PDF writer, printer, widget) and any rectangle in the painter's coordinates.
void DrawPlatePicture(QPainter& painter, const QRectF& area, const ProtocolData& data);

} // namespace quvo
