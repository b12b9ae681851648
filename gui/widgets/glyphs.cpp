/*
 * Paints 16×16 icons by hand into transparent pixmaps: an open folder, a floppy disk and an empty
 * one. Each starts from the same transparent pixmap and is drawn with antialiasing off, so its
 * edges stay on whole pixels.
 */
#include "gui/widgets/glyphs.h"

#include <QPainter>
#include <QPixmap>

namespace quvo::gui {
namespace {

constexpr int kSize = 16;

QPixmap blankGlyph()
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QIcon OpenGlyph()
{
    QPixmap pixmap = blankGlyph();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor outline(96, 64, 0);
    // The back of the folder with its tab.
    painter.setPen(outline);
    painter.setBrush(QColor(230, 190, 80));
    painter.drawPolygon(QPolygon({{1, 3}, {6, 3}, {7, 5}, {13, 5}, {13, 13}, {1, 13}}));
    // The front flap, tilted open.
    painter.setBrush(QColor(250, 220, 120));
    // The flap's points reach x 15, the pixmap's last column, so it overhangs the back to look
    // tilted.
    painter.drawPolygon(QPolygon({{1, 13}, {4, 8}, {15, 8}, {12, 13}}));
    return QIcon(pixmap);
}

QIcon SaveGlyph()
{
    QPixmap pixmap = blankGlyph();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The disk body.
    painter.setPen(QColor(20, 30, 90));
    painter.setBrush(QColor(50, 80, 170));
    painter.drawRect(1, 1, 13, 13);
    // The label and the shutter.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(4, 2, 8, 5);
    painter.setBrush(QColor(180, 180, 190));
    painter.drawRect(5, 10, 6, 4);
    painter.setBrush(QColor(50, 80, 170));
    // A small rectangle in the disk colour cuts a slot into the grey shutter.
    painter.drawRect(9, 11, 1, 2);
    return QIcon(pixmap);
}

QIcon BlankGlyph()
{
    return QIcon(blankGlyph());
}

} // namespace quvo::gui
