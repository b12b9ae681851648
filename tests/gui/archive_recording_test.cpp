// Every completed "Расчет" of the desktop program goes into the run archive (QUVO_ARCHIVE);
// an archive out of reach is said in the status bar and the plate stays.

#include "tests/gui/program_fixture.h"

#include "gui/calculation_panel.h"
#include "gui/parameters_panel.h"
#include "platform/store/sqlite_run_store.h"

#include <QFile>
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
        quvo::SqliteRunStore store(QFile::encodeName(m_program.archive()).toStdString());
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
        const QString status = m_program.frame()->statusBar()->currentMessage();
        QVERIFY2(status.startsWith(QStringLiteral("Расчет не записан в архив: ")) && status.contains(folder.path()),
                 qPrintable(status));
        // The results are on show all the same.
        QVERIFY(!m_program.frame()->document().workspace().calculation.results.cell(1, 1).empty());
        QCOMPARE(m_program.frame()->document().workspace().calculation.densities.cell(2, 4), std::string("0.9"));
    }

private:
    quvo::gui::CalculationPanel* panel() const { return m_program.frame()->calculationPanel(); }

    // Every density kit 01's start-up map uses (A1..D2); D2 as given.
    void setKit01Densities(const char* d2) const
    {
        quvo::CalcWindowState ras = m_program.frame()->document().workspace().calculation;
        for (const auto& [column, row, text] : {std::tuple{1, 1, "0.234"}, {2, 1, "0.233"}, {1, 2, "0.3"},
                                                {2, 2, "0.2"}, {1, 3, "1.126"}, {2, 3, "1.127"},
                                                {1, 4, "0.3"}, {2, 4, d2}})
            ras.densities.setCell(column, row, text);
        m_program.frame()->document().setCalculationState(ras);
    }

    quvo::test::Program m_program;
};

QTEST_MAIN(ArchiveRecordingTest)
#include "archive_recording_test.moc"
