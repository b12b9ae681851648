/*
 * Runs the menu commands on one ProjectDocument: opening and saving projects, calculating, the
 * report, CSV and PDF export, printing, reading from the reader and opening archived runs. Each
 * command body runs inside RunCommand with the window, and results reach the operator through
 * Dialogs boxes and the statusMessage, projectFileUsed and densityToShow signals. Output commands
 * first pass refuseOutput, then run the calculation again through calculateForOutput, and a
 * complete error-free calculation is handed to the archive recorder. The protocol commands go
 * through withProtocolData, which builds the protocol data inside the callback that findStamp
 * receives. Project files and archived runs are parsed into a copy of the workspace, and the
 * document is replaced only when parsing succeeds.
 */
#include "gui/commands/project_commands.h"

#include "core/archive/run_query.h"
#include "core/calc/calculation.h"
#include "core/export/csv_export.h"
#include "core/export/used_wells.h"
#include "core/project/project_file.h"
#include "core/report/report.h"
#include "drawing/protocol_painter.h"
#include "gui/archive_recorder.h"
#include "gui/commands/lab_context.h"
#include "gui/document/project_document.h"
#include "gui/program_settings.h"
#include "gui/reader/reader_link_host.h"
#include "gui/report_window.h"
#include "gui/widgets/command_guard.h"
#include "gui/widgets/decimal_separator.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/file_output.h"
#include "gui/widgets/print_preview.h"
#include "platform/files/file_io.h"
#include "platform/locale/system_locale.h"

#include <QDir>
#include <QWidget>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

