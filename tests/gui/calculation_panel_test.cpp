// The calculation window on the real program: the frame creates every window.

#include "core/calc/calculation.h"
#include "core/plate/layout_match.h"
#include "core/plate/plate.h"
#include "core/text/cp1251.h"
#include "gui/calculation_panel.h"
#include "gui/main_window.h"
#include "gui/parameters_panel.h"
#include "gui/plate_layout_panel.h"
#include "gui/reader_log_window.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/string_grid.h"
#include "tests/gui/program_fixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QGuiApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using quvo::gui::Dialogs;
using quvo::gui::StringGrid;

namespace {

// Shown as a Message when a well the map uses has no density. The same text is kept in the state's
// messages and written into the report.
const QString kIncomplete = QStringLiteral("Заполните таблицу оптических плотностей в соответствии с росписью плашки!");

// The six text colours the result grid paints. textColours looks only for these exact values,
// which works because init turns anti-aliasing off.
const QColor kBlack(0, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kMaroon(128, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kBlue(0, 0, 255);

// Arguments go column first, as the grid's own calls do; the model index calls below take row
// first.
QString cellText(const StringGrid* grid, int column, int row)
{
    return grid->cell(column, row);
}

} // namespace

// Tests the calculation panel inside a full MainWindow built per test. The density grid PlData is
// driven by keys, the panel's buttons by clicks, and the result grid RasTab and its labels are
// read back.
class CalculationPanelTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWithEmptyGridsAndDashLabels();
    void typingFollowsKeyFilter_data();
    void typingFollowsKeyFilter();
    void backspaceErasesTypedCharacter();
    void pasteIsRefused();
    void manualInputOffLetsNoKeyThrough();
    void enterRoundsEveryFilledCell_data();
    void enterRoundsEveryFilledCell();
    void enterOnGridWithoutEditorRounds();
    void enterStopsAtTextThatIsNoNumber();
    void densitiesOutOfRangeMarked();
    void calculationStoppedByTextSelectsItsCell();
    void clearEmptiesOnlyTheDensities();
    void calculationNeedsEveryUsedDensity();
    void kit01ResultLabelsDoNotOverlap();
    void kit01FailingChecksReportedInOrder();
    void kit05WritesReaderLogAndKeepsPlateValues();
    void resultCellsPaintedByClass_data();
    void resultCellsPaintedByClass();
    void resultTextsFitTheirCells_data();
    void resultTextsFitTheirCells();
    void protocolWritesReportAndOpensIt();
    void protocolNamesTheMessagesOfTheLastRun();
    void protocolShownInOwnWindowWithoutViewer();
    void protocolNotWrittenWhenReportFails();
    void protocolWriteFailureShownAndNothingOpened();

private:
    // Each helper looks up a child of the calculation panel by object name.
    StringGrid* grid(const char* name) const { return ras()->findChild<StringGrid*>(name); }
    StringGrid* plData() const { return grid("PlData"); }
    StringGrid* rasTab() const { return grid("RasTab"); }
    QLabel* label(const char* name) const { return ras()->findChild<QLabel*>(name); }
    quvo::gui::CalculationPanel* ras() const { return m_frame->calculationPanel(); }
    // As the tests use them, Button1 runs the calculation, Button2 writes the report and Button3
    // clears the densities.
    void click(const char* button) const { QTest::mouseClick(ras()->findChild<QPushButton*>(button), Qt::LeftButton); }
    // "Очистить данные", its question answered "Да".
    void clearDensities() const
    {
        // The Yes answer is queued before the click, since the question comes up during it.
        Dialogs::setNextAnswer(Dialogs::Answer::Yes);
        click("Button3");
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Очистить все оптические плотности?"));
    }

    QLineEdit* openEditor() const;
    void typeKeys(const QString& keys) const;
    void setDensities(std::initializer_list<std::tuple<int, int, const char*>> cells) const;
    QSet<QRgb> textColours(int column, int row) const;
    int leftmostPixel(int column, int row, const QColor& colour) const;
    QList<QPair<int, int>> inkColumns(int column, int row, const QColor& colour) const;

    // Rebuilt in each init and destroyed in cleanup, so each test starts from a new frame.
    std::unique_ptr<quvo::gui::MainWindow> m_frame;
    // Set only by the report tests, which make it the working folder.
    std::optional<QTemporaryDir> m_workDir;
    // The working folder at init, restored in cleanup.
    QString m_startDir;
    // The paths the report viewer hook was given, in order.
    QStringList m_opened;
    bool m_viewerOpens = true; // whether the desktop has a viewer for the report
};

void CalculationPanelTest::init()
{
    // Russian makes the comma the decimal mark for every test unless a test sets another locale.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Recording lets the tests read the boxes with takeShown and queue their answers.
    Dialogs::startRecording();
    m_opened.clear();
    // The hook records each report path and answers with m_viewerOpens. It captures this, so
    // cleanup clears it.
    quvo::gui::SetReportViewer([this](const QString& path) {
        m_opened << path;
        return m_viewerOpens;
    });
    m_viewerOpens = true;
    m_startDir = QDir::currentPath();

    // A temporary archive and no stored settings are set up before the frame is built, so the
    // frame starts from defaults.
    quvo::test::UseTemporaryArchive();
    quvo::test::ForgetSettings();
    m_frame = std::make_unique<quvo::gui::MainWindow>();
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    QVERIFY(ras());
    // Plain pixels make the painted text colours exact.
    QFont font = rasTab()->font();
    // Without anti-aliasing every ink pixel has exactly the text colour, which the pixel helpers
    // compare for equality.
    font.setStyleStrategy(QFont::NoAntialias);
    rasTab()->setFont(font);
}

void CalculationPanelTest::cleanup()
{
    // The frame goes before the viewer hook is cleared. The working folder is restored before the
    // temporary folder is removed, since the working folder may be that folder.
    m_frame.reset();
    quvo::gui::SetReportViewer({});
    QDir::setCurrent(m_startDir);
    m_workDir.reset();
}

QLineEdit* CalculationPanelTest::openEditor() const
{
    // The grid's cell editor is a QLineEdit in its viewport, and a hidden one is a closed editor.
    // Only a shown one counts; nullptr means none is open.
    for (QLineEdit* editor : plData()->viewport()->findChildren<QLineEdit*>()) {
        if (!editor->isHidden())
            return editor;
    }
    return nullptr;
}

// Keys go where the operator's keys would: the open cell editor, else the grid.
void CalculationPanelTest::typeKeys(const QString& keys) const
{
    // The editor is looked up again for every key, because the first accepted key is what opens
    // it; after a refused first key the rest go to the grid. Keys are sent as Latin-1, so "\r"
    // presses Return.
    for (QChar key : keys) {
        QWidget* target = openEditor();
        QTest::keyClick(target ? static_cast<QWidget*>(target) : plData(), key.toLatin1());
    }
}

void CalculationPanelTest::setDensities(std::initializer_list<std::tuple<int, int, const char*>> cells) const
{
    // Copies the whole calculation state and writes it back through the document, bypassing the
    // key filter and rounding. "0,12345" is stored as written, and results and labels are kept.
    quvo::CalcWindowState state = m_frame->document().workspace().calculation;
    for (const auto& [column, row, text] : cells)
        state.densities.setCell(column, row, text);
    m_frame->document().setCalculationState(state);
}

// The text colours (of the six the grid uses) that cell (column, row) shows.
QSet<QRgb> CalculationPanelTest::textColours(int column, int row) const
{
    // Converting to RGB32 makes pixel() comparable with QColor::rgb().
    const QImage image = rasTab()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect cell = rasTab()->visualRect(rasTab()->model()->index(row, column));
    const QSet<QRgb> candidates{kBlack.rgb(), kGreen.rgb(), kRed.rgb(), kMaroon.rgb(), kWhite.rgb(), kBlue.rgb()};
    // Every pixel of the cell's rectangle is tested; pixels of any other colour are ignored.
    QSet<QRgb> found;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (candidates.contains(image.pixel(x, y)))
                found.insert(image.pixel(x, y));
    return found;
}

// Distance of the first pixel of the given colour from the cell's left edge, -1 if none.
int CalculationPanelTest::leftmostPixel(int column, int row, const QColor& colour) const
{
    const QImage image = rasTab()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect cell = rasTab()->visualRect(rasTab()->model()->index(row, column));
    // Columns form the outer loop, so the first match is the leftmost one.
    for (int x = cell.left(); x <= cell.right(); ++x)
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            if (image.pixel(x, y) == colour.rgb())
                return x - cell.left();
    return -1;
}

// The runs of pixel columns of the cell that hold the colour, from the cell's left edge:
// one run a glyph, as long as the glyphs do not touch.
QList<QPair<int, int>> CalculationPanelTest::inkColumns(int column, int row, const QColor& colour) const
{
    const QImage image = rasTab()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect cell = rasTab()->visualRect(rasTab()->model()->index(row, column));
    QList<QPair<int, int>> runs;
    bool inRun = false;
    // A pixel column counts as ink if any pixel in it has the colour, and a run starts at ink that
    // follows no ink. For example, ink at offsets 2..5 and 7..9 gives {(2,5),(7,9)}.
    for (int x = cell.left(); x <= cell.right(); ++x) {
        bool ink = false;
        for (int y = cell.top(); y <= cell.bottom() && !ink; ++y)
            ink = image.pixel(x, y) == colour.rgb();
        if (ink && !inRun)
            runs.append({x - cell.left(), x - cell.left()});
        else if (ink)
            runs.last().second = x - cell.left();
        inRun = ink;
    }
    return runs;
}

void CalculationPanelTest::startsWithEmptyGridsAndDashLabels()
{
    QCOMPARE(ras()->windowTitle(), QStringLiteral("Расчет"));
    // 562×519 is the panel's size with the short start-up labels; it is checked again after long
    // labels.
    QCOMPARE(ras()->size(), QSize(562, 519));
    for (std::string_view name : quvo::kLabelNames) {
        const QLabel* result = label(std::string(name).c_str());
        QVERIFY2(result, name.data());
        QCOMPARE(result->text(), QStringLiteral("-"));
    }
    // Label2 starts as "Нет" in red.
    QCOMPARE(label("Label2")->text(), QStringLiteral("Нет"));
    QCOMPARE(label("Label2")->palette().color(QPalette::WindowText), kRed);
    // CheckBox1 checked means manual input is on; StopBtn is hidden and Go is shown.
    QVERIFY(ras()->findChild<QCheckBox*>("CheckBox1")->isChecked());
    QVERIFY(ras()->findChild<QPushButton*>("StopBtn")->isHidden());
    QVERIFY(!ras()->findChild<QPushButton*>("Go")->isHidden());

    const quvo::CalcWindowState state = m_frame->document().workspace().calculation;
    QVERIFY(state.densities == quvo::MakeEmptyDataGrid());
    QVERIFY(state.results == quvo::MakeEmptyDataGrid());
    // Row 0 holds column numbers 1..12 and column 0 holds row letters A..H, so (12,0) reads "12"
    // and (0,8) reads "H". Wells are columns 1..12 and rows 1..8.
    QCOMPARE(cellText(plData(), 12, 0), QStringLiteral("12"));
    QCOMPARE(cellText(rasTab(), 0, 8), QStringLiteral("H"));
    // Header cells are not editable. The well (5,3) is editable in PlData but not in RasTab.
    QVERIFY(!(plData()->cellIndex(3, 0).flags() & Qt::ItemIsEditable));
    QVERIFY(plData()->cellIndex(5, 3).flags() & Qt::ItemIsEditable);
    QVERIFY(!(rasTab()->cellIndex(5, 3).flags() & Qt::ItemIsEditable));
}

// Each row types keys into well (3,2) under a locale and gives the text expected in the editor, or
// in the cell when no editor opened.
void CalculationPanelTest::typingFollowsKeyFilter_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("keypad"); // "." and "," come from the keypad

    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("comma separator") << russian << "0,5" << "0,5" << false;
    // Either decimal mark types the locale's separator (a dropped point used to give "05").
    QTest::newRow("point types the comma") << russian << "0.5" << "0,5" << false;
    QTest::newRow("point separator") << english << "1.25" << "1.25" << false;
    QTest::newRow("comma types the point") << english << "1,25" << "1.25" << false;
    // A leading mark is typed as the separator, with no zero added before it.
    QTest::newRow("point as the first key") << russian << ".5" << ",5" << false;
    // Keypad marks become the locale's separator too, whichever mark is pressed.
    QTest::newRow("keypad point, comma locale") << russian << "1.5" << "1,5" << true;
    QTest::newRow("keypad comma, point locale") << english << "1,5" << "1.5" << true;
    // A minus is typed, so that a negative value is refused whole when the cell commits.
    QTest::newRow("letters and blanks refused, minus typed") << russian << "-1a 2x" << "-12" << false;
    // With no editor open, the cell stays empty.
    QTest::newRow("first key refused opens no editor") << russian << "a" << "" << false;
}

