// Typing a plate into the density grid of the real program: Enter walks the wells in plate
// order, texts that are no density are refused at entry, Delete and "Очистить данные" empty
// cells, and every such edit (with a reading and a sample-list import) can be undone.

#include "tests/gui/program_fixture.h"

#include "gui/calculation_panel.h"
#include "gui/parameters_panel.h"
#include "gui/plate_layout_panel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QUndoStack>
#include <QTest>

#include <functional>

using quvo::gui::Dialogs;
using quvo::gui::StringGrid;
using quvo::test::Component;

// Registering the edit type lets the undo test's data table hold a std::function in a column and
// hand it back through QFETCH.
Q_DECLARE_METATYPE(std::function<void(quvo::gui::MainWindow&)>)

namespace {

using Edit = std::function<void(quvo::gui::MainWindow&)>;

} // namespace

// Drives the running program through its widgets, checking cell texts, status bar messages, the
// dialogs that were shown, and workspace snapshots.
class DensityEntryTest final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function, so every test gets a freshly started program
    // whose density grid is "PlData" on the calculation panel; the Russian default locale matches
    // the comma separator in every typed value.
    void init()
    {
        m_program.start();
        QVERIFY(m_program.exposed());
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        m_grid = Component<StringGrid>(m_program.frame()->calculationPanel(), "PlData");
    }
    // Runs after each test; draining the dialog log keeps one test's boxes from showing up in the
    // next test's checks.
    void cleanup()
    {
        m_program.stop();
        Dialogs::takeShown();
    }

    // Cells are given column first, with rows 1 to 8 standing for A to H. The first three wells
    // are where the three values land, and the fourth is where the cursor ends up.
    void enterWalksTheWellsInPlateOrder_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("wells"); // where the three values land, then where the cursor is

        QTest::newRow("down a column") << 1 << 1 << QStringList{"A1", "B1", "C1", "D1"};
        QTest::newRow("over a column boundary") << 3 << 7 << QStringList{"G3", "H3", "A4", "B4"};
        // Starting at G12, the first value goes to G12 and Enter moves to H12. The second value
        // goes to H12, where Enter does not move, so the third value overwrites it.
        QTest::newRow("stays at H12") << 12 << 7 << QStringList{"G12", "H12", "H12", "H12"};
    }
    void enterWalksTheWellsInPlateOrder()
    {
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(QStringList, wells);
        m_grid->setFocus();
        m_grid->selectCell(column, row);
        for (const char* value : {"0,11", "0,22", "0,33"})
            typeAndEnter(value);

        const QStringList values{"0,11", "0,22", "0,33"};
        // Equal second and third wells mark the end-of-plate row, where only two distinct values
        // can remain.
        if (wells[1] == wells[2]) {
            // At H12 the last value stays where Enter stopped: it replaced the one before.
            QCOMPARE(density(wells[0]), QStringLiteral("0,11"));
            QCOMPARE(density(wells[1]), QStringLiteral("0,33"));
        } else {
            for (int i = 0; i < 3; ++i)
                QCOMPARE(density(wells[i]), values[i]);
        }
        // The cursor is turned back into a well name so it can be compared with the expected
        // fourth well.
        QCOMPARE(QString::fromStdString(quvo::WellName(m_grid->currentColumn(), m_grid->currentRow())), wells[3]);
        // A plain entry must not raise any dialog.
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void entriesThatAreNoDensityAreRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("status");

        QTest::newRow("two separators") << "1,2,3" << QStringLiteral("Лунка B1: «1,2,3» не принято — не число");
        QTest::newRow("negative") << "-0,5" << QStringLiteral("Лунка B1: «-0,5» не принято — отрицательная плотность");
        QTest::newRow("a lone separator") << "," << QStringLiteral("Лунка B1: «,» не принято — не число");
    }
    void entriesThatAreNoDensityAreRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, status);
        // B1 is filled through the document first, so a refused entry can be seen to leave the
        // earlier value untouched.
        m_program.frame()->document().typeDensity(1, 2, "0,4");
        m_grid->setFocus();
        m_grid->selectCell(1, 2);
        typeAndEnter(typed);

        QCOMPARE(density("B1"), QStringLiteral("0,4"));
        QCOMPARE(m_program.frame()->statusBar()->currentMessage(), status);
        QVERIFY(Dialogs::takeShown().isEmpty()); // no box, and no English text
        // Row 2 is B, so the cursor has not moved on to C1.
        QCOMPARE(m_grid->currentRow(), 2);        // the well stays for the text to be typed again
    }

    // Tab must both commit the value and move focus out of the grid. The check also excludes the
    // grid's own editor, and QTRY_VERIFY polls because the focus change can arrive after the key.
    void tabLeavesTheGridWithTheValue()
    {
        m_grid->setFocus();
        m_grid->selectCell(1, 1);
        type(m_grid, "0,5");
        QTest::keyClick(editor(), Qt::Key_Tab);
        QCOMPARE(density("A1"), QStringLiteral("0,5"));
        QTRY_VERIFY(!m_grid->hasFocus() && !m_grid->isAncestorOf(QApplication::focusWidget()));
    }

    // With CheckBox1 cleared, Delete leaves A1 as it was; with it checked, the same key empties
    // the cell.
    void deleteEmptiesTheSelectedCellWhenTypingIsOn()
    {
        quvo::gui::ProjectDocument& document = m_program.frame()->document();
        document.typeDensity(1, 1, "0,5");
        m_grid->setFocus();
        m_grid->selectCell(1, 1);
        Component<QCheckBox>(m_program.frame()->calculationPanel(), "CheckBox1")->setChecked(false);
        QTest::keyClick(m_grid, Qt::Key_Delete);
        QCOMPARE(density("A1"), QStringLiteral("0,5"));
        Component<QCheckBox>(m_program.frame()->calculationPanel(), "CheckBox1")->setChecked(true);
        QTest::keyClick(m_grid, Qt::Key_Delete);
        QCOMPARE(density("A1"), QString());
    }

    void clearingAsksFirst()
    {
        m_program.frame()->document().typeDensity(1, 1, "0,5");
        auto* clear = Component<QPushButton>(m_program.frame()->calculationPanel(), "Button3");
        // The scripted answers stand in for the user replying to the confirmation, first refusing
        // and then accepting.
        Dialogs::setNextAnswer(Dialogs::Answer::No);
        clear->click();
        QCOMPARE(density("A1"), QStringLiteral("0,5"));
        Dialogs::setNextAnswer(Dialogs::Answer::Yes);
        clear->click();
        QCOMPARE(density("A1"), QString());
        // Both clicks asked a question, so two entries are logged; only the first one's kind and
        // text are checked.
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].kind, Dialogs::Shown::Question);
        QCOMPARE(shown[0].text, QStringLiteral("Очистить все оптические плотности?"));
    }

    // Each row is an action on the main window. Rows that capture this use the grid of the test
    // instance that runs them.
    void everyEditKindIsUndoneAndRedone_data()
    {
        QTest::addColumn<Edit>("edit");

        QTest::newRow("density typed") << Edit([this](auto&) {
            m_grid->setFocus();
            m_grid->selectCell(2, 3);
            typeAndEnter("0,7");
        });
        QTest::newRow("typed and rounded") << Edit([this](auto&) {
            m_grid->setFocus();
            m_grid->selectCell(4, 4);
            typeAndEnter("0,12345");
        });
        QTest::newRow("Delete") << Edit([this](auto&) {
            m_grid->setFocus();
            m_grid->selectCell(1, 1);
            QTest::keyClick(m_grid, Qt::Key_Delete);
        });
        QTest::newRow("Очистить данные") << Edit([](auto& frame) {
            Dialogs::setNextAnswer(Dialogs::Answer::Yes);
            Component<QPushButton>(frame.calculationPanel(), "Button3")->click();
        });
        QTest::newRow("a reading") << Edit([](auto& frame) {
            // These acquired values use a dot separator, unlike the typed ones, and the
            // acquisition is then finished.
            frame.document().writeAcquiredDensity({1, 1, "0.901"});
            frame.document().writeAcquiredDensity({1, 2, "0.902"});
            frame.document().finishAcquisition(true, "0 > E\n");
        });
        QTest::newRow("a sample-list import") << Edit([](auto& frame) {
            frame.document().importSamples({{"№", "Проба ", "Кол-во"}, {{"1", "Корова", "3"}}, {}});
        });
    }
    void everyEditKindIsUndoneAndRedone()
    {
        QFETCH(Edit, edit);
        quvo::gui::MainWindow& frame = *m_program.frame();
        // A1 and B1 hold values beforehand, so the Delete and clear rows have something to remove.
        frame.document().typeDensity(1, 1, "0,5");
        frame.document().typeDensity(1, 2, "0,6");
        const quvo::Workspace before = frame.workspace();
        const quvo::DensityProvenance provenanceBefore = frame.document().densityProvenance();

        edit(frame);
        // Drains the clear row's confirmation so it does not leak into cleanup.
        Dialogs::takeShown();
        const quvo::Workspace after = frame.workspace();
        const quvo::DensityProvenance provenanceAfter = frame.document().densityProvenance();
        // Guards against an edit that changed nothing, which would make the undo checks pass
        // trivially.
        QVERIFY(after != before);

        // Undo and redo are sent to the parameters panel, not the grid, so the shortcuts must work
        // while focus is outside the grid. One Ctrl+Z must restore both the workspace and the
        // density provenance, which makes each kind of edit a single undo step.
        QWidget* anywhere = frame.parametersPanel();
        anywhere->setFocus();
        QTest::keyClick(anywhere, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(frame.workspace() == before);
        QVERIFY(frame.document().densityProvenance() == provenanceBefore);
        QTest::keyClick(anywhere, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(frame.workspace() == after);
        QVERIFY(frame.document().densityProvenance() == provenanceAfter);
    }

    // Only whole numbers from 0 to 9999 are taken. For example, "10000" is one above the limit,
    // and "99999999" is refused as well.
    void sampleCountsTakeWholeNumbersOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");

        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("a fraction") << "1,5" << false;
        QTest::newRow("too many") << "99999999" << false;
        QTest::newRow("above 9999") << "10000" << false;
        QTest::newRow("negative") << "-1" << false;
        QTest::newRow("zero") << "0" << true;
        QTest::newRow("the most") << "9999" << true;
    }
    void sampleCountsTakeWholeNumbersOnly()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        // Column 2, row 1 of "PlProb" on the plate layout panel is the cell being edited.
        auto* samples = Component<StringGrid>(m_program.frame()->plateLayoutPanel(), "PlProb");
        samples->setFocus();
        samples->selectCell(2, 1);
        type(samples, typed);
        QTest::keyClick(samples->findChild<QLineEdit*>(), Qt::Key_Return);
        // Waits until the grid has left edit mode before reading the cell.
        QTRY_VERIFY(!samples->editing());
        // A refused entry must leave "1" in the cell.
        QCOMPARE(samples->cell(2, 1), taken ? typed : QStringLiteral("1"));
        const QString status = m_program.frame()->statusBar()->currentMessage();
        // The refusal message names the row and quotes the typed text; it must appear exactly when
        // the entry is refused.
        QCOMPARE(status.startsWith(QStringLiteral("Кол-во в строке 1: «") + typed + "» не принято"), !taken);
    }

    // "Новый" keeps the layout for the next plate but none of this plate's numbers.
    void newProjectEmptiesDensitiesAndResults()
    {
        quvo::gui::MainWindow& frame = *m_program.frame();
        Component<QLineEdit>(frame.parametersPanel(), "IspName")->setText("Иванов");
        // Eight wells, columns 1 and 2 of rows A to D, are filled so that calculate produces
        // results.
        for (const auto& [column, row] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}, {1, 4}, {2, 4}})
            frame.document().typeDensity(column, row, "0,5");
        frame.commands().calculate();
        Dialogs::takeShown();
        const quvo::Workspace before = frame.workspace();
        // Results must be non-empty here, or the emptiness check after newProject would prove
        // nothing.
        QVERIFY(before.calculation.results != quvo::MakeEmptyDataGrid());

        // No is scripted as the reply to any question newProject asks.
        Dialogs::setNextAnswer(Dialogs::Answer::No);
        frame.commands().newProject();
        const quvo::Workspace after = frame.workspace();
        QVERIFY(after.calculation.densities == quvo::MakeEmptyDataGrid());
        QVERIFY(after.calculation.results == quvo::MakeEmptyDataGrid());
        // The layout and the parameters, including the "IspName" text, carry over. The document
        // counts as saved, and the undo stack is empty, so undo cannot bring the old plate back.
        QVERIFY(after.layout == before.layout);
        QVERIFY(after.parameters == before.parameters);
        QVERIFY(!frame.document().hasUnsavedChanges());
        QVERIFY(!frame.document().undoStack()->canUndo());
    }

