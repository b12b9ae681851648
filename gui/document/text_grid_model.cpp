/*
 * Shows a TextGrid owned elsewhere to Qt views through a reference, so the model itself never
 * changes the grid and passes each edit to the owner's editor. m_shownColumns and m_shownRows hold
 * the size the views were last told. gridChanged compares them with the grid to choose between a
 * full reset and one dataChanged over every cell. Index row and column map straight to the grid's
 * row and column.
 */
#include "gui/document/text_grid_model.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

namespace quvo::gui {

TextGridModel::TextGridModel(const TextGrid& grid, CellEditor editor, QObject* parent)
    : QAbstractTableModel(parent)
    , m_grid(grid)
    , m_editor(std::move(editor))
    , m_shownColumns(grid.columnCount())
    , m_shownRows(grid.rowCount())
{
}

int TextGridModel::rowCount(const QModelIndex& parent) const
{
    // The size comes from the cached counts, so a view sees a grid's new size only after
    // gridChanged.
    return parent.isValid() ? 0 : m_shownRows;
}

int TextGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_shownColumns;
}

QVariant TextGridModel::data(const QModelIndex& index, int role) const
{
    const int column = index.column();
    const int row = index.row();
    // contains guards the interval in which the grid has shrunk but gridChanged has not yet run.
    if (!index.isValid() || !m_grid.contains(column, row))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return QString::fromStdString(m_grid.cell(column, row));
    case Qt::BackgroundRole:
        // The button face of fixed cells wins over a mark; a marked cell is found by a linear
        // search.
        if (isFixed(column, row))
            return QGuiApplication::palette().button();
        if (std::find(m_marked.begin(), m_marked.end(), std::pair{column, row}) != m_marked.end())
            return m_markBrush;
        return {};
    case Qt::ForegroundRole:
        if (isFixed(column, row))
            return QGuiApplication::palette().buttonText();
        return {};
    default:
        return {};
    }
}

bool TextGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The editor's answer is returned as it is; the owner announces any change to the grid itself.
    if (role != Qt::EditRole || !m_editor || !index.isValid() || isFixed(index.column(), index.row()))
        return false;
    return m_editor(index.column(), index.row(), value.toString().toStdString());
}

Qt::ItemFlags TextGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (isFixed(index.column(), index.row()))
        return Qt::ItemIsEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_editor)
        flags |= Qt::ItemIsEditable;
    return flags;
}

void TextGridModel::gridChanged()
{
    // For example, a grid that stays 13 by 9 gets one dataChanged over all its cells, while a new
    // size resets the model. An empty grid emits nothing.
    if (m_grid.columnCount() != m_shownColumns || m_grid.rowCount() != m_shownRows) {
        beginResetModel();
        m_shownColumns = m_grid.columnCount();
        m_shownRows = m_grid.rowCount();
        endResetModel();
        return;
    }
    if (m_shownColumns > 0 && m_shownRows > 0)
        emit dataChanged(index(0, 0), index(m_shownRows - 1, m_shownColumns - 1));
}

void TextGridModel::cellChanged(int column, int row)
{
    if (column < m_shownColumns && row < m_shownRows) {
        const QModelIndex changed = index(row, column);
        emit dataChanged(changed, changed);
    }
}

void TextGridModel::setMarked(std::vector<std::pair<int, int>> cells, const QBrush& brush)
{
    // Only the background is refreshed, and only when the cells or the brush differ.
    if (cells == m_marked && brush == m_markBrush)
        return;
    m_marked = std::move(cells);
    m_markBrush = brush;
    if (m_shownColumns > 0 && m_shownRows > 0)
        emit dataChanged(index(0, 0), index(m_shownRows - 1, m_shownColumns - 1), {Qt::BackgroundRole});
}

} // namespace quvo::gui
