/*
 * Edits the plate layout: the sample list with add, delete and import on the left, and on the
 * right the plate map with the settings of the next fill. Each control writes its value into the
 * document's layout through changeLayout. showSettings copies the layout back into the controls,
 * with their signals blocked, whenever the document reports layoutChanged or replaced. "Заполнить"
 * runs the document's fill, shows the samples that did not fit in a red note under the list and
 * passes the same text on through plateFilled. Clicking a well copies its row letter and column
 * number into the first-well combos without touching the map.
 */
#include "gui/plate_layout_panel.h"

#include "core/kits/fill.h"
#include "core/plate/sample_import.h"
#include "core/plate/sample_list.h"
#include "core/project/parameters.h"
#include "gui/document/project_document.h"
#include "gui/document/text_grid_model.h"
#include "gui/widgets/compact_cell_delegate.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/list_combo.h"
#include "gui/widgets/string_grid.h"
#include "platform/files/file_io.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

#include <algorithm>
#include <utility>

namespace quvo::gui {

namespace {

// The combo starts at its first item. Because it inserts nothing and typed characters are
// discarded, its text can only come from the list or from SetComboText.
QComboBox* makeListCombo(const QString& name, const QStringList& items, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    // An edit field that only the list, a selected well or a project file fills.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    combo->setCurrentIndex(0);
    DiscardTypedCharacters(combo);
    return combo;
}

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// showSettings runs before connectSettings, so filling the controls from the document sends
// nothing back to it.
PlateLayoutPanel::PlateLayoutPanel(ProjectDocument& document, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
{
    setObjectName("Rosp");
    setWindowTitle("Роспись планшета");
    setFixedSize(509, 378);
    createSampleList();
    createPlateBox();
    showSettings();
    connectSettings();
    connect(&m_document, &ProjectDocument::layoutChanged, this, &PlateLayoutPanel::showSettings);
    connect(&m_document, &ProjectDocument::replaced, this, &PlateLayoutPanel::showSettings);
}

void PlateLayoutPanel::createSampleList()
{
    auto* samplesBox = new QGroupBox("Заполнение плашки", this);
    samplesBox->setObjectName("GroupBox1");
    samplesBox->setGeometry(4, 4, 226, 370);

    m_samples = new StringGrid(samplesBox);
    m_samples->setObjectName("PlProb");
    m_samples->setGeometry(6, 20, 190, 344);
    // The grid shows the document's own model, and its row 0 is the header.
    m_samples->setModel(m_document.sampleListModel());
    m_samples->setRowHeights(16);
    // The count column is widened to its header in the platform's font, at the name's cost.
    const int countWidth = std::max(30, m_samples->fontMetrics().horizontalAdvance("Кол-во") + 8);
    m_samples->setColumnWidth(0, 30);
    // The three columns always add up to 177 px. A 40 px header, for example, gives a count width
    // of 48, and the name column shrinks from 117 to 99.
    m_samples->setColumnWidth(1, 117 - (countWidth - 30));
    m_samples->setColumnWidth(2, countWidth);
    m_samples->setCellsEditable(true);
    // Long sample names: the operator can widen their column by its edge in the top row.
    m_samples->setColumnResizable(1);

    auto* addSampleButton = new QPushButton("&+", samplesBox);
    addSampleButton->setObjectName("Button3");
    addSampleButton->setGeometry(200, 20, 22, 22);
    connect(addSampleButton, &QPushButton::clicked, this, &PlateLayoutPanel::addSample);
    auto* deleteSampleButton = new QPushButton("&-", samplesBox);
    deleteSampleButton->setObjectName("Button2");
    deleteSampleButton->setGeometry(200, 46, 22, 22);
    connect(deleteSampleButton, &QPushButton::clicked, this, &PlateLayoutPanel::deleteSample);

    // A long list of samples that did not fit scrolls rather than run off the box.
    m_unplacedArea = new QScrollArea(samplesBox);
    m_unplacedArea->setObjectName("UnplacedArea");
    m_unplacedArea->setFrameShape(QFrame::NoFrame);
    m_unplacedArea->setWidgetResizable(true);
    m_unplacedArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_unplacedArea->setGeometry(6, 300, 214, 64);
    m_unplacedArea->hide();
    // Created without a parent; setWidget hands it to the scroll area.
    m_unplaced = new QLabel;
    m_unplaced->setObjectName("Unplaced");
    m_unplaced->setWordWrap(true);
    m_unplaced->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_unplacedArea->setWidget(m_unplaced);
    QPalette warning = m_unplaced->palette();
    warning.setColor(QPalette::WindowText, QColor(255, 0, 0));
    // Only the note's text colour turns red; the rest of its palette stays as it was.
    m_unplaced->setPalette(warning);

    auto* sampleMenu = new QMenu(this);
    sampleMenu->setObjectName("PopupMenu1");
    auto* addSampleAction = sampleMenu->addAction("&Добавить");
    addSampleAction->setObjectName("N1");
    connect(addSampleAction, &QAction::triggered, this, &PlateLayoutPanel::addSample);
    auto* deleteSampleAction = sampleMenu->addAction("&Удалить");
    deleteSampleAction->setObjectName("N2");
    connect(deleteSampleAction, &QAction::triggered, this, &PlateLayoutPanel::deleteSample);
    sampleMenu->addSeparator();
    auto* importAction = sampleMenu->addAction("&Импорт списка проб…");
    importAction->setObjectName("ImportSamples");
    connect(importAction, &QAction::triggered, this, &PlateLayoutPanel::importSamples);
    m_samples->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_samples, &QWidget::customContextMenuRequested, this,
            [this, sampleMenu](const QPoint& at) { sampleMenu->popup(m_samples->viewport()->mapToGlobal(at)); });
}

void PlateLayoutPanel::createPlateBox()
{
    auto* plateBox = new QGroupBox("Планшет", this);
    plateBox->setObjectName("GroupBox2");
    plateBox->setGeometry(234, 4, 271, 370);

    m_plateMap = new StringGrid(plateBox);
    m_plateMap->setObjectName("PlData");
    m_plateMap->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_plateMap->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Narrow wells: a smaller font, thin margins and clipped rather than elided codes keep
    // "S+!" readable; the letter column gives a few pixels to the wells.
    QFont small = m_plateMap->font();
    small.setPixelSize(10);
    m_plateMap->setFont(small);
    m_plateMap->setItemDelegate(new CompactCellDelegate(m_plateMap));
    // The model belongs to the document, like the sample list's.
    m_plateMap->setModel(m_document.plateMapModel());
    m_plateMap->setColumnWidths(20);
    // Column 0 holds the row letters and is narrower than the 20 px wells.
    m_plateMap->setColumnWidth(0, 15);
    m_plateMap->setRowHeights(17);
    QPalette buttonFace = m_plateMap->palette();
    // The wells are painted on the button face colour instead of the usual white base.
    buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
    m_plateMap->setPalette(buttonFace);
    // The map is given its full size, so with both scroll bars off every well is visible.
    m_plateMap->setGeometry(QRect(QPoint(6, 20), m_plateMap->fullSize()));
    // Clicking a well again after the first well was changed by hand must still count.
    connect(m_plateMap->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { takeFirstWellFrom(current.column(), current.row()); });
    // A click can also change the current cell, so both handlers may run for one click. They copy
    // the same texts, so running twice is harmless.
    connect(m_plateMap, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& at) { takeFirstWellFrom(at.column(), at.row()); });

