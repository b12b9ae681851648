#include "gui/widgets/list_combo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace quvo::gui {
namespace {

class TypedKeyFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && isTypedCharacter(*static_cast<QKeyEvent*>(event)))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    static bool isTypedCharacter(const QKeyEvent& key)
    {
        if (key.key() == Qt::Key_Backspace)
            return true;
        if (key.key() == Qt::Key_Delete || key.text().isEmpty())
            return false;
        // Control characters (Tab, Enter, Ctrl+V ...) are commands, not typing.
        const QChar first = key.text().front();
        return first.isPrint();
    }
};

} // namespace

void DiscardTypedCharacters(QComboBox* combo)
{
    auto* filter = new TypedKeyFilter(combo);
    combo->installEventFilter(filter);
    // The open list searches on typed letters too.
    combo->view()->installEventFilter(filter);
    if (QLineEdit* edit = combo->lineEdit())
        edit->installEventFilter(filter);
}

void SetComboText(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        combo->setCurrentIndex(index);
    // The edit field may differ from the selected entry (Delete key), so set it too.
    if (combo->isEditable())
        combo->setEditText(text);
}

} // namespace quvo::gui