void CalculationPanelTest::typingFollowsKeyFilter()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, keys);
    QFETCH(QString, cell);
    QFETCH(bool, keypad);
    QLocale::setDefault(locale);

    plData()->selectCell(3, 2);
    if (keypad) {
        for (QChar key : keys) {
            // Only "." and "," are sent with KeypadModifier; the other keys go plain.
            QWidget* target = openEditor() ? static_cast<QWidget*>(openEditor()) : plData();
            const bool mark = key == '.' || key == ',';
            QTest::keyClick(target, key.toLatin1(), mark ? Qt::KeypadModifier : Qt::NoModifier);
        }
    } else {
        typeKeys(keys);
    }
    QLineEdit* editor = openEditor();
    // If the keys left an editor open its text is checked; otherwise the committed cell is.
    QCOMPARE(editor ? editor->text() : cellText(plData(), 3, 2), cell);
}

void CalculationPanelTest::backspaceErasesTypedCharacter()
{
    // Backspace works inside the editor: "0,75" loses its last character.
    plData()->selectCell(1, 1);
    typeKeys("0,75");
    QVERIFY(openEditor());
    QTest::keyClick(openEditor(), Qt::Key_Backspace);
    QCOMPARE(openEditor()->text(), QStringLiteral("0,7"));
}

