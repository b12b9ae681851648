// What the program remembers from one run to the next: the recent projects, the last
// folder, the reader's port, the places of its windows and the lab, each written by one
// run and read back by a new main window.

#include "tests/gui/program_fixture.h"

#include "gui/lab_dialog.h"
#include "gui/parameters_panel.h"
#include "gui/program_settings.h"
#include "gui/reader/reader_link_host.h"
#include "gui/reader_settings_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using quvo::gui::Dialogs;
using quvo::test::Component;

namespace {

// A project file on disk that tests copy into their own folder; only the copy is opened or
// deleted, never this file.
const QString kFixture = QStringLiteral(QUVO_TEST_DATA "/gui_kit03_horizontal.qdn");

} // namespace

class ProgramSettingsTest final : public QObject {
    Q_OBJECT

private slots:
    // Each test begins with no settings and a new empty folder, so recent projects and the last
    // folder never carry over from an earlier test.
    void init()
    {
        m_program.start();
        QVERIFY(m_program.exposed());
        // emplace destroys the previous folder, if there is one, before making the new one, so
        // paths differ from test to test.
        m_folder.emplace();
        QVERIFY(m_folder->isValid());
    }
    void cleanup()
    {
        m_program.stop();
        m_folder.reset();
    }

    // A fresh settings store gives port 0, a disabled and empty recent menu, the window's built-in
    // size, and no folder offered to the file dialog.
    void aFirstRunRemembersNothing()
    {
        QCOMPARE(m_program.frame()->readerLink().portNumber(), 0);
        QVERIFY(recentEntries().isEmpty());
        QVERIFY(!Component<QMenu>(m_program.frame(), "RecentProjectsMenu")->menuAction()->isEnabled());
        QCOMPARE(m_program.frame()->size(), QSize(1132, 672));
        // Only the folder offered to the file dialog matters here; the recorded answer is an empty
        // name.
        Dialogs::setNextFileName(QString());
        Component<QAction>(m_program.frame(), "N5")->trigger();
        QCOMPARE(Dialogs::offeredFolder(), QString());
    }

