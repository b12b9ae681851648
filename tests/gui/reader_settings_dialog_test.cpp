// "Настройка ридера": the port number list, accept, cancel, typed digits and the port kept
// for the next run.

#include "tests/gui/program_fixture.h"

#include "gui/reader/reader_link_host.h"
#include "gui/reader_settings_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using quvo::gui::Dialogs;
using quvo::test::Component;

// Each test slot runs against a program that init has just started and cleanup stops, so no port
// or dialog state carries from one slot to the next except what a restart inside a single test
// reads back.
class ReaderSettingsDialogTest final : public QObject {
    Q_OBJECT

private slots:
    // The dialog comes from the running frame, and the combo is found by its object name; both
    // pointers belong to that frame, so any test that restarts the program must look them up
    // again.
    void init()
    {
        m_program.start();
        QVERIFY(m_program.exposed());
        m_dialog = m_program.frame()->readerSettingsDialog();
        m_port = Component<QComboBox>(m_dialog, "PortN");
    }
    void cleanup() { m_program.stop(); }

    // Runs before listPorts, so it sees the port value and the layout as the dialog is built.
    void startsWithPortZero()
    {
        QCOMPARE(port(), 0);
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Настройка ридера"));
        // At least its designed size, and wide enough that no caption is cut or covered
        // (a fixed 253 x 59 cut "Номер пор" and "Скорость порта: 96").
        QVERIFY(m_dialog->width() >= 253 && m_dialog->height() >= 59);
        const QList<QWidget*> parts{Component<QLabel>(m_dialog, "Label1"), m_port,
                                    Component<QLabel>(m_dialog, "Label2"),
                                    Component<QPushButton>(m_dialog, "Button1"),
                                    Component<QPushButton>(m_dialog, "Button2")};
        // Each of the five parts must be at least as wide as its size hint, lie inside the
        // dialog's rect and overlap none of the other four; every pair is checked in both orders.
        for (QWidget* part : parts) {
            QVERIFY2(part->width() >= part->sizeHint().width(), qPrintable(part->objectName()));
            QVERIFY2(m_dialog->rect().contains(part->geometry()), qPrintable(part->objectName()));
            for (QWidget* other : parts)
                QVERIFY(part == other || !part->geometry().intersects(other->geometry()));
        }
        QCOMPARE(Component<QLabel>(m_dialog, "Label1")->text(), QStringLiteral("Номер порта"));
        QCOMPARE(Component<QLabel>(m_dialog, "Label2")->text(), QStringLiteral("Скорость порта: 9600"));
        QCOMPARE(Component<QPushButton>(m_dialog, "Button1")->text(), QStringLiteral("Принять"));
        QCOMPARE(Component<QPushButton>(m_dialog, "Button2")->text(), QStringLiteral("Отмена"));
    }

    // The port chosen is kept for the next run of the program (its first run starts at 0).
    void aNewRunKeepsThePort()
    {
        // listPorts fills the combo with 0 to 255 in order, so index 42 holds "42"; without it
        // there is no item to select.
        m_dialog->listPorts();
        m_port->setCurrentIndex(42);
        Component<QPushButton>(m_dialog, "Button1")->click();
        QCOMPARE(port(), 42);

        // The restart builds a new frame, so the port read here comes back from what was stored on
        // accept, not from the old object.
        m_program.restart();
        QVERIFY(m_program.exposed());
        m_dialog = m_program.frame()->readerSettingsDialog();
        m_port = Component<QComboBox>(m_dialog, "PortN");
        QCOMPARE(port(), 42);
        // Listing again selects the stored port, so the combo shows "42" rather than the first
        // entry.
        m_dialog->listPorts();
        QCOMPARE(m_port->currentText(), QStringLiteral("42"));
    }

    void cancelRemembersNothing()
    {
        m_dialog->listPorts();
        m_port->setCurrentIndex(9);
        Component<QPushButton>(m_dialog, "Button2")->click();
        // Restarting right after the cancel shows that nothing was stored: the new run reads the
        // first-run port 0.
        m_program.restart();
        QVERIFY(m_program.exposed());
        QCOMPARE(port(), 0);
    }

    void showingListsTheNumbers0To255()
    {
        m_dialog->listPorts();
        // One entry per port from 0 to 255 gives 256 in all, and item i reads as the decimal of i.
        QCOMPARE(m_port->count(), 256);
        for (int port = 0; port < 256; ++port)
            QCOMPARE(m_port->itemText(port), QString::number(port));
        QCOMPARE(m_port->currentText(), QStringLiteral("0"));
        // Showing again does not pile up entries.
        m_dialog->listPorts();
        QCOMPARE(m_port->count(), 256);
    }

