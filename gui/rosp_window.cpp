/*
 * Lays out a test plate. The left grid holds the sample list (a header row, then one row per
 * sample) and the right grid holds the plate map, with fields for the name, the first well,
 * orientation, replicates and the hidden material and control fields. plateLayout gathers every
 * control into a PlateLayout and setPlateLayout writes one back. Button1Click passes that layout
 * and the Prop window's kit text to quvo::FillPlate and shows the map it returns. The sample list
 * is edited by reading it into a SampleList, changing it with core functions and writing it back.
 */
#include "gui/rosp_window.h"

#include "gui/widgets/dialogs.h"
#include "gui/widgets/list_combo.h"
#include "gui/program_windows.h"
#include "gui/widgets/string_grid.h"
#include "core/kits/fill.h"
#include "core/plate/sample_list.h"
#include "gui/prop_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>

#include <algorithm>

using quvo::gui::StringGrid;
using quvo::gui::Windows;

namespace {

QComboBox* makeListCombo(const QString& name, const QStringList& items, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    // An edit field that only the list, a selected well or a project file fills.
    combo->setEditable(true);
    // NoInsert keeps the list at exactly the given items, even when Enter is pressed on typed
    // text.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    combo->setCurrentIndex(0);
    quvo::gui::DiscardTypedCharacters(combo);
    return combo;
}

// Centred cell text with one pixel of margin, for the narrow wells of the plate map.
class CompactCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style draws background, selection and focus with the text removed, then the text is
    // drawn by hand in the reduced area.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QString text = cell.text;
        cell.text.clear();
        const QWidget* widget = cell.widget;
        // Falls back to the application style when the option carries no widget.
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        // save and restore keep the font and pen set below from reaching the next cell painted
        // with the same painter.
        painter->save();
        // A long label such as 12.10 gets a smaller font rather than losing characters.
        const QRect area = cell.rect.adjusted(1, 0, -1, 0);
        QFont font = cell.font;
        // A font set in points has pixelSize -1 and is never shrunk. For example, 10-pixel text 22
        // pixels wide in an 18-pixel area steps down one pixel at a time until it fits or reaches
        // 6.
        while (font.pixelSize() > 6 && QFontMetrics(font).horizontalAdvance(text) > area.width())
            font.setPixelSize(font.pixelSize() - 1);
        painter->setFont(font);
        const bool selected = cell.state.testFlag(QStyle::State_Selected);
        painter->setPen(cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(area, Qt::AlignCenter, text);
        painter->restore();
    }
};

QString q(const std::string& text)
{
    // fromStdString reads the bytes as UTF-8.
    return QString::fromStdString(text);
}

} // namespace

TRosp::TRosp(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("Rosp");
    setWindowTitle("Роспись планшета");
    setFixedSize(509, 378);
    // Both group boxes are built before FormCreate, which reads their controls and fills the map
    // at once.
    createSampleList();
    createPlateBox();
    FormCreate();
}

void TRosp::createSampleList()
{
    GroupBox1 = new QGroupBox("Заполнение плашки", this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(4, 4, 226, 370);

    PlProb = new StringGrid(GroupBox1);
    PlProb->setObjectName("PlProb");
    PlProb->setGeometry(6, 20, 190, 344);
    PlProb->setRowHeights(16);
    // Three columns and two rows: the header row and one empty sample row.
    PlProb->setGridSize(3, 2);
    // The count column is widened to its header in the platform's font, at the name's cost.
    const int countWidth = std::max(30, PlProb->fontMetrics().horizontalAdvance("Кол-во") + 8);
    PlProb->setColumnWidth(0, 30);
    PlProb->setColumnWidth(1, 117 - (countWidth - 30));
    PlProb->setColumnWidth(2, countWidth);
    PlProb->setCellsEditable(true);

    Button3 = new QPushButton("+", GroupBox1);
    Button3->setObjectName("Button3");
    Button3->setGeometry(200, 20, 22, 22);
    connect(Button3, &QPushButton::clicked, this, &TRosp::Button3Click);
    Button2 = new QPushButton("-", GroupBox1);
    Button2->setObjectName("Button2");
    Button2->setGeometry(200, 46, 22, 22);
    connect(Button2, &QPushButton::clicked, this, &TRosp::Button2Click);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    N1 = PopupMenu1->addAction("Добавить");
    N1->setObjectName("N1");
    connect(N1, &QAction::triggered, this, &TRosp::N1Click);
    N2 = PopupMenu1->addAction("Удалить");
    N2->setObjectName("N2");
    connect(N2, &QAction::triggered, this, &TRosp::N2Click);
    PlProb->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid gives the click position in its viewport's coordinates, so it is mapped from the
    // viewport to the screen.
    connect(PlProb, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(PlProb->viewport()->mapToGlobal(at)); });
}