namespace quvo::gui {
namespace {

// The file dialogs are given these filters; the CSV and PDF names chosen there go through
// WithSuffix, while project names go through ProjectSaveName.
const QString kProjectFilter = QStringLiteral("Файлы проекта (*.qdn)");
const QString kCsvFilter = QStringLiteral("CSV (*.csv)");
const QString kPdfFilter = QStringLiteral("PDF (*.pdf)");

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// A name chosen without an extension gets the one of its kind; any other extension stays.
QString WithSuffix(const QString& chosen, const QString& suffix)
{
    // Example: "run" becomes "run.csv" for the CSV export, while "run.txt" is kept exactly as
    // chosen.
    return QFileInfo(chosen).suffix().isEmpty() ? chosen + QLatin1Char('.') + suffix : chosen;
}

} // namespace

// Parented to the window, so Qt deletes it with the window; the document, recorder and reader are
// held by reference and must outlive it.
ProjectCommands::ProjectCommands(ProjectDocument& document, ArchiveRecorder& archive, ReaderLinkHost& reader,
                                 QWidget* window)
    : QObject(window)
    , m_document(document)
    , m_archive(archive)
    , m_reader(reader)
    , m_window(window)
{
}

// Returns true when the current project may be dropped: nothing is unsaved, the operator answers
// No, or the save asked for succeeds. Cancel, or a save that is cancelled or fails, returns false.
bool ProjectCommands::confirmDiscard()
{
    if (!m_document.hasUnsavedChanges())
        return true;
    switch (Dialogs::ask(m_window, QStringLiteral("Сохранить изменения?"))) {
    case Dialogs::Answer::Yes: return save();
    case Dialogs::Answer::No: return true;
    case Dialogs::Answer::Cancel: return false;
    }
    // Reached only with an answer other than the three handled above.
    return false;
}

// Loops until the archive has every plate or the operator gives up: each round waits up to 30
// seconds for outstanding records, then asks. Yes retries and waits again, No accepts the loss,
// Cancel returns false.
bool ProjectCommands::confirmArchived()
{
    using namespace std::chrono_literals;
    while (true) {
        m_archive.waitForRecords(30s);
        const QStringList plates = m_archive.unrecorded();
        if (plates.isEmpty())
            return true;
        const QString question = QStringLiteral("Не записано в архив: ") + plates.join("; ")
                                 + QStringLiteral(". Повторить запись? «Нет» — выйти без неё.");
        switch (Dialogs::ask(m_window, question)) {
        case Dialogs::Answer::Yes: m_archive.retryUnrecorded(); break;
        case Dialogs::Answer::No: return true;
        case Dialogs::Answer::Cancel: return false;
        }
    }
}

void ProjectCommands::newProject()
{
    if (confirmDiscard())
        m_document.startNew();
}

void ProjectCommands::openProject()
{
    if (!confirmDiscard())
        return;
    // An empty name means the dialog was cancelled, and the project is left as it is.
    const QString name = Dialogs::openFileName(m_window, kProjectFilter);
    if (!name.isEmpty())
        openFile(name);
}

void ProjectCommands::openProjectFile(const QString& path)
{
    if (confirmDiscard())
        openFile(path);
}

// Shared by openProject and openProjectFile, both of which have already confirmed discarding the
// current project.
void ProjectCommands::openFile(const QString& name)
{
    RunCommand(m_window, [&] {
        std::string bytes;
        // A failed read shows the error and leaves the document untouched.
        if (const auto error = quvo::ReadWholeFile(name.toStdString(), bytes)) {
            // A file gone since it was listed leaves the list of recent projects.
            if (!QFileInfo::exists(name)) {
                ProgramSettings::removeRecentProject(name);
                // projectFileUsed is emitted for the removed name as well, just as after a
                // successful open.
                emit projectFileUsed(name);
            }
            Dialogs::error(m_window, Text(*error));
            return;
        }
        // The file is applied to a copy: a refused file leaves the project as it was.
        quvo::Workspace opened = m_document.workspace();
        // Densities in the file are read with the locale's decimal separator.
        if (const auto error = quvo::OpenProjectFile(bytes, LocaleDecimalSeparator(), opened)) {
            Dialogs::error(m_window, Text(*error));
            return;
        }
        // Only after a successful parse does the document take the opened workspace with this
        // path, and the file goes to the front of the recent projects.
        m_document.replace(opened, name);
        ProgramSettings::addRecentProject(name);
        emit projectFileUsed(name);
    });
}

// An untitled project, with an empty path, goes through the save dialog; otherwise it is written
// over its own path. The result tells confirmDiscard whether discarding may go on.
bool ProjectCommands::save()
{
    if (m_document.path().isEmpty())
        return saveProject();
    return writeProject(m_document.path());
}

bool ProjectCommands::saveProject()
{
    const QString chosen = Dialogs::saveFileName(m_window, kProjectFilter);
    // A cancelled dialog returns false without writing anything.
    return !chosen.isEmpty() && writeProject(chosen);
}

bool ProjectCommands::writeProject(const QString& chosen)
{
    bool saved = false;
    RunCommand(m_window, [&] {
        // The name written is the one ProjectSaveName derives from the chosen name, and that
        // derived name is the one marked saved, added to the recent projects and shown in the
        // status bar.
        const QString name = QString::fromStdString(quvo::ProjectSaveName(chosen.toStdString()));
        if (WriteFileOrShowError(m_window, name, quvo::SaveProjectFile(m_document.workspace()))) {
            m_document.markSaved(name);
            ProgramSettings::addRecentProject(name);
            emit projectFileUsed(name);
            emit statusMessage(QStringLiteral("Сохранено: ") + QFileInfo(name).fileName());
            saved = true;
        }
    });
    return saved;
}

// The returned run may still carry an error or be incomplete; done stays empty only if the body
// never reaches the emplace, so callers test it before use.
std::optional<quvo::CalcRun> ProjectCommands::calculate()
{
    std::optional<quvo::CalcRun> done;
    RunCommand(m_window, [&] {
        const quvo::CalcRun& run = done.emplace(m_document.calculate());
        // Every message of the run gets its own box, before any error box.
        for (const std::string& message : run.messages)
            Dialogs::message(m_window, Text(message));
        if (run.error) {
            // Take the operator to the density that stopped it.
            const quvo::Workspace& workspace = m_document.workspace();
            // DensityNotNumber looks for the well named by the error; when one is found,
            // densityToShow lets the panel select that cell.
            if (const auto well = quvo::DensityNotNumber(workspace.layout.plateMap, workspace.calculation.densities,
                                                         LocaleDecimalSeparator(), *run.error))
                emit densityToShow(well->first, well->second);
            Dialogs::error(m_window, Text(*run.error));
        }
        // Only a complete run without an error is archived.
        if (run.complete && !run.error)
            record(run);
    });
    return done;
}

void ProjectCommands::record(const quvo::CalcRun& run)
{
    // Every completed "Расчет" into the archive, off this thread: the recorder says how it
    // went. The plate stays as it is whatever happens there.
    if (const auto refusal = m_document.outputRefusal()) {
        emit statusMessage(QStringLiteral("Расчет не записан в архив: ") + Text(*refusal));
        return;
    }
    // A document that refuses output is not archived; the reason goes only to the status bar, with
    // no box, since this follows every calculation.
    m_archive.record(m_document.workspace(), run, m_document.path(), m_document.densityProvenance());
}

// Shows the document's refusal in an error box and returns true when there is one; callers then
// stop before any output.
bool ProjectCommands::refuseOutput()
{
    const auto refusal = m_document.outputRefusal();
    if (refusal)
        Dialogs::error(m_window, Text(*refusal));
    return refusal.has_value();
}

void ProjectCommands::writeReport()
{
    if (refuseOutput())
        return;
    RunCommand(m_window, [this] {
        // The report is built from the workspace alone, without running the calculation again.
        const quvo::ReportText report = quvo::BuildReport(m_document.workspace());
        if (report.error) {
            Dialogs::error(m_window, Text(*report.error));
            return;
        }
        const std::string name = quvo::ReportFileName(quvo::CurrentLocalDateTime(), quvo::SystemDateTimeFormats());
        // The name is relative, so the file lands in the current directory; path is the same file
        // made absolute for the status note and for OpenReport.
        const QString path = QDir::current().absoluteFilePath(Text(name));
        if (!WriteFileOrShowError(m_window, Text(name), report.bytes))
            return;
        emit statusMessage(QStringLiteral("Протокол записан: ") + QDir::toNativeSeparators(path));
        OpenReport(m_window, path, report.bytes);
    });
}

// Returns nothing when the document refuses output, when calculate yields no run, or when
// ExportRefusal rejects the run; otherwise the run that was just calculated.
std::optional<quvo::CalcRun> ProjectCommands::calculateForOutput()
{
    if (refuseOutput())
        return std::nullopt;
    std::optional<quvo::CalcRun> run = calculate();
    if (!run)
        return std::nullopt;
    if (const auto refusal = quvo::ExportRefusal(*run)) {
        // A failed calculation has shown its error box already; the same box again would
        // only make the operator close it twice.
        if (!run->error)
            Dialogs::error(m_window, Text(*refusal));
        return std::nullopt;
    }
    return run;
}

void ProjectCommands::withProtocolData(const quvo::CalcRun& run, std::function<void(const quvo::ProtocolData&)> then)
{
    // What the protocol shows is taken now: the plate may change while the archive answers.
    quvo::ProtocolContext context;
    // The protocol's date is today's date in the system's short date format.
    context.date = quvo::FormatDateTime(quvo::CurrentLocalDateTime(), quvo::SystemDateTimeFormats().shortDate);
    if (!m_document.path().isEmpty())
        context.fileName = QFileInfo(m_document.path()).fileName().toStdString();
    context.densities = m_document.densityProvenance();
    FillLabContext(context);
    const quvo::Workspace& workspace = m_document.workspace();
    const QString asking = QStringLiteral("Запрос к архиву…");
    emit statusMessage(asking);
    // The callback holds its own copies of the workspace, run and context, so the protocol shows
    // the plate as it was at this call even if the document changes before the archive answers.
    m_archive.findStamp(
        workspace, run, this,
        [this, asking, workspace, run, context, then = std::move(then)](std::optional<quvo::ArchiveStamp> stamp) mutable {
            // statusMessageDone is given the same text that was shown when the archive was asked.
            emit statusMessageDone(asking);
            context.archive = std::move(stamp);
            // The calculation shown ran just now ("Расчет" runs again for what leaves the
            // program); an archived plate shows the time the archive keeps for it.
            quvo::LocalDateTime calculated = quvo::CurrentLocalDateTime();
            if (context.archive)
                calculated = quvo::ParseArchiveTime(context.archive->at).value_or(calculated);
            context.calculatedAt = quvo::ProtocolTimeText(calculated, quvo::SystemDateTimeFormats());
            then(quvo::MakeProtocolData(workspace, run, context));
        });
}

// The calculation runs, and a complete run is archived, before the file dialog opens, so
// cancelling the dialog still leaves that calculation done.
void ProjectCommands::exportCsv()
{
    const std::optional<quvo::CalcRun> run = calculateForOutput();
    if (!run)
        return;
    const QString chosen = Dialogs::saveFileName(m_window, kCsvFilter);
    if (chosen.isEmpty())
        return;
    const QString name = WithSuffix(chosen, QStringLiteral("csv"));
    RunCommand(m_window, [&] {
        if (WriteFileOrShowError(m_window, name, quvo::ExportCsv(m_document.workspace(), *run)))
            emit statusMessage(QStringLiteral("Таблица записана: ") + QDir::toNativeSeparators(name));
    });
}

void ProjectCommands::saveProtocolPdf()
{
    const std::optional<quvo::CalcRun> run = calculateForOutput();
    if (!run)
        return;
    const QString chosen = Dialogs::saveFileName(m_window, kPdfFilter);
    if (chosen.isEmpty())
        return;
    const QString name = WithSuffix(chosen, QStringLiteral("pdf"));
    // The name is captured by value, because this callback runs from withProtocolData's archive
    // callback rather than directly here.
    withProtocolData(*run, [this, name](const quvo::ProtocolData& data) {
        RunCommand(m_window, [&] {
            const QByteArray pdf = quvo::ProtocolPdf(data);
            // The PDF bytes are passed as a string_view over the QByteArray, which stays alive
            // until the write returns.
            if (WriteFileOrShowError(m_window, name, std::string_view(pdf.constData(), pdf.size())))
                emit statusMessage(QStringLiteral("Протокол записан: ") + QDir::toNativeSeparators(name));
        });
    });
}

void ProjectCommands::printProtocol()
{
    const std::optional<quvo::CalcRun> run = calculateForOutput();
    if (!run)
        return;
    withProtocolData(*run, [this](const quvo::ProtocolData& data) {
        RunCommand(m_window, [&] {
            // A high-resolution A4 portrait printer, named after the protocol's title, is what the
            // preview starts from.
            QPrinter printer(QPrinter::HighResolution);
            // The printer keeps its own margins; the protocol places itself on the paper around them.
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(QPageLayout::Portrait);
            printer.setDocName(Text(data.title));
            // Each call of the paint callback opens its own QPainter on the printer it is given,
            // and the protocol is painted afresh for that printer.
            ShowPrintPreview(m_window, printer, [&data](QPrinter& target) {
                QPainter painter(&target);
                quvo::PaintProtocol(painter, target, data);
            });
        });
    });
}

void ProjectCommands::acquireDensities()
{
    // "Получить данные" is disabled while an acquisition runs; a second click does nothing.
    if (m_reader.acquiring())
        return;
    // Both functions read or write the document only when called, so the reader gets the plate map
    // as it stands at that moment, and every well value goes into the document as it arrives.
    const quvo::DensityAccess densities{
        [this] { return m_document.workspace().layout.plateMap; },
        [this](const quvo::WellValue& value) { m_document.writeAcquiredDensity(value); }};
    m_reader.start(densities, LocaleDecimalSeparator());
}

void ProjectCommands::showAcquisitionEnd(const quvo::AcquisitionResult& result)
{
    // The document learns of every end, aborted ones included, together with the exchange
    // transcript.
    m_document.finishAcquisition(result.end == quvo::AcquisitionEnd::Completed, m_reader.transcript());
    switch (result.end) {
    case quvo::AcquisitionEnd::Completed:
        // Both %1 take kReadingCount, since a completed acquisition has all the readings.
        emit statusMessage(QStringLiteral("Получено %1 из %1").arg(quvo::kReadingCount));
        // Readings such as "*****" went into their wells as received; say which they are.
        if (!result.warning.empty())
            Dialogs::message(m_window, Text(result.warning));
        break;
    // Failed, Refused and ReaderSilent share one status note and an error box with the result's
    // own text.
    case quvo::AcquisitionEnd::Failed:
    case quvo::AcquisitionEnd::Refused:
    case quvo::AcquisitionEnd::ReaderSilent:
        emit statusMessage(QStringLiteral("Чтение не удалось: плотности не изменены"));
        Dialogs::error(m_window, Text(result.error));
        break;
    case quvo::AcquisitionEnd::Aborted:
        emit statusMessage(QStringLiteral("Чтение прервано: плотности не изменены"));
        break;
    // AlreadyRunning leaves the document's transcript updated but shows no note or box.
    case quvo::AcquisitionEnd::AlreadyRunning:
        break;
    }
}

void ProjectCommands::saveReaderTranscript()
{
    const std::string& transcript = m_reader.transcript();
    // An empty transcript means nothing has been exchanged yet, so the operator gets a note
    // instead of an empty file.
    if (transcript.empty()) {
        Dialogs::message(m_window, QStringLiteral("Запись обмена пуста: данные с ридера ещё не получались."));
        return;
    }
    const QString chosen = Dialogs::saveFileName(m_window, QStringLiteral("Запись обмена (*.txt)"));
    // The transcript is written under the chosen name as it is, with no extension added.
    if (!chosen.isEmpty())
        WriteFileOrShowError(m_window, chosen, transcript);
}

void ProjectCommands::openArchivedRun(const QByteArray& project, qint64 run)
{
    if (!confirmDiscard())
        return;
    RunCommand(m_window, [&] {
        quvo::Workspace opened = m_document.workspace();
        // The project bytes kept in the archive are parsed like a project file into a copy of the
        // workspace; the run number is used only in the status note.
        if (const auto error = quvo::OpenProjectFile(project.toStdString(), LocaleDecimalSeparator(), opened)) {
            Dialogs::error(m_window, Text(*error));
            return;
        }
        // Untitled and not marked saved: "Сохранить ..." asks for a new name, closing asks first.
        m_document.replace(opened, {});
        // The document takes an empty path, so the opened run counts as a new untitled project.
        emit statusMessage(QStringLiteral("Прогон %1 из архива открыт как новый проект").arg(run));
    });
}

} // namespace quvo::gui
