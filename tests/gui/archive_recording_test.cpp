// Every completed "Расчет" of the desktop program goes into the run archive (QUVO_ARCHIVE);
// an archive out of reach is said in the status bar and the plate stays.

#include "tests/gui/archive_fixture.h"
#include "tests/gui/program_fixture.h"

#include "gui/archive_recorder.h"
#include "gui/calculation_panel.h"
#include "gui/parameters_panel.h"
#include "core/project/project_file.h"
#include "platform/store/sqlite_run_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

using quvo::gui::Dialogs;
using quvo::test::Component;

class ArchiveRecordingTest final : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_program.start();
        QVERIFY(m_program.exposed());
        Component<QLineEdit>(m_program.frame()->parametersPanel(), "IspName")->setText("Иванов");
    }
    void cleanup() { m_program.stop(); }

    void calculationIsRecordedOnce()
    {
        setKit01Densities("0.9");
        m_program.frame()->commands().calculate();
        m_program.frame()->commands().calculate(); // the same content: nothing new
        setKit01Densities("0.8");
        m_program.frame()->commands().calculate();

        QVERIFY(Dialogs::takeShown().isEmpty());
        QVERIFY(m_program.frame()->archiveRecorder().waitForRecords(std::chrono::seconds(30)));
        quvo::SqliteRunStore store(m_program.archive().toStdString());
        const auto runs = store.runs({});
        QCOMPARE(runs.size(), std::size_t{2});
        QCOMPARE(runs[0].facts.operatorName, std::string("Иванов"));
        QCOMPARE(runs[0].facts.kit, 1);
        QCOMPARE(runs[0].facts.samples, std::vector<std::string>{"Проба №1"});
        QVERIFY(runs[0].facts.valid);
        QVERIFY(store.run(1)->calcJson.find("\"D2\":") != std::string::npos);
        QVERIFY(!store.verify().firstBroken);
    }

    void incompleteCalculationIsNotRecorded()
    {
        setKit01Densities("");
        m_program.frame()->commands().calculate();
        Dialogs::takeShown();
        QVERIFY(!QFile::exists(m_program.archive()));
    }

    void unreachableArchiveKeepsThePlate()
    {
        QTemporaryDir folder;
        QFile plain(folder.filePath("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QString blocked = folder.filePath("plain/archive.sqlite");
        qputenv("QUVO_ARCHIVE", QFile::encodeName(blocked));
        setKit01Densities("0.9");

        m_program.frame()->commands().calculate();

        QVERIFY(Dialogs::takeShown().isEmpty());
        // Recorded off the window's thread: the status bar says so once it has been tried.
        QTRY_VERIFY(m_program.frame()->statusBar()->currentMessage().startsWith(QStringLiteral("Расчет не записан")));
        const QString status = m_program.frame()->statusBar()->currentMessage();
        QVERIFY2(status.startsWith(QStringLiteral("Расчет не записан в архив: ")) && status.contains(folder.path()),
                 qPrintable(status));
        // The results are on show all the same.
        QVERIFY(!m_program.frame()->document().workspace().calculation.results.cell(1, 1).empty());
        QCOMPARE(m_program.frame()->document().workspace().calculation.densities.cell(2, 4), std::string("0.9"));
    }

    // The archive's files opened and closed by the program's own process (as a file dialog
    // probing the folder does), a file dialog open on its folder, another process recording
    // and reading beside it, the program recording again and closing: every run is kept and
    // the chain verifies.
    void noRunLostToTheProgramsOwnFileHandlesOrAnotherWriter()
    {
        const QString archive = m_program.archive();
        setKit01Densities("0.9");
        m_program.frame()->commands().calculate();
        QVERIFY(m_program.frame()->archiveRecorder().waitForRecords(std::chrono::seconds(30)));

        setKit01Densities("0.8");
        m_program.frame()->commands().calculate(); // on its way while the files are probed
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QFile file(archive + suffix);
            if (file.open(QIODevice::ReadOnly)) {
                file.read(100);
                file.close();
            }
        }
        // A file dialog of the program's own, showing the archive's folder (it lists the
        // files and watches the folder) while the runs that follow are written.
        QFileDialog browsing(nullptr, QStringLiteral("Открыть"), QFileInfo(archive).path());
        browsing.setOption(QFileDialog::DontUseNativeDialog);
        auto* listing = browsing.findChild<QFileSystemModel*>();
        QVERIFY(listing);
        QSignalSpy listed(listing, &QFileSystemModel::directoryLoaded);
        browsing.show();
        QVERIFY(listed.wait(10000) || listed.count() > 0);

        QTemporaryDir folder;
        quvo::Workspace other = quvo::StartupWorkspace();
        for (const auto& [column, row, text] : {std::tuple{1, 1, "0.5"}, {2, 1, "0.5"}, {1, 2, "0.4"}, {2, 2, "0.4"},
                                                {1, 3, "0.1"}, {2, 3, "0.1"}, {1, 4, "0.2"}, {2, 4, "0.7"}})
            other.calculation.densities.setCell(column, row, text);
        const QString project = folder.filePath("other.qdn");
        QFile file(project);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(quvo::SaveProjectFile(other)));
        file.close();
        QCOMPARE(cli({"--decimal-separator=.", "record", project, "--archive=" + archive}).first, 0);
        QCOMPARE(cli({"runs", "--archive=" + archive}).first, 0);

        // Another process sees the program's runs as they are written, not at its end.
        const auto runCount = [&] {
            const auto [status, runs] = cli({"runs", "--archive=" + archive});
            return status == 0 ? QJsonDocument::fromJson(runs).array().size() : -1;
        };
        setKit01Densities("0.7");
        m_program.frame()->commands().calculate();
        QVERIFY(m_program.frame()->archiveRecorder().waitForRecords(std::chrono::seconds(30)));
        QCOMPARE(runCount(), 4);

        other.calculation.densities.setCell(2, 4, "0.6");
        file.setFileName(project);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(quvo::SaveProjectFile(other)));
        file.close();
        QCOMPARE(cli({"--decimal-separator=.", "record", project, "--archive=" + archive}).first, 0);
        setKit01Densities("0.6");
        m_program.frame()->commands().calculate();
        QVERIFY(Dialogs::takeShown().isEmpty());
        QVERIFY(m_program.frame()->archiveRecorder().waitForRecords(std::chrono::seconds(30)));
        browsing.close();
        m_program.stop(); // waits for its records and ends its archive process

        QCOMPARE(runCount(), 6);
        QCOMPARE(cli({"verify-archive", "--archive=" + archive}).first, 0);
    }

    // A run that could not be written is tried again, and closing asks about it by its plate.
    void unwrittenRunIsRetriedAndAskedAboutOnClose()
    {
        QTemporaryDir folder;
        QFile plain(folder.filePath("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        qputenv("QUVO_ARCHIVE", QFile::encodeName(folder.filePath("plain/archive.sqlite")));
        setKit01Densities("0.9");
        m_program.frame()->commands().calculate();
        quvo::gui::ArchiveRecorder& recorder = m_program.frame()->archiveRecorder();
        QVERIFY(recorder.waitForRecords(std::chrono::seconds(30)));
        QCOMPARE(recorder.unrecorded().size(), 1);
        QVERIFY2(recorder.unrecorded().front().startsWith(QStringLiteral("Новый, расчет ")),
                 qPrintable(recorder.unrecorded().front()));

        // "Отмена" keeps the program open; "Да" tries again.
        m_program.frame()->document().markSaved({}); // no question about the project itself
        Dialogs::setNextAnswer(Dialogs::Answer::Cancel);
        QVERIFY(!m_program.frame()->close());
        QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.startsWith(QStringLiteral("Не записано в архив: Новый, расчет ")), qPrintable(shown[0].text));

        // The archive's place comes back: the retry writes the run and closing asks no more.
        QVERIFY(QFile::remove(folder.filePath("plain")));
        QVERIFY(QDir(folder.path()).mkdir("plain"));
        const QString archive = folder.filePath("plain/archive.sqlite");
        Dialogs::setNextAnswer(Dialogs::Answer::Yes);
        QVERIFY(m_program.frame()->close());
        QCOMPARE(Dialogs::takeShown().size(), 1);
        quvo::SqliteRunStore store(archive.toStdString());
        QCOMPARE(store.runs({}).size(), std::size_t{1});
    }

private:
    // quvo-cli, which lies beside the tests, as another process: its exit status and output.
    static std::pair<int, QByteArray> cli(const QStringList& arguments)
    {
        QProcess process;
        process.start(QCoreApplication::applicationDirPath() + "/quvo-cli", arguments);
        if (!process.waitForFinished(60000))
            return {-1, {}};
        return {process.exitCode(), process.readAllStandardOutput()};
    }

    quvo::gui::CalculationPanel* panel() const { return m_program.frame()->calculationPanel(); }

    // Every density kit 01's start-up map uses (A1..D2); D2 as given.
    void setKit01Densities(const char* d2) const
    {
        quvo::test::SetKit01Densities(m_program.frame()->document(), d2);
    }

    quvo::test::Program m_program;
};

QTEST_MAIN(ArchiveRecordingTest)
#include "archive_recording_test.moc"
