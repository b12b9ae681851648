// "Сохранить" (Ctrl+S) into the project's own file, "Сохранить ..." (Ctrl+Shift+S) always
// asking, "Да" to "Сохранить изменения?" and the status bar's file field.

#include "tests/gui/program_fixture.h"

#include "core/project/project_file.h"
#include "core/text/cp1251.h"
#include "gui/parameters_panel.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using quvo::gui::Dialogs;
using quvo::test::Component;

namespace {

const QString kFixture = QStringLiteral(QUVO_TEST_DATA "/gui_kit03_horizontal.qdn");

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// unequal to any expected text instead of stopping the test.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The operator's name as the file's first record holds it.
QString savedOperator(const QString& path)
{
    const QByteArray bytes = readFile(path);
    // Takes the bytes before the first carriage return, which hold the operator's name, and
    // converts them from CP1251 to UTF-8 so they compare with the typed QString.
    return QString::fromStdString(quvo::Cp1251ToUtf8(bytes.left(bytes.indexOf('\r')).toStdString()));
}

} // namespace

class SavingTest final : public QObject {
    Q_OBJECT

private slots:
    // Each test gets a freshly started program whose main window is active, so that key clicks
    // sent to the focused widget reach its shortcuts.
    void init()
    {
        m_program.start();
        QVERIFY(m_program.exposed());
        m_program.frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_program.frame()));
        // emplace makes a new temporary folder for every test, and reset in cleanup deletes it
        // together with whatever the test saved there.
        m_folder.emplace();
        QVERIFY(m_folder->isValid());
        m_plate = m_folder->filePath("plate.qdn");
        // Each test works on its own copy of the fixture named plate.qdn, never on the shared data
        // file.
        QVERIFY(QFile::copy(kFixture, m_plate));
    }
    void cleanup()
    {
        // The program stops before its folder is removed.
        m_program.stop();
        m_folder.reset();
    }

    void ctrlSWritesAnOpenedProjectBackWithoutAsking()
    {
        open(m_plate);
        typeOperator("Сидорова");
        QCOMPARE(fileField(), QStringLiteral("plate.qdn — изменён"));

        press(Qt::Key_S, Qt::ControlModifier);

        QVERIFY(Dialogs::takeShown().isEmpty());
        // open() restarted recording after its own file dialog, so an empty folder here shows that
        // Ctrl+S opened no file dialog.
        QCOMPARE(Dialogs::offeredFolder(), QString()); // no file dialog was opened since the open
        QCOMPARE(savedOperator(m_plate), QStringLiteral("Сидорова"));
        // Beyond the operator's name, the file must equal byte for byte what SaveProjectFile
        // produces for the workspace as it now is.
        QCOMPARE(readFile(m_plate), QByteArray::fromStdString(quvo::SaveProjectFile(workspace())));
        QCOMPARE(status(), QStringLiteral("Сохранено: plate.qdn"));
        QCOMPARE(fileField(), QStringLiteral("plate.qdn"));
        QVERIFY(!m_program.frame()->document().hasUnsavedChanges());
    }

    void ctrlSWithoutAFileAsksOnceThenWritesThere()
    {
        typeOperator("Иванов");
        QCOMPARE(fileField(), QStringLiteral("Новый проект — изменён"));
        // The dialog is answered with a name without extension, and the file is expected as
        // new.qdn.
        Dialogs::setNextFileName(m_folder->filePath("new"));
        press(Qt::Key_S, Qt::ControlModifier);
        const QString saved = m_folder->filePath("new.qdn");
        QCOMPARE(savedOperator(saved), QStringLiteral("Иванов"));
        QCOMPARE(status(), QStringLiteral("Сохранено: new.qdn"));
        QCOMPARE(fileField(), QStringLiteral("new.qdn"));

        // From now on the project has its file: no dialog (an unanswered one would cancel).
        typeOperator("Петрова");
        // No answer is prepared for this press, so the write into new.qdn shows that no dialog was
        // asked.
        press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(savedOperator(saved), QStringLiteral("Петрова"));
        QCOMPARE(fileField(), QStringLiteral("new.qdn"));
    }

    void ctrlSCancelledWritesNothing()
    {
        typeOperator("Иванов");
        // An empty file name answers the save dialog as if it were cancelled.
        Dialogs::setNextFileName(QString());
        press(Qt::Key_S, Qt::ControlModifier);
        // Only the fixture copy stays in the folder: a cancelled save creates nothing.
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{"plate.qdn"});
        QCOMPARE(fileField(), QStringLiteral("Новый проект — изменён"));
    }

    void ctrlShiftSAsksEvenWhenTheFileIsKnown()
    {
        open(m_plate);
        // Kept to show that "Сохранить ..." leaves the opened file untouched.
        const QByteArray before = readFile(m_plate);
        typeOperator("Сидорова");
        Dialogs::setNextFileName(m_folder->filePath("copy.qdn"));
        press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);

        QCOMPARE(readFile(m_plate), before);
        QCOMPARE(savedOperator(m_folder->filePath("copy.qdn")), QStringLiteral("Сидорова"));
        // The document now belongs to the new file, so a later Ctrl+S writes there.
        QCOMPARE(m_program.frame()->document().path(), m_folder->filePath("copy.qdn"));
        QCOMPARE(status(), QStringLiteral("Сохранено: copy.qdn"));
        QCOMPARE(fileField(), QStringLiteral("copy.qdn"));
    }

    void saveWithAnErrorKeepsTheChangesMarked()
    {
        open(m_plate);
        typeOperator("Сидорова");
        QFile::remove(m_plate);
        // Replacing the file with a folder of the same name makes the write fail while the
        // document still points at that path.
        QVERIFY(QDir().mkdir(m_plate)); // a folder where the file was: it cannot be written
        press(Qt::Key_S, Qt::ControlModifier);
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        // The one message shown is an error, and both the field and the document keep the unsaved
        // mark.
        QCOMPARE(shown.front().kind, Dialogs::Shown::Error);
        QCOMPARE(fileField(), QStringLiteral("plate.qdn — изменён"));
        QVERIFY(m_program.frame()->document().hasUnsavedChanges());
    }

    // "Да" saves into the project's own file without a dialog, then goes on.
    void yesSavesIntoTheKnownFile_data()
    {
        // Each row is either the window's close or the object name of the menu action to trigger.
        QTest::addColumn<QString>("command"); // "close" or a menu item
        QTest::newRow("close") << "close";
        QTest::newRow("Новый") << "N4";
        QTest::newRow("Открыть ...") << "N5";
    }
    void yesSavesIntoTheKnownFile()
    {
        QFETCH(QString, command);
        open(m_plate);
        typeOperator("Сидорова");
        Dialogs::setNextAnswer(Dialogs::Answer::Yes);
        // The name is meant for the open dialog that follows the save; had the save taken it,
        // plate.qdn would still hold the old operator.
        Dialogs::setNextFileName(kFixture); // for "Открыть ...": the save must not take it
        quvo::gui::MainWindow* frame = m_program.frame();
        bool closed = false;
        if (command == "close")
            closed = frame->close();
        else
            Component<QAction>(frame, command.toLatin1().constData())->trigger();

        // Exactly one question is asked, and answering it writes the new operator into plate.qdn
        // itself.
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.front().text, QStringLiteral("Сохранить изменения?"));
        QCOMPARE(savedOperator(m_plate), QStringLiteral("Сидорова"));
        // Then the command goes on: the window closes, the fixture is opened, or a new project
        // without a path begins.
        if (command == "close")
            QVERIFY(closed);
        else if (command == "N5")
            QCOMPARE(frame->document().path(), kFixture);
        else
            QVERIFY(frame->document().path().isEmpty());
    }

