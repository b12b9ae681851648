/*
 * Builds the calculation panel at fixed positions: the density group with the connection label and
 * buttons, the editable density grid over that group, then the calculation group with the result
 * grid, legend, buttons and result labels. Both grid models and the result labels come from the
 * document. showLabels runs again on calculationChanged and replaced, and markDensities on
 * densitiesChanged and replaced. The clear button is the one button that changes the document
 * here; the others forward their clicks to the panel's members of the same names. spaceLabels can
 * grow the label box, the calculation box and the panel by one line when the labels are too wide.
 */
#include "gui/calculation_panel.h"

#include "core/calc/calculation.h"
#include "core/reader/acquisition.h"
#include "gui/calculation_cell_delegates.h"
#include "gui/document/project_document.h"
#include "gui/document/text_grid_model.h"
#include "gui/widgets/decimal_separator.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/string_grid.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>
#include <utility>

namespace quvo::gui {

namespace {

// The panel's size before any extra label line; spaceLabels adds the extra height to this and to
// the two box heights below.
const QSize kPanelSize(562, 519);
constexpr int kCalculationBoxHeight = 269;
constexpr int kLabelBoxHeight = 57;

QLabel* makeLabel(const QString& text, QWidget* parent, const char* name, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(left, top);
    // The label is sized to its text, so its geometry gives the right edge that keepRightOf
    // measures.
    label->adjustSize();
    return label;
}

QPushButton* makeButton(const QString& text, QWidget* parent, const char* name, QRect geometry)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

// The positions are those of the designed font; a wider font must not run a text into the
// next one on its line.
void keepRightOf(QLabel* label, const QLabel* left, int gap)
{
    // The label never moves left. A caption at x 10 and 130 px wide ends at 139; with a gap of 3,
    // a value placed at 141 moves to 143.
    label->move(std::max(label->x(), left->geometry().right() + 1 + gap), label->y());
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    // WindowText is the palette role that labels draw their text in.
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// A 13 x 9 plate grid with fixed header row and column, as both grids of the window are.
StringGrid* makePlateGrid(QWidget* parent, const char* name, TextGridModel* model)
{
    auto* grid = new StringGrid(parent);
    grid->setObjectName(name);
    grid->setGeometry(9, 22, 537, 165);
    grid->setModel(model);
    grid->setColumnWidths(40);
    grid->setRowHeights(17);
    // With both scroll bars off, the fixed geometry must hold every cell.
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = grid->palette();
    // Base takes the button colour, and this is the brush the result delegate fills with when a
    // cell has no background of its own.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    grid->setPalette(palette);
    return grid;
}

} // namespace

CalculationPanel::CalculationPanel(ProjectDocument& document, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
{
    setObjectName("Ras");
    setWindowTitle("Расчет");
    setFixedSize(kPanelSize);
    // The positions below are laid out for an 8-point font.
    QFont smallFont = font();
    smallFont.setPointSize(8);
    setFont(smallFont);

    createDensityBox();
    createDensityGrid();
    createCalculationBox();
    connectButtons();
    showLabels();
    // replaced is connected to both slots, so a whole new project refreshes both the labels and
    // the density marks.
    connect(&m_document, &ProjectDocument::calculationChanged, this, &CalculationPanel::showLabels);
    connect(&m_document, &ProjectDocument::replaced, this, &CalculationPanel::showLabels);
    connect(&m_document, &ProjectDocument::densitiesChanged, this, &CalculationPanel::markDensities);
    connect(&m_document, &ProjectDocument::replaced, this, &CalculationPanel::markDensities);
}

void CalculationPanel::createDensityBox()
{
    auto* box = new QGroupBox("Данные оптических плотностей", this);
    box->setObjectName("GroupBox1");
    box->setGeometry(2, 6, 551, 233);
    QLabel* connectionCaption = makeLabel("Соединение с прибором:", box, "Label1", 10, 188);
    m_connection = makeLabel("Нет", box, "Label2", 141, 188);
    // The value is pushed right of its caption when the font makes the caption longer than
    // designed.
    keepRightOf(m_connection, connectionCaption, 3);
    setTextColor(m_connection, QColor(255, 0, 0));
    m_manualInput = new QCheckBox("Р&учной ввод", box);
    m_manualInput->setObjectName("CheckBox1");
    m_manualInput->setGeometry(10, 204, 97, 17);
    m_manualInput->setChecked(true);
    m_acquireButton = makeButton("Получить &данные", box, "Go", {436, 186, 107, 21});
    m_stopButton = makeButton("&Прервать", box, "StopBtn", {436, 210, 107, 21});
    // The stop button stays hidden until showAcquisitionControls shows it.
    m_stopButton->hide();
    m_clearButton = makeButton("О&чистить данные", box, "Button3", {304, 186, 119, 21});
}

void CalculationPanel::createDensityGrid()
{
    // The density grid lies on the panel itself, over the first group.
    m_densities = makePlateGrid(this, "PlData", m_document.densityModel());
    m_densities->setCellsEditable(true);
    // The delegate belongs to the grid and lets cells be edited only while the manual-input box is
    // checked.
    m_densities->setItemDelegate(new DensityCellDelegate(
        [this](const QKeyEvent& key, QLineEdit* editor, int column, int row) {
            return filterDensityKey(key, editor, column, row);
        },
        [this] { return m_manualInput->isChecked(); }, m_densities));
    m_densities->installEventFilter(this);
    m_densities->raise();
}

void CalculationPanel::createCalculationBox()
{
    auto* box = new QGroupBox("Расчет", this);
    box->setObjectName("GroupBox2");
    box->setGeometry(2, 244, 551, kCalculationBoxHeight);
    m_calculationBox = box;
    m_results = makePlateGrid(box, "RasTab", m_document.resultModel());
    m_results->setItemDelegate(new ResultCellDelegate(
        [this](int column, int row) { return m_document.workspace().layout.plateMap.cell(column, row); }, m_results));
    createLegend(box);
    m_calculateButton = makeButton("&Расчет", box, "Button1", {470, 194, 75, 25});
    m_reportButton = makeButton("Прото&кол", box, "Button2", {471, 238, 75, 25});
    // Alt+К by its caption, Ctrl+P as before.
    connect(new QShortcut(QKeySequence::Print, this), &QShortcut::activated, m_reportButton, &QPushButton::click);
    createResultLabels(box);
}

void CalculationPanel::createLegend(QGroupBox* box)
{
    const struct {
        const char* name;
        const char* text;
        int left;
        QColor color;
    } legend[] = {
        {"Label5", "Положительные", 56, QColor(0, 128, 0)},
        {"Label6", "Отрицательные", 152, QColor(255, 0, 0)},
        {"Label7", "Сомнительные", 250, QColor(128, 0, 0)},
        {"Label8", "Коэффициенты", 341, QColor(0, 0, 0)},
    };
    QLabel* previous = nullptr;
    // Each legend entry is kept at least 8 px right of the one before it.
    for (const auto& entry : legend) {
        QLabel* label = makeLabel(entry.text, box, entry.name, entry.left, 192);
        setTextColor(label, entry.color);
        if (previous)
            keepRightOf(label, previous, 8);
        previous = label;
    }
}

void CalculationPanel::createResultLabels(QGroupBox* box)
{
    auto* labelBox = new QGroupBox("Данные рассчета", box);
    labelBox->setObjectName("GroupBox3");
    labelBox->setGeometry(8, 208, 453, kLabelBoxHeight);
    m_labelBox = labelBox;
    // Upper line s0 s2 s4 ot1 dC0, lower line s1 s3 s5 ot2 dC1.
    const struct {
        int left;
        int top;
    } places[quvo::kLabelCount] = {
        {9, 16}, {9, 32}, {84, 16}, {84, 32}, {169, 16}, {169, 32}, {244, 16}, {245, 32}, {353, 16}, {354, 32},
    };
    for (int id = 0; id < quvo::kLabelCount; ++id) {
        const std::string name(quvo::kLabelNames[static_cast<std::size_t>(id)]);
        m_labels[static_cast<std::size_t>(id)] = makeLabel("-", labelBox, name.c_str(), places[id].left, places[id].top);
        // The designed places are kept, since spaceLabels starts from them again at every
        // relayout.
        m_labelPlaces[static_cast<std::size_t>(id)] = QPoint(places[id].left, places[id].top);
    }
}

void CalculationPanel::connectButtons()
{
    connect(m_acquireButton, &QPushButton::clicked, this, &CalculationPanel::acquireRequested);
    connect(m_stopButton, &QPushButton::clicked, this, &CalculationPanel::stopRequested);
    connect(m_clearButton, &QPushButton::clicked, this, [this] {
        // 96 wells' work goes with one click: asked first.
        if (Dialogs::ask(this, QStringLiteral("Очистить все оптические плотности?")) == Dialogs::Answer::Yes)
            m_document.clearDensities();
    });
    connect(m_calculateButton, &QPushButton::clicked, this, &CalculationPanel::calculateRequested);
    connect(m_reportButton, &QPushButton::clicked, this, &CalculationPanel::reportRequested);
}

void CalculationPanel::showLabels()
{
    const quvo::ResultLabels& labels = m_document.workspace().calculation.labels;
    for (std::size_t id = 0; id < m_labels.size(); ++id) {
        QLabel* label = m_labels[id];
        // Each label's text, colour and visibility come from the calculation. spaceLabels runs
        // after, because a new text changes a label's width.
        label->setText(QString::fromStdString(labels[id].text));
        label->adjustSize();
        setTextColor(label, ToQColor(labels[id].color));
        label->setHidden(!labels[id].visible);
    }
    spaceLabels();
}

void CalculationPanel::spaceLabels()
{
    // Each label at its place, pushed right of a longer neighbour on its line: kit 01's
    // "(C-)/(S+) = ..." used to be drawn over "d(C-) = ...".
    using enum quvo::LabelId;
    // A negative top keeps each label's designed place, and both calls below pass -1. A hidden
    // label is still moved but does not push the next one, so a visible label is kept clear only
    // of the nearest visible one before it.
    const auto place = [this](std::initializer_list<quvo::LabelId> line, int top) {
        const QLabel* previous = nullptr;
        for (quvo::LabelId id : line) {
            QLabel* label = m_labels[static_cast<std::size_t>(id)];
            const QPoint designed = m_labelPlaces[static_cast<std::size_t>(id)];
            label->move(top < 0 ? designed : QPoint(designed.x(), top));
            if (label->isHidden())
                continue;
            if (previous)
                keepRightOf(label, previous, 6);
            previous = label;
        }
    };
    place({s0, s2, s4, ot1, dC0}, -1);
    place({s1, s3, s5, ot2, dC1}, -1);

    // Lines too long for the box: the two d(C) labels go to a line of their own, and the
    // window grows by that line rather than cut a value off.
    const bool overflow = std::any_of(m_labels.begin(), m_labels.end(), [this](const QLabel* label) {
        // A line overflows when any visible label's right edge comes within 4 px of the box's
        // width.
        return !label->isHidden() && label->geometry().right() >= m_labelBox->width() - 4;
    });
    int extra = 0;
    if (overflow) {
        // Both d(C) labels move to a third line at s0's x, dC1 kept 12 px right of dC0 when dC0
        // shows, and the boxes grow by 16 px.
        m_labels[dC0]->move(m_labelPlaces[s0].x(), 48);
        m_labels[dC1]->move(m_labelPlaces[s0].x(), 48);
        if (!m_labels[dC0]->isHidden())
            keepRightOf(m_labels[dC1], m_labels[dC0], 12);
        extra = 16;
    }
    // Nothing is resized when the height already fits, so repeated showLabels calls do not resize
    // the window each time.
    if (m_labelBox->height() == kLabelBoxHeight + extra)
        return;
    m_labelBox->resize(m_labelBox->width(), kLabelBoxHeight + extra);
    m_calculationBox->resize(m_calculationBox->width(), kCalculationBoxHeight + extra);
    setFixedSize(kPanelSize + QSize(0, extra));
    // The parent is resized to fit the new fixed panel size.
    if (parentWidget())
        parentWidget()->adjustSize(); // the frame around the panel
}

void CalculationPanel::showConnection(const quvo::ConnectionLabel& label)
{
    m_connection->setText(QString::fromStdString(label.text));
    // The label is resized to its new text but not moved again; only the constructor keeps it
    // right of its caption.
    m_connection->adjustSize();
    setTextColor(m_connection, ToQColor(label.color));
}

void CalculationPanel::showAcquisitionControls(const quvo::AcquisitionControls& controls)
{
    m_acquireButton->setEnabled(controls.goEnabled);
    // The stop button's visibility, like the acquire button's enabled state, follows the controls
    // passed in.
    m_stopButton->setVisible(controls.stopVisible);
}

void CalculationPanel::selectDensity(int column, int row)
{
    // selectCell takes the column first, as the other grid calls here do.
    m_densities->selectCell(column, row);
}

} // namespace quvo::gui
