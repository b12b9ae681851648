#pragma once

#include "core/plate/text_grid.h"

#include <QAbstractTableModel>
#include <QBrush>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quvo::gui {

// A table model over a grid of texts that its owner keeps: row 0 and column 0 are the
// grid's own fixed cells (button face, never selected or edited), as on the program's
// string grids. An operator's edit goes to the owner's cell editor, which decides; the
// owner tells the model when it changed the grid itself.
class TextGridModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    // Takes the operator's text for cell (column, row); false refuses it. Without an
    // editor the cells are read-only.
    using CellEditor = std::function<bool(int column, int row, const std::string& text)>;

    TextGridModel(const TextGrid& grid, CellEditor editor, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    static bool isFixed(int column, int row) { return column == 0 || row == 0; }

    // The owner changed the grid: every cell is shown again (the size too, if it changed).
    void gridChanged();
    // The owner changed one cell.
    void cellChanged(int column, int row);
    // Cells drawn on a background of their own (densities out of range), the others plain.
    void setMarked(std::vector<std::pair<int, int>> cells, const QBrush& brush);

private:
    const TextGrid& m_grid;
    CellEditor m_editor;
    int m_shownColumns = 0;
    int m_shownRows = 0;
    std::vector<std::pair<int, int>> m_marked;
    QBrush m_markBrush;
};

} // namespace quvo::gui
