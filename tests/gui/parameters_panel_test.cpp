// The project-parameters window: the operator, the kit and what a kit change does.

#include "tests/gui/program_fixture.h"

#include "gui/parameters_panel.h"
#include "gui/plate_layout_panel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

using quvo::test::Component;

namespace {

// Maps a one-based kit number to its entry in kKitEntries, so kit 1 reads element 0 and kit 6
// reads element 5; every caller here passes 1 to 6.
QString kitEntry(int kit)
{
    return QString::fromStdString(quvo::kKitEntries[static_cast<std::size_t>(kit - 1)]);
}

} // namespace

// Qt Test runs init before each private slot and cleanup after it, so every test begins with a
// freshly started program and freshly looked-up widgets.
class ParametersPanelTest final : public QObject {
    Q_OBJECT

private slots:
    // The widget pointers are looked up by object name on each start because cleanup stops the
    // program; the kit combo lives in the parameters panel, while the two layout buttons and the
    // material group live in the plate-layout panel.
    void init()
    {
        m_program.start();
        QVERIFY(m_program.exposed());
        m_kit = Component<QComboBox>(m_program.frame()->parametersPanel(), "NaborName");
        m_horizontal = Component<QRadioButton>(m_program.frame()->plateLayoutPanel(), "RadioButton1");
        m_vertical = Component<QRadioButton>(m_program.frame()->plateLayoutPanel(), "RadioButton2");
        m_material = Component<QWidget>(m_program.frame()->plateLayoutPanel(), "RG");
    }
    void cleanup() { m_program.stop(); }

    // The kit combo must hold exactly the six kKitEntries in order, start on the first, and refuse
    // typed text; the frame title carries the current kit entry in square brackets.
    void startUpState()
    {
        const quvo::gui::ParametersPanel* prop = m_program.frame()->parametersPanel();
        QCOMPARE(prop->windowTitle(), QStringLiteral("Параметры проекта"));
        QCOMPARE(prop->size(), QSize(509, 96));
        QCOMPARE(Component<QLineEdit>(prop, "IspName")->text(), QString());
        QCOMPARE(m_kit->count(), 6);
        for (int kit = 1; kit <= 6; ++kit)
            QCOMPARE(m_kit->itemText(kit - 1), kitEntry(kit));
        QCOMPARE(m_kit->currentIndex(), 0);
        QVERIFY(!m_kit->isEditable());
        QVERIFY(Component<QStatusBar>(prop, "StatusBar1")->isVisible());
        QCOMPARE(m_program.frame()->windowTitle(), "Проект [" + kitEntry(1) + "]");
        // The plate window's own start: what a kit change to 01 would give.
        QVERIFY(m_material->isHidden());
        QVERIFY(m_horizontal->isVisible());
        QVERIFY(m_vertical->isChecked());
    }

    // Each row is named "kit 0N"; the material group is expected only for kits 4 and 5, and the
    // horizontal button is hidden only for kit 5, so kit 5 gives true, false and kit 2 gives
    // false, true.
    void kitChange_data()
    {
        QTest::addColumn<int>("kit");
        QTest::addColumn<bool>("materialShown");
        QTest::addColumn<bool>("horizontalShown");
        for (int kit = 1; kit <= 6; ++kit)
            QTest::addRow("kit 0%d", kit) << kit << (kit == 4 || kit == 5) << (kit != 5);
    }
    void kitChange()
    {
        QFETCH(int, kit);
        QFETCH(bool, materialShown);
        QFETCH(bool, horizontalShown);
        // From a horizontal layout, so the switch to vertical shows for every kit.
        m_kit->setCurrentIndex(kit == 2 ? 2 : 1);
        m_horizontal->setChecked(true);
        // A copy of the map is taken here so the comparison after the kit change sees the state
        // from before it.
        const quvo::TextGrid map = m_program.frame()->document().workspace().layout.plateMap;

        m_kit->setCurrentIndex(kit - 1);

        QCOMPARE(m_program.frame()->windowTitle(), "Проект [" + kitEntry(kit) + "]");
        QCOMPARE(!m_material->isHidden(), materialShown);
        QCOMPARE(!m_horizontal->isHidden(), horizontalShown);
        // Vertical ends up checked for every kit even though horizontal was checked just before
        // the change.
        QVERIFY(m_vertical->isChecked());
        QVERIFY(!m_horizontal->isChecked());
        // The map keeps its layout until "Заполнить".
        QVERIFY(m_program.frame()->document().workspace().layout.plateMap == map);
    }

