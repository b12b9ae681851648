/*
 * Edits the laboratory's name and address stored in ProgramSettings. Each time the program shows
 * the dialog, it reloads the stored values. "Принять" stores both fields trimmed and closes;
 * "Отмена" closes and stores nothing.
 */
#include "gui/lab_dialog.h"

#include "gui/program_settings.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace quvo::gui {

LabDialog::LabDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("LabDialog");
    setWindowTitle("Лаборатория");

    m_name = new QLineEdit(this);
    m_name->setObjectName("LabName");
    m_name->setMinimumWidth(360);
    m_address = new QLineEdit(this);
    m_address->setObjectName("LabAddress");
    // The & marks Alt+letter, which moves focus to the buddy field.
    auto* nameCaption = new QLabel("&Название:", this);
    nameCaption->setObjectName("LabNameCaption");
    nameCaption->setBuddy(m_name);
    auto* addressCaption = new QLabel("&Адрес:", this);
    addressCaption->setObjectName("LabAddressCaption");
    addressCaption->setBuddy(m_address);

    auto* acceptButton = new QPushButton("&Принять", this);
    acceptButton->setObjectName("LabAccept");
    // As the default button, it is pressed by Enter in either field.
    acceptButton->setDefault(true);
    connect(acceptButton, &QPushButton::clicked, this, &LabDialog::acceptLab);
    auto* cancelButton = new QPushButton("&Отмена", this);
    cancelButton->setObjectName("LabCancel");
    connect(cancelButton, &QPushButton::clicked, this, &LabDialog::reject);

    auto* fields = new QFormLayout;
    fields->addRow(nameCaption, m_name);
    fields->addRow(addressCaption, m_address);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(acceptButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

void LabDialog::showEvent(QShowEvent* event)
{
    // What is stored, not what was typed and then cancelled last time.
    if (!event->spontaneous()) {
        const ProgramSettings::Lab lab = ProgramSettings::lab();
        m_name->setText(lab.name);
        m_address->setText(lab.address);
        m_name->setFocus();
    }
    QDialog::showEvent(event);
}

void LabDialog::acceptLab()
{
    // Surrounding spaces are dropped: " Lab 1 " is stored as "Lab 1".
    ProgramSettings::setLab({m_name->text().trimmed(), m_address->text().trimmed()});
    accept();
}

} // namespace quvo::gui
