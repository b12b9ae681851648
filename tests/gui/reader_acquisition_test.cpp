// "Получить данные" and "Прервать" of Ras, the frame's hidden reader controls and closing the
// program during an acquisition, against the simulated reader on pseudo-terminals.

#include "tests/gui/program_fixture.h"
#include "tests/support/pty_support.h"

#include "core/plate/plate.h"
#include "core/project/project_file.h"
#ifdef QUVO_WITH_ARCHIVE
#include "platform/store/sqlite_run_store.h"
#endif
#include "gui/calculation_cell_delegates.h"
#include "gui/calculation_panel.h"
#include "gui/plate_layout_panel.h"
#include "gui/archive_recorder.h"
#include "gui/reader/reader_link_host.h"
#include "gui/reader_log_window.h"
#include "gui/reader_settings_dialog.h"
#include "gui/widgets/decimal_separator.h"
#include "gui/widgets/string_grid.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

using quvo::gui::Dialogs;
using quvo::test::Component;

namespace {

// 96 distinct densities of 5 characters, A1, B1, ..., H12.
QStringList plateValues()
{
    // Each value is 0.100 + 0.007 × well with three decimals: well 0 gives "0.100" and well 95
    // gives "0.765". All 96 are distinct and five characters long.
    QStringList values;
    for (int well = 0; well < quvo::kPlateColumns * quvo::kPlateRows; ++well)
        values << QString::number(0.100 + 0.007 * well, 'f', 3);
    return values;
}

QString valueOf(const QStringList& values, int column, int row)
{
    // Values run down the rows of a column first, so column 1, row 3 is index 2, which is "0.114".
    QString value = values[(column - 1) * quvo::kPlateRows + (row - 1)];
    // The grid shows the locale's decimal separator, so the expected value is converted to it.
    return value.replace(QChar('.'), QChar(quvo::gui::LocaleDecimalSeparator()));
}

bool anyLineEndsWith(const QStringList& lines, const QString& literal)
{
    // Only line endings are compared, since each log line has text before the message, as the
    // leading space of every literal shows.
    return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.endsWith(literal); });
}

} // namespace