    // Kit 04 (index 3) shows the group with RG1 checked; after RG0 is chosen, kit 01 hides the
    // group and kit 05 (index 4) shows it again with RG0 still checked, so hiding does not reset
    // the choice.
    void materialGroupKeepsItsChoice()
    {
        m_kit->setCurrentIndex(3);
        QVERIFY(m_material->isVisible());
        QVERIFY(Component<QRadioButton>(m_program.frame()->plateLayoutPanel(), "RG1")->isChecked()); // "Сыворотка"
        Component<QRadioButton>(m_program.frame()->plateLayoutPanel(), "RG0")->setChecked(true);
        m_kit->setCurrentIndex(0);
        QVERIFY(m_material->isHidden());
        m_kit->setCurrentIndex(4);
        QVERIFY(m_material->isVisible());
        QVERIFY(Component<QRadioButton>(m_program.frame()->plateLayoutPanel(), "RG0")->isChecked());
    }

    // Kit 05 hides the horizontal button and forces vertical; kit 02 shows the button again but
    // leaves vertical checked rather than restoring a horizontal choice.
    void kit05HidesHorizontalUntilAnotherKit()
    {
        m_kit->setCurrentIndex(4);
        QVERIFY(m_horizontal->isHidden());
        QVERIFY(m_vertical->isChecked());
        m_kit->setCurrentIndex(1);
        QVERIFY(m_horizontal->isVisible());
        QVERIFY(m_vertical->isChecked());
    }

    // The rows cover a digit, a Latin letter, a Cyrillic letter and "04", which spells a kit
    // number; none of them may select a kit.
    void typingNeverChangesTheKit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("digit") << "5";
        QTest::newRow("letter") << "a";
        QTest::newRow("Cyrillic") << "И";
        QTest::newRow("kit number") << "04";
    }
    void typingNeverChangesTheKit()
    {
        QFETCH(QString, typed);
        m_kit->setFocus();
        quvo::test::TypeText(m_kit, typed);
        // The same keys go to the combo and to its popup view, since either one could take
        // keyboard input; afterwards both the index and the title must still show kit 01.
        quvo::test::TypeText(m_kit->view(), typed);
        QCOMPARE(m_kit->currentIndex(), 0);
        QCOMPARE(m_program.frame()->windowTitle(), "Проект [" + kitEntry(1) + "]");
    }

    // Down from index 0 selects index 1, and the frame title follows to kit 02, so the ban on
    // typing still leaves arrow keys working.
    void cursorKeysStillChooseTheKit()
    {
        m_kit->setFocus();
        QTest::keyClick(m_kit, Qt::Key_Down);
        QCOMPARE(m_kit->currentIndex(), 1);
        QCOMPARE(m_program.frame()->windowTitle(), "Проект [" + kitEntry(2) + "]");
    }

    // The typed name, including Cyrillic letters, spaces and dots, must reach
    // parameters.operatorName unchanged.
    void operatorNameIsFreeText()
    {
        auto* name = Component<QLineEdit>(m_program.frame()->parametersPanel(), "IspName");
        quvo::test::TypeText(name, "Иванов И.И.");
        QCOMPARE(m_program.frame()->workspace().parameters.operatorName, std::string("Иванов И.И."));
    }

    // Parameters loaded through document().replace fill the panel without running the kit change:
    // with kit 05 loaded, horizontal stays checked and the material group stays hidden. Stepping
    // to index 3 and back to 4 then runs it, giving vertical and a visible group.
    void openedParametersDoNotRunTheKitChange()
    {
        m_horizontal->setChecked(true);
        quvo::Workspace opened = m_program.frame()->workspace();
        // The braced pair sets the operator name and kit entry 4, which is kit 05.
        opened.parameters = {"Петров", quvo::kKitEntries[4]};
        m_program.frame()->document().replace(opened, QStringLiteral("opened.qdn"));

        QCOMPARE(Component<QLineEdit>(m_program.frame()->parametersPanel(), "IspName")->text(), QStringLiteral("Петров"));
        QCOMPARE(m_kit->currentIndex(), 4);
        QVERIFY(m_horizontal->isChecked());
        QVERIFY(m_material->isHidden());

        m_kit->setCurrentIndex(3);
        m_kit->setCurrentIndex(4);
        QCOMPARE(m_program.frame()->windowTitle(), "Проект [" + kitEntry(5) + "]");
        QVERIFY(m_vertical->isChecked());
        QVERIFY(m_material->isVisible());
    }

private:
    // The program object is started and stopped for each test; the four widget pointers below are
    // only valid between init and cleanup.
    quvo::test::Program m_program;
    QComboBox* m_kit = nullptr;
    QRadioButton* m_horizontal = nullptr;
    QRadioButton* m_vertical = nullptr;
    QWidget* m_material = nullptr;
};

QTEST_MAIN(ParametersPanelTest)
#include "parameters_panel_test.moc"