private:
    // Opens a file through the same menu action the operator uses, answering its file dialog in
    // advance; no message may follow, and recording starts over so the test sees only what happens
    // afterwards.
    void open(const QString& path)
    {
        Dialogs::setNextFileName(path);
        Component<QAction>(m_program.frame(), "N5")->trigger();
        QVERIFY(Dialogs::takeShown().isEmpty());
        Dialogs::startRecording(); // forget the open dialog's folder
    }
    void typeOperator(const QString& name)
    {
        // The operator's field on the parameters panel; typing over its selected text marks the
        // project changed.
        auto* field = Component<QLineEdit>(m_program.frame()->parametersPanel(), "IspName");
        field->setFocus();
        field->selectAll();
        quvo::test::TypeText(field, name);
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // The key goes to whichever widget has focus, as a real key press would.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    const quvo::Workspace& workspace() const { return m_program.frame()->workspace(); }
    QString status() const { return m_program.frame()->statusBar()->currentMessage(); }
    // The status bar field showing the project's file name and, after " — ", whether it has
    // changed.
    QString fileField() const { return Component<QLabel>(m_program.frame(), "ProjectFileField")->text(); }

    quvo::test::Program m_program;
    std::optional<QTemporaryDir> m_folder;
    QString m_plate;
};

QTEST_MAIN(SavingTest)
#include "saving_test.moc"
