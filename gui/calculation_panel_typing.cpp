#include "gui/calculation_panel.h"

#include "core/calc/calculation.h"
#include "gui/calculation_cell_delegates.h"
#include "gui/document/project_document.h"
#include "gui/document/text_grid_model.h"
#include "gui/widgets/decimal_separator.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/string_grid.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>

// Typing into the density grid: the key filter, Enter's rounding and walk, Delete, and the
// marks of densities out of range.
namespace quvo::gui {

bool CalculationPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Keys typed on the grid before its editor opens; the editor's own keys come through
    // the cell delegate.
    if (watched == m_densities && event->type() == QEvent::KeyPress) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        // Enter in an open editor has been handled there; the editor passes it on to the grid.
        if (m_densities->editing() && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter))
            return true;
        // Delete empties the selected cells, when typing is on.
        if (key.key() == Qt::Key_Delete && key.modifiers() == Qt::NoModifier) {
            if (m_manualInput->isChecked())
                emptySelectedDensities();
            return true;
        }
        if (!filterDensityKey(key))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool CalculationPanel::filterDensityKey(const QKeyEvent& key, QLineEdit* editor, int column, int row)
{
    const bool manualInput = m_manualInput->isChecked();
    const DensityKey typed = ClassifyDensityKey(key);
    switch (typed.kind) {
    case DensityKey::NotTyping:
        return true;
    case DensityKey::Paste:
        return false;
    case DensityKey::EditingShortcut:
        return manualInput;
    case DensityKey::Characters:
        break;
    }

    const char separator = LocaleDecimalSeparator();
    QString text;
    for (char32_t character : typed.text.toUcs4()) {
        if (!quvo::DensityKeyAccepted(character, manualInput, separator))
            return false;
        const char32_t typedCharacter = quvo::DensityKeyTyped(character, separator);
        text += QString::fromUcs4(&typedCharacter, 1);
    }
    if (text != typed.text) {
        // The other decimal mark: the same key again, typing the locale's separator.
        if (editor) {
            editor->insert(text);
        } else {
            QKeyEvent again(QEvent::KeyPress, key.key(), key.modifiers(), text);
            QCoreApplication::sendEvent(m_densities, &again);
        }
        return false;
    }
    if (typed.text == QStringLiteral("\r")) {
        if (!editor) {
            column = m_densities->currentColumn();
            row = m_densities->currentRow();
        }
        // A text the cell will not take stays where it is, for the operator to type again.
        if (editor && quvo::DensityEntryRefusal(editor->text().toStdString(), LocaleDecimalSeparator()))
            return true;
        roundDensities(editor, column, row);
        // Then on to the next well in plate order (A1, B1 ... H1, A2 ...), once the editor
        // has committed and closed.
        QMetaObject::invokeMethod(this, [this, column, row] { selectNextWell(column, row); }, Qt::QueuedConnection);
    }
    return true;
}

void CalculationPanel::selectNextWell(int column, int row)
{
    if (!quvo::IsWell(column, row))
        return;
    if (row < quvo::kPlateRows)
        ++row;
    else if (column < quvo::kPlateColumns)
        ++column, row = 1;
    m_densities->selectCell(column, row);
}

void CalculationPanel::emptySelectedDensities()
{
    std::vector<std::pair<int, int>> cells;
    for (const QModelIndex& index : m_densities->selectionModel()->selectedIndexes())
        cells.emplace_back(index.column(), index.row());
    if (cells.empty() && m_densities->currentIndex().isValid())
        cells.emplace_back(m_densities->currentColumn(), m_densities->currentRow());
    m_document.emptyDensities(cells);
}

void CalculationPanel::markDensities()
{
    std::vector<std::pair<int, int>> outOfRange =
        quvo::DensitiesOutOfRange(m_document.workspace().calculation.densities, LocaleDecimalSeparator());
    m_document.densityModel()->setMarked(outOfRange, QBrush(QColor(255, 200, 120)));
    if (outOfRange == m_outOfRange)
        return;
    m_outOfRange = std::move(outOfRange);
    QStringList wells;
    for (const auto& [column, row] : m_outOfRange)
        wells << QString::fromStdString(quvo::WellName(column, row));
    emit statusMessage(wells.isEmpty() ? QString()
                                       : QStringLiteral("Оптическая плотность вне 0 - 4") + QChar(LocaleDecimalSeparator())
                                             + QStringLiteral("5: ") + wells.join(", "));
}

void CalculationPanel::roundDensities(QLineEdit* editor, int column, int row)
{
    quvo::TextGrid densities = m_document.workspace().calculation.densities;
    // The open editor holds the newest text of its cell; it commits after this key.
    const bool editing = editor && quvo::IsWell(column, row);
    if (editing)
        densities.setCell(column, row, editor->text().toStdString());

    const std::optional<std::string> error = quvo::RoundDensities(densities, LocaleDecimalSeparator());
    m_document.typeDensities(densities);
    if (editing)
        editor->setText(QString::fromStdString(densities.cell(column, row)));
    if (error) {
        // Shown once the key has been handled, so that the box does not close the editor
        // from inside its own key press.
        QMetaObject::invokeMethod(
            this, [this, message = QString::fromStdString(*error)] { Dialogs::error(this, message); },
            Qt::QueuedConnection);
    }
}

} // namespace quvo::gui
