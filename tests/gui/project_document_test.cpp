// The project document on the real program: where the densities came from, and the results
// that may no longer leave the program once the densities or the sample list changed.

#include "tests/gui/program_fixture.h"

#include "core/plate/layout_match.h"
#include "core/project/project_file.h"
#include "gui/calculation_panel.h"
#include "gui/plate_layout_panel.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using quvo::DensitySource;
using quvo::gui::Dialogs;
using quvo::gui::ProjectDocument;
using quvo::test::Component;

// Registered so that QTest data columns can carry a std::function step and a DensitySource.
Q_DECLARE_METATYPE(std::function<void(quvo::gui::MainWindow&)>)
Q_DECLARE_METATYPE(quvo::DensitySource)

namespace {

using Step = std::function<void(quvo::gui::MainWindow&)>;

QString Text(std::string_view text)
{
    // Built from pointer and length, so a view without a terminating null converts whole; read as
    // UTF-8 for the Russian refusal texts.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Kit 01's start-up plate: S+ A1 A2, R+ B1 B2, C- C1 C2, sample 1.1 in D1 and D2.
void TypePassingPlate(ProjectDocument& document)
{
    // Column comes first and row second, so (1,4) is D1 and (2,1) is A2.
    for (const auto& [column, row, text] : std::initializer_list<std::tuple<int, int, const char*>>{
             {1, 1, "0.9"}, {2, 1, "0.9"}, {1, 2, "0.5"}, {2, 2, "0.5"}, {1, 3, "0.1"}, {2, 3, "0.1"},
             {1, 4, "0.3"}, {2, 4, "0.3"}})
        document.typeDensity(column, row, text);
}

// What an acquisition of the used wells does to the document: each reading written, then
// the end with the exchange's transcript.
void Read(quvo::gui::MainWindow& frame)
{
    ProjectDocument& document = frame.document();
    // These values differ from TypePassingPlate's in the last digit. A well typed back to its read
    // value, such as C2 "0.106", can therefore be told from one left as typed.
    for (const auto& [column, row, text] : std::initializer_list<std::tuple<int, int, const char*>>{
             {1, 1, "0.901"}, {2, 1, "0.902"}, {1, 2, "0.503"}, {2, 2, "0.504"}, {1, 3, "0.105"}, {2, 3, "0.106"},
             {1, 4, "0.307"}, {2, 4, "0.308"}})
        document.writeAcquiredDensity({column, row, text});
    // A successful end with a one-line transcript, which the provenance must keep only while the
    // reader is the source.
    document.finishAcquisition(true, "0 > E\n");
}

} // namespace

class ProjectDocumentTest final : public QObject {
    Q_OBJECT

private slots:
    // The report viewer is replaced by one that just returns true. The working directory moves
    // into m_workDir, so reports written relative to it land where the tests count them.
    void init()
    {
        m_program.start();
        QVERIFY(m_program.exposed());
        quvo::gui::SetReportViewer([](const QString&) { return true; });
        m_startDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_workDir.path()));
    }
    // Undoes init in reverse. m_workDir lives as long as the test object, so its files are removed
    // one by one, leaving an empty folder for the next test; leftover recorded dialogs are
    // dropped.
    void cleanup()
    {
        m_program.stop();
        quvo::gui::SetReportViewer({});
        QDir::setCurrent(m_startDir);
        for (const QString& name : QDir(m_workDir.path()).entryList(QDir::Files))
            QFile::remove(m_workDir.filePath(name));
        Dialogs::takeShown();
    }

    void densitiesKnowWhereTheyCameFrom_data()
    {
        // Each row's step runs after Read and names the source and the corrected wells expected
        // after it.
        QTest::addColumn<Step>("after");
        QTest::addColumn<DensitySource>("source");
        QTest::addColumn<QStringList>("corrected");

        QTest::newRow("read") << Step([](auto&) {}) << DensitySource::Reader << QStringList{};
        // C2 typed over a read value is the only corrected well.
        QTest::newRow("read, one well typed") << Step([](auto& frame) { frame.document().typeDensity(2, 3, "0.2"); })
                                              << DensitySource::Reader << QStringList{"C2"};
        // Typing the read value back undoes the correction.
        QTest::newRow("read, typed back as read") << Step([](auto& frame) {
            frame.document().typeDensity(2, 3, "0.2");
            frame.document().typeDensity(2, 3, "0.106");
        }) << DensitySource::Reader << QStringList{};
        // Corrected wells are not kept in typing order: A2 is typed first, yet D1 comes first in
        // the expected list.
        QTest::newRow("read, wells typed out of order") << Step([](auto& frame) {
            frame.document().typeDensity(2, 1, "1");
            frame.document().typeDensity(1, 4, "1");
        }) << DensitySource::Reader << QStringList{"D1", "A2"};
        // (5,5) was never read, so typing it is no correction and the reader stays the source.
        QTest::newRow("read, an unread well typed") << Step([](auto& frame) { frame.document().typeDensity(5, 5, "1"); })
                                                    << DensitySource::Reader << QStringList{};
        QTest::newRow("read, filled again") << Step([](auto& frame) { frame.plateLayoutPanel()->fillPlate(); })
                                            << DensitySource::Reader << QStringList{};
        // Captures this for openSavedCopy; the No answer declines saving the read densities first.
        QTest::newRow("read, another file opened") << Step([this](auto& frame) {
            Dialogs::setNextAnswer(Dialogs::Answer::No); // "Сохранить изменения?"
            openSavedCopy(frame);
        })
                                                   << DensitySource::File << QStringList{};
        // After New, typed densities count as Typed, not File.
        QTest::newRow("read, Новый, typed") << Step([](auto& frame) {
            Dialogs::setNextAnswer(Dialogs::Answer::No); // "Сохранить изменения?"
            frame.commands().newProject();
            frame.document().typeDensity(1, 1, "0.5");
        }) << DensitySource::Typed << QStringList{};
        // Clearing gives File, the same source a fresh program starts with.
        QTest::newRow("read, cleared") << Step([](auto& frame) {
            Dialogs::setNextAnswer(Dialogs::Answer::Yes); // "Очистить все оптические плотности?"
            Component<QPushButton>(frame.calculationPanel(), "Button3")->click();
        })
                                       << DensitySource::File << QStringList{};
    }
    void densitiesKnowWhereTheyCameFrom()
    {
        QFETCH(Step, after);
        QFETCH(DensitySource, source);
        QFETCH(QStringList, corrected);
        quvo::gui::MainWindow& frame = *m_program.frame();
        Read(frame);
        after(frame);

        // Provenance is read from the document after the step, so it reflects the whole sequence
        // Read then step.
        const quvo::DensityProvenance provenance = frame.document().densityProvenance();
        QCOMPARE(provenance.source, source);
        QStringList wells;
        for (const std::string& well : provenance.corrected)
            wells << QString::fromStdString(well);
        QCOMPARE(wells, corrected);
        // A transcript belongs to the acquisition behind the densities, and to nothing else.
        QCOMPARE(provenance.transcript.empty(), source != DensitySource::Reader);
    }

    // A fresh document counts its densities as from a file; typing makes them Typed, and opening a
    // project makes them File again.
    void typedWithoutReaderAndOpenedFile()
    {
        ProjectDocument& document = m_program.frame()->document();
        QCOMPARE(document.densityProvenance().source, DensitySource::File);
        TypePassingPlate(document);
        QCOMPARE(document.densityProvenance().source, DensitySource::Typed);
        openSavedCopy(*m_program.frame());
        QCOMPARE(document.densityProvenance().source, DensitySource::File);
    }

    // Calculate, then change what the results were computed from: what leaves the program
    // is refused until "Заполнить" or "Расчет" again.
    void staleResultsAreRefused_data()
    {
        // resultsCleared says whether the change throws the calculated results away; an empty
        // refusal means output still goes out.
        QTest::addColumn<Step>("change");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("resultsCleared");

        // Every change to the sample list clears results and brings the samples refusal.
        QTest::newRow("sample list imported") << Step([](auto& frame) {
            frame.document().changeLayout([](quvo::PlateLayout& layout) {
                layout.samples.rows = {{"1", "Корова 1", "3"}, {"2", "Корова 2", "1"}};
            });
        }) << Text(quvo::kSamplesChangedRefusal) << true;
        QTest::newRow("sample count changed") << Step([](auto& frame) {
            frame.document().changeLayout([](quvo::PlateLayout& layout) { layout.samples.rows[0].count = "2"; });
        }) << Text(quvo::kSamplesChangedRefusal) << true;
        QTest::newRow("sample deleted") << Step([](auto& frame) {
            frame.document().changeLayout([](quvo::PlateLayout& layout) {
                layout.samples.rows = {};
            });
        }) << Text(quvo::kSamplesChangedRefusal) << true;
        // A density edit keeps the results but refuses them until a new calculation.
        QTest::newRow("density edited") << Step([](auto& frame) { frame.document().typeDensity(1, 4, "0.31"); })
                                        << Text(quvo::kDensitiesChangedRefusal) << false;
        // Renaming a sample or the plate affects no result, so nothing is refused.
        QTest::newRow("sample renamed") << Step([](auto& frame) {
            frame.document().changeLayout([](quvo::PlateLayout& layout) { layout.samples.rows[0].name = "Корова"; });
        }) << QString() << false;
        QTest::newRow("plate name changed") << Step([](auto& frame) {
            frame.document().changeLayout([](quvo::PlateLayout& layout) { layout.plateName = "Планшет 2"; });
        }) << QString() << false;
    }
    void staleResultsAreRefused()
    {
        QFETCH(Step, change);
        QFETCH(QString, refusal);
        QFETCH(bool, resultsCleared);
        quvo::gui::MainWindow& frame = *m_program.frame();
        TypePassingPlate(frame.document());
        // The passing plate must calculate. Its validity messages are then drained, so the later
        // count holds only refusals.
        QVERIFY(frame.commands().calculate());
        Dialogs::takeShown(); // the validity checks' messages, if any
        // Kept only to prove the calculation produced something; the grid is not compared later.
        const quvo::TextGrid results = frame.workspace().calculation.results;
        QVERIFY(results != quvo::MakeEmptyDataGrid());

        change(frame);
        QCOMPARE(frame.workspace().calculation.results == quvo::MakeEmptyDataGrid(), resultsCleared);

        // Both outputs are tried. With a refusal each shows it once, hence exactly two error boxes
        // with the same text.
        Component<QPushButton>(frame.calculationPanel(), "Button2")->click(); // "Протокол"
        frame.commands().exportCsv();
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        if (refusal.isEmpty()) {
            // Without a refusal, exactly one .txt file is written into the working folder.
            QVERIFY(QDir::current().entryList({"*.txt"}, QDir::Files).size() == 1);
            return;
        }
        QCOMPARE(shown.size(), 2);
        for (const Dialogs::Shown& box : shown) {
            QCOMPARE(box.kind, Dialogs::Shown::Error);
            QCOMPARE(box.text, refusal);
        }
        // With a refusal, no .txt file is written at all.
        QVERIFY(QDir::current().entryList({"*.txt"}, QDir::Files).isEmpty());

        // The way out the message names.
        if (refusal == Text(quvo::kSamplesChangedRefusal))
            frame.plateLayoutPanel()->fillPlate();
        // Messages from filling are dropped. The refusal left afterwards decides whether a new
        // calculation is still needed.
        Dialogs::takeShown();
        // If the densities refusal is what remains after filling, or was the refusal from the
        // start, a new calculation lifts it.
        if (frame.document().outputRefusal() == std::string(quvo::kDensitiesChangedRefusal)) {
            frame.commands().calculate();
            Dialogs::takeShown();
        }
        // No refusal may remain: the way out each message names works.
        QVERIFY(!frame.document().outputRefusal());
    }

    // A reopened file has no record of its fill: the map is checked against its list.
    void reopenedMapNamingAMissingSampleIsRefused()
    {
        // A copy of the current workspace, edited and then loaded as if it had been opened from a
        // file.
        quvo::Workspace workspace = m_program.frame()->workspace();
        // Column 3, row 1 gets sample 2.1, which the startup list lacks.
        workspace.layout.plateMap.setCell(3, 1, "2.1"); // a second sample the list lacks
        m_program.frame()->document().replace(workspace, QStringLiteral("opened.qdn"));
        // Refused at once, although no fill has happened since loading.
        QCOMPARE(m_program.frame()->document().outputRefusal(), std::string(quvo::kSamplesChangedRefusal));
    }

private:
    void openSavedCopy(quvo::gui::MainWindow& frame)
    {
        // Writes the startup workspace as a project file and opens it through the recorded file
        // name. A failing QVERIFY here records the failure and returns from this helper only.
        const QString path = m_workDir.filePath("copy.qdn");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(quvo::SaveProjectFile(quvo::StartupWorkspace())));
        file.close();
        Dialogs::setNextFileName(path);
        frame.commands().openProject();
    }

    quvo::test::Program m_program;
    QTemporaryDir m_workDir;
    QString m_startDir;
};

QTEST_MAIN(ProjectDocumentTest)
#include "project_document_test.moc"