void CalculationPanelTest::pasteIsRefused()
{
    // The clipboard holds text the key filter would refuse. Ctrl+V and Shift+Insert must both
    // leave "0,5" as typed.
    QGuiApplication::clipboard()->setText("-abc");
    plData()->selectCell(1, 1);
    typeKeys("0,5");
    QTest::keyClick(openEditor(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(openEditor(), Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(openEditor()->text(), QStringLiteral("0,5"));
}

void CalculationPanelTest::manualInputOffLetsNoKeyThrough()
{
    // (1,1) holds an unrounded value, which Return or Enter would round if keys got through.
    setDensities({{1, 1, "0,12345"}});
    plData()->selectCell(1, 1);
    typeKeys("0"); // an editor open before the box is cleared gets no key either
    // Unchecking CheckBox1 turns manual input off while the editor opened by "0" is still open.
    ras()->findChild<QCheckBox*>("CheckBox1")->setChecked(false);

    QLineEdit* editor = openEditor();
    QVERIFY(editor);
    QGuiApplication::clipboard()->setText("9");
    QTest::keyClick(editor, Qt::Key_Home); // so that Delete has a character to delete
    // Each key, Return and Enter included, and then Ctrl+V go first to the open editor and then to
    // the grid; none may change anything.
    for (QWidget* target : {static_cast<QWidget*>(editor), static_cast<QWidget*>(plData())}) {
        for (Qt::Key key : {Qt::Key_5, Qt::Key_Comma, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(target, key);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(editor->text(), QStringLiteral("0"));
    QCOMPARE(cellText(plData(), 1, 1), QStringLiteral("0,12345")); // no rounding either

    // Escape still closes the editor, and the grid opens no other.
    QTest::keyClick(editor, Qt::Key_Escape);
    // QTRY polls until the editor is hidden.
    QTRY_VERIFY(!openEditor());
    // Neither a typed key nor a double-click opens an editor on (2,2). It stays empty, and no box
    // comes up.
    plData()->selectCell(2, 2);
    typeKeys("7");
    const QRect cell = plData()->visualRect(plData()->cellIndex(2, 2));
    QTest::mouseDClick(plData()->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(!openEditor());
    QCOMPARE(cellText(plData(), 2, 2), QString());
    QVERIFY(Dialogs::takeShown().isEmpty());
}

// Rounding keeps three decimals and drops trailing zeros: "0,12345" becomes "0,123", and "2,0004"
// and "1,000" become "2" and "1". In the comma row (3,1) holds "1", and the typed "0,9996" rounds
// back to the "1" it already held.
void CalculationPanelTest::enterRoundsEveryFilledCell_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("before"); // (1,1) (2,3) (12,8) (5,5) (3,1), then typed into (3,1)
    QTest::addColumn<QStringList>("after");

    // The edited cell already holding its rounded value must not keep the editor's text.
    QTest::newRow("comma") << QLocale(QLocale::Russian, QLocale::Russia)
                           << QStringList{"0,12345", "2,0004", "1,000", "", "1", "0,9996"}
                           << QStringList{"0,123", "2", "1", "", "1"};
    // In the point row (3,1) starts empty and the typed "3.14159" rounds to "3.142", while the
    // empty (5,5) stays empty.
    QTest::newRow("point") << QLocale(QLocale::English, QLocale::UnitedStates)
                           << QStringList{"0.12345", "2.0004", "1.000", "", "", "3.14159"}
                           << QStringList{"0.123", "2", "1", "", "3.142"};
}

void CalculationPanelTest::enterRoundsEveryFilledCell()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QLocale::setDefault(locale);

    // The five places as column and row pairs, in the order of before and after.
    const int places[][2] = {{1, 1}, {2, 3}, {12, 8}, {5, 5}, {3, 1}};
    quvo::CalcWindowState state = m_frame->document().workspace().calculation;
    for (int i = 0; i < 5; ++i)
        state.densities.setCell(places[i][0], places[i][1], before[i].toStdString());
    m_frame->document().setCalculationState(state);

    plData()->selectCell(3, 1);
    // The typed text passes the key filter whole, so the editor shows exactly before[5].
    typeKeys(before[5]);
    QCOMPARE(openEditor()->text(), before[5]);
    // Return commits the editor and rounds every filled cell, not only the edited one.
    QTest::keyClick(openEditor(), Qt::Key_Return);

    QTRY_VERIFY(!openEditor());
    for (int i = 0; i < 5; ++i)
        QCOMPARE(cellText(plData(), places[i][0], places[i][1]), after[i]);
    // An untouched well stays empty, and no box is shown.
    QCOMPARE(cellText(plData(), 4, 4), QString());
    QVERIFY(Dialogs::takeShown().isEmpty());
}

void CalculationPanelTest::enterOnGridWithoutEditorRounds()
{
    // The selection is at (1,1), away from (7,2). Enter on the grid still rounds every filled
    // cell, so 0,55555 becomes 0,556.
    setDensities({{7, 2, "0,55555"}});
    plData()->selectCell(1, 1);
    QTest::keyClick(plData(), Qt::Key_Enter);
    QCOMPARE(cellText(plData(), 7, 2), QStringLiteral("0,556"));
}

void CalculationPanelTest::enterStopsAtTextThatIsNoNumber()
{
    // The cell before the bad text is rounded; "1,2,3" stops the pass, so it and the cell after it
    // keep their texts.
    setDensities({{1, 1, "0,12345"}, {1, 2, "1,2,3"}, {1, 3, "0,5555"}});
    plData()->selectCell(1, 1);
    QTest::keyClick(plData(), Qt::Key_Return);

    QCOMPARE(cellText(plData(), 1, 1), QStringLiteral("0,123"));
    QCOMPARE(cellText(plData(), 1, 2), QStringLiteral("1,2,3"));
    QCOMPARE(cellText(plData(), 1, 3), QStringLiteral("0,5555"));
    // takeShown removes what it returns, so each poll adds its boxes to shown.
    QList<Dialogs::Shown> shown;
    // The box comes once the key has been handled.
    QTRY_VERIFY(!(shown += Dialogs::takeShown()).isEmpty());
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Shown::Error);
    QCOMPARE(shown[0].text, QStringLiteral("'1,2,3' is not a valid floating point value."));
}

void CalculationPanelTest::densitiesOutOfRangeMarked()
{
    // StatusBar1 belongs to the frame, not to the panel.
    auto* status = m_frame->findChild<QStatusBar*>("StatusBar1");
    // A cell is marked when its background role holds a value.
    const auto marked = [this](int column, int row) {
        return plData()->cellIndex(column, row).data(Qt::BackgroundRole).isValid();
    };
    // A1 above, A2 at the bound, B1 below: allowed, but A1 and B1 are marked and named.
    setDensities({{1, 1, "4,6"}, {2, 1, "4,5"}, {1, 2, "-0,1"}, {2, 2, "x"}});
    // The bounds 0 and 4,5 are inclusive, and text that is no number ("x") is not marked. Names
    // are row letter then column number, so (1,1) is A1 and (1,2) is B1.
    QVERIFY(marked(1, 1) && !marked(2, 1) && marked(1, 2) && !marked(2, 2));
    QCOMPARE(status->currentMessage(), QStringLiteral("Оптическая плотность вне 0 - 4,5: A1, B1"));

    plData()->selectCell(1, 1);
    // Typing "1" and Return into A1 brings it in range, which removes its mark and its name.
    typeKeys("1\r");
    QVERIFY(!marked(1, 1));
    QCOMPARE(status->currentMessage(), QStringLiteral("Оптическая плотность вне 0 - 4,5: B1"));

    // Clearing every density removes the last mark and empties the message.
    clearDensities();
    QVERIFY(!marked(1, 2));
    QCOMPARE(status->currentMessage(), QString());
}

void CalculationPanelTest::calculationStoppedByTextSelectsItsCell()
{
    // Kit 01's start-up map; D2 holds no number.
    setDensities({{1, 1, "0,5"}, {2, 1, "0,4"}, {1, 2, "0,3"}, {2, 2, "0,2"}, {1, 3, "0,8"}, {2, 3, "0,3"},
                  {1, 4, "0,3"}, {2, 4, "0,9,1"}});
    // The selection starts at (1,1), so its move to the bad cell can be seen.
    plData()->selectCell(1, 1);

    click("Button1");

    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("'0,9,1' is not a valid floating point value."));
    // The selection moves to (2,4), that is D2, the cell holding the bad text.
    QCOMPARE(plData()->currentColumn(), 2);
    QCOMPARE(plData()->currentRow(), 4);
}

void CalculationPanelTest::clearEmptiesOnlyTheDensities()
{
    // Densities, a result and a green label are set, so clearing can be shown to touch only the
    // densities.
    quvo::CalcWindowState state = m_frame->document().workspace().calculation;
    state.densities.setCell(1, 1, "0,5");
    state.densities.setCell(12, 8, "1");
    state.results.setCell(1, 1, "0,5 ");
    state.labels[quvo::s0] = {"S+  = 0,5", quvo::LabelColor::Green, true};
    m_frame->document().setCalculationState(state);

    clearDensities();

    // Everything but the densities must be unchanged, and s0 keeps its green.
    quvo::CalcWindowState expected = state;
    expected.densities = quvo::MakeEmptyDataGrid();
    QVERIFY(m_frame->document().workspace().calculation == expected);
    QCOMPARE(label("s0")->palette().color(QPalette::WindowText), kGreen);
}

void CalculationPanelTest::calculationNeedsEveryUsedDensity()
{
    quvo::CalcWindowState state = m_frame->document().workspace().calculation;
    // Kit 01's start-up map uses A1..D2; D2 is left out. A density in an empty well is harmless.
    for (auto [column, row] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}, {1, 4}, {6, 6}})
        state.densities.setCell(column, row, "0,5");
    // An earlier result and a red label are state that must survive the refusal; D2 (2,4) is the
    // missing density.
    state.results.setCell(4, 4, "earlier");
    state.labels[quvo::s3] = {"earlier", quvo::LabelColor::Red, false};
    m_frame->document().setCalculationState(state);

    click("Button1");

    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Shown::Message);
    QCOMPARE(shown[0].text, kIncomplete);
    // The grids and labels stay; the message is kept for the report of this run.
    state.messages = {kIncomplete.toStdString()};
    // Nothing but the messages changed: densities, results and labels are as set.
    QVERIFY(m_frame->document().workspace().calculation == state);
}

