#pragma once

#include <QStyledItemDelegate>

namespace quvo::gui {

// Centred cell text with one pixel of margin, for the narrow wells of the plate map.
class CompactCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace quvo::gui
