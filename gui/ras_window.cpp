/*
 * Builds the calculation window at fixed positions laid out for an 8-point font. It holds an
 * editable density grid, a read-only result grid whose delegate gets each well's code from the
 * layout window's map, a colour legend and one label per result figure. Densities come from the
 * reader through the frame's ReaderLinkHost, or are typed in. Each typed key is checked against
 * the manual-input box, and Enter rounds all densities. The calculation gathers the layout and the
 * parameters from the other windows, runs Calculate on a copy of this window's state, and takes
 * the results back only when the run is complete. The report is built from the whole workspace,
 * written to the current folder and opened in a viewer.
 */
#include "gui/ras_window.h"

#include "gui/widgets/command_guard.h"
#include "gui/widgets/dialogs.h"
#include "gui/frame_window.h"
#include "gui/program_state.h"
#include "gui/program_windows.h"
#include "gui/widgets/string_grid.h"
#include "gui/workspace_windows.h"
#include "core/calc/calculation.h"
#include "gui/ras_cell_delegates.h"
#include "platform/locale/system_locale.h"
#include "platform/files/file_io.h"
#include "gui/rosp_window.h"
#include "gui/prop_window.h"
#include "gui/log_window.h"
#include "gui/reader/reader_link_host.h"
#include "core/report/report.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

using quvo::gui::Dialogs;
using quvo::gui::StringGrid;
using quvo::gui::Windows;