void CalculationPanelTest::kit01ResultLabelsDoNotOverlap()
{
    // Ratios with many digits made "(C-)/(S+) = 4,8119..." cover "d(C-) = 1,126".
    setDensities({{1, 1, "0,234"}, {2, 1, "0,233"}, {1, 2, "0,3"}, {2, 2, "0,2"}, {1, 3, "1,126"},
                  {2, 3, "1,127"}, {1, 4, "0,3"}, {2, 4, "0,9"}});
    // 1,126/0,234 has many digits, which makes ot1 longer than 15 characters. The boxes this run
    // shows are taken but not checked.
    click("Button1");
    Dialogs::takeShown();
    QVERIFY(label("ot1")->text().size() > 15);

    // Only visible labels are compared.
    QList<QLabel*> shown;
    for (std::string_view name : quvo::kLabelNames) {
        if (QLabel* each = label(std::string(name).c_str()); !each->isHidden())
            shown << each;
    }
    for (QLabel* one : shown) {
        // Each label is wide enough for its whole text, lies within its parent with a 2-pixel
        // margin, reaches no further than the panel, and overlaps no other visible label.
        QVERIFY(one->width() >= one->sizeHint().width());
        // Whole inside the box, and the box inside the window.
        QVERIFY2(one->parentWidget()->rect().adjusted(0, 0, -2, -2).contains(one->geometry()), qPrintable(one->text()));
        QVERIFY(ras()->rect().contains(one->mapTo(ras(), one->rect().bottomRight())));
        for (QLabel* other : shown)
            QVERIFY2(one == other || !one->geometry().intersects(other->geometry()),
                     qPrintable(one->text() + " / " + other->text()));
    }
    // Short labels again: the designed window.
    clearDensities();
    // startNew brings back the start-up labels, and the panel returns to its start-up size.
    m_frame->document().startNew();
    QCOMPARE(ras()->size(), QSize(562, 519));
}

