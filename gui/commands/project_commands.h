#pragma once

#include "core/calc/calc_run.h"
#include "core/export/protocol_data.h"

#include <QObject>
#include <QString>

#include <optional>

class QWidget;

namespace quvo {
struct AcquisitionResult;
}

namespace quvo::gui {

class ArchiveRecorder;
class ProjectDocument;
class ReaderLinkHost;

// The commands that act on the whole project: new, open, save, "Расчет" with its record in
// the archive, the text report, CSV, the PDF protocol, printing, the reader's acquisition
// and its transcript. They work on the document; the windows only ask for them. Message
// boxes and file dialogs open over `window`.
class ProjectCommands final : public QObject {
    Q_OBJECT

public:
    ProjectCommands(ProjectDocument& document, ArchiveRecorder& archive, ReaderLinkHost& reader, QWidget* window);

    // Asks "Сохранить изменения?" when there are unsaved changes; false when the operator
    // chose to stay.
    bool confirmDiscard();
    // Before the program closes: waits for the records on their way into the archive and,
    // when some cannot be written, asks whether to try again or leave without them; false
    // when the operator chose to stay.
    bool confirmArchived();

public slots:
    void newProject();
    // "Открыть ...": the file chosen in the open dialog.
    void openProject();
    // A file named beforehand ("Последние проекты"): asks about unsaved changes first.
    void openProjectFile(const QString& path);
    // "Сохранить": into the project's own file when it has one, else as "Сохранить ...".
    // Returns false when the operator cancelled or the file could not be written.
    bool save();
    // "Сохранить ...": into the file chosen in the save dialog (".qdn" added when missing).
    bool saveProject();
    // "Расчет" as its button runs it, messages and all; a completed run goes into the
    // archive. Nothing when a fault stopped it (the error box said why).
    std::optional<quvo::CalcRun> calculate();
    // "Протокол": the text report, written and opened.
    void writeReport();
    // The results out of the program: the table for a LIMS or a spreadsheet, the protocol
    // as a PDF file and on paper. Nothing leaves when the results are stale, the densities
    // incomplete or the calculation failed.
    void exportCsv();
    void saveProtocolPdf();
    void printProtocol();
    // "Получить данные": the reader's readings into the document's used wells.
    void acquireDensities();
    void showAcquisitionEnd(const quvo::AcquisitionResult& result);
    // The raw record of the last acquisition, to a file the operator chooses.
    void saveReaderTranscript();
    // An archived run's project as a new, untitled project with unsaved changes: a copy to
    // look at or save elsewhere, never written over the file it once came from.
    void openArchivedRun(const QByteArray& project, qint64 run);

signals:
    // A note for the status bar; an empty text withdraws the last one.
    void statusMessage(const QString& text);
    // The note is out of date: withdrawn unless another has replaced it.
    void statusMessageDone(const QString& text);
    // The density the last "Расчет" stopped at, for the window to select.
    void densityToShow(int column, int row);
    // A project was written to or read from a file; the list of recent projects changed.
    void projectFileUsed(const QString& path);

private:
    // "Расчет" again for what leaves the program, after the document's own refusals.
    std::optional<quvo::CalcRun> calculateForOutput();
    // The protocol of the plate as it is now, handed to `then` once the archive has said
    // whether it holds the plate (it names the run then): on the archive's thread, so that
    // an archive slow to answer never holds up the windows.
    void withProtocolData(const quvo::CalcRun& run, std::function<void(const quvo::ProtocolData&)> then);
    void record(const quvo::CalcRun& run);
    bool refuseOutput();
    void openFile(const QString& path);
    bool writeProject(const QString& chosen);

    ProjectDocument& m_document;
    ArchiveRecorder& m_archive;
    ReaderLinkHost& m_reader;
    QWidget* m_window;
};

} // namespace quvo::gui
