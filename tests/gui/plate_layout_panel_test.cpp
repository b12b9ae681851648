// The plate-layout window: the sample list, the first well, the typed-key filter and the fill.

#include "tests/gui/program_fixture.h"

#include "core/kits/fill.h"
#include "core/plate/sample_import.h"
#include "core/project/workspace.h"
#include "gui/calculation_panel.h"
#include "gui/parameters_panel.h"
#include "gui/plate_layout_panel.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using quvo::gui::Dialogs;
using quvo::test::Component;

namespace {

// A sample row as the operator reads it: "№ | Проба | Кол-во".
QString sample(const QString& number, const QString& name, const QString& count)
{
    // Joins the three columns with " | " so whole rows compare as single strings, for example
    // ("1", "Проба №1", "1") gives "1 | Проба №1 | 1".
    return number + " | " + name + " | " + count;
}

} // namespace

// Drives the plate-layout panel through its widgets, actions and the modal-dialog recorder, and
// checks the grids and the workspace held by the frame's document.
class PlateLayoutPanelTest final : public QObject {
    Q_OBJECT

private slots:
    // The panel itself is kept in m_rosp, the plate map grid in m_map (PlData) and the sample list
    // grid in m_samples (PlProb).
    void init()
    {
        m_program.start();
        QVERIFY(m_program.exposed());
        m_rosp = m_program.frame()->plateLayoutPanel();
        m_map = Component<quvo::gui::StringGrid>(m_rosp, "PlData");
        m_samples = Component<quvo::gui::StringGrid>(m_rosp, "PlProb");
    }
    void cleanup() { m_program.stop(); }

    // In the map, row 0 holds the column numbers and column 0 holds the letters A to H; at startup
    // only wells A1 to D2 are filled, and every other well reads " - ".
    void startUpShowsTheKit01VerticalLayout()
    {
        const QStringList headers{" - ", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
        for (int column = 0; column < 13; ++column)
            QCOMPARE(cell(column, 0), headers[column]);
        for (int row = 1; row <= 8; ++row)
            QCOMPARE(cell(0, row), QString(QChar("ABCDEFGH"[row - 1])));
        const QMap<QString, QString> used{{"A1", "S+"}, {"A2", "S+!"}, {"B1", "R+"}, {"B2", "R+!"},
                                          {"C1", "C-"}, {"C2", "C-!"}, {"D1", "1.1"}, {"D2", "1.1"}};
        for (int column = 1; column <= 12; ++column)
            for (int row = 1; row <= 8; ++row) {
                // The well name comes from the row letter and the column number, so column 7 and
                // row 6 give "F7".
                const QString well = QChar("ABCDEFGH"[row - 1]) + QString::number(column);
                QCOMPARE(cell(column, row), used.value(well, " - "));
            }
        QCOMPARE(samples(), QStringList({sample("1", "Проба №1", "1")}));
        QCOMPARE(headerTexts(), QStringList({"№", "Проба ", "Кол-во"}));
        QCOMPARE(text("Edit1"), QStringLiteral("Новый"));
        QCOMPARE(text("LunkaX"), QStringLiteral("A"));
        QCOMPARE(text("LunkaY"), QStringLiteral("1"));
        QCOMPARE(text("ComboBox4"), QStringLiteral("01"));
        QCOMPARE(text("ComboBox3"), QStringLiteral("1"));
        // The controls combo (ComboBox3) and its label (Label4) start hidden, as does the material
        // group RG, while RG1 starts checked.
        QVERIFY(Component<QComboBox>(m_rosp, "ComboBox3")->isHidden());
        QVERIFY(Component<QLabel>(m_rosp, "Label4")->isHidden());
        QVERIFY(Component<QRadioButton>(m_rosp, "RadioButton2")->isChecked());
        QVERIFY(Component<QRadioButton>(m_rosp, "RG1")->isChecked());
        QVERIFY(Component<QWidget>(m_rosp, "RG")->isHidden());
        QCOMPARE(m_map->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    // Each row names a combo and its full item list in order; the first-column and controls lists
    // both run from 1 to 12.
    void listsOfTheComboBoxes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("first row") << "LunkaX" << QStringList{"A", "B", "C", "D", "E", "F", "G", "H"};
        QTest::newRow("first column") << "LunkaY"
                                      << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
        QTest::newRow("replicates") << "ComboBox4" << QStringList{"01", "02", "03"};
        QTest::newRow("controls") << "ComboBox3"
                                  << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    }
    void listsOfTheComboBoxes()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, items);
        // findChild-style lookups take a char pointer, so the QString name is converted to Latin-1
        // first.
        const auto* combo = Component<QComboBox>(m_rosp, name.toLatin1().constData());
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        QCOMPARE(texts, items);
    }