void CalculationPanelTest::kit01FailingChecksReportedInOrder()
{
    // Start-up map of kit 01: S+ A1, S+! A2, R+ B1, R+! B2, C- C1, C-! C2, sample 1.1 in D1 and D2.
    setDensities({{1, 1, "0,5"}, {2, 1, "0,4"}, {1, 2, "0,3"}, {2, 2, "0,2"}, {1, 3, "0,8"}, {2, 3, "0,3"},
                  {1, 4, "0,3"}, {2, 4, "0,9"}});
    // The workspace before the click is kept, so the core calculation can be run again on the same
    // input.
    const quvo::Workspace before = m_frame->workspace();

    click("Button1");

    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    // (C-)/(S+) = 0,8/0,5 = 1,6 and (C-!)/(R+!) = 0,3/0,2 = 1,5 are both below 2. Two messages
    // come, in that order, and both ratio labels turn red.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].kind, Dialogs::Shown::Message);
    QCOMPARE(shown[0].text, QStringLiteral("Не верное отношение коэффициентов.\n\r(C-)/(S+)<2.\n\r Результат не действителен."));
    QCOMPARE(shown[1].kind, Dialogs::Shown::Message);
    QCOMPARE(shown[1].text, QStringLiteral("Не верное отношение коэффициентов.\n\r(C-!)/(R+!)<2.\n\r Результат не действителен."));

    const struct {
        const char* name;
        QString text;
        QColor colour;
    } labels[] = {
        {"s0", "S+  = 0,5", kBlack},
        {"s1", "S+! = 0,4", kBlack},
        {"s2", "R+  = 0,3", kBlack},
        {"s3", "R+! = 0,2", kBlack},
        {"s4", "C-  = 0,8", kBlack},
        {"s5", "C-! = 0,3", kBlack},
        {"ot1", "(C-)/(S+) = 1,6", kRed},
        {"ot2", "(C-!)/(R+!) = 1,5", kRed},
        {"dC0", "d(C-)  = ?", kBlack},
        {"dC1", "d(C-!) = ?", kBlack},
    };
    for (const auto& expected : labels) {
        QCOMPARE(label(expected.name)->text(), expected.text);
        QCOMPARE(label(expected.name)->palette().color(QPalette::WindowText), expected.colour);
    }

    // Controls keep their density as written.
    QCOMPARE(cellText(rasTab(), 1, 1), QStringLiteral("0,5"));
    QCOMPARE(cellText(rasTab(), 2, 3), QStringLiteral("0,3"));
    QCOMPARE(cellText(rasTab(), 1, 4), QStringLiteral("0,3"));  // 0,3 <= 0,8 / 1,5: positive
    QCOMPARE(cellText(rasTab(), 2, 4), QStringLiteral("0,9 ")); // 0,9 > 0,3 / 1,5: negative
    // E5 is an empty well with no density and shows "0".
    QCOMPARE(cellText(rasTab(), 5, 5), QStringLiteral("0"));

    // The window shows exactly what the core computes from the same data.
    quvo::CalcWindowState expected = before.calculation;
    // Calculate runs the core on a copy of the earlier state with ',' as the separator, and the
    // window's state must equal its result exactly.
    quvo::Calculate(before.parameters.kitText, before.layout, expected, ',');
    QVERIFY(m_frame->document().workspace().calculation == expected);

    rasTab()->selectCell(12, 8); // away from the cells looked at
    // Positive D1 is green, negative D2 red, the control C2 black, and E5 draws in none of the
    // candidate colours.
    QCOMPARE(textColours(1, 4), QSet<QRgb>{kGreen.rgb()});
    QCOMPARE(textColours(2, 4), QSet<QRgb>{kRed.rgb()});
    QCOMPARE(textColours(2, 3), QSet<QRgb>{kBlack.rgb()});
    QCOMPARE(textColours(5, 5), QSet<QRgb>{});
}

