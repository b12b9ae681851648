#include "drawing/plate_picture.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPaintDevice>
#include <QString>

#include <algorithm>
#include <cmath>

namespace quvo {
namespace {

// A header column of letters and a header row of numbers take one cell each.
constexpr int kCellsAcross = kPlateColumns + 1;
constexpr int kCellsDown = kPlateRows + 1;
constexpr qreal kWellShare = 0.86; // of the cell's smaller side

QSizeF CellSize(const QRectF& area) { return {area.width() / kCellsAcross, area.height() / kCellsDown}; }

QRectF CellRect(const QRectF& area, int column, int row)
{
    const QSizeF cell = CellSize(area);
    return {area.left() + column * cell.width(), area.top() + row * cell.height(), cell.width(), cell.height()};
}

// Pixels of the painter's device in a point.
qreal PixelsPerPoint(const QPainter& painter)
{
    return painter.device() ? painter.device()->logicalDpiY() / 72.0 : 1.0;
}

// The largest pixel size at which every code fits its well, but never under
// kMinimumCodePoints (nor above what the well holds): a long code then takes the room of
// its cell beside the circle rather than shrinking every code of the plate.
QFont CodeFont(QPainter& painter, const QFont& base, const ProtocolData& data, qreal wellDiameter)
{
    QFont font = base;
    const qreal largest = wellDiameter * 0.30;
    const qreal smallest = std::min(largest, kMinimumCodePoints * PixelsPerPoint(painter));
    const qreal room = wellDiameter * 0.88;
    font.setPixelSize(std::max(1, qRound(largest)));
    const QFontMetricsF metrics(font, painter.device());
    qreal widest = 0;
    for (const auto& column : data.plate)
        for (const ProtocolWell& well : column)
            if (well.wellClass != WellClass::Empty)
                widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(well.code)));
    if (widest > room)
        font.setPixelSize(std::max(1, static_cast<int>(std::ceil(std::max(smallest, largest * room / widest)))));
    return font;
}

} // namespace

QColor PlateWellFill(WellClass wellClass, bool validRun)
{
    if (!validRun && wellClass != WellClass::Empty)
        return Qt::white;
    return WellFillColor(wellClass);
}

QColor WellFillColor(WellClass wellClass)
{
    switch (wellClass) {
    case WellClass::Positive: return {0, 128, 0};
    case WellClass::Negative: return {255, 0, 0};
    case WellClass::Doubtful: return {128, 0, 0};
    case WellClass::Control: return {224, 224, 224};
    case WellClass::NoData: return {255, 255, 255};
    case WellClass::Empty: return Qt::transparent;
    }
    return Qt::transparent;
}

QRectF PlateWellRect(const QRectF& area, int column, int row)
{
    const QRectF cell = CellRect(area, column, row);
    const qreal diameter = std::min(cell.width(), cell.height()) * kWellShare;
    return {cell.center().x() - diameter / 2, cell.center().y() - diameter / 2, diameter, diameter};
}

void DrawPlatePicture(QPainter& painter, const QRectF& area, const ProtocolData& data)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    const QSizeF cell = CellSize(area);
    const qreal diameter = std::min(cell.width(), cell.height()) * kWellShare;
    const qreal line = diameter / 40;

    // The plate's outline around the wells.
    const QRectF wells(area.left() + cell.width(), area.top() + cell.height(), cell.width() * kPlateColumns,
                       cell.height() * kPlateRows);
    painter.setPen(QPen(Qt::black, line * 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(wells, cell.width() * 0.2, cell.width() * 0.2);

    QFont header = painter.font();
    header.setPixelSize(std::max(1, static_cast<int>(diameter * 0.36)));
    header.setBold(true);
    painter.setFont(header);
    painter.setPen(Qt::black);
    for (int column = 1; column <= kPlateColumns; ++column)
        painter.drawText(CellRect(area, column, 0), Qt::AlignCenter, QString::number(column));
    for (int row = 1; row <= kPlateRows; ++row)
        painter.drawText(CellRect(area, 0, row), Qt::AlignCenter, QString(QChar(RowLetter(row))));

    header.setBold(false);
    const QFont codeFont = CodeFont(painter, header, data, diameter);
    QFont markFont = codeFont;
    markFont.setBold(true);
    const QFontMetricsF codeMetrics(codeFont, painter.device());
    for (int column = 1; column <= kPlateColumns; ++column) {
        for (int row = 1; row <= kPlateRows; ++row) {
            const ProtocolWell& well = data.plate[static_cast<std::size_t>(column - 1)][static_cast<std::size_t>(row - 1)];
            const QRectF circle = PlateWellRect(area, column, row);
            const QColor fill = PlateWellFill(well.wellClass, data.valid);
            painter.setPen(QPen(well.wellClass == WellClass::Empty ? QColor(160, 160, 160) : QColor(Qt::black), line));
            painter.setBrush(fill.alpha() == 0 ? QBrush(Qt::NoBrush) : QBrush(fill));
            painter.drawEllipse(circle);
            if (well.wellClass == WellClass::Empty)
                continue;
            // Dark fills take white text, light ones black, so every code stays readable.
            painter.setPen(qGray(fill.rgb()) < 160 ? Qt::white : Qt::black);
            // A code wider than the circle may use its whole cell; only past that is it cut.
            const QRectF cell = CellRect(area, column, row);
            const QString code = codeMetrics.elidedText(QString::fromStdString(well.code), Qt::ElideRight, cell.width());
            const QString mark = QString::fromUtf8(ProtocolWellMark(well.wellClass, data.valid));
            painter.setFont(codeFont);
            if (mark.isEmpty()) {
                painter.drawText(QRectF(cell.left(), circle.top(), cell.width(), circle.height()), Qt::AlignCenter, code);
                continue;
            }
            // The code above the centre, the mark below it.
            const qreal half = circle.height() / 2;
            painter.drawText(QRectF(cell.left(), circle.top() + half * 0.2, cell.width(), half * 0.85),
                             Qt::AlignHCenter | Qt::AlignBottom, code);
            painter.setFont(markFont);
            painter.drawText(QRectF(cell.left(), circle.center().y() + half * 0.05, cell.width(), half * 0.8),
                             Qt::AlignHCenter | Qt::AlignTop, mark);
        }
    }
    painter.restore();
}

} // namespace quvo