    // The settings are laid out under the map at whatever height the map turned out to have.
    const int below = m_plateMap->geometry().bottom() + 8;
    auto* plateNameCaption = new QLabel("Наим&енование:", plateBox);
    plateNameCaption->setObjectName("Label1");
    plateNameCaption->move(6, below + 4);
    auto* firstWellCaption = new QLabel("Первая &лунка:", plateBox);
    firstWellCaption->setObjectName("Label2");
    firstWellCaption->move(6, below + 32);
    auto* replicatesCaption = new QLabel("Пов&торности", plateBox);
    replicatesCaption->setObjectName("Label3");
    replicatesCaption->move(6, below + 128);
    // The fields line up after the longest label in the platform's font.
    const int fieldLeft = std::max({100, plateNameCaption->sizeHint().width(), firstWellCaption->sizeHint().width(),
                                    replicatesCaption->sizeHint().width()}) + 10;

    m_plateName = new QLineEdit(plateBox);
    m_plateName->setObjectName("Edit1");
    m_plateName->setGeometry(fieldLeft, below, 265 - fieldLeft, 22);
    QStringList letters;
    // One entry for each row letter, in the order of kRowLetters.
    for (char letter : quvo::kRowLetters)
        letters << QString(QChar(letter));
    m_firstRow = makeListCombo("LunkaX", letters, plateBox);
    m_firstRow->setGeometry(fieldLeft, below + 28, 50, 22);
    QStringList columns;
    // Columns 1 to kPlateColumns. The same list also serves the hidden control count.
    for (int column = 1; column <= quvo::kPlateColumns; ++column)
        columns << QString::number(column);
    m_firstColumn = makeListCombo("LunkaY", columns, plateBox);
    m_firstColumn->setGeometry(fieldLeft + 56, below + 28, 50, 22);
    // Choosing the first well only prepares the next fill: the map keeps what it shows
    // until "Заполнить", so no well is marked here.

