#include "gui/parameters_panel.h"

#include "gui/widgets/list_combo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

#include <algorithm>

namespace quvo::gui {

ParametersPanel::ParametersPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("Prop");
    setWindowTitle("Параметры проекта");
    setFixedSize(509, 96);

    auto* operatorCaption = new QLabel("Исполнитель:", this);
    operatorCaption->setObjectName("Label1");
    operatorCaption->move(8, 12);
    m_operatorName = new QLineEdit(this);
    m_operatorName->setObjectName("IspName");
    const int editLeft = std::max(90, operatorCaption->sizeHint().width() + 12);
    m_operatorName->setGeometry(editLeft, 8, 501 - editLeft, 22);

    auto* kitCaption = new QLabel("Название набора:", this);
    kitCaption->setObjectName("Label2");
    kitCaption->move(8, 36);
    m_kitList = new QComboBox(this);
    m_kitList->setObjectName("NaborName");
    m_kitList->setGeometry(8, 54, 492, 22);
    for (const std::string& entry : quvo::kKitEntries)
        m_kitList->addItem(QString::fromStdString(entry));
    m_kitList->setCurrentIndex(0);
    // The kit is chosen with the mouse or the cursor keys only.
    DiscardTypedCharacters(m_kitList);
    connect(m_kitList, &QComboBox::currentIndexChanged, this, &ParametersPanel::announceKitChange);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName("StatusBar1");
    statusBar->setSizeGripEnabled(false);
    statusBar->setGeometry(0, 96 - 19, 509, 19);
}

quvo::Parameters ParametersPanel::parameters() const
{
    return {m_operatorName->text().toStdString(), m_kitList->currentText().toStdString()};
}

void ParametersPanel::setParameters(const quvo::Parameters& parameters)
{
    m_operatorName->setText(QString::fromStdString(parameters.operatorName));
    const QSignalBlocker noKitChange(m_kitList);
    m_kitList->setCurrentIndex(m_kitList->findText(QString::fromStdString(parameters.kitText)));
}

void ParametersPanel::announceKitChange()
{
    emit kitChanged(m_kitList->currentText());
}

} // namespace quvo::gui