    void aNewRunStartsWhereTheLastOneLeft()
    {
        quvo::gui::MainWindow* frame = m_program.frame();
        // The reader's port, typed in "Настройка ридера".
        QTimer::singleShot(0, frame->readerSettingsDialog(), [dialog = frame->readerSettingsDialog()] {
            // This runs from inside the event loop that triggering N7 enters, so it types into the
            // open dialog; selectAll makes 7 replace the current text instead of joining it.
            QLineEdit* port = Component<QComboBox>(dialog, "PortN")->lineEdit();
            port->selectAll();
            QTest::keyClicks(port, "7");
            Component<QPushButton>(dialog, "Button1")->click();
        });
        // This check comes right after the trigger, so it shows the dialog was already accepted
        // when the trigger returned.
        Component<QAction>(frame, "N7")->trigger();
        QCOMPARE(frame->readerLink().portNumber(), 7);
        // A project saved in a folder of its own.
        QVERIFY(QDir(m_folder->path()).mkdir("plates"));
        // A subfolder, so the remembered last folder can be told apart from the temporary folder
        // itself.
        const QString plate = m_folder->filePath("plates/plate.qdn");
        Dialogs::setNextFileName(plate);
        Component<QAction>(frame, "N6")->trigger();
        // The frame and its child windows moved.
        frame->setGeometry(QRect(frame->geometry().topLeft() + QPoint(20, 10), QSize(1000, 640)));
        auto* area = Component<QMdiArea>(frame, "ClientArea");
        Component<QMdiSubWindow>(area, "RasFrame")->move(530, 12);
        Component<QMdiSubWindow>(area, "RospFrame")->showMinimized();
        // Read back after setGeometry, so the comparison after restart uses what the window system
        // actually applied.
        const QRect geometry = frame->geometry();
        QVERIFY(frame->close());

        // Unlike start, restart keeps the settings, so everything below is read back by a new
        // MainWindow.
        m_program.restart();
        QVERIFY(m_program.exposed());
        frame = m_program.frame();
        area = Component<QMdiArea>(frame, "ClientArea");
        QCOMPARE(frame->readerLink().portNumber(), 7);
        // Where the window system puts the frame it was asked for, give or take its border.
        QCOMPARE(frame->size(), geometry.size());
        // (geometry() on both sides: pos() is the title bar's corner where there is one.)
        const QPoint placed = frame->geometry().topLeft();
        // Four pixels in x plus y allow for the border the window system adds: 2,1 off passes, 3,2
        // off fails.
        QVERIFY2((placed - geometry.topLeft()).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("at %1,%2 for %3,%4").arg(placed.x()).arg(placed.y())
                                .arg(geometry.x()).arg(geometry.y())));
        // The moved RasFrame and the minimized RospFrame come back as they were left, while
        // PropFrame, never touched, is still at the area's origin.
        QCOMPARE(Component<QMdiSubWindow>(area, "RasFrame")->pos(), QPoint(530, 12));
        QVERIFY(Component<QMdiSubWindow>(area, "RospFrame")->isMinimized());
        QCOMPARE(Component<QMdiSubWindow>(area, "PropFrame")->pos(), QPoint(0, 0));
        QCOMPARE(recentEntries(), QStringList{plate});
        Dialogs::setNextFileName(QString());
        Component<QAction>(frame, "N5")->trigger();
        // The file dialog is now offered the folder of the last saved project, not the temporary
        // folder around it.
        QCOMPARE(Dialogs::offeredFolder(), m_folder->filePath("plates"));
        // The dialog shows the port the link has.
        frame->readerSettingsDialog()->listPorts();
        QCOMPARE(Component<QComboBox>(frame->readerSettingsDialog(), "PortN")->currentText(), QStringLiteral("7"));
    }

    // Newest first, each file once, the oldest beyond eight dropped; an entry opens its file.
    void recentProjectsKeepTheLastEight()
    {
        QStringList saved;
        for (int i = 1; i <= 10; ++i) {
            // prepend keeps the newest at the front. After ten saves, saved is plate10 … plate1,
            // and its first eight, plate10 … plate3, are what the menu should list.
            saved.prepend(m_folder->filePath(QStringLiteral("plate%1.qdn").arg(i)));
            Dialogs::setNextFileName(saved.front());
            Component<QAction>(m_program.frame(), "N6")->trigger();
        }
        QCOMPARE(recentEntries(), saved.mid(0, 8));
        // Opening one of them takes it to the front, once.
        Dialogs::setNextFileName(saved[5]);
        // saved[5] is plate5, which exists since it was saved above. Opening it gives plate5,
        // plate10, plate9, plate8, plate7, plate6, plate4, plate3.
        Component<QAction>(m_program.frame(), "N5")->trigger();
        QStringList expected = saved.mid(0, 8);
        expected.move(5, 0);
        QCOMPARE(recentEntries(), expected);

        m_program.restart();
        QVERIFY(m_program.exposed());
        QCOMPARE(recentEntries(), expected);
        // After restart the third entry is expected[2], plate9; its text is the accelerator "&3 "
        // followed by the path with native separators.
        auto* entry = Component<QAction>(m_program.frame(), "RecentProject3");
        QCOMPARE(entry->text(), QStringLiteral("&3 ") + QDir::toNativeSeparators(expected[2]));
        entry->trigger();
        // Opening from the menu shows no dialog, and the opened file moves to the front, just as
        // with N5.
        QVERIFY(Dialogs::takeShown().isEmpty());
        QCOMPARE(m_program.frame()->document().path(), expected[2]);
        expected.move(2, 0);
        QCOMPARE(recentEntries(), expected);
    }

    void aRecentProjectGoneShowsTheErrorAndLeavesTheList()
    {
        const QString plate = m_folder->filePath("plate.qdn");
        // A real project, so opening it succeeds and puts it in the list.
        QVERIFY(QFile::copy(kFixture, plate));
        Dialogs::setNextFileName(plate);
        Component<QAction>(m_program.frame(), "N5")->trigger();
        QCOMPARE(recentEntries(), QStringList{plate});
        // From here the entry is stale: the menu still lists a file that is gone.
        QVERIFY(QFile::remove(plate));
        Component<QAction>(m_program.frame(), "N4")->trigger();

        Component<QAction>(m_program.frame(), "RecentProject1")->trigger();

        // Exactly one error message, the entry dropped from the list, and no document path.
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.front().kind, Dialogs::Shown::Error);
        QVERIFY(recentEntries().isEmpty());
        QVERIFY(m_program.frame()->document().path().isEmpty());
    }

    void aRecentProjectAsksAboutUnsavedChangesFirst()
    {
        const QString plate = m_folder->filePath("plate.qdn");
        QVERIFY(QFile::copy(kFixture, plate));
        quvo::gui::ProgramSettings::addRecentProject(plate);
        m_program.restart(); // the menu as a new run builds it
        QVERIFY(m_program.exposed());
        // A typed name makes the document unsaved, so opening another project must ask first.
        Component<QLineEdit>(m_program.frame()->parametersPanel(), "IspName")->setText("Иванов");
        // Cancel at that question keeps the current document: one message is shown and the path
        // stays empty.
        Dialogs::setNextAnswer(Dialogs::Answer::Cancel);
        Component<QAction>(m_program.frame(), "RecentProject1")->trigger();
        QCOMPARE(Dialogs::takeShown().size(), 1);
        QVERIFY(m_program.frame()->document().path().isEmpty());
    }

    void labNameAndAddressAreKept_data()
    {
        // Both answers are checked: accepted values are kept, and a cancelled dialog keeps
        // nothing.
        QTest::addColumn<bool>("accepted");
        QTest::newRow("Принять") << true;
        QTest::newRow("Отмена") << false;
    }
    void labNameAndAddressAreKept()
    {
        QFETCH(bool, accepted);
        quvo::gui::LabDialog* dialog = m_program.frame()->labDialog();
        QWidget* focused = nullptr;
        // focused is read after the trigger below, which returns only once this lambda has closed
        // the dialog, so the captured reference is still alive when it is used.
        QTimer::singleShot(0, dialog, [dialog, accepted, &focused] {
            auto* name = Component<QLineEdit>(dialog, "LabName");
            // Whether it arrived is checked once the dialog has closed.
            (void)QTest::qWaitFor([name] { return QApplication::focusWidget() == name; }, 2000);
            // The focus is recorded here and not asserted. A failing check inside the lambda would
            // only leave the lambda and leave the dialog open.
            focused = QApplication::focusWidget();
            // TypeText, not keyClicks, because the text is Cyrillic.
            quvo::test::TypeText(name, "Ветлаборатория №2");
            QTest::keyClick(name, Qt::Key_Tab);
            quvo::test::TypeText(Component<QLineEdit>(dialog, "LabAddress"), "г. Курск, ул. Садовая, 5");
            Component<QPushButton>(dialog, accepted ? "LabAccept" : "LabCancel")->click();
        });
        Component<QAction>(m_program.frame(), "LabAction")->trigger();
        QCOMPARE(focused, Component<QLineEdit>(dialog, "LabName")); // the name is typed first

        // A cancelled dialog must leave the default-constructed Lab, which is what a first run
        // holds.
        const quvo::gui::ProgramSettings::Lab expected =
            accepted ? quvo::gui::ProgramSettings::Lab{"Ветлаборатория №2", "г. Курск, ул. Садовая, 5"}
                     : quvo::gui::ProgramSettings::Lab{};
        m_program.restart();
        QVERIFY(m_program.exposed());
        // Read from the settings after a restart, so this is what was stored and not what the old
        // dialog held.
        QVERIFY(quvo::gui::ProgramSettings::lab() == expected);
        // The dialog shows what is kept.
        dialog = m_program.frame()->labDialog();
        quvo::gui::ProgramSettings::Lab shown;
        // The second opening only reads the fields and rejects, so it changes nothing that is
        // stored.
        QTimer::singleShot(0, dialog, [dialog, &shown] {
            shown = {Component<QLineEdit>(dialog, "LabName")->text(), Component<QLineEdit>(dialog, "LabAddress")->text()};
            dialog->reject();
        });
        Component<QAction>(m_program.frame(), "LabAction")->trigger();
        QVERIFY(shown == expected);
    }

private:
    // "Последние проекты" as the menu lists them.
    QStringList recentEntries() const
    {
        // Each visible action of the menu gives its data, the full path; hidden actions are
        // skipped, so unused entries add nothing.
        QStringList paths;
        for (const QAction* action : Component<QMenu>(m_program.frame(), "RecentProjectsMenu")->actions())
            if (action->isVisible())
                paths << action->data().toString();
        return paths;
    }

    quvo::test::Program m_program;
    // optional, so init can make a new folder and cleanup remove it for every test.
    std::optional<QTemporaryDir> m_folder;
};

QTEST_MAIN(ProgramSettingsTest)
#include "program_settings_test.moc"
