/*
 * Builds the fixed-size, always-on-top "О программе ..." dialog: a bold caption in a larger font,
 * a second bold caption, a read-only list of the kits in kKitEntries one per line, a line with the
 * build year and version, and a default close button that accepts the dialog. All of them sit in
 * one vertical layout, with the list and the button centred. Each time it is shown, it places
 * itself over the centre of its parent's frame.
 */
#include "gui/about_dialog.h"

#include "core/project/parameters.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Returns a label owned by parent that carries the given object name, is centred, and uses the
// parent's inherited font made bold.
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

namespace quvo::gui {

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("Form9");
    setWindowTitle("О программе ...");
    setFixedSize(740, 205);

    QLabel* purpose = boldLabel("Label1", "Программа  для расчета значений исследований", this);
    QFont larger = purpose->font();
    larger.setPixelSize(13);
    purpose->setFont(larger);
    QLabel* kitsCaption = boldLabel("Label2", "Диагностические наборы ИФА для ветеринарных лабораторий", this);

    auto* kitList = new QPlainTextEdit(this);
    kitList->setObjectName("Memo1");
    kitList->setReadOnly(true);
    kitList->setFixedSize(721, 89);
    QStringList kits;
    for (const std::string& entry : quvo::kKitEntries)
        kits << QString::fromStdString(entry);
    kitList->setPlainText(kits.join(QChar('\n')));

    // __DATE__ has the compiler's "Mmm dd yyyy" form, so right(4) takes the year of the build.
    QLabel* version = boldLabel(
        "Label3", QStringLiteral("Quvo, %1, версия %2").arg(QLatin1String(__DATE__).right(4), QUVO_VERSION), this);

    auto* closeButton = new QPushButton("&Закрыть", this);
    closeButton->setObjectName("AboutClose");
    closeButton->setDefault(true);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(9, 6, 9, 6);
    layout->setSpacing(4);
    layout->addWidget(purpose);
    layout->addWidget(kitsCaption);
    layout->addWidget(kitList, 0, Qt::AlignHCenter);
    layout->addWidget(version);
    layout->addWidget(closeButton, 0, Qt::AlignHCenter);
}

// Moving before the base handler runs places the dialog even on its first show. For 740 by 205,
// the top-left corner goes 370 pixels left and 102 pixels up from the frame's centre.
void AboutDialog::showEvent(QShowEvent* event)
{
    // Centred on the frame, not wherever the window system would put it.
    if (QWidget* frame = parentWidget())
        move(frame->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(event);
}

} // namespace quvo::gui
