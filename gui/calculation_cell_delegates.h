#pragma once

#include "core/calc/calc_window_state.h"
#include "core/calc/result_display.h"

#include <QColor>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>
#include <string>

class QKeyEvent;
class QLineEdit;

namespace quvo::gui {

QColor ToQColor(CellColor color);
QColor ToQColor(LabelColor color);

// What a key pressed on the density grid would do to a cell's text.
struct DensityKey {
    enum Kind {
        NotTyping,       // moves, selects, copies: leaves the text alone
        Characters,      // inserts `text`; Backspace is "\b" and Enter "\r"
        EditingShortcut, // deletes or undoes: only removes or restores typed text
        Paste,           // would insert text that no key filter has seen
    } kind = NotTyping;
    QString text;
};

DensityKey ClassifyDensityKey(const QKeyEvent& key);

// The density grid's cell editor: a plain line edit whose keys pass the window's key filter
// before the editor or the grid sees them. Input methods, drops and the context menu are
// off, since they would put text into the cell without a key.
class DensityCellDelegate final : public QStyledItemDelegate {
public:
    // Returns false when the key is discarded. `editor` is the open cell editor, which
    // edits cell (column, row).
    using KeyFilter = std::function<bool(const QKeyEvent& key, QLineEdit* editor, int column, int row)>;

    DensityCellDelegate(KeyFilter keyFilter, std::function<bool()> editingAllowed, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    KeyFilter m_keyFilter;
    std::function<bool()> m_editingAllowed;
};

// The result grid's cells coloured by their class (ResultCellStyle).
class ResultCellDelegate final : public QStyledItemDelegate {
public:
    // The plate-map code of well (column, row).
    using WellCode = std::function<std::string(int column, int row)>;

    ResultCellDelegate(WellCode wellCode, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    WellCode m_wellCode;
};

} // namespace quvo::gui
