#include "gui/reader_settings_window.h"

#include "gui/widgets/dialogs.h"
#include "gui/widgets/list_combo.h"
#include "gui/program_state.h"
#include "core/text/conversion.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

TForm7::TForm7(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("Form7");
    setWindowTitle("Настройка ридера");
    setFixedSize(253, 59);

    Label1 = new QLabel("Номер порта", this);
    Label1->setObjectName("Label1");
    Label1->move(6, 12);
    PortN = new QComboBox(this);
    PortN->setObjectName("PortN");
    PortN->setEditable(true);
    PortN->setInsertPolicy(QComboBox::NoInsert);
    PortN->setGeometry(72, 8, 57, 22);
    PortN->setEditText("1");
    // The number comes from the list; Delete and paste still reach the edit field.
    quvo::gui::DiscardTypedCharacters(PortN);
    Label2 = new QLabel("Скорость порта: 9600", this);
    Label2->setObjectName("Label2");
    Label2->move(136, 11);

    Button1 = new QPushButton("Принять", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(6, 32, 75, 21);
    connect(Button1, &QPushButton::clicked, this, &TForm7::Button1Click);
    Button2 = new QPushButton("Отмена", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(172, 30, 75, 21);
    connect(Button2, &QPushButton::clicked, this, &TForm7::Button2Click);
}

void TForm7::showEvent(QShowEvent* event)
{
    // Only the dialog's own showing, not the window system giving it back.
    if (!event->spontaneous()) {
        // Centred on the desktop, not on the frame, which the operator may have moved.
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
        FormShow();
    }
    QDialog::showEvent(event);
}

void TForm7::FormShow()
{
    PortN->clear();
    for (int port = 0; port <= 255; ++port)
        PortN->addItem(QString::number(port));
    quvo::gui::SetComboText(PortN, QString::number(quvo::PortNumber()));
}

void TForm7::Button1Click()
{
    try {
        quvo::PortNumber() = quvo::StrToInt(PortN->currentText().toStdString());
    } catch (const quvo::ConversionError& error) {
        // The dialog stays open with the number unchanged.
        quvo::gui::Dialogs::error(this, QString::fromUtf8(error.what()));
        return;
    }
    accept();
}

void TForm7::Button2Click()
{
    reject();
}
