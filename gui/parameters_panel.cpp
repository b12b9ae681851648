/*
 * Shows the document's operator name and kit and writes every edit straight back into the
 * document. The fields are filled once at construction and refilled whenever the document is
 * replaced. Refilling blocks their signals, so showing a loaded project never writes it back as an
 * edit.
 */
#include "gui/parameters_panel.h"

#include "gui/document/project_document.h"
#include "gui/widgets/list_combo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

#include <algorithm>

namespace quvo::gui {

ParametersPanel::ParametersPanel(ProjectDocument& document, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
{
    setObjectName("Prop");
    setWindowTitle("Параметры проекта");
    setFixedSize(509, 96);

    auto* operatorCaption = new QLabel("&Исполнитель:", this);
    operatorCaption->setObjectName("Label1");
    operatorCaption->move(8, 12);
    m_operatorName = new QLineEdit(this);
    m_operatorName->setObjectName("IspName");
    // The edit starts at 90 px, or 12 px past a wider caption, and always ends at x = 501. A 100
    // px caption, for example, gives left 112 and width 389.
    const int editLeft = std::max(90, operatorCaption->sizeHint().width() + 12);
    m_operatorName->setGeometry(editLeft, 8, 501 - editLeft, 22);
    operatorCaption->setBuddy(m_operatorName);

    auto* kitCaption = new QLabel("Название на&бора:", this);
    kitCaption->setObjectName("Label2");
    kitCaption->move(8, 36);
    m_kitList = new QComboBox(this);
    m_kitList->setObjectName("NaborName");
    m_kitList->setGeometry(8, 54, 492, 22);
    kitCaption->setBuddy(m_kitList);
    // The kit list holds kKitEntries in their order, and the document stores the chosen entry's
    // text, not its index.
    for (const std::string& entry : quvo::kKitEntries)
        m_kitList->addItem(QString::fromStdString(entry));
    // The kit is chosen with the mouse or the cursor keys only.
    DiscardTypedCharacters(m_kitList);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName("StatusBar1");
    statusBar->setSizeGripEnabled(false);
    // The bar sits on the bottom 19 px of the fixed 96 px panel.
    statusBar->setGeometry(0, 96 - 19, 509, 19);

    // Filled before the connections exist, so the first fill sends nothing to the document.
    showParameters();
    connect(m_operatorName, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_document.setOperatorName(text.toStdString()); });
    connect(m_kitList, &QComboBox::currentIndexChanged, this,
            [this] { m_document.setKit(m_kitList->currentText().toStdString()); });
    connect(&m_document, &ProjectDocument::replaced, this, &ParametersPanel::showParameters);
}

void ParametersPanel::showParameters()
{
    const quvo::Parameters& parameters = m_document.workspace().parameters;
    const QSignalBlocker quietName(m_operatorName);
    const QSignalBlocker quietKit(m_kitList);
    const QString name = QString::fromStdString(parameters.operatorName);
    // The text is only set when it differs, which keeps the cursor in place when nothing changed.
    if (m_operatorName->text() != name)
        m_operatorName->setText(name);
    // findText gives -1 for a kit text not in the list, and index -1 leaves the combo with no
    // entry selected.
    m_kitList->setCurrentIndex(m_kitList->findText(QString::fromStdString(parameters.kitText)));
}

} // namespace quvo::gui
