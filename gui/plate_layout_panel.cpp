#include "gui/plate_layout_panel.h"

#include "core/kits/fill.h"
#include "core/plate/sample_import.h"
#include "core/plate/sample_list.h"
#include "core/project/parameters.h"
#include "gui/widgets/compact_cell_delegate.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/list_combo.h"
#include "gui/widgets/string_grid.h"
#include "platform/files/file_io.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <utility>

namespace quvo::gui {

namespace {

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

PlateLayoutPanel::PlateLayoutPanel(CurrentKit currentKit, QWidget* parent)
    : QWidget(parent)
    , m_currentKit(std::move(currentKit))
{
    setObjectName("Rosp");
    setWindowTitle("Роспись планшета");
    setFixedSize(509, 378);
    createSampleList();
    createPlateBox();
    showStartLayout();
}

void PlateLayoutPanel::createSampleList()
{
    auto* samplesBox = new QGroupBox("Заполнение плашки", this);
    samplesBox->setObjectName("GroupBox1");
    samplesBox->setGeometry(4, 4, 226, 370);

    m_samples = new StringGrid(samplesBox);
    m_samples->setObjectName("PlProb");
    m_samples->setGeometry(6, 20, 190, 344);
    m_samples->setRowHeights(16);
    m_samples->setGridSize(3, 2);
    // The count column is widened to its header in the platform's font, at the name's cost.
    const int countWidth = std::max(30, m_samples->fontMetrics().horizontalAdvance("Кол-во") + 8);
    m_samples->setColumnWidth(0, 30);
    m_samples->setColumnWidth(1, 117 - (countWidth - 30));
    m_samples->setColumnWidth(2, countWidth);
    m_samples->setCellsEditable(true);
    // Long sample names: the operator can widen their column by its edge in the top row.
    m_samples->setColumnResizable(1);

    auto* addSampleButton = new QPushButton("+", samplesBox);
    addSampleButton->setObjectName("Button3");
    addSampleButton->setGeometry(200, 20, 22, 22);
    connect(addSampleButton, &QPushButton::clicked, this, &PlateLayoutPanel::addSample);
    auto* deleteSampleButton = new QPushButton("-", samplesBox);
    deleteSampleButton->setObjectName("Button2");
    deleteSampleButton->setGeometry(200, 46, 22, 22);
    connect(deleteSampleButton, &QPushButton::clicked, this, &PlateLayoutPanel::deleteSample);

    m_unplaced = new QLabel(samplesBox);
    m_unplaced->setObjectName("Unplaced");
    m_unplaced->setWordWrap(true);
    m_unplaced->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_unplaced->setGeometry(6, 300, 214, 64);
    QPalette warning = m_unplaced->palette();
    warning.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_unplaced->setPalette(warning);
    m_unplaced->hide();

    auto* sampleMenu = new QMenu(this);
    sampleMenu->setObjectName("PopupMenu1");
    auto* addSampleAction = sampleMenu->addAction("Добавить");
    addSampleAction->setObjectName("N1");
    connect(addSampleAction, &QAction::triggered, this, &PlateLayoutPanel::addSample);
    auto* deleteSampleAction = sampleMenu->addAction("Удалить");
    deleteSampleAction->setObjectName("N2");
    connect(deleteSampleAction, &QAction::triggered, this, &PlateLayoutPanel::deleteSample);
    sampleMenu->addSeparator();
    auto* importAction = sampleMenu->addAction("Импорт списка проб…");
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
    m_plateMap->setColumnWidths(20);
    m_plateMap->setColumnWidth(0, 15);
    m_plateMap->setRowHeights(17);
    m_plateMap->setGridSize(quvo::kGridColumns, quvo::kGridRows);
    QPalette buttonFace = m_plateMap->palette();
    buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
    m_plateMap->setPalette(buttonFace);
    m_plateMap->setGeometry(QRect(QPoint(6, 20), m_plateMap->fullSize()));
    // Clicking a well again after the first well was changed by hand must still count.
    connect(m_plateMap, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { takeFirstWellFrom(column, row); });
    connect(m_plateMap, &QTableWidget::cellClicked, this, [this](int row, int column) { takeFirstWellFrom(column, row); });

    const int below = m_plateMap->geometry().bottom() + 8;
    auto* plateNameCaption = new QLabel("Наименование:", plateBox);
    plateNameCaption->setObjectName("Label1");
    plateNameCaption->move(6, below + 4);
    auto* firstWellCaption = new QLabel("Первая лунка:", plateBox);
    firstWellCaption->setObjectName("Label2");
    firstWellCaption->move(6, below + 32);
    auto* replicatesCaption = new QLabel("Повторности", plateBox);
    replicatesCaption->setObjectName("Label3");
    replicatesCaption->move(6, below + 128);
    // The fields line up after the longest label in the platform's font.
    const int fieldLeft = std::max({100, plateNameCaption->sizeHint().width(), firstWellCaption->sizeHint().width(),
                                    replicatesCaption->sizeHint().width()}) + 10;

    m_plateName = new QLineEdit(plateBox);
    m_plateName->setObjectName("Edit1");
    m_plateName->setGeometry(fieldLeft, below, 265 - fieldLeft, 22);
    QStringList letters;
    for (char letter : quvo::kRowLetters)
        letters << QString(QChar(letter));
    m_firstRow = makeListCombo("LunkaX", letters, plateBox);
    m_firstRow->setGeometry(fieldLeft, below + 28, 50, 22);
    QStringList columns;
    for (int column = 1; column <= quvo::kPlateColumns; ++column)
        columns << QString::number(column);
    m_firstColumn = makeListCombo("LunkaY", columns, plateBox);
    m_firstColumn->setGeometry(fieldLeft + 56, below + 28, 50, 22);
    // Choosing the first well only prepares the next fill: the map keeps what it shows
    // until "Заполнить", so no well is marked here.

    auto* orientationBox = new QGroupBox("Ориентация", plateBox);
    orientationBox->setObjectName("RadioGroup1");
    orientationBox->setGeometry(6, below + 56, 140, 62);
    m_horizontal = new QRadioButton("Горизонтальная", orientationBox);
    m_horizontal->setObjectName("RadioButton1");
    m_horizontal->move(8, 18);
    m_vertical = new QRadioButton("Вертикальная", orientationBox);
    m_vertical->setObjectName("RadioButton2");
    m_vertical->move(8, 38);
    m_vertical->setChecked(true);

    m_materialBox = new QGroupBox("Материал", plateBox);
    m_materialBox->setObjectName("RG");
    m_materialBox->setGeometry(150, below + 56, 115, 62);
    m_milk = new QRadioButton("Молоко", m_materialBox);
    m_milk->setObjectName("RG0");
    m_milk->move(8, 18);
    m_serum = new QRadioButton("Сыворотка", m_materialBox);
    m_serum->setObjectName("RG1");
    m_serum->move(8, 38);
    m_serum->setChecked(true);
    m_materialBox->hide();

    m_replicates = makeListCombo("ComboBox4", {"01", "02", "03"}, plateBox);
    m_replicates->setGeometry(fieldLeft, below + 124, 50, 22);

    // The control count is fixed at "1" for the operator; only a project file changes it.
    auto* controlCountCaption = new QLabel("Контроли", plateBox);
    controlCountCaption->setObjectName("Label4");
    controlCountCaption->move(fieldLeft + 56, below + 128);
    controlCountCaption->hide();
    m_controlCount = makeListCombo("ComboBox3", columns, plateBox);
    m_controlCount->setGeometry(fieldLeft + 112, below + 124, 50, 22);
    m_controlCount->hide();

    auto* fillButton = new QPushButton("Заполнить", plateBox);
    fillButton->setObjectName("Button1");
    fillButton->setGeometry(6, 370 - 34, 259, 26);
    connect(fillButton, &QPushButton::clicked, this, &PlateLayoutPanel::fillPlate);
}

void PlateLayoutPanel::showStartLayout()
{
    setPlateLayout(quvo::PlateLayout{});
    // The map shows the layout of the chosen kit from the start.
    fillPlate();
}

quvo::SampleList PlateLayoutPanel::sampleList() const
{
    quvo::SampleList list;
    list.rows.clear();
    for (int column = 0; column < 3; ++column)
        list.header[static_cast<std::size_t>(column)] = m_samples->cell(column, 0).toStdString();
    for (int row = 1; row < m_samples->rowCount(); ++row)
        list.rows.push_back({m_samples->cell(0, row).toStdString(), m_samples->cell(1, row).toStdString(),
                             m_samples->cell(2, row).toStdString()});
    list.pastEnd = m_pastEnd;
    return list;
}

void PlateLayoutPanel::setSampleList(const quvo::SampleList& list, int currentRow)
{
    m_samples->setGridSize(3, list.rowCount());
    for (int column = 0; column < 3; ++column)
        m_samples->setCell(column, 0, q(list.header[static_cast<std::size_t>(column)]));
    int row = 1;
    for (const quvo::SampleRow& sample : list.rows) {
        m_samples->setCell(0, row, q(sample.number));
        m_samples->setCell(1, row, q(sample.name));
        m_samples->setCell(2, row, q(sample.count));
        ++row;
    }
    m_pastEnd = list.pastEnd;
    // A project file may leave the list with its header row only: nothing to choose then.
    if (list.rows.empty())
        return;
    const int column = std::max(m_samples->currentColumn(), 1);
    m_samples->setCurrentCell(std::clamp(currentRow, 1, list.rowCount() - 1), column);
}

quvo::PlateLayout PlateLayoutPanel::plateLayout() const
{
    quvo::PlateLayout layout;
    layout.plateMap = m_plateMap->toTextGrid();
    layout.samples = sampleList();
    layout.plateName = m_plateName->text().toStdString();
    layout.firstRow = m_firstRow->currentText().toStdString();
    layout.firstColumn = m_firstColumn->currentText().toStdString();
    layout.orientation = m_horizontal->isChecked() ? quvo::Orientation::Horizontal : quvo::Orientation::Vertical;
    layout.horizontalVisible = !m_horizontal->isHidden();
    layout.controlCount = m_controlCount->currentText().toStdString();
    layout.replicates = m_replicates->currentText().toStdString();
    layout.material = m_milk->isChecked() ? quvo::kMaterialMilk : quvo::kMaterialSerum;
    layout.materialVisible = !m_materialBox->isHidden();
    return layout;
}

void PlateLayoutPanel::setPlateLayout(const quvo::PlateLayout& layout)
{
    m_plateMap->setTextGrid(layout.plateMap);
    if (!(sampleList() == layout.samples))
        setSampleList(layout.samples, m_samples->currentRow());
    m_plateName->setText(q(layout.plateName));
    SetComboText(m_firstRow, q(layout.firstRow));
    SetComboText(m_firstColumn, q(layout.firstColumn));
    const bool horizontal = layout.orientation == quvo::Orientation::Horizontal;
    m_horizontal->setChecked(horizontal);
    m_vertical->setChecked(!horizontal);
    m_horizontal->setVisible(layout.horizontalVisible);
    SetComboText(m_controlCount, q(layout.controlCount));
    SetComboText(m_replicates, q(layout.replicates));
    (layout.material == quvo::kMaterialMilk ? m_milk : m_serum)->setChecked(true);
    m_materialBox->setVisible(layout.materialVisible);
}

void PlateLayoutPanel::fillPlate()
{
    quvo::PlateLayout layout = plateLayout();
    const quvo::PlateFill fill = quvo::FillPlateReporting(m_currentKit(), layout);
    // The wells placed before an error stay on the map, so show it before the message.
    m_plateMap->setTextGrid(layout.plateMap);
    const QString unplaced = q(quvo::UnplacedText(fill.unplaced));
    showUnplaced(unplaced);
    emit plateFilled(unplaced);
    if (fill.error)
        Dialogs::error(this, q(*fill.error));
}

void PlateLayoutPanel::showUnplaced(const QString& text)
{
    // The list gives way to the note while there is one, so neither hides the other.
    m_unplaced->setText(text);
    m_unplaced->setVisible(!text.isEmpty());
    m_samples->resize(m_samples->width(), text.isEmpty() ? 344 : 276);
}

void PlateLayoutPanel::addSample()
{
    quvo::SampleList list = sampleList();
    const int added = quvo::AddSampleRow(list);
    setSampleList(list, added);
}

void PlateLayoutPanel::deleteSample()
{
    quvo::SampleList list = sampleList();
    const int current = std::max(m_samples->currentRow(), 1);
    quvo::DeleteSampleRow(list, current);
    setSampleList(list, current);
}

void PlateLayoutPanel::importSamples()
{
    const QString chosen = Dialogs::openFileName(this, QStringLiteral("Списки проб (*.csv *.txt);;Все файлы (*)"));
    if (chosen.isEmpty())
        return;
    std::string bytes;
    if (const auto error = quvo::ReadWholeFile(QFile::encodeName(chosen).toStdString(), bytes)) {
        Dialogs::error(this, q(*error));
        return;
    }
    const quvo::SampleImport imported = quvo::ImportSampleList(bytes);
    if (!imported.samples) {
        Dialogs::error(this, q(imported.error));
        return;
    }
    setSampleList(*imported.samples, 1);
    emit statusMessage(QStringLiteral("Список проб загружен, проб: %1. «Заполнить» разложит его по планшету.")
                           .arg(imported.samples->rows.size()));
}

void PlateLayoutPanel::takeFirstWellFrom(int column, int row)
{
    // Header cells are no wells; the map itself never changes here.
    if (!quvo::IsWell(column, row))
        return;
    SetComboText(m_firstRow, m_plateMap->cell(0, row));
    SetComboText(m_firstColumn, m_plateMap->cell(column, 0));
}

void PlateLayoutPanel::applyKitChange(const QString& kitText)
{
    quvo::PlateLayout layout = plateLayout();
    quvo::ApplyKitChange(kitText.toStdString(), layout);
    setPlateLayout(layout);
}

std::string PlateLayoutPanel::wellCode(int column, int row) const
{
    return m_plateMap->cell(column, row).toStdString();
}

void PlateLayoutPanel::fillEmptyWells()
{
    quvo::TextGrid map = m_plateMap->toTextGrid();
    quvo::FillEmpty(map);
    m_plateMap->setTextGrid(map);
}

} // namespace quvo::gui
