// "Контроль качества": a figure of a kit across the archived runs, its chart, its rule
// violations and its files.

#include "tests/gui/archive_fixture.h"
#include "tests/gui/program_fixture.h"

#include "drawing/levey_jennings_chart.h"
#include "gui/qc_window.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cstdio>
#include <optional>

using quvo::gui::Dialogs;
using quvo::test::Component;

class QcWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_program.start();
        QVERIFY(m_program.exposed());
        // The test archive is opened on the very file the program records into, so the runs added
        // here are the ones the window queries.
        m_archive.emplace(m_program.archive());
        // Kit 04's s0: a baseline of 20 runs at 0,9 and 1,1 in turn (mean 1, sd 0.1026), then
        // 1,5, far beyond 3 SD.
        for (int i = 0; i < kRuns; ++i) {
            // Even indexes get 0,9 and odd ones 1,1, with decimal commas as in label text; index
            // kRuns - 1, the last, is the outlier at (1.5 − 1) / 0.1026 ≈ 4.9 SD.
            const std::string value = i == kRuns - 1 ? "1,5" : i % 2 ? "1,1" : "0,9";
            char at[32];
            // Each run gets a distinct time stamp, increasing with i; %02d keeps them in order as
            // text.
            std::snprintf(at, sizeof at, "2026-04-%02dT09:00:00", i + 1);
            // Ids are kept to match the violations table later.
            m_runs[i] = m_archive->add("Оператор " + std::to_string(i), 4, at, {"Проба"},
                                       {{"s0", "C+  = " + value}, {"s1", "C-  = ?"}});
        }
        // A run of another kit, so switching kits must change both the figure list and the chart.
        m_archive->add("Другой набор", 1, "2026-04-09T09:00:00", {"Проба"}, {{"s0", "S+ = 7"}});
        Component<QAction>(m_program.frame(), "QcAction")->trigger();
        m_window = Component<quvo::gui::QcWindow>(m_program.frame(), "QcWindow");
        QVERIFY(m_window->isVisible());
        Component<QComboBox>(m_window, "QcKit")->setCurrentIndex(3); // Набор 04
        // The kit change starts a query; settle waits for its answer before any test reads the
        // window.
        settle();
    }
    void cleanup()
    {
        m_program.stop();
        m_archive.reset();
        Dialogs::takeShown();
    }

    void figuresGoByTheirLabelTexts()
    {
        const auto* figures = Component<QComboBox>(m_window, "QcFigure");
        QCOMPARE(figures->count(), 10);
        QCOMPARE(figures->itemText(0), QStringLiteral("C+"));
        QCOMPARE(figures->itemText(1), QStringLiteral("C-"));
        // Kit 04 offers ten figures; the first two and the last are checked by their text.
        QCOMPARE(figures->itemText(9), QStringLiteral("dC1"));
        // Another kit's names, not a run's value: "S+ = 7" is listed as "S+".
        Component<QComboBox>(m_window, "QcKit")->setCurrentIndex(0);
        settle();
        QCOMPARE(figures->itemText(0), QStringLiteral("S+"));
        QCOMPARE(figures->itemText(1), QStringLiteral("s1"));
    }

    void chartsTheFigureAndListsTheViolations()
    {
        const quvo::QcChart& chart = m_window->chart();
        QCOMPARE(chart.points.size(), std::size_t(kRuns));
        QVERIFY(chart.baseline);
        // The baseline is the first 20 runs. Only the last run breaks rules, and a z near 4.9
        // breaks both the 2 SD and the 3 SD limit.
        QCOMPARE(chart.baseline->n, 20);
        const auto* violations = Component<QTableWidget>(m_window, "QcViolations");
        QCOMPARE(violations->rowCount(), 1);
        QCOMPARE(violations->item(0, 0)->text(), QString::number(m_runs[kRuns - 1]));
        QCOMPARE(violations->item(0, 2)->text(), QStringLiteral("1.5")); // the test runs in the C locale
        QCOMPARE(violations->item(0, 4)->text(), QStringLiteral("1-2s 1-3s"));
    }

    void filtersAndFiguresChangeTheChart()
    {
        // C- reads "?" in every run, so there is nothing to plot and no baseline.
        Component<QComboBox>(m_window, "QcFigure")->setCurrentIndex(1); // s1 holds no number
        settle();
        QCOMPARE(m_window->chart().points.size(), std::size_t(0));
        QVERIFY(!m_window->chart().baseline);
        Component<QComboBox>(m_window, "QcFigure")->setCurrentIndex(0);
        // Milk matches no run, serum matches all 21, and kit 1 has its single run.
        Component<QComboBox>(m_window, "QcMaterial")->setCurrentIndex(2); // Молоко
        settle();
        QCOMPARE(m_window->chart().points.size(), std::size_t(0));
        Component<QComboBox>(m_window, "QcMaterial")->setCurrentIndex(1); // Сыворотка
        settle();
        QCOMPARE(m_window->chart().points.size(), std::size_t(kRuns));
        Component<QComboBox>(m_window, "QcKit")->setCurrentIndex(0);
        settle();
        QCOMPARE(m_window->chart().points.size(), std::size_t(1));
    }

    void exportsTheChartAndItsPoints_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("PNG") << "QcExportPng" << "chart.png" << QByteArray("\x89PNG");
        QTest::newRow("SVG") << "QcExportSvg" << "chart.svg" << QByteArray("<?xml");
        // The PNG signature, an XML declaration, or a UTF-8 byte order mark followed by the CSV
        // header row ending in CRLF.
        QTest::newRow("CSV") << "QcExportCsv" << "chart.csv" << QByteArray("\xEF\xBB\xBFrun;at;value;z;rules\r\n");
    }
    void exportsTheChartAndItsPoints()
    {
        QFETCH(QString, button);
        QFETCH(QString, file);
        QFETCH(QByteArray, start);
        auto* exportButton = Component<QPushButton>(m_window, button.toLatin1().constData());
        // Where no SVG can be made, a hidden button is all that is checked.
        if (file.endsWith(".svg") && !quvo::QcChartSvgAvailable()) {
            QVERIFY(!exportButton->isVisible()); // not offered where no SVG can be made
            return;
        }
        // Written into the archive fixture's folder and read back from there.
        const QString name = m_archive->folder() + "/" + file;
        Dialogs::setNextFileName(name);
        QTest::mouseClick(exportButton, Qt::LeftButton);
        QFile written(name);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        QVERIFY2(bytes.startsWith(start), bytes.left(40).constData());
        // A PNG must decode to the chart's fixed size.
        if (file.endsWith(".png"))
            QCOMPARE(QImage::fromData(bytes, "PNG").size(), quvo::kQcChartSize);
        if (file.endsWith(".svg"))
            QVERIFY(bytes.contains("1-2s"));
        // A successful export shows no message.
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

private:
    // The window's queries run on the archive's thread: wait until every answer is on show.
    void settle() const
    {
        // The status reads "Запрос к архиву…" while a query is out; the wait is long because
        // answers come from another thread.
        QTRY_VERIFY_WITH_TIMEOUT(Component<QLabel>(m_window, "QcStatus")->text() != QStringLiteral("Запрос к архиву…"), 60000);
    }

    // optional, so init can open it on the program's archive path, which exists only once the
    // program has started.
    std::optional<quvo::test::TestArchive> m_archive;
    static constexpr int kRuns = 21;
    std::int64_t m_runs[kRuns] = {};
    quvo::test::Program m_program;
    // Owned by the frame; valid only until cleanup stops the program.
    quvo::gui::QcWindow* m_window = nullptr;
};

QTEST_MAIN(QcWindowTest)
#include "qc_window_test.moc"