void TRosp::createPlateBox()
{
    GroupBox2 = new QGroupBox("Планшет", this);
    GroupBox2->setObjectName("GroupBox2");
    GroupBox2->setGeometry(234, 4, 271, 370);

    PlData = new StringGrid(GroupBox2);
    PlData->setObjectName("PlData");
    // No scroll bars: the grid is sized to its whole content below.
    PlData->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PlData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Narrow wells: a smaller font, thin margins and clipped rather than elided codes keep
    // "S+!" readable; the letter column gives a few pixels to the wells.
    QFont small = PlData->font();
    small.setPixelSize(10);
    PlData->setFont(small);
    PlData->setItemDelegate(new CompactCellDelegate(PlData));
    PlData->setColumnWidths(20);
    // Every column is 20 pixels wide, except the letter column at 15.
    PlData->setColumnWidth(0, 15);
    PlData->setRowHeights(17);
    PlData->setGridSize(quvo::kGridColumns, quvo::kGridRows);
    QPalette buttonFace = PlData->palette();
    // Base takes the button colour, so the map looks like a panel rather than an edit field.
    buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
    PlData->setPalette(buttonFace);
    // The size is read only after the grid's size, widths, heights and font have been set.
    PlData->setGeometry(QRect(QPoint(6, 20), PlData->fullSize()));
    // Clicking a well again after the first well was changed by hand must still count.
    connect(PlData, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { PlDataSelectCell(column, row); });
    // Both signals give the row first, while PlDataSelectCell takes the column first, hence the
    // swap.
    connect(PlData, &QTableWidget::cellClicked, this, [this](int row, int column) { PlDataSelectCell(column, row); });

    // Every field below is placed from the map's bottom edge, so the fields follow the map's
    // height.
    const int below = PlData->geometry().bottom() + 8;
    Label1 = new QLabel("Наименование:", GroupBox2);
    Label1->setObjectName("Label1");
    Label1->move(6, below + 4);
    Label2 = new QLabel("Первая лунка:", GroupBox2);
    Label2->setObjectName("Label2");
    Label2->move(6, below + 32);
    Label3 = new QLabel("Повторности", GroupBox2);
    Label3->setObjectName("Label3");
    Label3->move(6, below + 128);
    // The fields line up after the longest label in the platform's font.
    const int fieldLeft = std::max({100, Label1->sizeHint().width(), Label2->sizeHint().width(),
                                    Label3->sizeHint().width()}) + 10;

    Edit1 = new QLineEdit(GroupBox2);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(fieldLeft, below, 265 - fieldLeft, 22);
    QStringList letters;
    for (char letter : quvo::kRowLetters)
        letters << QString(QChar(letter));
    LunkaX = makeListCombo("LunkaX", letters, GroupBox2);
    LunkaX->setGeometry(fieldLeft, below + 28, 50, 22);
    QStringList columns;
    for (int column = 1; column <= quvo::kPlateColumns; ++column)
        columns << QString::number(column);
    LunkaY = makeListCombo("LunkaY", columns, GroupBox2);
    LunkaY->setGeometry(fieldLeft + 56, below + 28, 50, 22);
    // Both combos go to LunkaYChange, which leaves the map as it is.
    connect(LunkaX, &QComboBox::currentTextChanged, this, &TRosp::LunkaYChange);
    connect(LunkaY, &QComboBox::currentTextChanged, this, &TRosp::LunkaYChange);

    RadioGroup1 = new QGroupBox("Ориентация", GroupBox2);
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1->setGeometry(6, below + 56, 140, 62);
    RadioButton1 = new QRadioButton("Горизонтальная", RadioGroup1);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton1->move(8, 18);
    RadioButton2 = new QRadioButton("Вертикальная", RadioGroup1);
    RadioButton2->setObjectName("RadioButton2");
    RadioButton2->move(8, 38);
    // Vertical is checked at the start; setPlateLayout later sets both buttons from the layout.
    RadioButton2->setChecked(true);

    RG = new QGroupBox("Материал", GroupBox2);
    RG->setObjectName("RG");
    RG->setGeometry(150, below + 56, 115, 62);
    RG0 = new QRadioButton("Молоко", RG);
    RG0->setObjectName("RG0");
    RG0->move(8, 18);
    RG1 = new QRadioButton("Сыворотка", RG);
    RG1->setObjectName("RG1");
    RG1->move(8, 38);
    // Serum starts checked, and the material group stays hidden unless a layout makes it visible.
    RG1->setChecked(true);
    RG->hide();

    // The replicate choices are stored in the layout as the shown text, such as "02".
    ComboBox4 = makeListCombo("ComboBox4", {"01", "02", "03"}, GroupBox2);
    ComboBox4->setGeometry(fieldLeft, below + 124, 50, 22);

    // The control count is fixed at "1" for the operator; only a project file changes it.
    Label4 = new QLabel("Контроли", GroupBox2);
    Label4->setObjectName("Label4");
    Label4->move(fieldLeft + 56, below + 128);
    Label4->hide();
    // Offers the same column numbers, 1 to kPlateColumns, as LunkaY.
    ComboBox3 = makeListCombo("ComboBox3", columns, GroupBox2);
    ComboBox3->setGeometry(fieldLeft + 112, below + 124, 50, 22);
    ComboBox3->hide();

    Button1 = new QPushButton("Заполнить", GroupBox2);
    Button1->setObjectName("Button1");
    // The button sits 34 pixels above the group box's bottom edge at 370.
    Button1->setGeometry(6, 370 - 34, 259, 26);
    connect(Button1, &QPushButton::clicked, this, &TRosp::Button1Click);
}

