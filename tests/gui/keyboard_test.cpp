// The main window by keyboard alone: where the focus starts, Ctrl+1/2/3 and Ctrl+Tab
// between the child windows, Tab along every control of the day's work, F1, Ctrl+Q and
// the about box's close button.

#include "tests/gui/program_fixture.h"

#include "gui/about_dialog.h"
#include "gui/calculation_panel.h"
#include "gui/parameters_panel.h"
#include "gui/plate_layout_panel.h"
#include "gui/user_guide_window.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

using quvo::gui::Dialogs;
using quvo::test::Component;

namespace {

// "Prop/IspName": the child window and the control's own name, as a test names it.
QString placeOf(const QWidget* widget)
{
    // A null widget gives "(none)" rather than a crash, so a test that loses the focus fails with
    // a readable place in its message.
    QString place = widget ? widget->objectName() : QStringLiteral("(none)");
    // Walks up from the parent and stops at the nearest ancestor named Prop, Rosp or Ras. For
    // example, the line edit IspName inside the Prop panel gives "Prop/IspName", whatever frames
    // lie further up.
    for (const QWidget* parent = widget ? widget->parentWidget() : nullptr; parent; parent = parent->parentWidget())
        if (parent->objectName() == "Prop" || parent->objectName() == "Rosp" || parent->objectName() == "Ras")
            return parent->objectName() + QLatin1Char('/') + place;
    // A widget outside the three child windows, such as a menu or a control of the user guide,
    // keeps its bare name, so it never matches an expected "Prop/…" place.
    return place;
}

} // namespace