void CalculationPanelTest::kit05WritesReaderLogAndKeepsPlateValues()
{
    // Index 4 of NaborName is kit 05, checked by its "05" prefix, and fillPlate lays out its map
    // without a box.
    auto* kits = m_frame->parametersPanel()->findChild<QComboBox*>("NaborName");
    kits->setCurrentIndex(4);
    QVERIFY(kits->currentText().startsWith("05"));
    m_frame->plateLayoutPanel()->fillPlate();
    QVERIFY(Dialogs::takeShown().isEmpty());

    quvo::CalcWindowState state = m_frame->document().workspace().calculation;
    const quvo::TextGrid map = m_frame->document().workspace().layout.plateMap;
    int used = 0;
    // The n-th used well, counted from 0, gets "0," + (11 + 7n mod 80): 0,11, 0,18, and so on. For
    // n = 12, 84 mod 80 = 4, giving 0,15, so the values stay between 0,11 and 0,90.
    quvo::ForEachWell([&](int column, int row) {
        if (map.cell(column, row) != quvo::kEmptyWell)
            state.densities.setCell(column, row, "0," + std::to_string(11 + 7 * used++ % 80));
    });
    // Kit 05's laid-out map must use more than four wells.
    QVERIFY(used > 4);
    m_frame->document().setCalculationState(state);
    // A line already in the log must stay ahead of the run's lines.
    m_frame->document().appendLogLines("earlier line");
    const quvo::Workspace before = m_frame->workspace();

    click("Button1");

    quvo::CalcWindowState expected = before.calculation;
    // The core run on the same input gives the log lines and messages the window must show.
    const quvo::CalcRun run = quvo::Calculate(before.parameters.kitText, before.layout, expected, ',');
    QVERIFY(!run.log.empty());
    QStringList lines{"earlier line"};
    for (const std::string& line : run.log)
        lines << QString::fromStdString(line);
    QCOMPARE(m_frame->readerLog()->lines(), lines);
    QVERIFY(m_frame->document().workspace().calculation == expected);
    QVERIFY(m_frame->document().workspace().calculation.plateValues != quvo::PlateValues{});
    // One box is shown for each message of the run.
    QCOMPARE(Dialogs::takeShown().size(), static_cast<qsizetype>(run.messages.size()));

    // Another kit leaves the kit 05 values alone.
    kits->setCurrentIndex(0);
    // Kit 01 with a full start-up map calculates, yet plateValues keep kit 05's values.
    m_frame->plateLayoutPanel()->fillPlate();
    setDensities({{1, 1, "0,5"}, {2, 1, "0,4"}, {1, 2, "0,3"}, {2, 2, "0,2"}, {1, 3, "0,8"}, {2, 3, "0,3"},
                  {1, 4, "0,3"}, {2, 4, "0,9"}});
    click("Button1");
    QVERIFY(m_frame->document().workspace().calculation.plateValues == expected.plateValues);
}

// Each row puts one result text in a cell and gives the single colour it must be drawn in. In a
// sample well a plain number is drawn green, a trailing blank red and parentheses maroon; in an
// empty well or a control well every form is black.
void CalculationPanelTest::resultCellsPaintedByClass_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QColor>("colour"); // invalid: nothing shown

    // Kit 01's start-up map: A1 S+, A2 S+!, C1 C-, D1 and D2 sample 1.1, E5 empty.
    QTest::newRow("positive sample") << 1 << 4 << "0,3" << false << kGreen;
    QTest::newRow("negative sample") << 2 << 4 << "0,9 " << false << kRed;
    QTest::newRow("doubtful in an empty well") << 5 << 5 << "(0,5)" << false << kBlack;
    QTest::newRow("positive in an empty well") << 5 << 5 << "0,9" << false << kBlack;
    QTest::newRow("negative in an empty well") << 5 << 5 << "0,9 " << false << kBlack;
    QTest::newRow("doubtful sample") << 1 << 4 << "(0,336)" << false << kMaroon;
    QTest::newRow("control with a blank") << 1 << 3 << "0,8 " << false << kBlack;
    QTest::newRow("control in parentheses") << 2 << 1 << "(0,4)" << false << kBlack;
    // With "0" in a well that has no density, nothing is drawn in any candidate colour.
    QTest::newRow("no density shows empty") << 6 << 6 << "0" << false << QColor();
    // Header cells are drawn in blue.
    QTest::newRow("row letter") << 0 << 2 << "B" << false << kBlue;
    QTest::newRow("column number") << 7 << 0 << "7" << false << kBlue;
    // A selected cell's text is white on the highlight.
    QTest::newRow("selected control") << 1 << 1 << "0,5" << true << kWhite;
    QTest::newRow("selected negative") << 2 << 4 << "0,9 " << true << kWhite;
}