    auto* orientationBox = new QGroupBox("Ориентация", plateBox);
    orientationBox->setObjectName("RadioGroup1");
    orientationBox->setGeometry(6, below + 56, 140, 62);
    m_horizontal = new QRadioButton("&Горизонтальная", orientationBox);
    m_horizontal->setObjectName("RadioButton1");
    m_horizontal->move(8, 18);
    m_vertical = new QRadioButton("&Вертикальная", orientationBox);
    m_vertical->setObjectName("RadioButton2");
    m_vertical->move(8, 38);
    // Defaults only; showSettings overwrites them from the document straight after.
    m_vertical->setChecked(true);

    m_materialBox = new QGroupBox("Материал", plateBox);
    m_materialBox->setObjectName("RG");
    m_materialBox->setGeometry(150, below + 56, 115, 62);
    m_milk = new QRadioButton("М&олоко", m_materialBox);
    m_milk->setObjectName("RG0");
    m_milk->move(8, 18);
    m_serum = new QRadioButton("&Сыворотка", m_materialBox);
    m_serum->setObjectName("RG1");
    m_serum->move(8, 38);
    m_serum->setChecked(true);
    // Shown only when the layout's materialVisible asks for it.
    m_materialBox->hide();

    // The replicate counts are strings and are stored in the layout exactly as listed.
    m_replicates = makeListCombo("ComboBox4", {"01", "02", "03"}, plateBox);
    // The captions' access keys (Alt+Е, Alt+Л, Alt+Т) take the keyboard to their fields.
    plateNameCaption->setBuddy(m_plateName);
    firstWellCaption->setBuddy(m_firstRow);
    replicatesCaption->setBuddy(m_replicates);
    m_replicates->setGeometry(fieldLeft, below + 124, 50, 22);

    // The control count is fixed at "1" for the operator; only a project file changes it.
    auto* controlCountCaption = new QLabel("Контроли", plateBox);
    controlCountCaption->setObjectName("Label4");
    controlCountCaption->move(fieldLeft + 56, below + 128);
    controlCountCaption->hide();
    m_controlCount = makeListCombo("ComboBox3", columns, plateBox);
    m_controlCount->setGeometry(fieldLeft + 112, below + 124, 50, 22);
    // Hidden, so only showSettings sets its value, from a project file's layout.
    m_controlCount->hide();

