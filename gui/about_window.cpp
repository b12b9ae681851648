/*
 * Builds the fixed-size, always-on-top "О программе ..." dialog and keeps its widgets in public
 * members: two bold captions, the first in a larger font, a read-only list of the kits in
 * kKitEntries one per line, and a line with the build year and version, stacked in one vertical
 * layout. It has no button of its own; the title bar's close button, requested in the flags,
 * closes it. On each show it places itself over the centre of its parent's frame.
 */
#include "gui/about_window.h"

#include "core/project/parameters.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

QLabel* boldLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

TForm9::TForm9(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("Form9");
    setWindowTitle("О программе ...");
    setFixedSize(740, 173);

    Label1 = boldLabel("Label1", "Программа  для расчета значений исследований", this);
    QFont larger = Label1->font();
    larger.setPixelSize(13);
    Label1->setFont(larger);
    Label2 = boldLabel("Label2", "Диагностические наборы ИФА для ветеринарных лабораторий", this);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setFixedSize(721, 89);
    QStringList kits;
    for (const std::string& entry : quvo::kKitEntries)
        kits << QString::fromStdString(entry);
    Memo1->setPlainText(kits.join(QChar('\n')));

    // __DATE__ reads "Mmm dd yyyy", so right(4) gives the build year.
    Label3 = boldLabel("Label3",
                       QStringLiteral("Quvo, %1, версия %2").arg(QLatin1String(__DATE__).right(4), QUVO_VERSION), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(9, 6, 9, 6);
    layout->setSpacing(4);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Memo1, 0, Qt::AlignHCenter);
    layout->addWidget(Label3);
}

// For 740 by 173, the top-left corner goes 370 pixels left and 86 pixels up from the frame's
// centre, set before the base handler shows it.
void TForm9::showEvent(QShowEvent* event)
{
    // Centred on the frame, not wherever the window system would put it.
    if (QWidget* frame = parentWidget())
        move(frame->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(event);
}