void TRosp::FormCreate()
{
    // A default layout first resets every control, then Button1Click fills the map from the kit.
    setPlateLayout(quvo::PlateLayout{});
    // The map shows the layout of the kit chosen in Prop from the start.
    Button1Click();
}

quvo::SampleList TRosp::sampleList() const
{
    quvo::SampleList list;
    // Rows are cleared so that the result holds only the grid's rows below the header.
    list.rows.clear();
    for (int column = 0; column < 3; ++column)
        list.header[static_cast<std::size_t>(column)] = PlProb->cell(column, 0).toStdString();
    for (int row = 1; row < PlProb->rowCount(); ++row)
        list.rows.push_back({PlProb->cell(0, row).toStdString(), PlProb->cell(1, row).toStdString(),
                             PlProb->cell(2, row).toStdString()});
    // m_pastEnd has no cell in the grid and passes through unchanged.
    list.pastEnd = m_pastEnd;
    return list;
}

void TRosp::setSampleList(const quvo::SampleList& list, int currentRow)
{
    // The header goes in row 0 and the samples from row 1 on, within the height that rowCount()
    // gives.
    PlProb->setGridSize(3, list.rowCount());
    for (int column = 0; column < 3; ++column)
        PlProb->setCell(column, 0, q(list.header[static_cast<std::size_t>(column)]));
    int row = 1;
    for (const quvo::SampleRow& sample : list.rows) {
        PlProb->setCell(0, row, q(sample.number));
        PlProb->setCell(1, row, q(sample.name));
        PlProb->setCell(2, row, q(sample.count));
        ++row;
    }
    m_pastEnd = list.pastEnd;
    // A project file may leave the list with its header row only: nothing to choose then.
    if (list.rows.empty())
        return;
    // At least column 1, so with no current cell (−1) or the number column current, the selection
    // lands on the name.
    const int column = std::max(PlProb->currentColumn(), 1);
    // For example, with rowCount() 4, a requested row 7 lands on row 3 and row 0 lands on row 1.
    PlProb->setCurrentCell(std::clamp(currentRow, 1, list.rowCount() - 1), column);
}