private:
    // Returns the visible line edit in the grid's viewport, or null when none is open. Hidden ones
    // are skipped so that only an open editor counts, and typeAndEnter's wait relies on the null
    // result.
    QLineEdit* editor() const
    {
        for (QLineEdit* open : m_grid->viewport()->findChildren<QLineEdit*>())
            if (!open->isHidden())
                return open;
        return nullptr;
    }
    // The first key opens the cell's editor, the others go into it.
    static void type(StringGrid* grid, const QString& text)
    {
        QTest::keyClicks(grid, text.left(1));
        // The editor opened by the first key is looked up so the rest of the text goes straight
        // into it. For a one-character text such as ",", mid(1) is empty and nothing more is
        // typed.
        QLineEdit* open = grid->viewport()->findChild<QLineEdit*>();
        QVERIFY(open);
        QTest::keyClicks(open, text.mid(1));
    }
    void typeAndEnter(const QString& text)
    {
        type(m_grid, text);
        // Return commits the value, then the wait lasts until the editor has closed.
        QTest::keyClick(editor(), Qt::Key_Return);
        QTRY_VERIFY(!editor());
        QCoreApplication::processEvents(); // the move to the next well comes after the key
    }
    QString density(const QString& well) const
    {
        // The letter's index in kRowLetters plus one gives the row, and the digits after it give
        // the column. For example, "G3" gives row 7 and column 3, and "H12" gives row 8 and column
        // 12.
        const int row = quvo::kRowLetters.find(well.front().toLatin1()) + 1;
        return m_grid->cell(well.mid(1).toInt(), row);
    }

    quvo::test::Program m_program;
    StringGrid* m_grid = nullptr;
};

// QTEST_MAIN supplies main() with an application object, and the .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(DensityEntryTest)
#include "density_entry_test.moc"
