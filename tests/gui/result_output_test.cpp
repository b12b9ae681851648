// The results out of the main window: "Экспорт CSV…", "Протокол (PDF)…" and "Печать…", each
// after a "Расчет" of its own.

#include "tests/gui/program_fixture.h"

#include "gui/program_settings.h"

#include "core/calc/calculation.h"
#include "core/export/csv_export.h"
#include "gui/calculation_panel.h"
#include "gui/parameters_panel.h"
#include "gui/widgets/print_preview.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using quvo::gui::Dialogs;
using quvo::test::Component;

namespace {

// The same text appears twice: first as the message "Расчет" shows, then inside the error that
// refuses the output.
const QString kIncomplete = QStringLiteral("Заполните таблицу оптических плотностей в соответствии с росписью плашки!");

// A file that cannot be opened reads as empty, so the checks for emptiness or for the PDF
// signature treat it as not written.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// poppler's pdftotext, which reads a PDF's text back, is a Linux program: the Windows build
// under Wine has its PDFs read on Linux by the installed program's test instead.
constexpr char kNoPdfText[] = "no pdftotext on this system: the Windows build's PDF text is checked by the installed program's test";
// Looks for the tool on the executable search path only.
bool PdfTextReadable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The text of a PDF as poppler reads it: real text, not pictures of it.
QString pdfText(const QString& path)
{
    // Runs the tool with "-layout" and the output file "-", so the text arrives on standard
    // output. It waits up to 30 seconds; a timeout or a non-zero exit gives an empty string, and
    // the contains checks then fail and print that empty text.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

} // namespace

// Every test gets a fresh program, a fresh temporary folder and a print preview hook that counts
// its calls and prints into that folder. The operator name is set first because both the CSV and
// the PDF checks look for it.
class ResultOutputTest final : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_program.start();
        QVERIFY(m_program.exposed());
        // A new temporary directory per test, so the empty-folder checks see only what that test
        // wrote.
        m_folder.emplace();
        QVERIFY(m_folder->isValid());
        m_previews = 0;
        // The page size and orientation are recorded before the printer is sent to a PDF file, so
        // they are the ones the print command chose.
        quvo::gui::SetPrintPreview([this](QWidget*, QPrinter& printer, const quvo::gui::PrintPainter& paint) {
            ++m_previews;
            m_pageSize = printer.pageLayout().pageSize().id();
            m_orientation = printer.pageLayout().orientation();
            // Printed to a file, the page shows what the preview would.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_folder->filePath("printed.pdf"));
            paint(printer);
        });
        Component<QLineEdit>(m_program.frame()->parametersPanel(), "IspName")->setText("Иванов");
    }
    void cleanup()
    {
        // The hook captures this object, so it is cleared before the program stops; the folder is
        // removed last.
        quvo::gui::SetPrintPreview({});
        m_program.stop();
        m_folder.reset();
    }

    void exportCalculatesAndWritesTheTable()
    {
        setKit01Densities();
        // The workspace is copied before the action, so the expected calculation is rerun from the
        // same inputs, apart from the program.
        const quvo::Workspace before = m_program.frame()->workspace();
        const QString path = m_folder->filePath("plate.csv");
        Dialogs::setNextFileName(path);

        trigger("ExportCsvAction");

        QVERIFY(Dialogs::takeShown().isEmpty());
        // The screen shows what the "Расчет" button would have shown.
        quvo::CalcWindowState expected = before.calculation;
        // Calculate fills expected in place with what the window should show, with '.' as the
        // separator, and returns the run that the expected CSV is built from.
        const quvo::CalcRun run = quvo::Calculate(before.parameters.kitText, before.layout, expected, '.');
        QVERIFY(m_program.frame()->document().workspace().calculation == expected);

        const QByteArray bytes = readFile(path);
        QCOMPARE(bytes, QByteArray::fromStdString(quvo::ExportCsv(m_program.frame()->workspace(), run)));
        const QList<QByteArray> lines = bytes.split('\n');
        // The file ends in CR LF, so splitting on LF leaves a trailing CR on each line and one
        // empty piece: 1 header + 8 wells + 1 gives 10.
        QCOMPARE(lines.size(), 1 + 8 + 1); // header, the eight wells of kit 01, nothing after the last CR LF
        // The header starts with the UTF-8 byte order mark, and its fields are separated by ';'.
        QCOMPARE(lines[0], QByteArray("\xEF\xBB\xBFНабор;Исполнитель;Действителен;Лунка;Код;Номер пробы;Проба;ОП;Результат\r"));
        // The kit text goes through the same field quoting the export uses, so the first line must
        // start with it exactly.
        const QByteArray kit = QByteArray::fromStdString(quvo::CsvField(before.parameters.kitText));
        QVERIFY(lines[1].startsWith(kit + ";Иванов;"));
        QVERIFY(lines[1].contains(";A1;S+;;;0.234;контроль\r"));
        QVERIFY(lines[4].contains(";D1;1.1;1;Проба №1;0.3;"));
        QCOMPARE(statusText(), QStringLiteral("Таблица записана: ") + QDir::toNativeSeparators(path));
    }

    void protocolPdfNamesKitOperatorFileAndVerdict()
    {
        setKit01Densities();
        // Replaces D2 as typed input, which the protocol must then report as entered by hand.
        m_program.frame()->document().typeDensity(2, 4, "0.8"); // by hand: no reading behind it
        quvo::gui::ProgramSettings::setLab({QStringLiteral("Ветлаборатория №3"), QStringLiteral("г. Тверь, ул. Полевая, 5")});
        // Calculates and saves the project first, so the protocol has a run and the file name
        // plate.qdn to show; the boxes from the calculation are drained here.
        m_program.frame()->commands().calculate();
        Dialogs::takeShown();
        Dialogs::setNextFileName(m_folder->filePath("plate.qdn"));
        QVERIFY(m_program.frame()->commands().saveProject());
        const QString path = m_folder->filePath("protocol.pdf");
        Dialogs::setNextFileName(path);

        trigger("ProtocolPdfAction");

        // Written once the archive has said which run the plate is.
        QTRY_VERIFY(readFile(path).startsWith("%PDF-"));
        QVERIFY(Dialogs::takeShown().isEmpty());
        QCOMPARE(statusText(), QStringLiteral("Протокол записан: ") + QDir::toNativeSeparators(path));
        // The file checks above run even where the text cannot be read back.
        if (!PdfTextReadable())
            QSKIP(kNoPdfText);
        const QString text = pdfText(path);
        const QString kit = QString::fromStdString(m_program.frame()->workspace().parameters.kitText);
        for (const QString& expected : {kit.left(20), QStringLiteral("Иванов"), QStringLiteral("plate.qdn"),
                                        QStringLiteral("Результат"), QStringLiteral("Проба №1")})
            QVERIFY2(text.contains(expected), qPrintable(expected + " missing from:\n" + text));
        // Its "Расчет" went into the archive: the page names the run.
        QVERIFY2(text.contains(QStringLiteral("Архив: запуск 1, SHA-256 ")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Оптические плотности: введены вручную")), qPrintable(text));
        // The lab from its settings at the top, and when the run shown was calculated.
        for (const QString& expected : {QStringLiteral("Ветлаборатория №3"), QStringLiteral("г. Тверь, ул. Полевая, 5"),
                                        QStringLiteral("Время расчета:")})
            QVERIFY2(text.contains(expected), qPrintable(expected + " missing from:\n" + text));
    }

    void printGoesThroughThePreviewOnA4()
    {
        setKit01Densities();

        trigger("PrintAction");

        // The preview is reached later, so the count is polled until the hook has run once.
        QTRY_COMPARE(m_previews, 1);
        QVERIFY(Dialogs::takeShown().isEmpty());
        // These would still hold the defaults Custom and Landscape if the hook had not run.
        QCOMPARE(m_pageSize, QPageSize::A4);
        QCOMPARE(m_orientation, QPageLayout::Portrait);
        QVERIFY(readFile(m_folder->filePath("printed.pdf")).startsWith("%PDF-"));
        if (!PdfTextReadable())
            QSKIP(kNoPdfText);
        const QString text = pdfText(m_folder->filePath("printed.pdf"));
        QVERIFY2(text.contains("Результат") && text.contains("Иванов"), qPrintable(text));
    }

    // Incomplete densities: "Расчет" says so as the button would, then the refusal; nothing
    // is asked, written or printed.
    void incompleteDensitiesLeaveNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("CSV") << "ExportCsvAction";
        QTest::newRow("PDF") << "ProtocolPdfAction";
        QTest::newRow("print") << "PrintAction";
    }
    void incompleteDensitiesLeaveNothing()
    {
        QFETCH(QString, action);
        setKit01Densities();
        // Blanking D2, one of the eight wells, is enough to leave the table incomplete.
        quvo::CalcWindowState ras = m_program.frame()->document().workspace().calculation;
        ras.densities.setCell(2, 4, ""); // D2
        m_program.frame()->document().setCalculationState(ras);
        Dialogs::setNextFileName(m_folder->filePath("out"));

        // The action is found by its object name, which is ASCII.
        trigger(action.toLatin1().constData());

        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].kind, Dialogs::Shown::Message);
        QCOMPARE(shown[0].text, kIncomplete);
        QCOMPARE(shown[1].kind, Dialogs::Shown::Error);
        QVERIFY(shown[1].text.contains(kIncomplete));
        QCOMPARE(m_previews, 0);
        // Neither the queued file name nor the print preview was used, so the folder stays empty.
        QVERIFY(QDir(m_folder->path()).entryList(QDir::Files).isEmpty());
        // The file name queued for a dialog was never asked for.
        QCOMPARE(Dialogs::saveFileName(nullptr, {}), m_folder->filePath("out"));
    }

    // A density that is no number stops "Расчет" with its error box, shown once.
    void failedCalculationLeavesNothing()
    {
        setKit01Densities();
        quvo::CalcWindowState ras = m_program.frame()->document().workspace().calculation;
        // "0.9.1" fails as a number while D2 is still filled, so this is a failed calculation
        // rather than an incomplete one.
        ras.densities.setCell(2, 4, "0.9.1"); // D2
        m_program.frame()->document().setCalculationState(ras);
        Dialogs::setNextFileName(m_folder->filePath("plate.csv"));

        trigger("ExportCsvAction");

        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        // Only one box: the incomplete-table message is not shown for a cell that has text.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, Dialogs::Shown::Error);
        QCOMPARE(shown[0].text, QStringLiteral("'0.9.1' is not a valid floating point value."));
        QVERIFY(QDir(m_folder->path()).entryList(QDir::Files).isEmpty());
    }

    void cancelledFileDialogWritesNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("CSV") << "ExportCsvAction";
        QTest::newRow("PDF") << "ProtocolPdfAction";
    }
    void cancelledFileDialogWritesNothing()
    {
        QFETCH(QString, action);
        setKit01Densities();
        // The next file dialog answers with an empty name, as a cancelled one does; then no box
        // appears and no file is written.
        Dialogs::setNextFileName(QString());
        trigger(action.toLatin1().constData());
        QVERIFY(Dialogs::takeShown().isEmpty());
        QVERIFY(QDir(m_folder->path()).entryList(QDir::Files).isEmpty());
    }

    // Uses the same two rows, CSV and PDF.
    void writeFailureShowsTheError_data() { cancelledFileDialogWritesNothing_data(); }
    void writeFailureShowsTheError()
    {
        QFETCH(QString, action);
        setKit01Densities();
        // The folder "missing" does not exist, so the write fails.
        Dialogs::setNextFileName(m_folder->filePath("missing/out"));
        trigger(action.toLatin1().constData());
        QList<Dialogs::Shown> shown;
        // takeShown drains the boxes, so each poll adds what it took to shown; the list then holds
        // every box, not just the last batch.
        QTRY_VERIFY((shown += Dialogs::takeShown(), !shown.isEmpty()));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, Dialogs::Shown::Error);
        QVERIFY(!QFile::exists(m_folder->filePath("missing/out")));
    }

    // A name chosen without an extension gets the one of its kind; one with any extension
    // keeps it.
    void savedNamesGetTheirExtension_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("CSV, no extension") << "ExportCsvAction" << "plate" << "plate.csv";
        QTest::newRow("CSV, .csv") << "ExportCsvAction" << "plate.csv" << "plate.csv";
        QTest::newRow("CSV, another extension") << "ExportCsvAction" << "plate.txt" << "plate.txt";
        QTest::newRow("CSV, dotted folder") << "ExportCsvAction" << "v1.2/plate" << "v1.2/plate.csv";
        QTest::newRow("PDF, no extension") << "ProtocolPdfAction" << "protocol" << "protocol.pdf";
        QTest::newRow("PDF, .pdf") << "ProtocolPdfAction" << "protocol.pdf" << "protocol.pdf";
        QTest::newRow("PDF, capitals") << "ProtocolPdfAction" << "protocol.PDF" << "protocol.PDF";
        QTest::newRow("PDF, dotted folder") << "ProtocolPdfAction" << "v1.2/protocol" << "v1.2/protocol.pdf";
    }
    void savedNamesGetTheirExtension()
    {
        QFETCH(QString, action);
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        // The folder is made in every row, but only the dotted-folder rows use it; there the dot
        // in "v1.2" must not count as an extension.
        QVERIFY(QDir(m_folder->path()).mkdir("v1.2"));
        setKit01Densities();
        Dialogs::setNextFileName(m_folder->filePath(chosen));

        trigger(action.toLatin1().constData());

        // Output may be written later, so this polls until the expected file has content.
        QTRY_VERIFY(!readFile(m_folder->filePath(written)).isEmpty());
        QVERIFY(Dialogs::takeShown().isEmpty());
        // When an extension was added, nothing may have been written under the bare chosen name.
        if (chosen != written)
            QVERIFY(!QFile::exists(m_folder->filePath(chosen)));
        QVERIFY(statusText().endsWith(QDir::toNativeSeparators(m_folder->filePath(written))));
    }