void CalculationPanelTest::resultCellsPaintedByClass()
{
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(bool, selected);
    QFETCH(QColor, colour);

    quvo::CalcWindowState state = m_frame->document().workspace().calculation;
    // IsWell limits setCell to wells, so the header rows only check the fixed header text.
    if (quvo::IsWell(column, row))
        state.results.setCell(column, row, text.toStdString());
    m_frame->document().setCalculationState(state);
    QCOMPARE(cellText(rasTab(), column, row), text);
    // An unselected case selects (12,8), which keeps the highlight off the cell under test.
    if (selected)
        rasTab()->selectCell(column, row);
    else
        rasTab()->selectCell(12, 8);

    // An invalid colour means no candidate pixel at all.
    QCOMPARE(textColours(column, row), colour.isValid() ? QSet<QRgb>{colour.rgb()} : QSet<QRgb>{});
    if (colour.isValid()) {
        // Headers stand 10 pixels in, data cells 1.
        const int indent = leftmostPixel(column, row, colour);
        // The test expects a well's text to start 1 to 5 pixels in and a header's 10 to 14.
        if (quvo::IsWell(column, row))
            QVERIFY2(indent >= 1 && indent < 6, qPrintable(QString::number(indent)));
        else
            QVERIFY2(indent >= 10 && indent < 15, qPrintable(QString::number(indent)));
    }
    // A selected cell's top-left pixel is the palette's Highlight colour.
    if (selected) {
        const QImage image = rasTab()->viewport()->grab().toImage();
        const QRect cell = rasTab()->visualRect(rasTab()->model()->index(row, column));
        QCOMPARE(image.pixelColor(cell.topLeft()), rasTab()->palette().color(QPalette::Highlight));
    }
}

void CalculationPanelTest::resultTextsFitTheirCells_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("glyphs");

    // Kit 01's start-up map: D1 and D2 hold sample 1.1.
    QTest::newRow("doubtful") << 1 << "(0,336)" << kMaroon << 7;
    QTest::newRow("doubtful above 10") << 1 << "(12,345)" << kMaroon << 8;
    QTest::newRow("negative") << 2 << "0,336 " << kRed << 5;
    QTest::newRow("positive") << 2 << "1,234" << kGreen << 5;
}

void CalculationPanelTest::resultTextsFitTheirCells()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QFETCH(int, glyphs);

    quvo::CalcWindowState state = m_frame->document().workspace().calculation;
    // Row 4, columns 1 and 2, are D1 and D2.
    state.results.setCell(column, 4, text.toStdString());
    m_frame->document().setCalculationState(state);
    rasTab()->selectCell(12, 8);

    // Every character is drawn, the last one inside the cell with room to spare: a text cut
    // at the cell's edge ("(0,336") would lose its last glyph or reach the edge.
    const QList<QPair<int, int>> runs = inkColumns(column, 4, colour);
    const int width = rasTab()->columnWidth(column);
    QVERIFY2(runs.size() == glyphs, qPrintable(QStringLiteral("%1 glyphs drawn").arg(runs.size())));
    // The last glyph must end at least two pixels before the column width, and the first must
    // start at least 1 pixel in.
    QVERIFY2(runs.last().second < width - 2, qPrintable(QStringLiteral("ends at %1 of %2").arg(runs.last().second).arg(width)));
    QVERIFY(runs.first().first >= 1);
}

