#include "gui/widgets/string_grid.h"

#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>


namespace quvo::gui {

StringGrid::StringGrid(QWidget* parent)
    : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // Tab leaves the grid for the next control instead of walking its cells.
    setTabKeyNavigation(false);
}

void StringGrid::setGridSize(int columns, int rows)
{
    const int oldColumns = columnCount();
    const int oldRows = rowCount();
    setColumnCount(columns);
    setRowCount(rows);
    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row)
            if (column >= oldColumns || row >= oldRows)
                initCell(column, row);
    // A grid starts at its first cell that is not fixed, so reaching it with the keyboard
    // chooses no cell by itself.
    if (!currentIndex().isValid() && columns > 1 && rows > 1)
        setCurrentCell(1, 1);
}

void StringGrid::setColumnWidths(int width)
{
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
    m_editable = editable;
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
    for (int column = 0; column < columnCount(); ++column)
        for (int row = 0; row < rowCount(); ++row)
            initCell(column, row);
}

QString StringGrid::cell(int column, int row) const
{
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

void StringGrid::setCell(int column, int row, const QString& text)
{
    if (QTableWidgetItem* it = item(row, column))
        it->setText(text);
}

TextGrid StringGrid::toTextGrid() const
{
    TextGrid grid(columnCount(), rowCount());
    for (int column = 0; column < columnCount(); ++column)
        for (int row = 0; row < rowCount(); ++row)
            grid.setCell(column, row, cell(column, row).toStdString());
    return grid;
}

void StringGrid::setTextGrid(const TextGrid& grid)
{
    setGridSize(grid.columnCount(), grid.rowCount());
    for (int column = 0; column < grid.columnCount(); ++column)
        for (int row = 0; row < grid.rowCount(); ++row)
            setCell(column, row, QString::fromStdString(grid.cell(column, row)));
}

QSize StringGrid::fullSize() const
{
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
    const QModelIndex target = QTableWidget::moveCursor(cursorAction, modifiers);
    if (!target.isValid() || !isFixed(target.column(), target.row()))
        return target;
    const int column = std::max(target.column(), 1);
    const int row = std::max(target.row(), 1);
    if (column >= columnCount() || row >= rowCount())
        return currentIndex();
    return model()->index(row, column);
}

void StringGrid::setColumnResizable(int column, bool resizable)
{
    m_resizable.removeAll(column);
    if (resizable)
        m_resizable.append(column);
    viewport()->setMouseTracking(!m_resizable.isEmpty());
}

int StringGrid::resizableEdgeAt(const QPoint& at) const
{
    if (rowAt(at.y()) != 0)
        return -1;
    for (int column : m_resizable) {
        const int edge = columnViewportPosition(column) + columnWidth(column);
        if (std::abs(at.x() - edge) <= 3)
            return column;
    }
    return -1;
}

void StringGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (m_dragColumn >= 0) {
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
    QTableWidget::mouseMoveEvent(event);
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragColumn >= 0) {
        m_dragColumn = -1;
        event->accept();
        return;
    }
    QTableWidget::mouseReleaseEvent(event);
}

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (const int column = resizableEdgeAt(event->position().toPoint()); column >= 0) {
            m_dragColumn = column;
            m_dragStartX = event->position().toPoint().x();
            m_dragStartWidth = columnWidth(column);
            event->accept();
            return;
        }
    }
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && isFixed(at.column(), at.row())) {
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void StringGrid::initCell(int column, int row)
{
    QTableWidgetItem* it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, column, it);
    }
    if (isFixed(column, row)) {
        it->setFlags(Qt::ItemIsEnabled);
        it->setBackground(palette().button());
        it->setForeground(palette().buttonText());
    } else {
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (m_editable)
            flags |= Qt::ItemIsEditable;
        it->setFlags(flags);
    }
}

} // namespace quvo::gui