private:
    // Every density kit 01's start-up map uses (A1..D2), with "." as the program's separator.
    void setKit01Densities() const
    {
        quvo::CalcWindowState ras = m_program.frame()->document().workspace().calculation;
        // The first number is the column and the second the row letter: {2, 4} is D2 and {1, 4} is
        // D1, whose 0.3 the CSV test looks for.
        for (const auto& [column, row, text] : {std::tuple{1, 1, "0.234"}, {2, 1, "0.233"}, {1, 2, "0.3"},
                                                {2, 2, "0.2"}, {1, 3, "1.126"}, {2, 3, "1.127"},
                                                {1, 4, "0.3"}, {2, 4, "0.9"}})
            ras.densities.setCell(column, row, text);
        m_program.frame()->document().setCalculationState(ras);
    }

    // The action is looked up by object name on the frame and triggered directly, as the menu
    // would do.
    void trigger(const char* action) const { Component<QAction>(m_program.frame(), action)->trigger(); }
    QString statusText() const { return m_program.frame()->statusBar()->currentMessage(); }

    quvo::test::Program m_program;
    std::optional<QTemporaryDir> m_folder;
    // The defaults differ from the A4 portrait the print test expects, so the test passes only if
    // the hook sets them.
    int m_previews = 0;
    QPageSize::PageSizeId m_pageSize = QPageSize::Custom;
    QPageLayout::Orientation m_orientation = QPageLayout::Landscape;
};

QTEST_MAIN(ResultOutputTest)
#include "result_output_test.moc"