void CalculationPanelTest::protocolWritesReportAndOpensIt()
{
    // The report is written in the working folder, here a fresh temporary one.
    m_workDir.emplace();
    QVERIFY(m_workDir->isValid());
    QVERIFY(QDir::setCurrent(m_workDir->path()));
    // The text of IspName must reach the report.
    m_frame->parametersPanel()->findChild<QLineEdit*>("IspName")->setText("Иванов");

    click("Button2");

    // No box is shown, and the viewer hook was called once with an absolute path in the working
    // folder named result-*.txt.
    QVERIFY(Dialogs::takeShown().isEmpty());
    QCOMPARE(m_opened.size(), 1);
    const QFileInfo report(m_opened[0]);
    QVERIFY(report.isAbsolute());
    QCOMPARE(report.canonicalPath(), QDir(m_workDir->path()).canonicalPath());
    QVERIFY(report.fileName().startsWith("result-"));
    QVERIFY(report.fileName().endsWith(".txt"));

    QFile file(report.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The header is 32 blanks, then the title in CP1251, ended by CR LF; the whole report is
    // compared as CP1251 bytes.
    const std::string header =
        std::string(32, ' ') + quvo::Utf8ToCp1251("Протокол №_______ от \"____\" ___________20___ г.") + "\r\n";
    QVERIFY(bytes.startsWith(QByteArray::fromStdString(header)));
    QVERIFY(bytes.contains(QByteArray::fromStdString(quvo::Utf8ToCp1251("Иванов"))));
    // The report is the only file the click left in the folder.
    QCOMPARE(QDir(m_workDir->path()).entryList(QDir::Files), QStringList{report.fileName()});
    // The operator is told where the file went; the viewer showed it, so no window of ours.
    QCOMPARE(m_frame->findChild<QStatusBar*>("StatusBar1")->currentMessage(),
             QStringLiteral("Протокол записан: ") + QDir::toNativeSeparators(report.absoluteFilePath()));
    // The viewer hook answered true, so no ReportWindow was made under the panel.
    QVERIFY(!ras()->findChild<QDialog*>("ReportWindow"));
}

void CalculationPanelTest::protocolNamesTheMessagesOfTheLastRun()
{
    m_workDir.emplace();
    QVERIFY(QDir::setCurrent(m_workDir->path()));
    const QByteArray invalid = QByteArray::fromStdString(quvo::Utf8ToCp1251("Результат не действителен:"));
    const QByteArray incomplete = QByteArray::fromStdString(quvo::Utf8ToCp1251(kIncomplete.toStdString()));
    // Reads the report just written. m_opened.value(0) is empty when nothing was opened, so the
    // open fails and the bytes are empty.
    const auto report = [this] {
        m_opened.clear();
        click("Button2");
        QFile file(m_opened.value(0));
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        file.remove(); // the next report may get the same name within the second
        return bytes;
    };

    // Densities missing: the report says the last run is not valid, and why.
    setDensities({{1, 1, "0,5"}});
    // With only A1 set, the run is refused as incomplete.
    click("Button1");
    QByteArray bytes = report();
    QVERIFY(bytes.contains(invalid));
    // Each message of the run is a line indented by six blanks and ended by CR LF.
    QVERIFY(bytes.contains("      " + incomplete + "\r\n"));

    // Stopped by a division by zero (S+ is 0 on kit 01's start-up map): the report names the
    // error, and the messages of the run before are gone.
    setDensities({{1, 1, "0,0"}, {2, 1, "0,4"}, {1, 2, "0,3"}, {2, 2, "0,2"}, {1, 3, "0,8"}, {2, 3, "0,3"},
                  {1, 4, "0,3"}, {2, 4, "0,9"}});
    // With S+ = 0 in A1, (C-)/(S+) divides by zero, and the last box is the Error.
    click("Button1");
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.last().kind, Dialogs::Shown::Error);
    bytes = report();
    QVERIFY(bytes.contains(invalid));
    QVERIFY(bytes.contains("      " + QByteArray::fromStdString(quvo::Utf8ToCp1251("Деление на ноль: (C-)/(S+)")) + "\r\n"));
    // The message of the run before is no longer in the report.
    QVERIFY(!bytes.contains(incomplete));

    // "Новый" clears the results with their messages and error.
    m_frame->commands().newProject();
    // After newProject a report is still written, but it no longer says the result is invalid.
    bytes = report();
    QVERIFY(!bytes.isEmpty());
    QVERIFY(!bytes.contains(invalid));
}

void CalculationPanelTest::protocolShownInOwnWindowWithoutViewer()
{
    m_workDir.emplace();
    QVERIFY(QDir::setCurrent(m_workDir->path()));
    m_frame->parametersPanel()->findChild<QLineEdit*>("IspName")->setText("Иванов");
    // The hook now answers that no viewer opened the file.
    m_viewerOpens = false;

    click("Button2");

    QCOMPARE(m_opened.size(), 1);
    // The report window is found under the frame. It is read-only, contains the operator, has no
    // CR from the CP1251 CR LF lines, and is titled with the file name.
    auto* window = m_frame->findChild<QDialog*>("ReportWindow");
    QVERIFY(window);
    QVERIFY(window->isVisible());
    auto* text = window->findChild<QPlainTextEdit*>("ReportText");
    QVERIFY(text->isReadOnly());
    QVERIFY(text->toPlainText().contains(QStringLiteral("Иванов")));
    QVERIFY(!text->toPlainText().contains(QLatin1Char('\r')));
    QCOMPARE(window->windowTitle(), QFileInfo(m_opened[0]).fileName());
}

void CalculationPanelTest::protocolNotWrittenWhenReportFails()
{
    m_workDir.emplace();
    QVERIFY(QDir::setCurrent(m_workDir->path()));
    quvo::PlateLayout layout = m_frame->document().workspace().layout;
    // A count that is no number no longer matches the map laid out from "1": the report is
    // refused before it reads the counts.
    layout.samples.rows[0].count = "x";
    // Only the layout's first sample count is changed.
    m_frame->document().setLayout(layout);

    click("Button2");

    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Shown::Error);
    // The refusal is the core's kSamplesChangedRefusal text shown as an Error; no file is written
    // and nothing is opened.
    QCOMPARE(shown[0].text, QString::fromUtf8(quvo::kSamplesChangedRefusal.data(), quvo::kSamplesChangedRefusal.size()));
    QVERIFY(m_opened.isEmpty());
    QVERIFY(QDir(m_workDir->path()).entryList(QDir::Files).isEmpty());
}

void CalculationPanelTest::protocolWriteFailureShownAndNothingOpened()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps a process's working folder: it cannot be removed from under the program");
#endif
    m_workDir.emplace();
    // A folder is made, entered and then removed, leaving the process in a working folder that no
    // longer exists, so writing the report fails.
    const QString gone = m_workDir->filePath("gone");
    QVERIFY(QDir().mkdir(gone));
    QVERIFY(QDir::setCurrent(gone));
    QVERIFY(QDir().rmdir(gone)); // the working folder no longer exists

    // The click shows one Error box with a non-empty text, and the viewer is never called.
    click("Button2");

    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Shown::Error);
    QVERIFY(!shown[0].text.isEmpty());
    QVERIFY(m_opened.isEmpty());
}

// QTEST_MAIN supplies main(), and the .moc include brings in the meta-object code of a Q_OBJECT
// class declared in this .cpp.
QTEST_MAIN(CalculationPanelTest)
#include "calculation_panel_test.moc"