quvo::PlateLayout TRosp::plateLayout() const
{
    quvo::PlateLayout layout;
    layout.plateMap = PlData->toTextGrid();
    layout.samples = sampleList();
    layout.plateName = Edit1->text().toStdString();
    layout.firstRow = LunkaX->currentText().toStdString();
    layout.firstColumn = LunkaY->currentText().toStdString();
    layout.orientation = RadioButton1->isChecked() ? quvo::Orientation::Horizontal : quvo::Orientation::Vertical;
    // isHidden reports the button's own flag, so the result holds while the window itself is not
    // yet shown.
    layout.horizontalVisible = !RadioButton1->isHidden();
    layout.controlCount = ComboBox3->currentText().toStdString();
    layout.replicates = ComboBox4->currentText().toStdString();
    layout.material = RG0->isChecked() ? quvo::kMaterialMilk : quvo::kMaterialSerum;
    // isHidden reports the group's own flag, so the result holds while the window itself is not
    // yet shown.
    layout.materialVisible = !RG->isHidden();
    return layout;
}

void TRosp::setPlateLayout(const quvo::PlateLayout& layout)
{
    PlData->setTextGrid(layout.plateMap);
    // Rewritten only when it differs, so an unchanged list keeps its current cell.
    if (!(sampleList() == layout.samples))
        setSampleList(layout.samples, PlProb->currentRow());
    Edit1->setText(q(layout.plateName));
    quvo::gui::SetComboText(LunkaX, q(layout.firstRow));
    quvo::gui::SetComboText(LunkaY, q(layout.firstColumn));
    const bool horizontal = layout.orientation == quvo::Orientation::Horizontal;
    RadioButton1->setChecked(horizontal);
    RadioButton2->setChecked(!horizontal);
    // Only the horizontal button's visibility follows the layout; the vertical one stays shown.
    RadioButton1->setVisible(layout.horizontalVisible);
    quvo::gui::SetComboText(ComboBox3, q(layout.controlCount));
    quvo::gui::SetComboText(ComboBox4, q(layout.replicates));
    (layout.material == quvo::kMaterialMilk ? RG0 : RG1)->setChecked(true);
    RG->setVisible(layout.materialVisible);
}

void TRosp::Button1Click()
{
    // The layout carries the current first well, orientation and replicates; FillPlate changes it
    // in place and returns an error text or nothing.
    quvo::PlateLayout layout = plateLayout();
    const auto* prop = Windows().Prop;
    // With no Prop window, the kit text passed on is empty.
    const std::string kitText = prop ? prop->parameters().kitText : std::string();
    const std::optional<std::string> error = quvo::FillPlate(kitText, layout);
    // The wells placed before an error stay on the map, so show it before the message.
    PlData->setTextGrid(layout.plateMap);
    if (error)
        quvo::gui::Dialogs::error(this, q(*error));
}

void TRosp::Button2Click()
{
    // Has the same effect as the menu's delete entry.
    N2Click();
}

void TRosp::Button3Click()
{
    // Has the same effect as the menu's add entry.
    N1Click();
}

void TRosp::N1Click()
{
    quvo::SampleList list = sampleList();
    // AddSampleRow returns the row of the new sample, which becomes the current one.
    const int added = quvo::AddSampleRow(list);
    setSampleList(list, added);
}

void TRosp::N2Click()
{
    quvo::SampleList list = sampleList();
    // With no current cell (−1) or the header current, the first sample row, row 1, is the one
    // deleted.
    const int current = std::max(PlProb->currentRow(), 1);
    quvo::DeleteSampleRow(list, current);
    // The same row index stays current; setSampleList clamps it when the last row was removed.
    setSampleList(list, current);
}

void TRosp::PlDataSelectCell(int column, int row)
{
    // Header cells are no wells; the map itself never changes here.
    if (!quvo::IsWell(column, row))
        return;
    // The row letter comes from column 0 of that row and the column number from row 0 of that
    // column, so the combos get the map's own headers.
    quvo::gui::SetComboText(LunkaX, PlData->cell(0, row));
    quvo::gui::SetComboText(LunkaY, PlData->cell(column, 0));
}

void TRosp::LunkaYChange()
{
    // Choosing the first well only prepares the next fill: the map keeps what it shows
    // until "Заполнить", so no well is marked here.
}

void TRosp::FillEmpty()
{
    // The map passes through quvo::FillEmpty and back; the sample list is untouched.
    quvo::TextGrid map = PlData->toTextGrid();
    quvo::FillEmpty(map);
    PlData->setTextGrid(map);
}