    void showsCentredOnTheScreenWhereverTheFrameIs()
    {
        // The port is set before showing, so the list that showing fills must select 5 and not 0.
        // Moving the frame by 150, 90 shows that the dialog centres on the screen rather than on
        // the frame.
        setPort(5);
        m_program.frame()->move(m_program.frame()->pos() + QPoint(150, 90));
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
        // Showing fills the list.
        QCOMPARE(m_port->count(), 256);
        QCOMPARE(m_port->currentText(), QStringLiteral("5"));
        const QPoint centre = m_dialog->screen()->availableGeometry().center();
        const QPoint shown = m_dialog->frameGeometry().center();
        // The dialog's frame centre may be off the screen's available centre by at most 4 pixels
        // in x plus y.
        QVERIFY2((shown - centre).manhattanLength() <= 4, qPrintable(QStringLiteral("%1,%2").arg(shown.x()).arg(shown.y())));
        // Rejecting closes the dialog without storing anything.
        m_dialog->reject();
    }

    void acceptStoresThePort()
    {
        m_dialog->listPorts();
        m_port->setCurrentIndex(3);
        Component<QPushButton>(m_dialog, "Button1")->click();
        QCOMPARE(port(), 3);
        // result() reports how the last exec ended: Accepted for the first button, Rejected for
        // the second.
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
        m_dialog->listPorts();
        QCOMPARE(m_port->currentText(), QStringLiteral("3"));
    }

    void cancelKeepsThePort()
    {
        // The stored 7 must outlast a selection of 3 that is then cancelled, and the next listing
        // must select 7 again.
        setPort(7);
        m_dialog->listPorts();
        m_port->setCurrentIndex(3);
        Component<QPushButton>(m_dialog, "Button2")->click();
        QCOMPARE(port(), 7);
        QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
        m_dialog->listPorts();
        QCOMPARE(m_port->currentText(), QStringLiteral("7"));
    }

    // Digits are typed into the field (over the selected number); anything else, and a
    // number past 255, is refused key by key.
    void typedPortNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("accepted");
        // Each row types into the selected "0". "256" stops at "25" because the 6 would pass 255.
        // Letters are refused and leave "0" in place. In "1a7" only the 1 and the 7 land, giving
        // "17". The minus sign is refused, so "-4" gives "4".
        QTest::newRow("one digit") << "3" << "3" << 3;
        QTest::newRow("two digits") << "12" << "12" << 12;
        QTest::newRow("the last port") << "255" << "255" << 255;
        QTest::newRow("one past it") << "256" << "25" << 25;
        QTest::newRow("letters") << "ab" << "0" << 0;
        QTest::newRow("digits among letters") << "1a7" << "17" << 17;
        QTest::newRow("a minus sign") << "-4" << "4" << 4;
    }
    void typedPortNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, accepted);
        m_dialog->listPorts();
        // Selecting the whole text first makes the first accepted digit replace the "0" instead of
        // being added to it.
        m_port->lineEdit()->selectAll();
        QTest::keyClicks(m_port->lineEdit(), typed);
        QCOMPARE(m_port->currentText(), shown);
        Component<QPushButton>(m_dialog, "Button1")->click();
        QCOMPARE(port(), accepted);
        // No row, including the refused keys, raises a message box.
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void backspaceEditsTheNumber()
    {
        setPort(17);
        m_dialog->listPorts();
        // Puts the cursor after "17" without selecting, so Backspace removes just the 7.
        m_port->lineEdit()->end(false);
        QTest::keyClick(m_port->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(m_port->currentText(), QStringLiteral("1"));
    }

    void deleteKeyEmptiesTheTextAndAcceptShowsTheError()
    {
        m_dialog->listPorts();
        // With the cursor before "0", Delete removes it and leaves the text empty.
        m_port->lineEdit()->setCursorPosition(0);
        QTest::keyClick(m_port->lineEdit(), Qt::Key_Delete);
        QCOMPARE(m_port->currentText(), QString());
        // A result no button sets, so seeing it after the click shows the dialog neither accepted
        // nor rejected.
        m_dialog->setResult(-1);

        Component<QPushButton>(m_dialog, "Button1")->click();

        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.front().kind, Dialogs::Shown::Error);
        QCOMPARE(shown.front().text, QStringLiteral("'' is not a valid integer value."));
        QCOMPARE(port(), 0);
        QCOMPARE(m_dialog->result(), -1); // the dialog stays open
    }

private:
    // Both helpers go through the frame's reader link, so they always use the current frame, even
    // after a restart.
    int port() const { return m_program.frame()->readerLink().portNumber(); }
    void setPort(int port) { m_program.frame()->readerLink().setPortNumber(port); }

    quvo::test::Program m_program;
    quvo::gui::ReaderSettingsDialog* m_dialog = nullptr;
    QComboBox* m_port = nullptr;
};

QTEST_MAIN(ReaderSettingsDialogTest)
#include "reader_settings_dialog_test.moc"
