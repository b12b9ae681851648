// "Архив": the archived runs listed, filtered, opened as a copy and exported.

#include "tests/gui/archive_fixture.h"
#include "tests/gui/program_fixture.h"

#include "core/export/run_list_csv.h"
#include "gui/archive_recorder.h"
#include "gui/archive_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>

#include <optional>

using quvo::gui::Dialogs;
using quvo::test::Component;

class ArchiveWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_program.start();
        QVERIFY(m_program.exposed());
        m_archive.emplace(m_program.archive());
        m_runs[0] = m_archive->add("Иванов", 1, "2026-03-01T09:00:00", {"Корова 7", "Бык"});
        m_runs[1] = m_archive->add("Петров", 4, "2026-03-02T10:00:00", {"корова 12"}, {},
                                   {quvo::DensitySource::Typed, {}, {}});
        m_runs[2] = m_archive->add("Сидоров", 4, "2026-03-05T11:00:00", {"Овца"}, {},
                                   {quvo::DensitySource::Reader, {"A3", "B5"}, "0 > E\\n\\r\n"});
        Component<QAction>(m_program.frame(), "ArchiveAction")->trigger();
        m_window = Component<quvo::gui::ArchiveWindow>(m_program.frame(), "ArchiveWindow");
        QVERIFY(m_window->isVisible());
        m_table = Component<QTableWidget>(m_window, "ArchiveRuns");
    }
    void cleanup()
    {
        m_program.stop();
        m_archive.reset();
        Dialogs::takeShown();
    }

    void listsTheRunsOldestFirst()
    {
        QCOMPARE(Component<QLabel>(m_window, "ArchiveStatus")->text(), QStringLiteral("Прогонов: 3"));
        QCOMPARE(m_table->rowCount(), 3);
        const QStringList first = {QString::number(m_runs[0]), "2026-03-01 09:00:00", "01", "Иванов", "да", "Корова 7, Бык"};
        for (int column = 0; column < first.size(); ++column)
            QCOMPARE(m_table->item(0, column)->text(), first[column]);
        QCOMPARE(m_table->item(2, 3)->text(), QStringLiteral("Сидоров"));
        // Where each run's densities came from.
        QCOMPARE(m_table->horizontalHeaderItem(6)->text(), QStringLiteral("Плотности"));
        QCOMPARE(m_table->item(0, 6)->text(), QStringLiteral("из файла"));
        QCOMPARE(m_table->item(1, 6)->text(), QStringLiteral("вручную"));
        QCOMPARE(m_table->item(2, 6)->text(), QStringLiteral("ридер, исправлены: A3, B5"));
    }

    void filters_data()
    {
        QTest::addColumn<int>("kit"); // combo index: 0 all, 1..6 the kits
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QString>("from"); // empty: no date range
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("operators");
        QTest::newRow("kit 04") << 4 << "" << "" << "" << QStringList{"Петров", "Сидоров"};
        QTest::newRow("kit 02: none") << 2 << "" << "" << "" << QStringList{};
        QTest::newRow("sample, case ignored") << 0 << "КОРОВА" << "" << "" << QStringList{"Иванов", "Петров"};
        QTest::newRow("kit and sample") << 4 << "коров" << "" << "" << QStringList{"Петров"};
        QTest::newRow("days inclusive") << 0 << "" << "2026-03-02" << "2026-03-05" << QStringList{"Петров", "Сидоров"};
        QTest::newRow("one day") << 0 << "" << "2026-03-01" << "2026-03-01" << QStringList{"Иванов"};
    }
    void filters()
    {
        QFETCH(int, kit);
        QFETCH(QString, sample);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, operators);
        Component<QComboBox>(m_window, "ArchiveKit")->setCurrentIndex(kit);
        Component<QLineEdit>(m_window, "ArchiveSample")->setText(sample);
        if (!from.isEmpty()) {
            Component<QDateEdit>(m_window, "ArchiveFrom")->setDate(QDate::fromString(from, Qt::ISODate));
            Component<QDateEdit>(m_window, "ArchiveTo")->setDate(QDate::fromString(to, Qt::ISODate));
            Component<QCheckBox>(m_window, "ArchiveByDate")->setChecked(true);
        }
        QStringList shown;
        for (int row = 0; row < m_table->rowCount(); ++row)
            shown << m_table->item(row, 3)->text();
        QCOMPARE(shown, operators);
    }

    void opensARunAsAnUntitledCopy()
    {
        m_table->selectRow(1);
        QTest::mouseClick(Component<QPushButton>(m_window, "ArchiveOpenRun"), Qt::LeftButton);
        QCOMPARE(m_program.frame()->workspace().parameters.operatorName, std::string("Петров"));
        QVERIFY(m_program.frame()->statusBar()->currentMessage().contains(QString::number(m_runs[1])));
        // Unsaved and untitled: closing asks, and "Сохранить ..." wants a new name.
        Dialogs::setNextAnswer(Dialogs::Answer::Cancel);
        QVERIFY(!m_program.frame()->close());
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Сохранить изменения?"));
    }

    void withoutASelectionSaysWhatToDo()
    {
        m_table->clearSelection();
        m_table->setCurrentCell(-1, -1);
        QTest::mouseClick(Component<QPushButton>(m_window, "ArchiveOpenRun"), Qt::LeftButton);
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Выберите прогон в таблице."));
    }

    void excludes_data()
    {
        QTest::addColumn<std::optional<QString>>("reason"); // none: the question cancelled
        QTest::addColumn<bool>("excluded");
        QTest::addColumn<QString>("message");             // after the question; empty: none
        QTest::newRow("with a reason") << std::optional<QString>("Лампа ридера заменена") << true << QString();
        QTest::newRow("cancelled") << std::optional<QString>() << false << QString();
        QTest::newRow("blank reason") << std::optional<QString>("   ") << false
                                      << QStringLiteral("Без причины прогон не исключается.");
    }
    void excludes()
    {
        QFETCH(std::optional<QString>, reason);
        QFETCH(bool, excluded);
        QFETCH(QString, message);
        m_table->selectRow(1);
        Dialogs::setNextText(reason);
        QTest::mouseClick(Component<QPushButton>(m_window, "ArchiveExcludeRun"), Qt::LeftButton);
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), message.isEmpty() ? 1 : 2);
        QCOMPARE(shown[0].kind, Dialogs::Shown::TextQuestion);
        if (!message.isEmpty())
            QCOMPARE(shown[1].text, message);
        QCOMPARE(m_window->shownRuns()[1].excluded, excluded);
        QCOMPARE(m_table->item(1, 4)->text().contains(QStringLiteral("исключен")), excluded);
        // The run stays in the archive and the chain holds.
        QCOMPARE(m_window->shownRuns().size(), std::size_t(3));
        QVERIFY(!m_program.frame()->archiveRecorder().store().verify().firstBroken.has_value());
    }

    void exportsTheShownRuns()
    {
        Component<QComboBox>(m_window, "ArchiveKit")->setCurrentIndex(4);
        const QString name = m_archive->folder() + "/runs.csv";
        Dialogs::setNextFileName(name);
        QTest::mouseClick(Component<QPushButton>(m_window, "ArchiveExport"), Qt::LeftButton);
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().toStdString(), quvo::RunListCsv(m_window->shownRuns()));
        QCOMPARE(m_window->shownRuns().size(), std::size_t(2));
    }

private:
    std::optional<quvo::test::TestArchive> m_archive;
    std::int64_t m_runs[3] = {};
    quvo::test::Program m_program;
    quvo::gui::ArchiveWindow* m_window = nullptr;
    QTableWidget* m_table = nullptr;
};

QTEST_MAIN(ArchiveWindowTest)
#include "archive_window_test.moc"
