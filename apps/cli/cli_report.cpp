#include "apps/cli/cli.h"
#include "apps/cli/cli_support.h"

#include "core/calc/calculation.h"
#include "core/export/protocol_data.h"
#include "core/export/used_wells.h"
#ifdef QUVO_CLI_HAS_ARCHIVE
#include "core/archive/run_query.h"
#endif
#include "core/report/report.h"
#include "platform/files/utf8_path.h"
#include "platform/locale/system_locale.h"

#ifdef QUVO_CLI_HAS_ARCHIVE
#include "apps/cli/cli_archive.h"
#endif

#include <ostream>
#include <string>

namespace quvo::cli {
namespace {

// Message boxes break their lines with LF CR; a terminal wants LF alone.
std::string TerminalText(std::string text)
{
    std::erase(text, '\r');
    return text;
}

std::optional<std::string> CheckReportOptions(const CommandLine& line)
{
    const std::string format = line.option("format").value_or("text");
    if (format != "text" && format != "pdf")
        return "--format must be text or pdf";
    if (line.option("archive") && format != "pdf")
        return "--archive goes with --format=pdf (the archive's stamp is on the PDF protocol)";
    for (const char* option : {"lab-name", "lab-address"})
        if (line.option(option) && format != "pdf")
            return "--" + std::string(option) + " goes with --format=pdf (the lab heads the PDF protocol)";
    return std::nullopt;
}

// The signed protocol: unlike the text report, it is never written for a plate the
// calculation could not finish, since a printed page would pass for a result.
int PdfReport(const Context& context, const CommandLine& line, Workspace& workspace)
{
    if (!context.drawing.protocolPdf)
        return DrawElsewhere(context, "report", "this build has no PDF support (it was built without Qt Gui)");
    const CalcRun run = Calculate(workspace.parameters.kitText, workspace.layout, workspace.calculation, context.decimalSeparator);
    if (const auto refusal = ExportRefusal(run))
        return CommandError(context, *refusal);
    const LocalDateTime now = CurrentLocalDateTime();
    const DateTimeFormats formats = SystemDateTimeFormats();
    ProtocolContext where{
        .date = FormatDateTime(now, formats.shortDate),
        .fileName = Utf8FromPath(PathFromUtf8(line.files.front()).filename()),
        .archive = std::nullopt,
        .densities = {DensitySource::File, {}, {}}, // as the file holds them: the command reads no reader
        .labName = line.option("lab-name").value_or(std::string()),
        .labAddress = line.option("lab-address").value_or(std::string()),
        .calculatedAt = ProtocolTimeText(now, formats)};
#ifdef QUVO_CLI_HAS_ARCHIVE
    // An archived plate's page names its place in the archive's chain, and the time the
    // archive took it.
    where.archive = FindArchiveStamp(context, line.option("archive"), workspace, run);
    if (where.archive)
        if (const auto archived = ParseArchiveTime(where.archive->at))
            where.calculatedAt = ProtocolTimeText(*archived, formats);
#endif
    if (auto status = WriteOutput(context, *line.output, context.drawing.protocolPdf(MakeProtocolData(workspace, run, where))))
        return *status;
    return kExitOk;
}

int Report(const Context& context, const CommandLine& line, Workspace& workspace)
{
    WarnIfSamplesChanged(context, workspace);
    if (line.option("format") == "pdf")
        return PdfReport(context, line, workspace);

    // "Расчет" first, as the operator would press it; a refused or failed calculation
    // leaves the windows as they are, and the report copies whatever they hold.
    const CalcRun run = Calculate(workspace.parameters.kitText, workspace.layout, workspace.calculation, context.decimalSeparator);
    workspace.readerLog.insert(workspace.readerLog.end(), run.log.begin(), run.log.end());
    for (const auto& message : run.messages)
        context.err << TerminalText(message) << "\n";
    if (run.error)
        CommandError(context, *run.error);

    // Built whole before anything is written, so a bad count leaves no half report behind.
    const ReportText report = BuildReport(workspace);
    if (report.error)
        return CommandError(context, *report.error);
    if (auto status = WriteOutput(context, *line.output, report.bytes))
        return *status;
    return run.error ? kExitError : kExitOk;
}

} // namespace

const CommandSpec& ReportCommand()
{
    static const CommandSpec command{
        .name = "report",
        .usage = "PROJECT.qdn [--format=text|pdf] [--archive=DB] [--lab-name=NAME] [--lab-address=ADDRESS] -o REPORT",
        .output = OutputFile::Required, .extraFiles = {}, .options = {"format", "archive", "lab-name", "lab-address"},
        .checkOptions = CheckReportOptions, .run = Report};
    return command;
}

} // namespace quvo::cli
