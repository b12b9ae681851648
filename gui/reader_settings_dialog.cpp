#include "gui/reader_settings_dialog.h"

#include "core/text/conversion.h"
#include "gui/reader/reader_link_host.h"
#include "gui/widgets/dialogs.h"
#include "gui/program_settings.h"
#include "gui/widgets/list_combo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QValidator>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace quvo::gui {
namespace {

constexpr int kLastPort = 255;

// Digits only, never a number past the last port: a key that would make one is refused.
class PortNumberValidator final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override
    {
        if (input.isEmpty())
            return Intermediate;
        for (const QChar character : input)
            if (character < QLatin1Char('0') || character > QLatin1Char('9'))
                return Invalid;
        return input.size() <= 3 && input.toInt() <= kLastPort ? Acceptable : Invalid;
    }
};

} // namespace

ReaderSettingsDialog::ReaderSettingsDialog(ReaderLinkHost& reader, QWidget* parent)
    : QDialog(parent)
    , m_reader(reader)
{
    setObjectName("Form7");
    setWindowTitle("Настройка ридера");
    auto* portCaption = new QLabel("Номер порта", this);
    portCaption->setObjectName("Label1");
    m_portList = new QComboBox(this);
    m_portList->setObjectName("PortN");
    m_portList->setEditable(true);
    m_portList->setInsertPolicy(QComboBox::NoInsert);
    m_portList->setMinimumWidth(57);
    m_portList->setEditText("1");
    // The number is typed in digits or chosen from the list; anything else is refused as typed.
    m_portList->setValidator(new PortNumberValidator(m_portList));
    auto* speed = new QLabel("Скорость порта: 9600", this);
    speed->setObjectName("Label2");

    auto* acceptButton = new QPushButton("Принять", this);
    acceptButton->setObjectName("Button1");
    connect(acceptButton, &QPushButton::clicked, this, &ReaderSettingsDialog::acceptPort);
    auto* cancelButton = new QPushButton("Отмена", this);
    cancelButton->setObjectName("Button2");
    connect(cancelButton, &QPushButton::clicked, this, &ReaderSettingsDialog::reject);

    // Laid out, not placed: a wider font must never cut "Номер порта" or the speed.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(4);
    grid->addWidget(portCaption, 0, 0);
    grid->addWidget(m_portList, 0, 1);
    grid->addWidget(speed, 0, 2, 1, 2);
    grid->addWidget(acceptButton, 1, 0);
    grid->addWidget(cancelButton, 1, 3);
    grid->setColumnStretch(2, 1);
    setFixedSize(grid->sizeHint().expandedTo(QSize(253, 59)));
    grid->activate();
}

void ReaderSettingsDialog::showEvent(QShowEvent* event)
{
    // Only the dialog's own showing, not the window system giving it back.
    if (!event->spontaneous()) {
        // Centred on the desktop, not on the frame, which the operator may have moved: the
        // whole window with its title bar, whose height the window system knows by now.
        if (const QScreen* screen = this->screen())
            move(pos() + screen->availableGeometry().center() - frameGeometry().center());
        listPorts();
    }
    QDialog::showEvent(event);
}

void ReaderSettingsDialog::listPorts()
{
    m_portList->clear();
    for (int port = 0; port <= kLastPort; ++port)
        m_portList->addItem(QString::number(port));
    SetComboText(m_portList, QString::number(m_reader.portNumber()));
}

void ReaderSettingsDialog::acceptPort()
{
    try {
        const int port = quvo::StrToInt(m_portList->currentText().toStdString());
        m_reader.setPortNumber(port);
        ProgramSettings::setReaderPort(port);
    } catch (const quvo::ConversionError& error) {
        // The dialog stays open with the number unchanged.
        Dialogs::error(this, QString::fromUtf8(error.what()));
        return;
    }
    accept();
}

} // namespace quvo::gui