class ReaderAcquisitionTest final : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_serial = std::make_unique<QTemporaryDir>();
        QVERIFY(m_serial->isValid());
        // The program looks up COMn in this folder, as the COM9 (@/COM9) message shows; it is set
        // before the program starts so it is in place from the first lookup.
        qputenv("QUVO_SERIAL_DIR", QFile::encodeName(m_serial->path()));
        m_program.start();
        QVERIFY(m_program.exposed());
        // Widgets are found once per test; all belong to the frame and go with it in cleanup.
        m_ras = m_program.frame()->calculationPanel();
        m_go = Component<QPushButton>(m_ras, "Go");
        m_stop = Component<QPushButton>(m_ras, "StopBtn");
        m_label = Component<QLabel>(m_ras, "Label2");
        m_densities = Component<quvo::gui::StringGrid>(m_ras, "PlData");
        m_log = m_program.frame()->readerLog();
        m_logText = Component<QPlainTextEdit>(m_log, "memRead1");
    }

    void cleanup()
    {
        // The simulator is stopped first, then the program, and only then is the folder holding
        // the port links removed.
        m_simulator.reset();
        m_program.stop();
        m_serial.reset();
        qunsetenv("QUVO_SERIAL_DIR");
    }

    void completedAcquisitionFillsTheUsedWells()
    {
        const QStringList values = plateValues();
        const QString valuesFile = m_serial->filePath("values.txt");
        {
            QFile file(valuesFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // One value per line; Latin-1 is enough, since the values hold only digits and points.
            file.write(values.join(QChar('\n')).toLatin1());
        }
        // --values makes the simulator answer with exactly these 96 numbers.
        startSimulator(5, {"--fast", "--values=" + valuesFile.toStdString()});
        choosePort(5);

        // An empty well keeps what it holds.
        const quvo::TextGrid plateMap = m_program.frame()->document().workspace().layout.plateMap;
        // The last empty well met is the one kept. The test needs at least one empty and one used
        // well in the startup map.
        int emptyColumn = 0;
        int emptyRow = 0;
        int used = 0;
        quvo::ForEachWell([&](int column, int row) {
            if (plateMap.cell(column, row) == quvo::kEmptyWell) {
                emptyColumn = column;
                emptyRow = row;
            } else {
                ++used;
            }
        });
        QVERIFY(emptyColumn > 0);
        QVERIFY(used > 0);
        // A density typed into an empty well before acquiring must survive the acquisition.
        m_program.frame()->document().typeDensity(emptyColumn, emptyRow, "9.876");

        // What the controls show once the data arrive.
        QString labelWithData;
        QColor colourWithData;
        bool goEnabledWithData = true;
        bool stopVisibleWithData = false;
        // watcher is the connection's context: it is destroyed at the end of this method and
        // disconnects the lambda before the captured locals go.
        QObject watcher;
        connect(m_logText, &QPlainTextEdit::textChanged, &watcher, [&] {
            // The snapshot is taken once, the first time the log shows the data line, while the
            // acquisition is still running.
            if (labelWithData.isEmpty() && m_logText->toPlainText().contains(" Данные к обработке : ")) {
                labelWithData = m_label->text();
                colourWithData = m_label->palette().color(QPalette::WindowText);
                goEnabledWithData = m_go->isEnabled();
                stopVisibleWithData = m_stop->isVisible();
            }
        });

        acquire();

        QCOMPARE(Dialogs::takeShown().size(), 0);
        QStringList wrong;
        quvo::ForEachWell([&](int column, int row) {
            // Used wells get the read value in locale form. Empty wells stay empty, except the
            // typed one, which keeps "9.876" as typed.
            const QString expected = plateMap.cell(column, row) == quvo::kEmptyWell
                                         ? (column == emptyColumn && row == emptyRow ? QStringLiteral("9.876") : QString())
                                         : valueOf(values, column, row);
            if (m_densities->cell(column, row) != expected)
                wrong << QString::fromStdString(quvo::WellName(column, row)) + ": " + m_densities->cell(column, row)
                             + " instead of " + expected;
        });
        // Comparing the list of mismatches reports every wrong well at once.
        QCOMPARE(wrong, QStringList());

        const QStringList lines = m_log->lines();
        QVERIFY(!lines.isEmpty());
        // The log begins with the initialisation attempt, and each later stage appears somewhere
        // after it.
        QVERIFY(lines.front().endsWith(" Попытка инициализации ..."));
        QVERIFY(anyLineEndsWith(lines, " Инициализация успешно ..."));
        QVERIFY(anyLineEndsWith(lines, " Столбцов для сканирования:12"));
        QVERIFY(anyLineEndsWith(lines, " Команда выполнена прибором ..."));
        QVERIFY(std::any_of(lines.begin(), lines.end(),
                            [](const QString& line) { return line.contains(" Данные к обработке : "); }));

        // While data were arriving: "Установлено" in green, Go disabled and Stop shown.
        QCOMPARE(labelWithData, QStringLiteral("Установлено"));
        QCOMPARE(colourWithData, QColor(0, 128, 0));
        QVERIFY(!goEnabledWithData);
        QVERIFY(stopVisibleWithData);
        verifyIdle();
    }

    void transcriptOfTheLastAcquisitionIsSaved()
    {
        // Nothing to save before the first acquisition: said, and no file asked for.
        auto* save = Component<QAction>(m_program.frame(), "SaveTranscriptAction");
        save->trigger();
        auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        // Exactly one message, starting "Запись обмена пуста".
        QVERIFY(shown.front().text.startsWith(QStringLiteral("Запись обмена пуста")));

        startSimulator(6, {"--fast"});
        choosePort(6);
        acquire();
        QCOMPARE(Dialogs::takeShown().size(), 0);

        const QString file = m_serial->filePath("exchange.txt");
        Dialogs::setNextFileName(file);
        save->trigger();
        QCOMPARE(Dialogs::takeShown().size(), 0);
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        // The transcript spells control characters as visible escapes: the first line is E with
        // \n\r written out, then a real LF. No CR byte appears anywhere, and the file equals the
        // link's transcript byte for byte.
        QVERIFY(bytes.startsWith("0 > E\\n\\r\n"));
        QVERIFY(bytes.contains(" < "));
        QVERIFY(!bytes.contains('\r'));
        QCOMPARE(bytes.toStdString(), m_program.frame()->readerLink().transcript());

        // The log window shows on its own.
        Component<QAction>(m_program.frame(), "ReaderLogAction")->trigger();
        // It appears as a separate top-level window, not inside the frame.
        QVERIFY(m_log->isVisible());
        QVERIFY(m_log->isWindow());
    }

#ifdef QUVO_WITH_ARCHIVE
    // The archive names the reader, with its transcript, only for densities it produced,
    // and names the wells typed over since.
    void recordedRunsCarryTheReadingBehindTheirDensities()
    {
        startSimulator(4, {"--fast"});
        choosePort(4);
        acquire();
        Dialogs::takeShown();

        // D2 (sample 1.1) typed over by hand after the reading.
        m_densities->selectCell(2, 4);
        // keyClicks opens the cell editor with 1, and Tab on that editor commits it, so the
        // workspace holds "1" at D2.
        QTest::keyClicks(m_densities, "1");
        QTest::keyClick(m_densities->findChild<QLineEdit*>(), Qt::Key_Tab);
        QCOMPARE(m_program.frame()->workspace().calculation.densities.cell(2, 4), std::string("1"));
        // First recorded run: read densities with D2 corrected.
        QVERIFY(m_program.frame()->commands().calculate());
        Dialogs::takeShown();

        // Another file opened: its densities are the file's, whatever was read before.
        quvo::Workspace other = quvo::StartupWorkspace();
        // Every used well of the other project gets 0.4, so its densities come from the file
        // alone.
        quvo::ForEachWell([&](int column, int row) {
            if (other.layout.plateMap.cell(column, row) != quvo::kEmptyWell)
                other.calculation.densities.setCell(column, row, "0.4");
        });
        const QString file = m_serial->filePath("other.qdn");
        {
            QFile project(file);
            QVERIFY(project.open(QIODevice::WriteOnly));
            project.write(QByteArray::fromStdString(quvo::SaveProjectFile(other)));
        }
        // No declines saving the current project before the other one opens.
        Dialogs::setNextAnswer(Dialogs::Answer::No);
        Dialogs::setNextFileName(file);
        m_program.frame()->commands().openProject();
        // Second recorded run, with densities from the file.
        QVERIFY(m_program.frame()->commands().calculate());
        Dialogs::takeShown();

        // Recording completes apart from the calculation; this waits up to 30 s for both runs
        // before the store is opened.
        QVERIFY(m_program.frame()->archiveRecorder().waitForRecords(std::chrono::seconds(30)));
        quvo::SqliteRunStore store(m_program.archive().toStdString());
        const std::vector<quvo::RunSummary> runs = store.runs({});
        // Two runs in the order they were calculated. The first names the reader, D2 and the
        // transcript; the second names the file and has neither; verify finds no broken record.
        QCOMPARE(runs.size(), std::size_t{2});
        QCOMPARE(runs[0].densities, quvo::DensitySource::Reader);
        QCOMPARE(runs[0].corrected, std::vector<std::string>{"D2"});
        QCOMPARE(store.run(runs[0].run)->transcript, m_program.frame()->readerLink().transcript());
        QCOMPARE(runs[1].densities, quvo::DensitySource::File);
        QVERIFY(runs[1].corrected.empty());
        QVERIFY(store.run(runs[1].run)->transcript.empty());
        QVERIFY(!store.verify().firstBroken);
    }
#endif

    void stopDuringThePollLeavesTheGridAndFreesThePort()
    {
        // Port 1, so that the hidden "Инициализация" can show the port is free again.
        startSimulator(1, {"--fast"});
        choosePort(1);
        bool stopped = false;
        QObject watcher;
        connect(m_logText, &QPlainTextEdit::textChanged, &watcher, [&] {
            // The first data come during the poll; the operator clicks on the next pass.
            if (!stopped && m_logText->toPlainText().contains(" Получены данные : ")) {
                stopped = true;
                QTimer::singleShot(0, m_stop, &QPushButton::click);
            }
        });

        acquire();

        QVERIFY(stopped);
        QCOMPARE(Dialogs::takeShown().size(), 0);
        // Stopped before the data were processed, so no density was written.
        QVERIFY(m_program.frame()->workspace().calculation.densities == quvo::MakeEmptyDataGrid());
        QVERIFY(!m_logText->toPlainText().contains(" Данные к обработке : "));
        verifyIdle();

        // openTestPort uses port 1, so opening it without a message shows the acquisition released
        // the port.
        m_program.frame()->openTestPort();
        QCOMPARE(Dialogs::takeShown().size(), 0);
        QVERIFY(m_program.frame()->readerLink().link().portOpen());
    }

    void silentReaderWaitsUntilStopped()
    {
        // --silent: the simulator never answers, so the acquisition waits until stopped.
        startSimulator(3, {"--silent"});
        choosePort(3);
        m_program.frame()->document().typeDensity(1, 1, "0.500");
        bool stopped = false;
        QObject watcher;
        connect(m_logText, &QPlainTextEdit::textChanged, &watcher, [&] {
            // It reacts only once, to the first log line, which is the initialisation attempt.
            if (stopped)
                return;
            stopped = true;
            // Runs while the acquisition waits for the answer to "E".
            QTimer::singleShot(0, this, [this] {
                // A second acquisition cannot start inside the first.
                m_program.frame()->commands().acquireDensities();
                // None of the three calls may start anything or show a message during the first
                // acquisition; Stop then ends the wait.
                m_go->click();
                m_program.frame()->openTestPort();
                m_stop->click();
            });
        });

        acquire();

        QVERIFY(stopped);
        QCOMPARE(Dialogs::takeShown().size(), 0);
        const QStringList lines = m_log->lines();
        // Only the initialisation attempt reached the log, and A1 keeps the density typed before.
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.front().endsWith(" Попытка инициализации ..."));
        QCOMPARE(m_densities->cell(1, 1), QStringLiteral("0.500"));
        verifyIdle();
    }

    void portThatCannotBeOpenedShowsTheError_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("message");
        // -1 means no port is chosen, leaving the fresh program's port 0.
        QTest::newRow("default port 0") << -1 << "Не удается открыть порт COM0: порт не выбран.";
        QTest::newRow("no device") << 9 << "Не удается открыть порт COM9 (@/COM9): устройство не найдено.";
    }
    void portThatCannotBeOpenedShowsTheError()
    {
        QFETCH(int, port);
        QFETCH(QString, message);
        // '@' stands for the serial folder, whose path is known only at run time.
        message.replace(QLatin1Char('@'), m_serial->path());
        if (port >= 0)
            choosePort(port);

        acquire();

        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.front().kind, Dialogs::Shown::Error);
        QCOMPARE(shown.front().text, message);
        // A failed open logs nothing and leaves the controls idle.
        QCOMPARE(m_log->lines(), QStringList());
        verifyIdle();
    }

    void closingDuringAnAcquisitionEndsItThenCloses()
    {
        // A silent reader, so the acquisition is still waiting when close is asked.
        startSimulator(4, {"--silent"});
        choosePort(4);
        quvo::gui::MainWindow* frame = m_program.frame();
        std::optional<bool> closedAtOnce;
        QObject watcher;
        connect(m_logText, &QPlainTextEdit::textChanged, &watcher, [&] {
            // Queued on a log change, so close runs while the acquisition is still waiting.
            if (!closedAtOnce.has_value())
                QTimer::singleShot(0, frame, [&] { closedAtOnce = frame->close(); });
        });

        acquire();

        // close first refuses; the acquisition then ends, the port closes and the label reads Нет,
        // and the frame hides by itself within 10 s.
        QCOMPARE(closedAtOnce, std::optional<bool>(false));
        // The port is closed before the frame goes.
        QVERIFY(!frame->readerLink().link().portOpen());
        QVERIFY(!frame->readerLink().acquiring());
        QCOMPARE(m_label->text(), QStringLiteral("Нет"));
        QTRY_VERIFY_WITH_TIMEOUT(!frame->isVisible(), 10000);
        QCOMPARE(Dialogs::takeShown().size(), 0);
    }

    void closingWithoutAnAcquisitionClosesAtOnce()
    {
        QVERIFY(m_program.frame()->close());
        QVERIFY(!m_program.frame()->isVisible());
    }

    void hiddenControlsUsePortOne()
    {
        quvo::gui::MainWindow* frame = m_program.frame();
        auto* edit = Component<QLineEdit>(frame, "edtWrite");
        QVERIFY(!Component<QPushButton>(frame, "Button1")->isVisible());
        QVERIFY(!Component<QPushButton>(frame, "Button2")->isVisible());
        // The link is set to port 7, to show that the hidden controls use COM1 regardless.
        frame->readerLink().setPortNumber(7); // not the hidden controls' port

        // No port open: "тест" sends nothing and says nothing.
        frame->sendTestCommand();
        QCOMPARE(Dialogs::takeShown().size(), 0);

        // There is no COM1 link in the serial folder yet, so one not-found message names it.
        frame->openTestPort();
        auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.front().text, QStringLiteral("Не удается открыть порт COM1 (%1): устройство не найдено.")
                                         .arg(m_serial->filePath("COM1")));

        quvo::test::Pty pty;
        // COM1 in the serial folder now links to a pseudo-terminal that the test reads from and
        // writes to.
        std::filesystem::create_symlink(pty.path(), QFile::encodeName(m_serial->filePath("COM1")).toStdString());
        frame->openTestPort();
        QCOMPARE(Dialogs::takeShown().size(), 0);

        edit->setText("J 12");
        frame->sendTestCommand();
        // Each command goes out followed by LF and then CR.
        QCOMPARE(pty.receive(6), std::string("J 12\n\r"));
        edit->setText("Ж");
        frame->sendTestCommand();
        // Ж arrives as a single byte, not UTF-8's two: three bytes including LF and CR.
        QCOMPARE(pty.receive(3), std::string("\xC6\n\r"));

        // Answers reach the log between acquisitions too.
        pty.send("OK\r\n");
        // An answer from the device reaches the log with no acquisition running, within 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(anyLineEndsWith(m_log->lines(), " Команда выполнена прибором ..."), 10000);
        QCOMPARE(Dialogs::takeShown().size(), 0);
    }

