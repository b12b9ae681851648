// The commands of a lab's shared archive on a server: delivering the runs a workstation
// kept while the server was out of reach, and copying a workstation's archive file in.

#include "apps/cli/cli_archive.h"
#include "apps/cli/cli_support.h"

#include "core/archive/archive_address.h"
#include "platform/files/utf8_path.h"
#include "platform/store/archive_location.h"

#include <filesystem>
#include <map>
#include <ostream>
#include <set>

namespace quvo::cli {
namespace {

std::optional<std::string> CheckSyncOptions(const CommandLine& line)
{
    try {
        if (IsServerArchive(ArchivePath(line.option("archive"))))
            return std::nullopt;
    } catch (const ArchiveError& error) {
        return error.what();
    }
    return "the archive must be a server's (postgresql://…): only runs for a server wait in the outbox";
}

int ArchiveSync(const Context& context, const CommandLine& line)
{
    const auto store = OpenArchive(context, line.option("archive"));
    if (!store)
        return kExitUsage;
    RunStore::Delivery delivery;
    try {
        delivery = store->deliverWaiting();
    } catch (const ArchiveUnreachable& error) {
        std::int64_t waiting = 0;
        try {
            waiting = store->waitingRuns();
        } catch (const ArchiveError&) {
        }
        return CommandError(context, std::string(error.what()) + "; в очереди " + std::to_string(waiting));
    } catch (const ArchiveError& error) {
        return CommandError(context, error.what());
    }
    context.out << "delivered " << delivery.delivered << "\nwaiting " << delivery.waiting << "\n";
    context.out.flush();
    return kExitOk;
}

std::optional<std::string> CheckCopyOptions(const CommandLine& line)
{
    const auto from = line.option("from");
    const auto to = line.option("to");
    if (!from || from->empty() || IsServerArchive(*from))
        return "--from=FILE.sqlite names the workstation's archive file to copy";
    if (!to || !IsServerArchive(*to))
        return "--to=URI names the server archive to copy into (postgresql://…)";
    return std::nullopt;
}

// Every run of the file, oldest first, then the changes of quality control of the runs
// that had none on the server, in the file's order. A run already on the server (the same
// content) is skipped; a copied run names where it was first recorded, so that a hash on a
// protocol printed before the copy is still found.
int ArchiveCopy(const Context& context, const CommandLine& line)
{
    const std::string from = *line.option("from");
    std::error_code missing;
    if (!std::filesystem::is_regular_file(PathFromUtf8(from), missing)) {
        context.err << "quvo-cli: нет файла архива " << from << "\n";
        return kExitUsage;
    }
    try {
        const auto source = OpenRunStore(from);
        const ChainCheck check = source->verify();
        if (check.firstBroken)
            return CommandError(context, "архив " + from + " изменен после записи, начиная с запуска "
                                             + std::to_string(*check.firstBroken) + ": " + check.brokenDetail
                                             + "; ничего не скопировано");
        const auto target = OpenArchiveAt(context, *line.option("to"));
        // Reached before anything is copied: a copy never waits in the outbox.
        std::set<std::int64_t> changedThere;
        for (const QcChange& change : target->qcChanges())
            changedThere.insert(change.run);

        std::map<std::int64_t, std::int64_t> copies; // the file's run to the server's
        std::int64_t copied = 0;
        std::int64_t skipped = 0;
        for (const RunSummary& summary : source->runs({})) {
            const auto stored = source->run(summary.run);
            if (!stored)
                continue;
            NewRun run;
            run.facts = summary.facts;
            run.project = stored->project;
            run.calcJson = stored->calcJson;
            run.densities = {summary.densities, summary.corrected, stored->transcript};
            run.copiedFrom = CopiedFrom{check.headHash, summary.run, stored->hash};
            const RecordOutcome outcome = target->record(run);
            if (outcome.queued)
                return CommandError(context, "связь с архивом " + ArchiveDisplayName(*line.option("to"))
                                                 + " прервалась: скопировано " + std::to_string(copied)
                                                 + "; запустите копирование снова");
            copies[summary.run] = outcome.run;
            (outcome.added ? copied : skipped) += 1;
        }
        std::int64_t changes = 0;
        for (const QcChange& change : source->qcChanges()) {
            const auto there = copies.find(change.run);
            if (there == copies.end() || changedThere.contains(there->second))
                continue;
            const bool applied = change.exclude
                                     ? target->exclude(there->second, change.reason, change.at) == ExcludeOutcome::Excluded
                                     : target->include(there->second, change.reason, change.at) == IncludeOutcome::Included;
            changes += applied ? 1 : 0;
        }
        context.out << "copied " << copied << "\nskipped " << skipped << "\nqc changes " << changes << "\n";
        context.out.flush();
    } catch (const ArchiveError& error) {
        context.err << "quvo-cli: " << error.what() << "\n";
        return kExitUsage;
    }
    return kExitOk;
}

} // namespace

const CommandSpec& ArchiveSyncCommand()
{
    static const CommandSpec command{
        .name = "archive-sync", .usage = "[--archive=URI]", .output = OutputFile::Forbidden, .extraFiles = {},
        .options = {"archive"}, .checkOptions = CheckSyncOptions, .run = nullptr, .runWithoutProject = ArchiveSync};
    return command;
}

const CommandSpec& ArchiveCopyCommand()
{
    static const CommandSpec command{
        .name = "archive-copy", .usage = "--from=FILE.sqlite --to=URI", .output = OutputFile::Forbidden,
        .extraFiles = {}, .options = {"from", "to"}, .checkOptions = CheckCopyOptions, .run = nullptr,
        .runWithoutProject = ArchiveCopy};
    return command;
}

} // namespace quvo::cli
