/*
 * Builds the project-parameters window by hand at fixed pixel positions: an operator-name edit and
 * a kit combo filled from kKitEntries. The entered values are read back as one Parameters value.
 * When the user changes the kit, the frame window gets a new title and the layout window's plate
 * layout is adjusted for the new kit. setParameters selects a kit with the combo's signals
 * blocked, so loading values does neither of these things.
 */
#include "gui/prop_window.h"

#include "gui/frame_window.h"
#include "gui/program_windows.h"
#include "gui/widgets/list_combo.h"
#include "gui/rosp_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

#include <algorithm>

using quvo::gui::Windows;

TProp::TProp(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("Prop");
    setWindowTitle("Параметры проекта");
    setFixedSize(509, 96);

    Label1 = new QLabel("Исполнитель:", this);
    Label1->setObjectName("Label1");
    Label1->move(8, 12);
    IspName = new QLineEdit(this);
    IspName->setObjectName("IspName");
    // The edit starts at 90 px, or later if the label is wider, so that a larger font does not
    // push the label under it; it always ends at x 501. A label 100 px wide gives a left edge of
    // 112 and a width of 389.
    const int editLeft = std::max(90, Label1->sizeHint().width() + 12);
    IspName->setGeometry(editLeft, 8, 501 - editLeft, 22);

    Label2 = new QLabel("Название набора:", this);
    Label2->setObjectName("Label2");
    Label2->move(8, 36);
    NaborName = new QComboBox(this);
    NaborName->setObjectName("NaborName");
    NaborName->setGeometry(8, 54, 492, 22);
    for (const std::string& entry : quvo::kKitEntries)
        NaborName->addItem(QString::fromStdString(entry));
    NaborName->setCurrentIndex(0);
    // The kit is chosen with the mouse or the cursor keys only.
    quvo::gui::DiscardTypedCharacters(NaborName);
    connect(NaborName, &QComboBox::currentIndexChanged, this, &TProp::NaborNameChange);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    // The status bar takes the bottom 19 px of the fixed 96-px height.
    StatusBar1->setGeometry(0, 96 - 19, 509, 19);

    FormCreate();
}

void TProp::FormCreate()
{
    // The title is skipped while Windows().Form1 is still null.
    if (auto* frame = Windows().Form1)
        frame->setWindowTitle(QString::fromStdString(quvo::FrameCaption(parameters().kitText)));
}

quvo::Parameters TProp::parameters() const
{
    return {IspName->text().toStdString(), NaborName->currentText().toStdString()};
}

void TProp::setParameters(const quvo::Parameters& parameters)
{
    IspName->setText(QString::fromStdString(parameters.operatorName));
    // The blocker stops NaborNameChange from running. A kit text that is not in the list makes
    // findText return -1, which leaves the combo with nothing selected.
    const QSignalBlocker noKitChange(NaborName);
    NaborName->setCurrentIndex(NaborName->findText(QString::fromStdString(parameters.kitText)));
}

void TProp::NaborNameChange()
{
    // The kit text is read from the combo that has just changed.
    const std::string kitText = parameters().kitText;
    if (auto* frame = Windows().Form1)
        frame->setWindowTitle(QString::fromStdString(quvo::FrameCaption(kitText)));
    if (auto* rosp = Windows().Rosp) {
        // The whole layout is copied out, changed for the new kit text by ApplyKitChange and set
        // back, so the layout window shows the result. Nothing is done while there is no layout
        // window.
        quvo::PlateLayout layout = rosp->plateLayout();
        quvo::ApplyKitChange(kitText, layout);
        rosp->setPlateLayout(layout);
    }
}