// init starts a fresh program for each test slot and cleanup stops it, so focus, minimised windows
// and typed text never carry from one test into the next.
class KeyboardTest final : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_program.start();
        QVERIFY(m_program.exposed());
        // Every key click below goes to QApplication::focusWidget(), which stays null until the
        // frame is the active window, so the test waits for activation and not just exposure.
        m_program.frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_program.frame()));
    }
    void cleanup() { m_program.stop(); }

    void focusStartsInTheOperatorField()
    {
        // QTRY_COMPARE polls because the initial focus can settle only after queued events have
        // run.
        QTRY_COMPARE(placeOf(QApplication::focusWidget()), QStringLiteral("Prop/IspName"));
        quvo::test::TypeText(QApplication::focusWidget(), "Иванов");
        // The value is read from the document's workspace, so the check proves the typed text
        // reached the project and not just the line edit.
        QCOMPARE(m_program.frame()->document().workspace().parameters.operatorName, std::string("Иванов"));
    }

    // Each row gives the digit key, the object name of the MDI subwindow it should raise, and the
    // panel prefix that placeOf gives that window's controls.
    void ctrlNumberBringsItsWindowAndFocusesItsFirstControl_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("panel");
        QTest::newRow("Ctrl+1 parameters") << int(Qt::Key_1) << "PropFrame" << "Prop";
        QTest::newRow("Ctrl+2 plate layout") << int(Qt::Key_2) << "RospFrame" << "Rosp";
        QTest::newRow("Ctrl+3 calculation") << int(Qt::Key_3) << "RasFrame" << "Ras";
    }
    void ctrlNumberBringsItsWindowAndFocusesItsFirstControl()
    {
        QFETCH(int, key);
        QFETCH(QString, frame);
        QFETCH(QString, panel);
        auto* area = Component<QMdiArea>(m_program.frame(), "ClientArea");
        auto* child = Component<QMdiSubWindow>(area, frame.toLatin1().constData());
        // Also from a minimised window, and whichever window had the focus.
        if (frame != "PropFrame")
            child->showMinimized();
        // Before the shortcut, another subwindow is made active: PropFrame when the target is
        // RasFrame, RasFrame otherwise. Every target except PropFrame is also minimised, so one
        // key has to both restore and activate its window.
        const char* elsewhere = frame == "RasFrame" ? "PropFrame" : "RasFrame";
        area->setActiveSubWindow(Component<QMdiSubWindow>(area, elsewhere));

        // The key goes to whatever widget holds the focus, as a user's press would, not to the
        // frame.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::ControlModifier);

        QCOMPARE(area->activeSubWindow(), child);
        QVERIFY(!child->isMinimized());
        // Only the panel prefix is checked, because any control inside the panel may take the
        // focus; the failure message prints the place actually reached.
        QVERIFY2(placeOf(QApplication::focusWidget()).startsWith(panel + QLatin1Char('/')),
                 qPrintable(placeOf(QApplication::focusWidget())));
    }

    // Ctrl+Tab goes round the three child windows in their order, Ctrl+Shift+Tab back;
    // the focus goes with the window.
    void ctrlTabCyclesTheChildWindows_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QStringList>("order");
        // Starting from PropFrame, four presses go round all three windows and one step more, so
        // the wrap-around is checked in both directions.
        QTest::newRow("Ctrl+Tab") << Qt::KeyboardModifiers(Qt::ControlModifier)
                                  << QStringList{"RospFrame", "RasFrame", "PropFrame", "RospFrame"};
        QTest::newRow("Ctrl+Shift+Tab") << (Qt::ControlModifier | Qt::ShiftModifier)
                                        << QStringList{"RasFrame", "RospFrame", "PropFrame", "RasFrame"};
    }
    void ctrlTabCyclesTheChildWindows()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QStringList, order);
        auto* area = Component<QMdiArea>(m_program.frame(), "ClientArea");
        // The expected order assumes PropFrame is active at the start, so the test waits until it
        // is.
        QTRY_COMPARE(area->activeSubWindow(), Component<QMdiSubWindow>(area, "PropFrame"));
        QStringList seen;
        for (int press = 0; press < order.size(); ++press) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            // Qt reports Shift+Tab as Key_Backtab, so that key is sent whenever Shift is among the
            // row's modifiers; Shift also stays in the modifiers passed with it.
            const Qt::Key key = modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab;
            QTest::keyClick(focus, key, modifiers);
            QVERIFY(area->activeSubWindow());
            // The focus has to move into the newly active window; a focus left behind in the
            // previous one fails here.
            QVERIFY(area->activeSubWindow()->isAncestorOf(QApplication::focusWidget()));
            seen << area->activeSubWindow()->objectName();
        }
        QCOMPARE(seen, order);
    }

    void f1OpensTheUserGuideInAWindowOfItsOwn()
    {
        quvo::gui::UserGuideWindow* guide = m_program.frame()->userGuide();
        // The guide starts hidden, so its visibility afterwards can only come from the F1 press.
        QVERIFY(!guide->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QTRY_VERIFY(guide->isVisible());
        QVERIFY(guide->isWindow());
        QCOMPARE(guide->windowTitle(), QStringLiteral("Руководство пользователя"));
        // F1 has to open the guide alone and not the about box as well.
        QVERIFY(!m_program.frame()->aboutDialog()->isVisible());
        const QString page = Component<QTextBrowser>(guide, "UserGuideText")->toPlainText();
        // The day's work in its order, then the reader, the archive and quality control.
        const QStringList steps{"Новый", "Исполнитель", "Название набора", "Список проб", "Заполнить",
                                "Получить данные", "Расчет", "Протокол", "Сохранить", "РИДЕР",
                                "Архив", "Контроль качества"};
        // Each step is searched from the position where the previous one was found, so the steps
        // must appear in the listed order. Because at is set to the match start and not past it,
        // two steps may share a position.
        qsizetype at = 0;
        for (const QString& step : steps) {
            const qsizetype found = page.indexOf(step, at, Qt::CaseInsensitive);
            QVERIFY2(found >= 0, qPrintable(step));
            at = found;
        }
        Component<QPushButton>(guide, "UserGuideClose")->click();
        QVERIFY(!guide->isVisible());
    }

    void aboutBoxHasACloseButtonAndNoF1()
    {
        // The about action N9 carries no shortcut, which leaves F1 to the user guide.
        QVERIFY(Component<QAction>(m_program.frame(), "N9")->shortcut().isEmpty());
        quvo::gui::AboutDialog* about = m_program.frame()->aboutDialog();
        // The checks are queued on a zero timer before the trigger, so the test relies on the
        // trigger not returning until the box is closed. The timer then fires inside the box's
        // event loop, checks its layout and clicks the close button.
        QTimer::singleShot(0, about, [about] {
            auto* close = Component<QPushButton>(about, "AboutClose");
            // The '&' that marks the access key is removed before the caption is compared.
            QCOMPARE(close->text().remove('&'), QStringLiteral("Закрыть"));
            // Every caption is still whole above the button.
            for (const char* name : {"Label1", "Label2", "Memo1", "Label3"}) {
                const QWidget* part = Component<QWidget>(about, name);
                // The bottom of each named part must lie above the top of the close button, so no
                // caption is covered.
                QVERIFY2(part->geometry().bottom() < close->geometry().top(), name);
                // A part passes when it is at least as tall as its size hint, or otherwise at
                // least 89 pixels tall.
                QVERIFY2(part->height() >= part->sizeHint().height() || part->height() >= 89, name);
            }
            close->click();
        });
        Component<QAction>(m_program.frame(), "N9")->trigger();
        QVERIFY(!about->isVisible());
    }

    void ctrlQLeavesAsClosingDoes_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<Dialogs::Answer>("answer");
        QTest::addColumn<bool>("closed");
        // When nothing is unchanged, the program leaves without any question and the Cancel answer
        // is never used. With a change, "No" leaves after one question and "Cancel" keeps the
        // window open.
        QTest::newRow("unchanged") << false << Dialogs::Answer::Cancel << true;
        QTest::newRow("changed, Нет") << true << Dialogs::Answer::No << true;
        QTest::newRow("changed, Отмена") << true << Dialogs::Answer::Cancel << false;
    }
    void ctrlQLeavesAsClosingDoes()
    {
        QFETCH(bool, changed);
        QFETCH(Dialogs::Answer, answer);
        QFETCH(bool, closed);
        if (changed)
            Component<QLineEdit>(m_program.frame()->parametersPanel(), "IspName")->setText("Иванов");
        Dialogs::setNextAnswer(answer);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
        // The window counts as closed when the frame is no longer visible.
        QCOMPARE(!m_program.frame()->isVisible(), closed);
        const auto shown = Dialogs::takeShown();
        // There is exactly one box for a changed project and none for an unchanged one.
        QCOMPARE(shown.size(), changed ? 1 : 0);
    }

    // Every control of the day's work is reached by Tab: Ctrl+1, Ctrl+2 and Ctrl+3 (or
    // Ctrl+Tab) take the focus into a child window, Tab goes round its controls (Qt keeps
    // Tab inside an MDI child window).
    void tabReachesEveryControlOfTheWork()
    {
        QTRY_COMPARE(placeOf(QApplication::focusWidget()), QStringLiteral("Prop/IspName"));
        QStringList reached;
        // For each child window, Ctrl+digit moves the focus in, then Tab walks its controls until
        // the focus comes back to the first one.
        for (const Qt::Key window : {Qt::Key_1, Qt::Key_2, Qt::Key_3}) {
            QTest::keyClick(QApplication::focusWidget(), window, Qt::ControlModifier);
            const QString first = placeOf(QApplication::focusWidget());
            // The cap of 60 presses ends the walk if Tab never comes back to the first control.
            // Each place is recorded before Tab is pressed, so the first control is listed once
            // per window.
            for (int step = 0; step < 60; ++step) {
                QWidget* focus = QApplication::focusWidget();
                QVERIFY(focus);
                reached << placeOf(focus);
                QTest::keyClick(focus, Qt::Key_Tab);
                if (placeOf(QApplication::focusWidget()) == first)
                    break;
            }
        }
        // Only these places are required; extra controls reached by Tab are allowed.
        const QStringList work{
            "Prop/IspName",   "Prop/NaborName",                                             // operator, kit
            "Rosp/PlProb",    "Rosp/Button3",      "Rosp/Button2",                          // sample list, + and -
            "Rosp/Edit1",     "Rosp/LunkaX",       "Rosp/LunkaY",   "Rosp/ComboBox4",       // plate settings
            "Rosp/Button1",                                                                 // Заполнить
            "Ras/CheckBox1",  "Ras/Go",            "Ras/Button3",   "Ras/PlData",           // densities
            "Ras/Button1",    "Ras/Button2",                                                // Расчет, Протокол
        };
        QStringList missing;
        for (const QString& control : work)
            if (!reached.contains(control))
                missing << control;
        // The message lists both the missing places and everything reached, so a changed tab order
        // can be read straight from a failure.
        QVERIFY2(missing.isEmpty(), qPrintable("Not reached by Tab: " + missing.join(", ") + "\nReached: "
                                              + reached.join(", ")));
        // One of the orientation buttons (the arrows choose between them).
        QVERIFY(reached.contains("Rosp/RadioButton1") || reached.contains("Rosp/RadioButton2"));
    }

    // Alt with the underlined letter takes the focus to the field it names (in the child
    // window that has the focus: Qt's rule for an MDI child's keys).
    void altKeyOfACaptionFocusesItsField_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("field");
        // Each row starts from the other field of the panel, so a focus that does not move fails
        // the comparison.
        QTest::newRow("Исполнитель") << "Label1" << "NaborName" << "Prop/IspName";
        QTest::newRow("Название набора") << "Label2" << "IspName" << "Prop/NaborName";
    }
    void altKeyOfACaptionFocusesItsField()
    {
        QFETCH(QString, caption);
        QFETCH(QString, from);
        QFETCH(QString, field);
        const quvo::gui::ParametersPanel* prop = m_program.frame()->parametersPanel();
        const auto* label = Component<QLabel>(prop, caption.toLatin1().constData());
        // QKeySequence::mnemonic reads the Alt+letter marked by '&' in the label's text; [0] takes
        // its single key combination.
        const QKeyCombination key = QKeySequence::mnemonic(label->text())[0];
        Component<QWidget>(prop, from.toLatin1().constData())->setFocus();
        // Qt key codes for letters are their upper-case code points; the event's text carries the
        // lower-case letter that a real press would give.
        const QString letter = QString(QChar(char16_t(key.key()))).toLower();
        // sendKeyEvent is used instead of keyClick so that the event carries that text along with
        // the key and its Alt modifier.
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key.key(), letter, key.keyboardModifiers());
        QCOMPARE(placeOf(QApplication::focusWidget()), field);
    }

private:
    quvo::test::Program m_program;
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