namespace {

// A single viewer shared by every window. It stays empty until setReportViewer, after which
// openReport hands paths to it instead of the desktop.
TRas::ReportViewer& reportViewer()
{
    static TRas::ReportViewer viewer;
    return viewer;
}

QLabel* makeLabel(const QString& text, QWidget* parent, const char* name, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(left, top);
    // The label is sized to its text because keepRightOf reads its right edge.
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
    // geometry().right() is the label's last pixel column, so adding 1 gives the first free one. A
    // left label at x 10 and 135 px wide ends at 144; with a gap of 3 the label moves to max(141,
    // 148) = 148.
    label->move(std::max(label->x(), left->geometry().right() + 1 + gap), label->y());
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

quvo::LabelColor labelColor(const QLabel* label)
{
    // The palette colour is compared exactly with the two colours ToQColor gives. Any other
    // colour, the legend colours included, reads as Black. This is how calcState recovers each
    // label's LabelColor.
    const QColor color = label->palette().color(QPalette::WindowText);
    if (color == quvo::gui::ToQColor(quvo::LabelColor::Green))
        return quvo::LabelColor::Green;
    if (color == quvo::gui::ToQColor(quvo::LabelColor::Red))
        return quvo::LabelColor::Red;
    return quvo::LabelColor::Black;
}

// A 13 x 9 plate grid with fixed header row and column, as both grids of the window are.
StringGrid* makePlateGrid(QWidget* parent, const char* name)
{
    auto* grid = new StringGrid(parent);
    grid->setObjectName(name);
    grid->setGeometry(9, 22, 537, 165);
    grid->setGridSize(quvo::kGridColumns, quvo::kGridRows);
    grid->setColumnWidths(40);
    grid->setRowHeights(17);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = grid->palette();
    // The cells are painted in the button colour so that the grid matches the window.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    grid->setPalette(palette);
    return grid;
}

// The density and result grids leave the headers to the window: only data cells are read
// and written.
void writeDataCells(StringGrid& grid, const quvo::TextGrid& cells)
{
    quvo::ForEachWell([&](int column, int row) { grid.setCell(column, row, QString::fromStdString(cells.cell(column, row))); });
}

} // namespace

TRas::TRas(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("Ras");
    setWindowTitle("Расчет");
    setFixedSize(562, 519);
    // The positions below are laid out for an 8-point font.
    QFont smallFont = font();
    smallFont.setPointSize(8);
    setFont(smallFont);

    GroupBox1 = new QGroupBox("Данные оптических плотностей", this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(2, 6, 551, 233);
    Label1 = makeLabel("Соединение с прибором:", GroupBox1, "Label1", 10, 188);
    Label2 = makeLabel("Нет", GroupBox1, "Label2", 141, 188);
    // This runs after the text is set, because the move depends on Label1's fitted width.
    keepRightOf(Label2, Label1, 3);
    // The connection label starts as a red "Нет" until showConnection replaces it.
    setTextColor(Label2, QColor(255, 0, 0));
    CheckBox1 = new QCheckBox("Ручной ввод", GroupBox1);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setGeometry(10, 204, 97, 17);
    CheckBox1->setChecked(true);
    Go = makeButton("Получить данные", GroupBox1, "Go", {436, 186, 107, 21});
    StopBtn = makeButton("Прервать", GroupBox1, "StopBtn", {436, 210, 107, 21});
    // The stop button stays hidden until showAcquisitionControls shows it.
    StopBtn->hide();
    Button3 = makeButton("Очистить данные", GroupBox1, "Button3", {304, 186, 119, 21});

    // The density grid lies on the window itself, over the first group.
    PlData = makePlateGrid(this, "PlData");
    PlData->setCellsEditable(true);
    // The delegate passes the open editor's keys, with the editor and the cell, to PlDataKeyPress,
    // and asks the manual-input box through the second callback.
    PlData->setItemDelegate(new quvo::gui::DensityCellDelegate(
        [this](const QKeyEvent& key, QLineEdit* editor, int column, int row) {
            return PlDataKeyPress(key, editor, column, row);
        },
        [this] { return CheckBox1->isChecked(); }, PlData));
    // Keys typed on the grid itself reach eventFilter before any editor opens.
    PlData->installEventFilter(this);
    // Raised so that it stays above the first group, which it overlaps.
    PlData->raise();

    GroupBox2 = new QGroupBox("Расчет", this);
    GroupBox2->setObjectName("GroupBox2");
    GroupBox2->setGeometry(2, 244, 551, 269);
    RasTab = makePlateGrid(GroupBox2, "RasTab");
    RasTab->setItemDelegate(new quvo::gui::ResultCellDelegate(
        [this](int column, int row) { return wellCode(column, row); }, RasTab));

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
    // Each legend label after the first is pushed at least 8 px to the right of the one before it.
    for (std::size_t i = 0; i < m_legend.size(); ++i) {
        m_legend[i] = makeLabel(legend[i].text, GroupBox2, legend[i].name, legend[i].left, 192);
        setTextColor(m_legend[i], legend[i].color);
        if (i > 0)
            keepRightOf(m_legend[i], m_legend[i - 1], 8);
    }
    Button1 = makeButton("Расчет", GroupBox2, "Button1", {470, 194, 75, 25});
    Button2 = makeButton("Протокол", GroupBox2, "Button2", {471, 238, 75, 25});

    GroupBox3 = new QGroupBox("Данные рассчета", GroupBox2);
    GroupBox3->setObjectName("GroupBox3");
    GroupBox3->setGeometry(8, 208, 453, 57);
    // Upper line s0 s2 s4 ot1 dC0, lower line s1 s3 s5 ot2 dC1.
    const struct {
        int left;
        int top;
    } places[quvo::kLabelCount] = {
        {9, 16}, {9, 32}, {84, 16}, {84, 32}, {169, 16}, {169, 32}, {244, 16}, {245, 32}, {353, 16}, {354, 32},
    };
    for (int id = 0; id < quvo::kLabelCount; ++id) {
        // Each label's object name is its figure name.
        const std::string name(quvo::kLabelNames[static_cast<std::size_t>(id)]);
        m_labels[static_cast<std::size_t>(id)] =
            makeLabel("-", GroupBox3, name.c_str(), places[id].left, places[id].top);
    }

    connect(Go, &QPushButton::clicked, this, &TRas::GoClick);
    connect(StopBtn, &QPushButton::clicked, this, &TRas::StopBtnClick);
    connect(Button3, &QPushButton::clicked, this, &TRas::Button3Click);
    connect(Button1, &QPushButton::clicked, this, &TRas::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TRas::Button2Click);

    FormCreate();
}

void TRas::FormCreate()
{
    // The window is placed at the top, just right of the project-parameters window.
    if (auto* prop = Windows().Prop)
        move(prop->width(), 0);
    FillEmpty();
    FillEmptyRas();
    resetLabels();
    // The grids start with their first data cell selected.
    PlData->setCurrentCell(1, 1);
    RasTab->setCurrentCell(1, 1);
}

void TRas::FillEmpty()
{
    PlData->setTextGrid(quvo::MakeEmptyDataGrid());
}

void TRas::FillEmptyRas()
{
    RasTab->setTextGrid(quvo::MakeEmptyDataGrid());
}

quvo::CalcWindowState TRas::calcState() const
{
    quvo::CalcWindowState state;
    state.densities = PlData->toTextGrid();
    state.results = RasTab->toTextGrid();
    for (std::size_t id = 0; id < m_labels.size(); ++id) {
        const QLabel* label = m_labels[id];
        // isHidden is used rather than isVisible, so a label counts as shown even while the window
        // itself is hidden.
        state.labels[id] = {label->text().toStdString(), labelColor(label), !label->isHidden()};
    }
    state.plateValues = m_plateValues;
    return state;
}

void TRas::setCalcState(const quvo::CalcWindowState& state)
{
    PlData->setTextGrid(state.densities);
    RasTab->setTextGrid(state.results);
    // setCalcState restores the saved grids, labels and plate values as they are, without
    // calculating anything.
    applyLabels(state.labels);
    m_plateValues = state.plateValues;
}

void TRas::resetLabels()
{
    for (QLabel* label : m_labels) {
        label->setText("-");
        // The label is resized so the "-" fits.
        label->adjustSize();
    }
}

void TRas::applyLabels(const quvo::ResultLabels& labels)
{
    for (std::size_t id = 0; id < m_labels.size(); ++id) {
        QLabel* label = m_labels[id];
        label->setText(QString::fromStdString(labels[id].text));
        label->adjustSize();
        setTextColor(label, quvo::gui::ToQColor(labels[id].color));
        label->setHidden(!labels[id].visible);
    }
}

void TRas::setReportViewer(ReportViewer viewer)
{
    reportViewer() = std::move(viewer);
}

void TRas::showConnection(const quvo::ConnectionLabel& label)
{
    Label2->setText(QString::fromStdString(label.text));
    Label2->adjustSize();
    setTextColor(Label2, quvo::gui::ToQColor(label.color));
}

void TRas::showAcquisitionControls(const quvo::AcquisitionControls& controls)
{
    Go->setEnabled(controls.goEnabled);
    StopBtn->setVisible(controls.stopVisible);
}

void TRas::GoClick()
{
    auto* frame = Windows().Form1;
    // Events are processed while an acquisition waits, so this may be asked again from
    // inside one; Go is disabled then, and a nested call does nothing.
    if (!frame || frame->readerLink().acquiring())
        return;
    // reader.link().PortNumber is refreshed from the in-memory PortNumber on every click, so a
    // port chosen in the reader setup takes effect on the next acquisition.
    quvo::gui::RunCommand(this, [this, frame] {
        quvo::gui::ReaderLinkHost& reader = frame->readerLink();
        reader.link().PortNumber = quvo::PortNumber();
        const quvo::DensityAccess densities{
            [] {
                if (auto* rosp = Windows().Rosp)
                    return rosp->PlData->toTextGrid();
                return quvo::MakePlateGrid();
            },
            [this](const quvo::WellValue& value) {
                PlData->setCell(value.column, value.row, QString::fromStdString(value.text));
            }};
        const quvo::AcquisitionResult result = reader.acquire(densities, decimalSeparator());
        // Only a failed acquisition shows an error; every other ending is silent.
        if (result.end == quvo::AcquisitionEnd::Failed)
            Dialogs::error(this, QString::fromStdString(result.error));
    });
}

void TRas::StopBtnClick()
{
    if (auto* frame = Windows().Form1)
        frame->readerLink().link().StopBtnClick();
}

bool TRas::eventFilter(QObject* watched, QEvent* event)
{
    // Keys typed on the grid before its editor opens; the editor's own keys come through
    // the cell delegate.
    if (watched == PlData && event->type() == QEvent::KeyPress) {
        // false means the key was rejected, and returning true here swallows it.
        if (!PlDataKeyPress(*static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TRas::PlDataKeyPress(const QKeyEvent& key, QLineEdit* editor, int column, int row)
{
    const bool manualInput = CheckBox1->isChecked();
    const quvo::gui::DensityKey typed = quvo::gui::ClassifyDensityKey(key);
    switch (typed.kind) {
    case quvo::gui::DensityKey::NotTyping:
        return true;
    case quvo::gui::DensityKey::Paste:
        return false;
    case quvo::gui::DensityKey::EditingShortcut:
        return manualInput;
    case quvo::gui::DensityKey::Characters:
        break;
    }

    const char separator = decimalSeparator();
    for (char32_t character : typed.text.toUcs4()) {
        if (!quvo::DensityKeyAccepted(character, manualInput, separator))
            return false;
    }
    // An accepted Enter key ("\r") rounds every density. When the key comes from the grid rather
    // than an editor, editor is null and only the grid cells are rounded.
    if (typed.text == QStringLiteral("\r"))
        roundDensities(editor, column, row);
    return true;
}

void TRas::roundDensities(QLineEdit* editor, int column, int row)
{
    quvo::TextGrid densities = PlData->toTextGrid();
    // The open editor holds the newest text of its cell; it commits after this key.
    const bool editing = editor && quvo::IsWell(column, row);
    if (editing)
        densities.setCell(column, row, editor->text().toStdString());

    const std::optional<std::string> error = quvo::RoundDensities(densities, decimalSeparator());
    // Only data cells are written back, so the headers stay as they are.
    writeDataCells(*PlData, densities);
    if (editing)
        editor->setText(QString::fromStdString(densities.cell(column, row)));
    if (error) {
        // Shown once the key has been handled, so that the box does not close the editor
        // from inside its own key press.
        QMetaObject::invokeMethod(
            this, [this, message = QString::fromStdString(*error)] { Dialogs::error(this, message); },
            Qt::QueuedConnection);
    }
}

void TRas::Button3Click()
{
    // Only the data cells are cleared; the headers stay.
    quvo::ForEachWell([this](int column, int row) { PlData->setCell(column, row, QString()); });
}

void TRas::Button1Click()
{
    quvo::gui::RunCommand(this, [this] {
        // A default layout and default parameters are used while the other windows are absent.
        quvo::PlateLayout layout;
        if (auto* rosp = Windows().Rosp)
            layout = rosp->plateLayout();
        quvo::Parameters parameters;
        if (auto* prop = Windows().Prop)
            parameters = prop->parameters();

        quvo::CalcWindowState state = calcState();
        // Calculate works on a copy of the state. The grids and labels change only when the run is
        // complete, and the log lines are added only then.
        const quvo::CalcRun run = quvo::Calculate(parameters.kitText, layout, state, decimalSeparator());
        if (run.complete) {
            RasTab->setTextGrid(state.results);
            applyLabels(state.labels);
            m_plateValues = state.plateValues;
            if (auto* log = Windows().Form5) {
                for (const std::string& line : run.log)
                    log->appendLine(QString::fromStdString(line));
            }
        }
        // Messages and the error are shown whether or not the run completed.
        for (const std::string& message : run.messages)
            Dialogs::message(this, QString::fromStdString(message));
        if (run.error)
            Dialogs::error(this, QString::fromStdString(*run.error));
    });
}

void TRas::Button2Click()
{
    quvo::gui::RunCommand(this, [this] {
        const quvo::ReportText report = quvo::BuildReport(quvo::gui::GatherWorkspace());
        if (report.error) {
            Dialogs::error(this, QString::fromStdString(*report.error));
            return;
        }
        // The file name is built from the current local time and the system's date and time
        // formats. It is relative, so the file lands in the current folder, which openReport's
        // path makes absolute.
        const std::string name = quvo::ReportFileName(quvo::CurrentLocalDateTime(), quvo::SystemDateTimeFormats());
        if (const std::optional<std::string> error = quvo::WriteFileAtomically(name, report.bytes)) {
            Dialogs::error(this, QString::fromStdString(*error));
            return;
        }
        openReport(QDir::current().absoluteFilePath(QString::fromStdString(name)));
    });
}

void TRas::openReport(const QString& path)
{
    if (reportViewer()) {
        reportViewer()(path);
        return;
    }
    // Only the exact value "1" suppresses the viewer; any other value still opens it.
    if (qEnvironmentVariable("QUVO_NO_VIEWER") == QLatin1String("1"))
        return;
    // The desktop's viewer for text files, started without a command line; whether it
    // started is not checked.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

std::string TRas::wellCode(int column, int row) const
{
    // The code is read from the same cell of the layout window's map; without that window every
    // well gets kEmptyWell.
    if (auto* rosp = Windows().Rosp)
        return rosp->PlData->cell(column, row).toStdString();
    return std::string(quvo::kEmptyWell);
}

char TRas::decimalSeparator() const
{
    // Parsing, rounding and calculating all use the locale's decimal separator, the same one the
    // grids show.
    return quvo::gui::LocaleDecimalSeparator();
}