private:
    void startSimulator(int port, std::vector<std::string> options)
    {
        // The same COMn name the program looks up in the serial folder.
        const std::string link = QFile::encodeName(m_serial->filePath("COM" + QString::number(port))).toStdString();
        m_simulator = std::make_unique<quvo::test::Simulator>(link, std::move(options));
        // An empty terminal path means the simulator did not start.
        QVERIFY(!m_simulator->terminal().empty());
    }

    // "Настройка ридера": the number picked from the list and accepted.
    void choosePort(int port)
    {
        quvo::gui::ReaderSettingsDialog* dialog = m_program.frame()->readerSettingsDialog();
        // The list is filled first, so findText can find the number.
        dialog->listPorts();
        auto* list = Component<QComboBox>(dialog, "PortN");
        list->setCurrentIndex(list->findText(QString::number(port)));
        Component<QPushButton>(dialog, "Button1")->click();
        // After Button1, the link must hold the chosen port.
        QCOMPARE(m_program.frame()->readerLink().portNumber(), port);
    }

    // "Получить данные", then the event loop runs until the acquisition has ended: the
    // windows stay live meanwhile, as for the operator.
    void acquire()
    {
        m_go->click();
        // QTRY polls with the event loop running, so slots, timers and queued clicks fire as they
        // would for the operator; the wait is up to 60 s.
        QTRY_VERIFY_WITH_TIMEOUT(!m_program.frame()->readerLink().acquiring(), 60000);
    }

    // Between acquisitions: no port, "Нет" in red, Go enabled, StopBtn hidden.
    void verifyIdle()
    {
        QCOMPARE(m_label->text(), QStringLiteral("Нет"));
        QCOMPARE(m_label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QVERIFY(m_go->isEnabled());
        QVERIFY(m_stop->isHidden());
        QVERIFY(!m_program.frame()->readerLink().acquiring());
        QVERIFY(!m_program.frame()->readerLink().link().portOpen());
    }

    quvo::test::Program m_program;
    // A fresh folder for each test, made in init before the program starts.
    std::unique_ptr<QTemporaryDir> m_serial;
    // Destroyed first in cleanup, before the program and the folder.
    std::unique_ptr<quvo::test::Simulator> m_simulator;
    quvo::gui::CalculationPanel* m_ras = nullptr;
    QPushButton* m_go = nullptr;
    QPushButton* m_stop = nullptr;
    QLabel* m_label = nullptr;
    quvo::gui::StringGrid* m_densities = nullptr;
    quvo::gui::ReaderLogWindow* m_log = nullptr;
    QPlainTextEdit* m_logText = nullptr;
};

QTEST_MAIN(ReaderAcquisitionTest)
#include "reader_acquisition_test.moc"
