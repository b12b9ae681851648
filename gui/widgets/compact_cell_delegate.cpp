/*
 * Paints an item-view cell in two passes: the style draws the cell without its text, then the text
 * is drawn centred by hand, one pixel in from each side. The font shrinks one pixel at a time,
 * down to 6 pixels, until the text fits that width.
 */
#include "gui/widgets/compact_cell_delegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

namespace quvo::gui {

void CompactCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QString text = cell.text;
    cell.text.clear();
    const QWidget* widget = cell.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    painter->save();
    // A long label such as 12.10 gets a smaller font rather than losing characters.
    const QRect area = cell.rect.adjusted(1, 0, -1, 0);
    QFont font = cell.font;
    // A font set in points has pixelSize -1 and is left at its size.
    while (font.pixelSize() > 6 && QFontMetrics(font).horizontalAdvance(text) > area.width())
        font.setPixelSize(font.pixelSize() - 1);
    painter->setFont(font);
    const bool selected = cell.state.testFlag(QStyle::State_Selected);
    painter->setPen(cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(area, Qt::AlignCenter, text);
    painter->restore();
}

} // namespace quvo::gui
