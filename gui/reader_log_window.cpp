/*
 * Shows diagnostic lines in a read-only text window; appendLine adds one line, while lines and
 * setLines move the whole text as a list split and joined on newlines.
 */
#include "gui/reader_log_window.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

namespace quvo::gui {

ReaderLogWindow::ReaderLogWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName("Form5");
    setWindowTitle("Журнал ридера");
    resize(782, 448);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName("memRead1");
    // The project's record of the reader: shown, never edited here.
    m_text->setReadOnly(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
}

void ReaderLogWindow::appendLine(const QString& line)
{
    m_text->appendPlainText(line);
}

QStringList ReaderLogWindow::lines() const
{
    // Splitting empty text would give one empty string; returning no lines lets an empty setLines
    // come back unchanged from lines().
    if (m_text->document()->isEmpty())
        return {};
    return m_text->toPlainText().split(QChar('\n'));
}

void ReaderLogWindow::setLines(const QStringList& lines)
{
    m_text->setPlainText(lines.join(QChar('\n')));
}

} // namespace quvo::gui
