/*
 * Holds the helpers the two plate grids use: colour mappings, a classifier for keys pressed on the
 * density grid, and two item delegates. DensityCellDelegate marks each editor it makes with its
 * cell's column and row; its eventFilter reads them back and passes every key press to the
 * window's key filter before the editor inserts the key. ResultCellDelegate paints each cell with
 * the style ResultCellStyle gives for the cell's text and well code, shrinking the font until the
 * text fits the cell.
 */
#include "gui/calculation_cell_delegates.h"

#include "core/plate/plate.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPainter>

namespace quvo::gui {
namespace {

// eventFilter gets only the editor object, so the editor itself carries its cell's column and row
// under these names.
constexpr char kColumnProperty[] = "quvoColumn";
constexpr char kRowProperty[] = "quvoRow";

// The font, made smaller step by step until the text fits the width: a doubtful value such
// as "(0,336)" is wider than a well's column at the window's font, and its ")" must stay.
QFont FittingFont(QFont font, const QString& text, int width, QPaintDevice* device)
{
    // A pixel-sized font shrinks 1 px at a time down to 6 px, a point-sized one 0.5 pt at a time
    // down to 4.5 pt; an 8 pt font tries 7.5, 7, 6.5 and so on.
    const bool pixels = font.pixelSize() > 0;
    qreal size = pixels ? font.pixelSize() : font.pointSizeF();
    const qreal smallest = pixels ? 6 : 4.5;
    // The loop stops at the smallest size even if the text is still too wide, and the painter's
    // clip rect then cuts it.
    while (size > smallest && QFontMetrics(font, device).horizontalAdvance(text) > width) {
        size -= pixels ? 1 : 0.5;
        if (pixels)
            font.setPixelSize(static_cast<int>(size));
        else
            font.setPointSizeF(size);
    }
    return font;
}

} // namespace

QColor ToQColor(CellColor color)
{
    // Any value the switch does not name is painted black.
    switch (color) {
    case CellColor::Black: return QColor(0, 0, 0);
    case CellColor::Green: return QColor(0, 128, 0);
    case CellColor::Red: return QColor(255, 0, 0);
    case CellColor::Maroon: return QColor(128, 0, 0);
    case CellColor::White: return QColor(255, 255, 255);
    case CellColor::Blue: return QColor(0, 0, 255);
    }
    return QColor(0, 0, 0);
}

QColor ToQColor(LabelColor color)
{
    switch (color) {
    case LabelColor::Black: return QColor(0, 0, 0);
    case LabelColor::Green: return QColor(0, 128, 0);
    case LabelColor::Red: return QColor(255, 0, 0);
    }
    return QColor(0, 0, 0);
}

DensityKey ClassifyDensityKey(const QKeyEvent& key)
{
    // Paste is checked first, so it is never taken for typed text.
    if (key.matches(QKeySequence::Paste))
        return {DensityKey::Paste, {}};

    // The keypad and group-switch modifiers are dropped, so keypad digits and AltGr layouts count
    // as plain typing.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    const bool command = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Backspace without a command modifier counts as a typed character, so the key filter sees it.
    // With Ctrl, Alt or Meta it falls through to the editing checks below.
    if (key.key() == Qt::Key_Backspace && !command)
        return {DensityKey::Characters, QStringLiteral("\b")};
    // Enter is passed as "\r" whatever modifiers are held.
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        return {DensityKey::Characters, QStringLiteral("\r")};

    // These change the text without typing it, so they are told apart from both typing and plain
    // moves.
    for (auto sequence : {QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Delete,
                          QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
                          QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine}) {
        if (key.matches(sequence))
            return {DensityKey::EditingShortcut, {}};
    }
    // This catches Delete and Backspace under any modifiers the sequences above do not match.
    if (key.key() == Qt::Key_Delete || key.key() == Qt::Key_Backspace)
        return {DensityKey::EditingShortcut, {}};

    // The line edit inserts a printable text unless Control (without AltGr) is held.
    const QString text = key.text();
    // Ctrl or Ctrl+Shift alone insert nothing, though the key may carry a control character; Ctrl
    // with Alt, as AltGr sends it, still counts as typing.
    if (text.isEmpty() || modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return {DensityKey::NotTyping, {}};
    const QChar first = text.front();
    // A format character, such as a zero-width mark, is inserted like a printable one, so it also
    // goes through the key filter.
    if (first.isPrint() || first.category() == QChar::Other_Format)
        return {DensityKey::Characters, text};
    return {DensityKey::NotTyping, {}};
}

DensityCellDelegate::DensityCellDelegate(KeyFilter keyFilter, std::function<bool()> editingAllowed, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_keyFilter(std::move(keyFilter))
    , m_editingAllowed(std::move(editingAllowed))
{
}

QWidget* DensityCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const
{
    // No editor opens while editing is not allowed, so the cell keeps its text.
    if (!m_editingAllowed())
        return nullptr;
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setContextMenuPolicy(Qt::NoContextMenu);
    editor->setAcceptDrops(false);
    editor->setAttribute(Qt::WA_InputMethodEnabled, false);
    // These tags are what eventFilter reads back to name the cell for the key filter.
    editor->setProperty(kColumnProperty, index.column());
    editor->setProperty(kRowProperty, index.row());
    return editor;
}

bool DensityCellDelegate::eventFilter(QObject* object, QEvent* event)
{
    // The view installs the delegate as the editor's filter, so this runs before the editor
    // inserts the key and before the delegate commits the text on Enter.
    if (event->type() == QEvent::KeyPress) {
        if (auto* editor = qobject_cast<QLineEdit*>(object)) {
            const auto& key = *static_cast<QKeyEvent*>(event);
            // Tab and Shift+Tab commit the cell and leave the grid along the focus chain, as
            // from any field of a form, rather than walk its cells.
            if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) {
                // The editor's parent is the view's viewport, so its parent in turn is the grid
                // itself.
                QWidget* grid = editor->parentWidget() ? editor->parentWidget()->parentWidget() : nullptr;
                // The cell is committed and closed first; then a new Tab is sent to the grid,
                // which passes focus on as a form field would. Returning true keeps the editor
                // from seeing the original key.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                if (grid) {
                    QKeyEvent leave(QEvent::KeyPress, key.key(), key.modifiers());
                    QCoreApplication::sendEvent(grid, &leave);
                }
                return true;
            }
            const int column = editor->property(kColumnProperty).toInt();
            const int row = editor->property(kRowProperty).toInt();
            // A false answer drops the key; otherwise the base class handles it, including the
            // commit on Enter.
            if (!m_keyFilter(key, editor, column, row))
                return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

ResultCellDelegate::ResultCellDelegate(WellCode wellCode, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_wellCode(std::move(wellCode))
{
}

void ResultCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int column = index.column();
    const int row = index.row();
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // Header cells are never drawn as selected and get an empty well code.
    const bool header = !IsWell(column, row);
    // Selected means the view's current cell only, not every cell in the selection model.
    const bool selected = !header && view && view->currentIndex() == index;

    const std::string text = index.data(Qt::DisplayRole).toString().toStdString();
    const CellStyle style = ResultCellStyle(column, row, text, header ? std::string() : m_wellCode(column, row), selected);

    // The grid's brush: the highlight for the selected cell, else the cell's own background.
    QBrush brush = option.palette.base();
    // A cell's own background brush is used only when it is not the current cell; with neither,
    // the palette's base is used.
    if (selected)
        brush = option.palette.highlight();
    else if (const QVariant background = index.data(Qt::BackgroundRole); background.canConvert<QBrush>())
        brush = background.value<QBrush>();

    painter->save();
    painter->setClipRect(option.rect);
    painter->fillRect(option.rect, brush);
    // The text starts at the style's indent and 2 px below the top, and keeps 1 px free on the
    // right.
    const QRect area = option.rect.adjusted(style.indent, 2, -1, 0);
    const QString shown = QString::fromStdString(style.text);
    // The font is fitted to the area's width, the indent taken off, on the painter's device.
    painter->setFont(FittingFont(option.font, shown, area.width(), painter->device()));
    painter->setPen(ToQColor(style.color));
    painter->drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
    painter->restore();
}

} // namespace quvo::gui
