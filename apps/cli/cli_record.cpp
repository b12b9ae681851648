/*
 * Implements the record command, which calculates the loaded project and stores the run in the run
 * archive. The calculation comes first, and a refusal from ExportRefusal ends the command before
 * any archive is opened. RunOrigin then gathers the project's file name, the --at time or the
 * current local time, the optional --lot, and the densities' source: the file, or a replayed
 * reader transcript together with the used wells whose density differs from the reading.
 * MakeNewRun joins workspace, run and origin, OpenArchive supplies the store, and the outcome is
 * printed as a queue entry or as the run with a note when it was already archived.
 */
#include "apps/cli/cli.h"
#include "apps/cli/cli_archive.h"
#include "apps/cli/cli_support.h"

#include "core/archive/run_query.h"
#include "core/archive/run_record.h"
#include "core/calc/calculation.h"
#include "core/export/used_wells.h"
#include "core/project/density_provenance.h"
#include "core/reader/reader_values.h"
#include "core/reader/transcript_replay.h"
#include "platform/files/file_io.h"
#include "platform/files/utf8_path.h"
#include "platform/locale/system_locale.h"

#include <ostream>

namespace quvo::cli {
namespace {

// Checked before the project is loaded; --archive and --lot are not checked here.
std::optional<std::string> CheckRecordOptions(const CommandLine& line)
{
    if (const auto at = line.option("at"); at && !IsArchiveTime(*at))
        return "--at must be a time YYYY-MM-DDTHH:MM:SS";
    // True only for "--transcript=" with an empty value; an absent option is nullopt, which never
    // equals "".
    if (line.option("transcript") == "")
        return "--transcript needs a file name";
    return std::nullopt;
}

// "Расчет", then the run into the archive; a plate the calculation could not finish is
// no result and is not kept.
int Record(const Context& context, const CommandLine& line, Workspace& workspace)
{
    // Only warns; the run is still calculated and recorded.
    WarnIfSamplesChanged(context, workspace);
    const CalcRun run = Calculate(workspace.parameters.kitText, workspace.layout, workspace.calculation, context.decimalSeparator);
    // A refused plate returns kExitError, so nothing reaches the archive.
    if (const auto refusal = ExportRefusal(run))
        return CommandError(context, *refusal);

    RunOrigin origin;
    // Only the last path component is kept, going through a filesystem path and back to UTF-8.
    origin.file = Utf8FromPath(PathFromUtf8(line.files.front()).filename());
    // The --at text was already checked by CheckRecordOptions; without it the current local time
    // is formatted by ArchiveTime.
    origin.at = line.option("at").value_or(ArchiveTime(CurrentLocalDateTime()));
    origin.lot = line.option("lot");
    // Without a transcript the densities are the file's; with one, the reader's, and the
    // used wells whose density no longer is the reading are named as corrected.
    origin.densities.source = DensitySource::File;
    if (const auto transcriptPath = line.option("transcript")) {
        std::string transcript;
        // A transcript that cannot be read is a usage error (kExitUsage); one that can be read but
        // does not replay is a command error (kExitError) prefixed with its path.
        if (auto error = ReadWholeFile(*transcriptPath, transcript)) {
            context.err << "quvo-cli: " << *error << "\n";
            return kExitUsage;
        }
        const TranscriptReplay replay = ReplayTranscript(transcript);
        if (!replay.accepted())
            return CommandError(context, *transcriptPath + ": " + replay.error);
        // Values are derived only for the wells the plate map uses, then compared with the
        // workspace's densities to list the corrected wells.
        const auto written = ValuesForUsedWells(replay.readings, workspace.layout.plateMap, context.decimalSeparator);
        origin.densities = {DensitySource::Reader, CorrectedWells(written, workspace.calculation.densities),
                            std::move(transcript)};
    }
    const NewRun stored = MakeNewRun(workspace, run, origin);

    // On an empty store the command ends with kExitUsage and prints nothing here.
    const auto store = OpenArchive(context, line.option("archive"));
    if (!store)
        return kExitUsage;
    RecordOutcome outcome;
    // An ArchiveError from record ends the command with kExitUsage.
    try {
        outcome = store->record(stored);
    } catch (const ArchiveError& error) {
        context.err << "quvo-cli: " << error.what() << "\n";
        return kExitUsage;
    }
    // The server out of reach: the run waits in this workstation's outbox.
    if (outcome.queued)
        context.out << "queued " << *outcome.queued << "\n";
    else
        context.out << outcome.run << (outcome.added ? "" : " (already archived)") << "\n";
    context.out.flush();
    return kExitOk;
}

} // namespace

// Output is Forbidden, so RunCommand refuses any -o for this command.
const CommandSpec& RecordCommand()
{
    static const CommandSpec command{
        .name = "record",
        .usage = "PROJECT.qdn [--archive=DB] [--at=YYYY-MM-DDTHH:MM:SS] [--lot=TEXT] [--transcript=FILE]",
        .output = OutputFile::Forbidden, .extraFiles = {}, .options = {"archive", "at", "lot", "transcript"},
        .checkOptions = CheckRecordOptions, .run = Record};
    return command;
}

} // namespace quvo::cli
