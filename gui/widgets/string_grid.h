#pragma once

#include "core/plate/text_grid.h"

#include <QTableWidget>

namespace quvo::gui {

// A string grid: a table whose first row and column are fixed header cells of the grid
// itself (button face, not editable, not selectable), addressed (column, row) from 0 like
// quvo::TextGrid. Qt's own header views are hidden.
class StringGrid final : public QTableWidget {
    Q_OBJECT

public:
    explicit StringGrid(QWidget* parent = nullptr);

    // Sets the size; new cells are empty, existing cells keep their texts.
    void setGridSize(int columns, int rows);
    void setColumnWidths(int width);
    void setRowHeights(int height);
    // Whether the operator may edit the cells that are not fixed.
    void setCellsEditable(bool editable);

    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString& text);

    TextGrid toTextGrid() const;
    void setTextGrid(const TextGrid& grid); // resizes to the grid

    // The smallest widget size that shows every cell without scroll bars.
    QSize fullSize() const;

    // Lets the operator widen or narrow `column` by dragging its right edge in the fixed
    // top row, as the headers Qt's own would offer.
    void setColumnResizable(int column, bool resizable = true);

protected:
    // The fixed cells are never the current cell: the cursor keys stay among the others and
    // a click on a fixed cell chooses nothing.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool isFixed(int column, int row) const { return column == 0 || row == 0; }
    void initCell(int column, int row);

    // The resizable column whose right edge is at `x` in the top row, else -1.
    int resizableEdgeAt(const QPoint& at) const;

    bool m_editable = false;
    QList<int> m_resizable;
    int m_dragColumn = -1;
    int m_dragStartX = 0;
    int m_dragStartWidth = 0;
};

} // namespace quvo::gui
