/*
 * A top-level window with one always-scrolled plain text edit, read and written as a list of
 * lines.
 */
#include "gui/log_window.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

TForm5::TForm5(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName("Form5");
    setWindowTitle("Form5");
    resize(782, 448);

    memRead1 = new QPlainTextEdit(this);
    memRead1->setObjectName("memRead1");
    memRead1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memRead1);
}

void TForm5::appendLine(const QString& line)
{
    memRead1->appendPlainText(line);
}

QStringList TForm5::lines() const
{
    // Splitting an empty text would return one empty line, so an empty document returns an empty
    // list; "a\nb" returns two lines.
    if (memRead1->document()->isEmpty())
        return {};
    return memRead1->toPlainText().split(QChar('\n'));
}

void TForm5::setLines(const QStringList& lines)
{
    memRead1->setPlainText(lines.join(QChar('\n')));
}
