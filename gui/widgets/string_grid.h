#pragma once

#include <QTableView>

namespace quvo::gui {

// A string grid: a table view whose first row and column are fixed cells of the grid
// itself (button face, never current, never edited), addressed (column, row) from 0 like
// quvo::TextGrid. The texts live in its model (a TextGridModel of the project document);
// Qt's own header views are hidden.
class StringGrid final : public QTableView {
    Q_OBJECT

public:
    explicit StringGrid(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    int columnCount() const;
    int rowCount() const;
    void setColumnWidths(int width);
    void setRowHeights(int height);
    // Whether the operator may edit the cells that the model lets edit.
    void setCellsEditable(bool editable);

    // The text of cell (column, row) as shown; empty outside the grid.
    QString cell(int column, int row) const;
    QModelIndex cellIndex(int column, int row) const;
    // The cell (column, row) becomes the current one.
    void selectCell(int column, int row);
    int currentColumn() const { return currentIndex().column(); }
    // Whether a cell editor is open.
    bool editing() const { return state() == QAbstractItemView::EditingState; }
    int currentRow() const { return currentIndex().row(); }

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
    static bool isFixed(int column, int row) { return column == 0 || row == 0; }
    // A grid starts at its first cell that is not fixed, so reaching it with the keyboard
    // chooses no cell by itself.
    void keepCurrentCell();

    // The resizable column whose right edge is at `x` in the top row, else -1.
    int resizableEdgeAt(const QPoint& at) const;

    QList<int> m_resizable;
    int m_dragColumn = -1;
    int m_dragStartX = 0;
    int m_dragStartWidth = 0;
};

} // namespace quvo::gui