    void addingRows_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("plus button") << "Button3";
        QTest::newRow("popup menu") << "N1";
    }
    // Starting from one row, two additions give rows 1 to 3, each named "Проба №n" with count 1;
    // the current row becomes 3, the newest one, because row 0 is the header.
    void addingRows()
    {
        QFETCH(QString, how);
        add(how);
        add(how);
        QCOMPARE(samples(), QStringList({sample("1", "Проба №1", "1"), sample("2", "Проба №2", "1"), sample("3", "Проба №3", "1")}));
        QCOMPARE(m_samples->currentRow(), 3);
    }

    void deletingTheOnlyRowRenamesIt_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("minus button") << "Button2";
        QTest::newRow("popup menu") << "N2";
    }
    // Deleting the only row keeps one row but renames it to "Проба крови №1" instead of leaving
    // the list empty.
    void deletingTheOnlyRowRenamesIt()
    {
        QFETCH(QString, how);
        remove(how);
        QCOMPARE(samples(), QStringList({sample("1", "Проба крови №1", "1")}));
    }

    // With rows 1 to 3 and row 3's count set to 4, deleting the selected row 2 moves row 3 up to
    // number 2 with its name and count intact. The next addition is numbered 3 and named "Проба
    // №3" again, so two rows end up sharing that name.
    void deletingAMiddleRowMovesTheRestUp()
    {
        add("N1");
        add("N1");
        editSample(3, 2, "4");
        m_samples->selectCell(1, 2);
        remove("Button2");
        QCOMPARE(samples(), QStringList({sample("1", "Проба №1", "1"), sample("2", "Проба №3", "4")}));
        add("Button3");
        QCOMPARE(samples().last(), sample("3", "Проба №3", "1"));
    }

    // F2 opens an editor that takes the focus; selectAll followed by typing replaces the old name
    // rather than appending to it.
    void namesAndCountsAreEditedInPlace()
    {
        m_samples->setFocus();
        m_samples->selectCell(1, 1);
        QTest::keyClick(m_samples, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        quvo::test::TypeText(editor, "Корова 5");
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits Enter through the event loop.
        QTRY_COMPARE(m_samples->cell(1, 1), QStringLiteral("Корова 5"));
        // Only the name and count cells of data rows can be edited; the number column, the header
        // row and the whole map are fixed.
        QVERIFY(m_samples->cellIndex(2, 1).flags().testFlag(Qt::ItemIsEditable));
        // The number and the headers are fixed cells.
        QVERIFY(!m_samples->cellIndex(0, 1).flags().testFlag(Qt::ItemIsEditable));
        QVERIFY(!m_samples->cellIndex(1, 0).flags().testFlag(Qt::ItemIsEditable));
        QCOMPARE(m_map->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // Clicking F7 sets LunkaX to F and LunkaY to 7 without touching the map. After LunkaX is reset
    // by hand, clicking F7 again still sets F even though F7 is already the current cell.
    void selectingAWellSetsTheFirstWell()
    {
        const quvo::TextGrid map = m_program.frame()->document().workspace().layout.plateMap;
        clickWell(7, 6); // F7
        QCOMPARE(text("LunkaX"), QStringLiteral("F"));
        QCOMPARE(text("LunkaY"), QStringLiteral("7"));
        QVERIFY(m_program.frame()->document().workspace().layout.plateMap == map);
        // The first well was changed by hand; clicking F7 again still counts.
        Component<QComboBox>(m_rosp, "LunkaX")->setCurrentIndex(0);
        clickWell(7, 6);
        QCOMPARE(text("LunkaX"), QStringLiteral("F"));
    }

    // After B3 is chosen, clicks on a header-row cell (column 7, row 0) and a letter-column cell
    // (column 0, row 6) leave both the first well and the current cell at B3.
    void selectingAHeaderCellChangesNothing()
    {
        clickWell(3, 2); // B3
        clickWell(7, 0);
        clickWell(0, 6);
        QCOMPARE(text("LunkaX"), QStringLiteral("B"));
        QCOMPARE(text("LunkaY"), QStringLiteral("3"));
        // A header cell is never the current cell.
        QCOMPARE(m_map->currentColumn(), 3);
        QCOMPARE(m_map->currentRow(), 2);
    }

    // The combos are set to E (index 4) and 9 (index 8) before the map gets tab focus, and they
    // must keep those values.
    void tabbingIntoTheMapKeepsTheChosenFirstWell()
    {
        Component<QComboBox>(m_rosp, "LunkaX")->setCurrentIndex(4);
        Component<QComboBox>(m_rosp, "LunkaY")->setCurrentIndex(8);
        // Reaching the map with the keyboard selects no well; only choosing one does.
        QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(m_map, &focusIn);
        QCOMPARE(text("LunkaX"), QStringLiteral("E"));
        QCOMPARE(text("LunkaY"), QStringLiteral("9"));
        // The cursor keys then move from well A1, as choosing a well does.
        QTest::keyClick(m_map, Qt::Key_Right);
        QCOMPARE(text("LunkaX"), QStringLiteral("A"));
        QCOMPARE(text("LunkaY"), QStringLiteral("2"));
        // The headers are no wells: the cursor stops at the edge of the plate.
        QTest::keyClick(m_map, Qt::Key_Up);
        QTest::keyClick(m_map, Qt::Key_Home);
        QTest::keyClick(m_map, Qt::Key_Left);
        QCOMPARE(m_map->currentColumn(), 1);
        QCOMPARE(m_map->currentRow(), 1);
        QCOMPARE(text("LunkaY"), QStringLiteral("1"));
    }

    // Choosing E9 through the combos leaves the map unchanged, so A1 still reads S+.
    void choosingTheFirstWellLeavesTheMapAlone()
    {
        const quvo::TextGrid map = m_program.frame()->document().workspace().layout.plateMap;
        Component<QComboBox>(m_rosp, "LunkaX")->setCurrentIndex(4);
        Component<QComboBox>(m_rosp, "LunkaY")->setCurrentIndex(8);
        QVERIFY(m_program.frame()->document().workspace().layout.plateMap == map);
        QCOMPARE(cell(1, 1), QStringLiteral("S+"));
    }

    // Each row types into one editable combo and names the text that must remain; every combo
    // keeps its first item.
    void typedCharactersAreDiscarded_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("first row, letter") << "LunkaX" << "C" << "A";
        QTest::newRow("first row, Backspace") << "LunkaX" << "\b" << "A";
        QTest::newRow("first column, digits") << "LunkaY" << "57" << "1";
        QTest::newRow("replicates") << "ComboBox4" << "3" << "01";
        QTest::newRow("controls") << "ComboBox3" << "9" << "1";
    }
    void typedCharactersAreDiscarded()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        auto* combo = Component<QComboBox>(m_rosp, name.toLatin1().constData());
        // The cursor is placed after the first character so that Backspace has a character it
        // could delete.
        combo->lineEdit()->setCursorPosition(1);
        // Keys go both to the combo and to its line edit, since either could take typed input.
        for (QWidget* target : {static_cast<QWidget*>(combo), static_cast<QWidget*>(combo->lineEdit())}) {
            if (typed == "\b")
                QTest::keyClick(target, Qt::Key_Backspace);
            else
                QTest::keyClicks(target, typed);
        }
        QCOMPARE(combo->currentText(), kept);
    }

    void cursorKeysStillChooseFromTheList()
    {
        auto* combo = Component<QComboBox>(m_rosp, "LunkaX");
        // Down on LunkaX moves from A to the next item, B.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentText(), QStringLiteral("B"));
    }

    // The kit column is the one-based kit number; horizontal selects RadioButton1, otherwise
    // RadioButton2 is used.
    void fillUsesTheKitOfThePropWindow_data()
    {
        QTest::addColumn<int>("kit");
        QTest::addColumn<bool>("horizontal");
        QTest::newRow("kit 02 vertical") << 2 << false;
        QTest::newRow("kit 03 horizontal") << 3 << true;
        QTest::newRow("kit 06 horizontal") << 6 << true;
    }
    void fillUsesTheKitOfThePropWindow()
    {
        QFETCH(int, kit);
        QFETCH(bool, horizontal);
        // The kit is chosen in the parameters panel, not in the plate window; Button1 must still
        // fill with that kit.
        Component<QComboBox>(m_program.frame()->parametersPanel(), "NaborName")->setCurrentIndex(kit - 1);
        add("Button3");
        editSample(2, 2, "3");
        Component<QComboBox>(m_rosp, "ComboBox4")->setCurrentIndex(1);
        clickWell(2, 3); // C2
        Component<QRadioButton>(m_rosp, horizontal ? "RadioButton1" : "RadioButton2")->setChecked(true);
        // The expected layout comes from running FillPlate on a copy of the current layout with
        // the same kit entry, after rows with counts 1 and 3, replicates 02 and first well C2 are
        // set; the assertion requires FillPlate to report no error.
        quvo::PlateLayout expected = m_program.frame()->document().workspace().layout;
        QVERIFY(!quvo::FillPlate(quvo::kKitEntries[static_cast<std::size_t>(kit - 1)], expected));

        Component<QPushButton>(m_rosp, "Button1")->click();

        QVERIFY(Dialogs::takeShown().isEmpty());
        QVERIFY(m_program.frame()->document().workspace().layout == expected);
        // The map must also differ from the startup map, so the fill is shown to have placed
        // something.
        QVERIFY(m_program.frame()->document().workspace().layout.plateMap != quvo::StartupWorkspace().layout.plateMap);
    }

    // The press lands on the right edge of the name column, 4 pixels below the top of row 0;
    // dragging 60 pixels right must widen that column by exactly 60.
    void sampleNameColumnWidensByDragging()
    {
        QWidget* area = m_samples->viewport();
        const int before = m_samples->columnWidth(1);
        const int edge = m_samples->columnViewportPosition(1) + before;
        const int y = m_samples->rowViewportPosition(0) + 4;
        QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(edge, y));
        QTest::mouseMove(area, QPoint(edge + 60, y));
        QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(edge + 60, y));
        QCOMPARE(m_samples->columnWidth(1), before + 60);
        // Only that edge, and only in the top row: other presses still choose cells.
        const int countWidth = m_samples->columnWidth(2);
        const int countEdge = m_samples->columnViewportPosition(2) + countWidth;
        QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(countEdge, y));
        QTest::mouseMove(area, QPoint(countEdge + 30, y));
        QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(countEdge + 30, y));
        // The same drag on the count column's edge leaves its width unchanged, and the first row
        // still reads the same, so the press chose a cell instead.
        QCOMPARE(m_samples->columnWidth(2), countWidth);
        QCOMPARE(sample("1", "Проба №1", "1"), samples().front());
    }

    void overfilledPlateNamesWhatDidNotFit()
    {
        // Results of the old layout are cleared by a new one, whatever fits.
        quvo::CalcWindowState state = m_program.frame()->document().workspace().calculation;
        // A result and a message are stored before the fill so that it can be checked that the
        // fill clears them.
        state.results.setCell(1, 1, "0.5");
        state.messages = {"старое"};
        m_program.frame()->document().setCalculationState(state);
        editSample(1, 2, "50"); // kit 01: 45 specimen pairs fit
        auto* status = Component<QStatusBar>(m_program.frame(), "StatusBar1");
        auto* note = Component<QLabel>(m_rosp, "Unplaced");

        Component<QPushButton>(m_rosp, "Button1")->click();

        // Against the 45 pairs that fit, a count of 50 leaves 5 pairs, which the message gives as
        // 10 wells.
        const QString expected = QStringLiteral("Не поместились на планшет: 1. Проба №1 - 10 лунок");
        QVERIFY(Dialogs::takeShown().isEmpty());
        QCOMPARE(status->currentMessage(), expected);
        QCOMPARE(note->text(), expected);
        QVERIFY(note->isVisible());
        auto* area = Component<QScrollArea>(m_rosp, "UnplacedArea");
        // The scroll area holding the note must not overlap the sample grid.
        QVERIFY(!area->geometry().intersects(m_samples->geometry()));
        QVERIFY(m_program.frame()->document().workspace().calculation.results == quvo::MakeEmptyDataGrid());
        QVERIFY(m_program.frame()->document().workspace().calculation.messages.empty());

        // With a count of 5 everything fits, so a second fill clears the status message and hides
        // the note.
        editSample(1, 2, "5");
        Component<QPushButton>(m_rosp, "Button1")->click();
        QCOMPARE(status->currentMessage(), QString());
        QVERIFY(!note->isVisible());
    }

    // However many samples did not fit, each is named and can be scrolled to.
    void longListOfUnplacedSamplesScrolls()
    {
        // Thirty rows with count 9 each replace the list through setLayout, which is enough for
        // the last of them to be unplaced.
        quvo::PlateLayout layout = m_program.frame()->document().workspace().layout;
        layout.samples.rows.clear();
        for (int sample = 1; sample <= 30; ++sample)
            layout.samples.rows.push_back({std::to_string(sample), "Корова " + std::to_string(sample), "9"});
        m_program.frame()->document().setLayout(layout);
        Component<QPushButton>(m_rosp, "Button1")->click();

        auto* area = Component<QScrollArea>(m_rosp, "UnplacedArea");
        auto* note = Component<QLabel>(m_rosp, "Unplaced");
        QVERIFY(area->isVisible());
        QVERIFY(note->text().contains(QStringLiteral("30. Корова 30")));
        // A positive scroll maximum means the note is taller than its area, and the area's bottom
        // must still lie inside the grid's parent.
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        QVERIFY(!area->geometry().intersects(m_samples->geometry()));
        QVERIFY(area->geometry().bottom() < m_samples->parentWidget()->height());
    }

    void fillStoppedByABadCountShowsTheErrorAndKeepsEarlierRows()
    {
        add("Button3");
        add("Button3");
        // Typed, such a count is refused at once; a project file may still carry one.
        editSample(2, 2, "x");
        QCOMPARE(m_samples->cell(2, 2), QStringLiteral("1"));
        quvo::PlateLayout fromFile = m_program.frame()->document().workspace().layout;
        fromFile.samples.rows[1].count = "x";
        m_program.frame()->document().setLayout(fromFile);
        quvo::PlateLayout expected = m_program.frame()->document().workspace().layout;
        // For kit 01, FillPlate on a copy must return this exact error text; the dialog text below
        // adds a final full stop.
        QVERIFY(quvo::FillPlate(quvo::kKitEntries[0], expected) == "'x' is not a valid integer value");

        Component<QPushButton>(m_rosp, "Button1")->click();

        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.front().kind, Dialogs::Shown::Error);
        QCOMPARE(shown.front().text, QStringLiteral("'x' is not a valid integer value."));
        // The map must equal the copy after the failed fill, meaning the rows placed before the
        // bad count are kept.
        QVERIFY(m_program.frame()->document().workspace().layout.plateMap == expected.plateMap);
        QCOMPARE(cell(1, 4), QStringLiteral("1.1")); // row 1 was placed before the error
    }

    void fillEmptyResetsTheMap()
    {
        // fillEmptyWells sets every well to " - " while the column numbers and row letters stay in
        // place.
        m_rosp->fillEmptyWells();
        QCOMPARE(cell(1, 1), QStringLiteral(" - "));
        QCOMPARE(cell(12, 0), QStringLiteral("12"));
        QCOMPARE(cell(0, 8), QStringLiteral("H"));
    }

    void importReplacesTheWholeListAndNothingElse()
    {
        // A longer list, densities and results before: only the list may change.
        add("Button3");
        add("Button3");
        add("Button3");
        quvo::CalcWindowState ras = m_program.frame()->document().workspace().calculation;
        ras.densities.setCell(1, 1, "0.5");
        ras.results.setCell(1, 1, "earlier");
        m_program.frame()->document().setCalculationState(ras);
        const quvo::Workspace before = m_program.frame()->workspace();

        Dialogs::setNextFileName(QStringLiteral(QUVO_TEST_DATA "/samples/utf8.csv"));
        Component<QAction>(m_rosp, "ImportSamples")->trigger();

        QVERIFY(Dialogs::takeShown().isEmpty());
        QCOMPARE(samples(), QStringList({sample("1", "Корова Зорька", "3"), sample("2", "Овца №12", "1")}));
        QCOMPARE(headerTexts(), QStringList({"№", "Проба ", "Кол-во"}));
        quvo::Workspace after = m_program.frame()->workspace();
        // The import also resets pastEnd to an empty SampleRow. Once the old sample list is copied
        // back, the whole workspace must equal the one from before the import.
        QVERIFY(after.layout.samples.pastEnd == quvo::SampleRow{});
        after.layout.samples = before.layout.samples;
        QVERIFY(after == before);
        QCOMPARE(m_program.frame()->statusBar()->currentMessage(),
                 QStringLiteral("Список проб загружен, проб: 2. «Заполнить» разложит его по планшету."));
    }

    // Each row holds file bytes that ImportSampleList refuses, from a non-numeric or out-of-range
    // count to a header-only, empty or binary file.
    void importRefusedKeepsTheList_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("count no number") << QByteArray("Проба;Кол-во\r\nА;1\r\nБ;x\r\n");
        QTest::newRow("count past 9999") << QByteArray("А;10000\n");
        QTest::newRow("negative count") << QByteArray("А;-1\n");
        QTest::newRow("header only") << QByteArray("Проба;Кол-во\n");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("binary with NUL") << QByteArray("PK\x03\x04\0\0\x08\0", 8);
        QTest::newRow("undefined Windows-1251 byte") << QByteArray("\xca\xee\x98\xe0;2\n");
    }
    void importRefusedKeepsTheList()
    {
        QFETCH(QByteArray, bytes);
        // The file is written into a temporary folder, which QTemporaryDir removes when the test
        // ends.
        QTemporaryDir folder;
        const QString path = folder.filePath("samples.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        // The expected error comes from the same import function, and its absent samples confirm
        // these bytes are refused.
        const quvo::SampleImport expected = quvo::ImportSampleList(bytes.toStdString());
        QVERIFY(!expected.samples);
        // A hand-edited name is added so that any change to the list, even a reset, would show up
        // in the workspace comparison.
        editSample(1, 1, "Своя проба");
        const quvo::Workspace before = m_program.frame()->workspace();

        Dialogs::setNextFileName(path);
        Component<QAction>(m_rosp, "ImportSamples")->trigger();

        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, Dialogs::Shown::Error);
        QVERIFY(shown[0].text.contains(QString::fromStdString(expected.error)));
        QVERIFY(m_program.frame()->workspace() == before);
    }

    // A missing file gives one error dialog; an empty file name, as from a cancelled file dialog,
    // shows nothing. Neither case changes the workspace.
    void importOfAMissingFileOrCancelledChangesNothing()
    {
        const quvo::Workspace before = m_program.frame()->workspace();
        Dialogs::setNextFileName(QStringLiteral(QUVO_TEST_DATA "/samples/no such file.csv"));
        Component<QAction>(m_rosp, "ImportSamples")->trigger();
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, Dialogs::Shown::Error);

        Dialogs::setNextFileName(QString());
        Component<QAction>(m_rosp, "ImportSamples")->trigger();
        QVERIFY(Dialogs::takeShown().isEmpty());
        QVERIFY(m_program.frame()->workspace() == before);
    }

