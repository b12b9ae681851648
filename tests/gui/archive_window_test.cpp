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
#include <QDateTime>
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

// Runs the archive window on a started program whose archive holds the three runs added in init,
// so every test starts from the same archive and an already open window.
class ArchiveWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_program.start();
        QVERIFY(m_program.exposed());
        // The fixture wraps the started program's own archive, so the runs added next go into the
        // store the window queries. They are added before the window opens, so its first listing
        // already holds all three.
        m_archive.emplace(m_program.archive());
        // Ids are kept in insertion order, oldest first. Run 0 has kit 1 and two samples and
        // passes no density source, which the listing shows as "из файла". Run 1 is kit 4 with
        // typed densities.
        m_runs[0] = m_archive->add("Иванов", 1, "2026-03-01T09:00:00", {"Корова 7", "Бык"});
        m_runs[1] = m_archive->add("Петров", 4, "2026-03-02T10:00:00", {"корова 12"}, {},
                                   {quvo::DensitySource::Typed, {}, {}});
        // Run 2, the newest and also kit 4, takes its densities from the reader with wells A3 and
        // B5 corrected; the listing names those two wells.
        m_runs[2] = m_archive->add("Сидоров", 4, "2026-03-05T11:00:00", {"Овца"}, {},
                                   {quvo::DensitySource::Reader, {"A3", "B5"}, "0 > E\\n\\r\n"});
        // Triggering the frame's action is what opens the window, which is then looked up by
        // object name under the frame.
        Component<QAction>(m_program.frame(), "ArchiveAction")->trigger();
        m_window = Component<quvo::gui::ArchiveWindow>(m_program.frame(), "ArchiveWindow");
        QVERIFY(m_window->isVisible());
        m_table = Component<QTableWidget>(m_window, "ArchiveRuns");
        // The first listing comes from the archive's thread, so the table is read only after
        // settle has returned.
        settle();
    }
    void cleanup()
    {
        // The program stops before the archive fixture is released. takeShown takes the recorded
        // dialogs, so no box shown in one test is counted by the next.
        m_program.stop();
        m_archive.reset();
        Dialogs::takeShown();
    }

    // The table lists newest first, so row 0 is run 2 (5 March) and row 2 is run 0 (1 March).
    void listsTheRunsNewestFirst()
    {
        QCOMPARE(Component<QLabel>(m_window, "ArchiveStatus")->text(), QStringLiteral("Прогонов: 3"));
        QCOMPARE(m_table->rowCount(), 3);
        // A row's columns are: id, time as dd.MM.yyyy HH:mm, kit as two digits ("01" for kit 1),
        // operator, the column 4 mark, and the samples joined by ", ".
        const QStringList oldest = {QString::number(m_runs[0]), "01.03.2026 09:00", "01", "Иванов", "да", "Корова 7, Бык"};
        for (int column = 0; column < oldest.size(); ++column)
            QCOMPARE(m_table->item(2, column)->text(), oldest[column]);
        QCOMPARE(m_table->item(0, 3)->text(), QStringLiteral("Сидоров"));
        QCOMPARE(m_table->item(0, 1)->text(), QStringLiteral("05.03.2026 11:00"));
        // Where each run's densities came from.
        QCOMPARE(m_table->horizontalHeaderItem(6)->text(), QStringLiteral("Плотности"));
        // Column 6 follows each run's density source: run 0, with none given, shows "из файла";
        // run 1 shows "вручную"; run 2 shows the reader with its corrected wells.
        QCOMPARE(m_table->item(2, 6)->text(), QStringLiteral("из файла"));
        QCOMPARE(m_table->item(1, 6)->text(), QStringLiteral("вручную"));
        QCOMPARE(m_table->item(0, 6)->text(), QStringLiteral("ридер, исправлены: A3, B5"));
        // The export keeps the listing's order, oldest first.
        QCOMPARE(m_window->shownRuns().front().run, m_runs[0]);
        // The run count and the head hash, to note down.
        const std::string head = quvo::SqliteRunStore(m_archive->path()).head().hash;
        // shownRuns() is ordered oldest first although the table is newest first. A second store
        // opened on the same file gives the chain head, and the label must end with that hash.
        QCOMPARE(Component<QLabel>(m_window, "ArchiveHead")->text(),
                 QStringLiteral("В архиве прогонов: 3; последняя запись цепочки: ") + QString::fromStdString(head));
    }

    // Each row sets the kit combo, the sample text and an optional day range, and lists the
    // operators expected in table order, newest first.
    void filters_data()
    {
        QTest::addColumn<int>("kit"); // combo index: 0 all, 1..6 the kits
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QString>("from"); // empty: no date range
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("operators");
        QTest::newRow("kit 04") << 4 << "" << "" << "" << QStringList{"Сидоров", "Петров"};
        QTest::newRow("kit 02: none") << 2 << "" << "" << "" << QStringList{};
        // The sample filter matches part of a sample name with case ignored. "КОРОВА" finds
        // "Корова 7" (Иванов) and "корова 12" (Петров) but not "Овца".
        QTest::newRow("sample, case ignored") << 0 << "КОРОВА" << "" << "" << QStringList{"Петров", "Иванов"};
        // Filters combine: kit 04 holds Петров and Сидоров, and "коров" leaves only Петров.
        QTest::newRow("kit and sample") << 4 << "коров" << "" << "" << QStringList{"Петров"};
        // Both bound days count: 2 to 5 March keeps the runs of 2 and 5 March and drops 1 March.
        QTest::newRow("days inclusive") << 0 << "" << "2026-03-02" << "2026-03-05" << QStringList{"Сидоров", "Петров"};
        QTest::newRow("one day") << 0 << "" << "2026-03-01" << "2026-03-01" << QStringList{"Иванов"};
    }
    void filters()
    {
        QFETCH(int, kit);
        QFETCH(QString, sample);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, operators);
        // Index 0 is all kits, so index 4 selects kit 04 and index 2 selects kit 02, which has no
        // runs.
        Component<QComboBox>(m_window, "ArchiveKit")->setCurrentIndex(kit);
        Component<QLineEdit>(m_window, "ArchiveSample")->setText(sample);
        // The day range applies only with ArchiveByDate checked. Rows without dates leave the box
        // unchecked, so the date edits' values do not filter them.
        if (!from.isEmpty()) {
            Component<QDateEdit>(m_window, "ArchiveFrom")->setDate(QDate::fromString(from, Qt::ISODate));
            Component<QDateEdit>(m_window, "ArchiveTo")->setDate(QDate::fromString(to, Qt::ISODate));
            Component<QCheckBox>(m_window, "ArchiveByDate")->setChecked(true);
        }
        settle();
        QStringList shown;
        // Column 3 holds the operator, which tells the three runs apart.
        for (int row = 0; row < m_table->rowCount(); ++row)
            shown << m_table->item(row, 3)->text();
        QCOMPARE(shown, operators);
    }

    void opensARunAsAnUntitledCopy()
    {
        // Row 1 is run 1 (Петров), the middle run in the newest-first table.
        m_table->selectRow(1);
        QTest::mouseClick(Component<QPushButton>(m_window, "ArchiveOpenRun"), Qt::LeftButton);
        settle();
        // The run's parameters land in the frame's workspace, and the status bar names the run's
        // id.
        QCOMPARE(m_program.frame()->workspace().parameters.operatorName, std::string("Петров"));
        QVERIFY(m_program.frame()->statusBar()->currentMessage().contains(QString::number(m_runs[1])));
        // Unsaved and untitled: closing asks, and "Сохранить ..." wants a new name.
        Dialogs::setNextAnswer(Dialogs::Answer::Cancel);
        // With Cancel as the answer to the save question, close() returns false. Exactly one
        // question is shown, which shows the copy counts as changed.
        QVERIFY(!m_program.frame()->close());
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Сохранить изменения?"));
    }

    void withoutASelectionSaysWhatToDo()
    {
        // clearSelection leaves the current cell in place, so the current cell is reset too. The
        // button then answers with one message and opens nothing.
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
        // Only a non-blank reason excludes the run. Cancelling shows the question alone, and a
        // reason of blanks brings a second box saying why nothing changed.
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
        // setNextText queues the answer to the text question before the click brings it up.
        m_table->selectRow(1);
        Dialogs::setNextText(reason);
        QTest::mouseClick(Component<QPushButton>(m_window, "ArchiveExcludeRun"), Qt::LeftButton);
        settle();
        const auto shown = Dialogs::takeShown();
        // One box is the question alone; two means a refusal followed it. The first box is always
        // the text question.
        QCOMPARE(shown.size(), message.isEmpty() ? 1 : 2);
        QCOMPARE(shown[0].kind, Dialogs::Shown::TextQuestion);
        if (!message.isEmpty())
            QCOMPARE(shown[1].text, message);
        // shownRuns() is oldest first, but with three runs index 1 is run 1 in both orders.
        QCOMPARE(m_window->shownRuns()[1].excluded, excluded);
        // Column 4 carries the exclusion mark.
        QCOMPARE(m_table->item(1, 4)->text().contains(QStringLiteral("исключен")), excluded);
        // When and why, as the lab writes a time.
        const QString exclusion = m_table->item(1, 7)->text();
        // When excluded, column 7 reads "dd.MM.yyyy HH:mm: reason". For a run left in, the text
        // does not end with ": " plus the reason, so the comparison yields false as expected.
        QCOMPARE(exclusion.endsWith(QStringLiteral(": ") + reason.value_or(QString())), excluded);
        // The first 16 characters are exactly the dd.MM.yyyy HH:mm stamp.
        if (excluded)
            QVERIFY2(QDateTime::fromString(exclusion.left(16), QStringLiteral("dd.MM.yyyy HH:mm")).isValid(),
                     qPrintable(exclusion));
        // The run stays in the archive and the chain holds.
        QCOMPARE(m_window->shownRuns().size(), std::size_t(3));
        QVERIFY(!m_program.frame()->archiveRecorder().store().verify().firstBroken.has_value());
    }

    // Withdrawn with a reason and made again, each change an entry of the chain.
    void withdrawsAndExcludesAgain()
    {
        // Row 0 is run 2, the newest.
        m_table->selectRow(0);
        const std::int64_t run = m_runs[2];
        // Queues the reason, clicks, waits for the archive, and selects row 0 again so the next
        // step acts on the same run. It returns the boxes shown.
        auto click = [this](const char* button, std::optional<QString> reason) {
            Dialogs::setNextText(reason);
            QTest::mouseClick(Component<QPushButton>(m_window, button), Qt::LeftButton);
            settle();
            m_table->selectRow(0);
            return Dialogs::takeShown();
        };
        // Column 7 of row 0 holds the exclusion time and reason, and is empty while the run is
        // included.
        auto exclusion = [this] { return m_table->item(0, 7)->text(); };
        // The head label before any change, kept to show that a refusal writes nothing and that
        // this head stays in the chain.
        const QString head = Component<QLabel>(m_window, "ArchiveHead")->text();

        // Run 2 is not excluded yet, so including it is refused. A second box follows the reason
        // question, and the head label does not move.
        auto shown = click("ArchiveIncludeRun", QStringLiteral("ридер проверен"));
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].text, QStringLiteral("Прогон %1 не исключен из контроля.").arg(run));
        QCOMPARE(Component<QLabel>(m_window, "ArchiveHead")->text(), head);

        click("ArchiveExcludeRun", QStringLiteral("лампа"));
        QVERIFY(exclusion().endsWith(QStringLiteral(": лампа")));
        // A blank reason is refused and the run stays excluded. shownRuns().back() is run 2, since
        // that list is oldest first.
        shown = click("ArchiveIncludeRun", QStringLiteral("   "));
        QCOMPARE(shown.back().text, QStringLiteral("Без причины прогон не возвращается."));
        QVERIFY(m_window->shownRuns().back().excluded);
        // With a reason the run comes back: only the question is shown, and column 7 empties.
        shown = click("ArchiveIncludeRun", QStringLiteral("лампа в порядке"));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(exclusion(), QString());
        QVERIFY(!m_window->shownRuns().back().excluded);
        click("ArchiveExcludeRun", QStringLiteral("лампа всё же"));
        QVERIFY(exclusion().endsWith(QStringLiteral(": лампа всё же")));

        quvo::SqliteRunStore store(m_archive->path());
        QVERIFY(!store.verify().firstBroken.has_value());
        // section(' ', -1) takes the last word of the earlier head label, its hash. The store
        // still holds that entry after the later changes, and the label now ends with the current
        // head.
        QVERIFY(store.holdsEntry(head.section(QLatin1Char(' '), -1).toStdString()));
        QVERIFY(Component<QLabel>(m_window, "ArchiveHead")->text().endsWith(QString::fromStdString(store.head().hash)));
    }

    // Days typed as digits; "по" is never before "с", whichever was set last.
    void typedDaysKeepTheirOrder()
    {
        // The date edits are filled by key presses here, not by setDate, so the ordering rule is
        // checked on typed input.
        auto* from = Component<QDateEdit>(m_window, "ArchiveFrom");
        auto* to = Component<QDateEdit>(m_window, "ArchiveTo");
        // With the day filter on, each typed day filters at once.
        Component<QCheckBox>(m_window, "ArchiveByDate")->setChecked(true);
        // Types a date as ddMMyyyy digits starting from the day section, and commits with Enter.
        auto type = [](QDateEdit* edit, const QString& digits) {
            edit->setFocus();
            edit->setSelectedSection(QDateTimeEdit::DaySection);
            QTest::keyClicks(edit, digits);
            QTest::keyClick(edit, Qt::Key_Enter);
        };
        // Waits for the archive's answer, then lists the operators in table order, newest first.
        auto operators = [this] {
            settle();
            QStringList shown;
            for (int row = 0; row < m_table->rowCount(); ++row)
                shown << m_table->item(row, 3)->text();
            return shown;
        };
        type(to, QStringLiteral("05032026"));
        QCOMPARE(to->date(), QDate(2026, 3, 5));
        type(from, QStringLiteral("02032026"));
        QCOMPARE(from->date(), QDate(2026, 3, 2));
        QCOMPARE(operators(), (QStringList{"Сидоров", "Петров"}));

        // "с" typed past "по" takes "по" along.
        type(from, QStringLiteral("06032026"));
        // Moving "с" to 6 March pushed "по" there as well.
        QCOMPARE(to->date(), QDate(2026, 3, 6));
        // No run was made on 6 March, so the list is empty.
        QCOMPARE(operators(), QStringList{});
        // "по" typed before "с" takes "с" back.
        type(to, QStringLiteral("01032026"));
        // "с" drops back to 1 March, the range becomes the single day 1 March, and only Иванов's
        // run remains.
        QCOMPARE(from->date(), QDate(2026, 3, 1));
        QCOMPARE(operators(), QStringList{"Иванов"});
    }

    void exportsTheShownRuns()
    {
        // Kit 04 keeps runs 1 and 2.
        Component<QComboBox>(m_window, "ArchiveKit")->setCurrentIndex(4);
        settle();
        // The file goes in the archive fixture's folder, its name given through the recorded save
        // dialog.
        const QString name = m_archive->folder() + "/runs.csv";
        Dialogs::setNextFileName(name);
        QTest::mouseClick(Component<QPushButton>(m_window, "ArchiveExport"), Qt::LeftButton);
        // The file is read right after the click with no settle, so the export is complete by the
        // time the click returns.
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The bytes must equal RunListCsv of the shown runs, here the two kit 04 runs, oldest
        // first.
        QCOMPARE(file.readAll().toStdString(), quvo::RunListCsv(m_window->shownRuns()));
        QCOMPARE(m_window->shownRuns().size(), std::size_t(2));
    }

private:
    // The window's queries run on the archive's thread: wait until every answer is on show.
    void settle() const
    {
        // Polls for up to 60 s until the status label no longer reads "Запрос к архиву…".
        QTRY_VERIFY_WITH_TIMEOUT(Component<QLabel>(m_window, "ArchiveStatus")->text() != QStringLiteral("Запрос к архиву…"),
                                 60000);
    }

    // Optional so that each test builds the fixture after the program has started and drops it in
    // cleanup.
    std::optional<quvo::test::TestArchive> m_archive;
    // Ids of the three added runs, oldest first; m_runs[1] and m_runs[2] share kit 4.
    std::int64_t m_runs[3] = {};
    quvo::test::Program m_program;
    // Looked up again in every init, because each test starts a new program.
    quvo::gui::ArchiveWindow* m_window = nullptr;
    QTableWidget* m_table = nullptr;
};

// QTEST_MAIN supplies main(), and the .moc include brings in the meta-object code of a Q_OBJECT
// class declared in this .cpp.
QTEST_MAIN(ArchiveWindowTest)
#include "archive_window_test.moc"