    auto* fillButton = new QPushButton("&Заполнить", plateBox);
    fillButton->setObjectName("Button1");
    fillButton->setGeometry(6, 370 - 34, 259, 26);
    connect(fillButton, &QPushButton::clicked, this, &PlateLayoutPanel::fillPlate);
}

void PlateLayoutPanel::connectSettings()
{
    // Every connection below wraps a single field write in changeLayout.
    const auto change = [this](auto edit) { m_document.changeLayout(edit); };
    connect(m_plateName, &QLineEdit::textChanged, this, [change](const QString& text) {
        change([&](quvo::PlateLayout& layout) { layout.plateName = text.toStdString(); });
    });
    // Binds a combo to one std::string member of the layout; whatever text the combo shows is
    // stored in that member as it is.
    const auto comboText = [this, change](QComboBox* combo, std::string quvo::PlateLayout::*field) {
        connect(combo, &QComboBox::currentTextChanged, this, [change, field](const QString& text) {
            change([&](quvo::PlateLayout& layout) { layout.*field = text.toStdString(); });
        });
    };
    comboText(m_firstRow, &quvo::PlateLayout::firstRow);
    comboText(m_firstColumn, &quvo::PlateLayout::firstColumn);
    comboText(m_replicates, &quvo::PlateLayout::replicates);
    comboText(m_controlCount, &quvo::PlateLayout::controlCount);
    // The two radio buttons share a parent, so they are auto-exclusive. Checking "Вертикальная"
    // unchecks this one, and its toggled(false) stores Vertical, so one connection covers both
    // buttons. The milk connection below works the same way.
    connect(m_horizontal, &QRadioButton::toggled, this, [change](bool horizontal) {
        change([&](quvo::PlateLayout& layout) {
            layout.orientation = horizontal ? quvo::Orientation::Horizontal : quvo::Orientation::Vertical;
        });
    });
    connect(m_milk, &QRadioButton::toggled, this, [change](bool milk) {
        change([&](quvo::PlateLayout& layout) { layout.material = milk ? quvo::kMaterialMilk : quvo::kMaterialSerum; });
    });
}

void PlateLayoutPanel::showSettings()
{
    const quvo::PlateLayout& layout = m_document.workspace().layout;
    // All nine controls are kept quiet, so showing the layout does not call changeLayout again.
    const QSignalBlocker quiet[] = {QSignalBlocker(m_plateName), QSignalBlocker(m_firstRow),
                                    QSignalBlocker(m_firstColumn), QSignalBlocker(m_horizontal),
                                    QSignalBlocker(m_vertical), QSignalBlocker(m_milk), QSignalBlocker(m_serum),
                                    QSignalBlocker(m_replicates), QSignalBlocker(m_controlCount)};
    // Setting only a changed text keeps the cursor where the operator left it.
    if (m_plateName->text() != q(layout.plateName))
        m_plateName->setText(q(layout.plateName));
    SetComboText(m_firstRow, q(layout.firstRow));
    SetComboText(m_firstColumn, q(layout.firstColumn));
    const bool horizontal = layout.orientation == quvo::Orientation::Horizontal;
    m_horizontal->setChecked(horizontal);
    m_vertical->setChecked(!horizontal);
    // Hiding the horizontal button leaves the orientation shown as the layout says.
    m_horizontal->setVisible(layout.horizontalVisible);
    SetComboText(m_controlCount, q(layout.controlCount));
    SetComboText(m_replicates, q(layout.replicates));
    (layout.material == quvo::kMaterialMilk ? m_milk : m_serum)->setChecked(true);
    (layout.material == quvo::kMaterialMilk ? m_serum : m_milk)->setChecked(false);
    m_materialBox->setVisible(layout.materialVisible);
}

void PlateLayoutPanel::fillPlate()
{
    // The outcome carries the text of the unplaced samples and, optionally, an error.
    const ProjectDocument::FillOutcome fill = m_document.fill();
    const QString unplaced = q(fill.unplaced);
    showUnplaced(unplaced);
    // The signal is sent even when the text is empty, so its receiver can clear an old note.
    emit plateFilled(unplaced);
    // The error box comes after the note has been updated.
    if (fill.error)
        Dialogs::error(this, q(*fill.error));
}

void PlateLayoutPanel::showUnplaced(const QString& text)
{
    // The list gives way to the note while there is one, so neither hides the other.
    m_unplaced->setText(text);
    m_unplaced->setToolTip(text);
    m_unplacedArea->setVisible(!text.isEmpty());
    // With the note showing, the list ends at 20 + 276 = 296, just above the note's area at y 300.
    // Without the note it takes its full 344 px.
    m_samples->resize(m_samples->width(), text.isEmpty() ? 344 : 276);
}

void PlateLayoutPanel::selectSample(int row)
{
    // A project file may leave the list with its header row only: nothing to choose then.
    const int rows = m_samples->rowCount();
    // Row 0 is the header, so at least two rows are needed before any sample can be selected.
    if (rows < 2)
        return;
    // The selection lands on a sample row between 1 and the last row, and in the name column or
    // beyond. With 4 rows, row 7 becomes row 3.
    m_samples->selectCell(std::max(m_samples->currentColumn(), 1), std::clamp(row, 1, rows - 1));
}

void PlateLayoutPanel::addSample()
{
    int added = 0;
    // AddSampleRow gives back the index of the row it added, and that row is then selected.
    m_document.changeLayout([&](quvo::PlateLayout& layout) { added = quvo::AddSampleRow(layout.samples); });
    selectSample(added);
}

void PlateLayoutPanel::deleteSample()
{
    // If there is no current row (-1) or the header is current, row 1 is deleted. Afterwards the
    // same index is selected, clamped to the new last row.
    const int current = std::max(m_samples->currentRow(), 1);
    m_document.changeLayout([&](quvo::PlateLayout& layout) { quvo::DeleteSampleRow(layout.samples, current); });
    selectSample(current);
}

void PlateLayoutPanel::importSamples()
{
    const QString chosen = Dialogs::openFileName(this, QStringLiteral("Списки проб (*.csv *.txt);;Все файлы (*)"));
    // An empty name means the file dialog was cancelled.
    if (chosen.isEmpty())
        return;
    std::string bytes;
    // An error from reading is shown, and the list is left as it was.
    if (const auto error = quvo::ReadWholeFile(chosen.toStdString(), bytes)) {
        Dialogs::error(this, q(*error));
        return;
    }
    const quvo::SampleImport imported = quvo::ImportSampleList(bytes);
    if (!imported.samples) {
        Dialogs::error(this, q(imported.error));
        return;
    }
    // The imported list replaces the whole sample list; the map is untouched until the next fill.
    m_document.changeLayout([&](quvo::PlateLayout& layout) { layout.samples = *imported.samples; });
    selectSample(1);
    emit statusMessage(QStringLiteral("Список проб загружен, проб: %1. «Заполнить» разложит его по планшету.")
                           .arg(imported.samples->rows.size()));
}

void PlateLayoutPanel::takeFirstWellFrom(int column, int row)
{
    // Header cells are no wells; the map itself never changes here.
    if (!quvo::IsWell(column, row))
        return;
    // Column 0 of the map holds the row letter and row 0 the column number, so the header cells
    // give the well's name.
    SetComboText(m_firstRow, m_plateMap->cell(0, row));
    SetComboText(m_firstColumn, m_plateMap->cell(column, 0));
}

void PlateLayoutPanel::fillEmptyWells()
{
    // Goes through changeLayout, like every other layout edit in this panel.
    m_document.changeLayout([](quvo::PlateLayout& layout) { quvo::FillEmpty(layout.plateMap); });
}

} // namespace quvo::gui