private:
    QString cell(int column, int row) const { return m_map->cell(column, row); }

    // A line edit of that name is read if one exists, for example Edit1; otherwise the combo's
    // current text is used.
    QString text(const char* combo) const
    {
        if (auto* edit = m_rosp->findChild<QLineEdit*>(combo))
            return edit->text();
        return Component<QComboBox>(m_rosp, combo)->currentText();
    }

    // The loop starts at row 1 to skip the header row; each row becomes one joined string built by
    // sample.
    QStringList samples() const
    {
        QStringList list;
        for (int row = 1; row < m_samples->rowCount(); ++row)
            list << sample(m_samples->cell(0, row), m_samples->cell(1, row),
                           m_samples->cell(2, row));
        return list;
    }

    QStringList headerTexts() const
    {
        return {m_samples->cell(0, 0), m_samples->cell(1, 0), m_samples->cell(2, 0)};
    }

    // Takes the row before the column, the reverse of cell, and sets the data through the model so
    // no editor is involved.
    void editSample(int row, int column, const QString& text) { m_samples->model()->setData(m_samples->cellIndex(column, row), text); }

    void add(const QString& how)
    {
        if (how == "N1")
            Component<QAction>(m_rosp, "N1")->trigger();
        else
            QTest::mouseClick(Component<QPushButton>(m_rosp, "Button3"), Qt::LeftButton);
    }

    void remove(const QString& how)
    {
        if (how == "N2")
            Component<QAction>(m_rosp, "N2")->trigger();
        else
            QTest::mouseClick(Component<QPushButton>(m_rosp, "Button2"), Qt::LeftButton);
    }

    // Clicks the centre of the cell's rectangle in viewport coordinates, as a mouse click on that
    // well would.
    void clickWell(int column, int row)
    {
        const QRect rect = m_map->visualRect(m_map->cellIndex(column, row));
        QTest::mouseClick(m_map->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // m_program is restarted for each test; the three panel and grid pointers are only valid
    // between init and cleanup.
    quvo::test::Program m_program;
    quvo::gui::PlateLayoutPanel* m_rosp = nullptr;
    quvo::gui::StringGrid* m_map = nullptr;
    quvo::gui::StringGrid* m_samples = nullptr;
};

QTEST_MAIN(PlateLayoutPanelTest)
#include "plate_layout_panel_test.moc"
