/*
 * Wraps a table view so that row 0 and column 0 act as fixed cells: a click on them, or a cursor
 * move onto them, never makes them current. Columns marked resizable can be dragged by their right
 * edge in the top row. A press starts the drag, each move sets the width, and the release ends it,
 * all three sharing the drag fields. After a model reset or a row insertion, the current cell is
 * put at (1, 1) when none is set.
 */
#include "gui/widgets/string_grid.h"

#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>

namespace quvo::gui {

StringGrid::StringGrid(QWidget* parent)
    : QTableView(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Lets sections shrink to one pixel, so setColumnWidths and setRowHeights are not held up by
    // the header's own minimum.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // Tab leaves the grid for the next control instead of walking its cells.
    setTabKeyNavigation(false);
}

void StringGrid::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    if (!model)
        return;
    // A reset or new rows can leave no current cell, and keepCurrentCell then places it at (1, 1).
    connect(model, &QAbstractItemModel::modelReset, this, &StringGrid::keepCurrentCell);
    connect(model, &QAbstractItemModel::rowsInserted, this, &StringGrid::keepCurrentCell);
    keepCurrentCell();
}

int StringGrid::columnCount() const
{
    return model() ? model()->columnCount() : 0;
}

int StringGrid::rowCount() const
{
    return model() ? model()->rowCount() : 0;
}

void StringGrid::keepCurrentCell()
{
    // Needs at least two columns and two rows, since (1, 1) is the first cell that is not fixed; a
    // grid of fixed cells only keeps no current cell.
    if (!currentIndex().isValid() && columnCount() > 1 && rowCount() > 1)
        selectCell(1, 1);
}

void StringGrid::setColumnWidths(int width)
{
    // The default size also covers columns the model adds later.
    horizontalHeader()->setDefaultSectionSize(width);
    for (int column = 0; column < columnCount(); ++column)
        setColumnWidth(column, width);
}

void StringGrid::setRowHeights(int height)
{
    verticalHeader()->setDefaultSectionSize(height);
    for (int row = 0; row < rowCount(); ++row)
        setRowHeight(row, height);
}

void StringGrid::setCellsEditable(bool editable)
{
    // AnyKeyPressed starts editing on typing; whether a given cell accepts edits is still up to
    // the model.
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
}

QString StringGrid::cell(int column, int row) const
{
    if (!model())
        return {};
    return model()->index(row, column).data(Qt::DisplayRole).toString();
}

QModelIndex StringGrid::cellIndex(int column, int row) const
{
    return model() ? model()->index(row, column) : QModelIndex();
}

void StringGrid::selectCell(int column, int row)
{
    if (model())
        setCurrentIndex(model()->index(row, column));
}

QSize StringGrid::fullSize() const
{
    // The frame counts once on each side, plus every column and row; the hidden headers add
    // nothing. For example, three columns of 60 with a 1-pixel frame give a width of 182.
    int width = 2 * frameWidth();
    for (int column = 0; column < columnCount(); ++column)
        width += columnWidth(column);
    int height = 2 * frameWidth();
    for (int row = 0; row < rowCount(); ++row)
        height += rowHeight(row);
    return {width, height};
}

QModelIndex StringGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex target = QTableView::moveCursor(cursorAction, modifiers);
    // A move that lands on a fixed cell is pushed to the first cell that is not fixed: a target of
    // (0, 2) becomes (1, 2), and (0, 0) becomes (1, 1).
    if (!target.isValid() || !isFixed(target.column(), target.row()))
        return target;
    const int column = std::max(target.column(), 1);
    const int row = std::max(target.row(), 1);
    // If the pushed cell lies outside the grid, the current cell stays where it is.
    if (column >= columnCount() || row >= rowCount())
        return currentIndex();
    return model()->index(row, column);
}

void StringGrid::setColumnResizable(int column, bool resizable)
{
    // Removing the column first keeps each column listed at most once.
    m_resizable.removeAll(column);
    if (resizable)
        m_resizable.append(column);
    // Mouse tracking delivers move events with no button held, so the cursor can change over an
    // edge.
    viewport()->setMouseTracking(!m_resizable.isEmpty());
}

int StringGrid::resizableEdgeAt(const QPoint& at) const
{
    // Only the top row carries draggable edges.
    if (rowAt(at.y()) != 0)
        return -1;
    for (int column : m_resizable) {
        const int edge = columnViewportPosition(column) + columnWidth(column);
        // The tolerance is 3 pixels on each side: with the edge at x 120, any x from 117 to 123
        // grabs the column.
        if (std::abs(at.x() - edge) <= 3)
            return column;
    }
    return -1;
}

void StringGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (m_dragColumn >= 0) {
        // The width follows the pointer from where the drag began and never drops below 8.
        // Starting at width 60 from x 100, a move to x 70 gives 30, and a move to x 40 gives 8.
        setColumnWidth(m_dragColumn, std::max(8, m_dragStartWidth + at.x() - m_dragStartX));
        event->accept();
        return;
    }
    if (!m_resizable.isEmpty()) {
        if (resizableEdgeAt(at) >= 0)
            viewport()->setCursor(Qt::SplitHCursor);
        else
            viewport()->unsetCursor();
    }
    QTableView::mouseMoveEvent(event);
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragColumn >= 0) {
        // Ending the drag here keeps the release from the view, which never saw the matching
        // press.
        m_dragColumn = -1;
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Grabbing an edge takes precedence over choosing the cell under it.
        if (const int column = resizableEdgeAt(event->position().toPoint()); column >= 0) {
            m_dragColumn = column;
            m_dragStartX = event->position().toPoint().x();
            m_dragStartWidth = columnWidth(column);
            event->accept();
            return;
        }
    }
    const QModelIndex at = indexAt(event->position().toPoint());
    // Swallowing the press keeps the fixed cell from becoming current or starting a selection.
    if (at.isValid() && isFixed(at.column(), at.row())) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

} // namespace quvo::gui
