/*
 * Implements the archive commands verify-archive, exclude, include and runs, and the helpers other
 * commands use to open the archive and to find a plate's stamp in it. Each command is a
 * CommandSpec built once as a function-local static. It pairs an option check, which returns a
 * message for bad usage, with a runWithoutProject function that reads the same options again.
 * Every command opens its store through OpenArchive, which reports an ArchiveError and yields
 * null, and the command then returns kExitUsage. Errors raised while the store is in use go
 * through ArchiveFailure with the same status. Findings about the archive's content go through
 * CommandError instead.
 */
#include "apps/cli/cli_archive.h"
#include "apps/cli/cli_support.h"

#include "core/archive/archive_address.h"
#include "core/archive/run_query.h"
#include "core/archive/run_record.h"
#include "core/calc/calc_json.h"
#include "core/project/project_file.h"
#include "platform/files/utf8_path.h"
#include "platform/locale/system_locale.h"
#include "platform/store/archive_location.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <charconv>
#include <filesystem>
#include <ostream>

namespace quvo::cli {

// A server URI goes to context.openServerArchive only when this program carries it; every other
// location, and a server URI in a program without it, is passed to OpenRunStore.
std::unique_ptr<RunStore> OpenArchiveAt(const Context& context, const std::string& location)
{
    if (IsServerArchive(location) && context.openServerArchive)
        return context.openServerArchive(location);
    return OpenRunStore(location);
}

std::unique_ptr<RunStore> OpenArchive(const Context& context, const std::optional<std::string>& option)
{
    try {
        // The try covers ArchivePath as well as the open, so a failure to resolve the location is
        // reported the same way as a failure to open it.
        return OpenArchiveAt(context, ArchivePath(option));
    } catch (const ArchiveError& error) {
        context.err << "quvo-cli: " << error.what() << "\n";
        return nullptr;
    }
}

std::optional<ArchiveStamp> FindArchiveStamp(const Context& context, const std::optional<std::string>& option,
                                             const Workspace& workspace, const CalcRun& run)
{
    try {
        const std::string path = ArchivePath(option);
        // Printing a protocol creates no archive.
        std::error_code error;
        // Only a file archive is tested for existence, so that looking up a stamp never creates
        // one. The error_code overload does not throw, and a path whose status cannot be read
        // counts as missing.
        if (!IsServerArchive(path) && !std::filesystem::exists(PathFromUtf8(path), error))
            return std::nullopt;
        const auto store = OpenArchiveAt(context, path);
        // The lookup matches on the project as a save writes it and on the calculation JSON from
        // CalcJsonText, so both must be built exactly as the archive built them when the run was
        // recorded.
        const auto stored = store->findByContent(SaveProjectFile(workspace),
                                                 CalcJsonText(workspace.parameters.kitText, run, workspace.calculation));
        if (!stored)
            return std::nullopt;
        // The stamp carries the run number as decimal text, the entry's hash and the time the run
        // was recorded.
        return ArchiveStamp{std::to_string(stored->summary.run), stored->hash, stored->summary.facts.at};
    } catch (const ArchiveError& error) {
        context.err << "quvo-cli: " << error.what() << "\n";
        return std::nullopt;
    }
}

namespace {

// The whole text must be a decimal number of at least 1. For example, "12" gives 12, while "0",
// "-3", "12a", " 12" and a value past int64 (result_out_of_range) give nothing.
std::optional<std::int64_t> RunNumber(std::string_view text)
{
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number < 1)
        return std::nullopt;
    return number;
}

// This is the same exit status as failing to open the archive, so a caller sees one status for any
// archive trouble.
int ArchiveFailure(const Context& context, const ArchiveError& error)
{
    context.err << "quvo-cli: " << error.what() << "\n";
    return kExitUsage;
}

// A hash as verify-archive and the protocol print it: 64 hex digits, either case.
std::optional<std::string> EntryHash(std::string_view text)
{
    // Only the length and the digits are checked: "--expect=" with an empty value fails here at
    // length 0.
    if (text.size() != 64)
        return std::nullopt;
    std::string hash;
    for (const char digit : text) {
        if (!std::isxdigit(static_cast<unsigned char>(digit)))
            return std::nullopt;
        // Digits are lowercased so that a hash copied in capitals is looked up the same way, e.g.
        // "AB…" becomes "ab…".
        hash.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(digit))));
    }
    return hash;
}

std::optional<std::string> CheckVerifyOptions(const CommandLine& line)
{
    if (const auto expect = line.option("expect"); expect && !EntryHash(*expect))
        return "--expect must be a hash of 64 hex digits, as verify-archive prints the head or a protocol its run";
    return std::nullopt;
}

int VerifyArchive(const Context& context, const CommandLine& line)
{
    const auto store = OpenArchive(context, line.option("archive"));
    if (!store)
        return kExitUsage;
    // CheckVerifyOptions has already accepted --expect, so EntryHash gives a value whenever the
    // option is present.
    const auto expected = line.option("expect") ? EntryHash(*line.option("expect")) : std::nullopt;
    ChainCheck check;
    bool held = true;
    std::int64_t waiting = 0;
    try {
        check = store->verify();
        // A chain that verifies may still be short: entries after the one noted were removed.
        if (expected && !check.firstBroken)
            held = store->holdsEntry(*expected);
        waiting = store->waitingRuns();
    } catch (const ArchiveError& error) {
        return ArchiveFailure(context, error);
    }
    // An empty archive has an empty head hash and prints "head -", so the line always has two
    // fields.
    context.out << "runs " << check.runs << "\nhead " << (check.headHash.empty() ? "-" : check.headHash) << "\n";
    // A server's archive: the runs of this workstation that wait to go in.
    if (IsServerArchive(ArchivePath(line.option("archive"))))
        context.out << "outbox " << waiting << "\n";
    // The counts are flushed before any error, so the report reaches standard output even when the
    // command then fails.
    context.out.flush();
    // A broken chain is reported before a missing entry, and at most one of the two errors is
    // printed.
    if (check.firstBroken)
        return CommandError(context, "архив изменен после записи, начиная с запуска "
                                         + std::to_string(*check.firstBroken) + ": " + check.brokenDetail);
    if (!held)
        return CommandError(context, "В архиве нет записи " + *expected
                                         + ": записи удалены или хеш набран с ошибкой");
    return kExitOk;
}

std::optional<std::string> CheckExcludeOptions(const CommandLine& line)
{
    // RUN is the command's one positional argument (extraFiles {"RUN"}), which is why front() is
    // read.
    if (!RunNumber(line.files.front()))
        return "RUN must be a run number (1 or more)";
    // value_or("") treats a missing --reason and an empty --reason=" the same way; both are
    // refused.
    if (line.option("reason").value_or("").empty())
        return "--reason=TEXT is needed: an exclusion without a reason cannot be reviewed";
    return std::nullopt;
}

std::optional<std::string> CheckIncludeOptions(const CommandLine& line)
{
    // This is the same rule as for exclude, so that both directions of a change carry a reason.
    if (!RunNumber(line.files.front()))
        return "RUN must be a run number (1 or more)";
    if (line.option("reason").value_or("").empty())
        return "--reason=TEXT is needed: a withdrawn exclusion without a reason cannot be reviewed";
    return std::nullopt;
}

int Exclude(const Context& context, const CommandLine& line)
{
    // CheckExcludeOptions has accepted RUN and --reason, so both dereferences here and below have
    // a value.
    const std::int64_t run = *RunNumber(line.files.front());
    const auto store = OpenArchive(context, line.option("archive"));
    if (!store)
        return kExitUsage;
    ExcludeOutcome outcome;
    try {
        // The change is stamped with the current local time, converted by ArchiveTime.
        outcome = store->exclude(run, *line.option("reason"), ArchiveTime(CurrentLocalDateTime()));
    } catch (const ArchiveError& error) {
        return ArchiveFailure(context, error);
    }
    // Each outcome other than Excluded is turned into a message naming the run; only Excluded
    // reaches the output line.
    switch (outcome) {
    case ExcludeOutcome::NoSuchRun: return CommandError(context, "в архиве нет запуска " + std::to_string(run));
    case ExcludeOutcome::AlreadyExcluded:
        return CommandError(context, "запуск " + std::to_string(run) + " уже исключен из контроля качества");
    case ExcludeOutcome::Excluded: break;
    }
    context.out << run << " excluded\n";
    context.out.flush();
    return kExitOk;
}

int Include(const Context& context, const CommandLine& line)
{
    // CheckIncludeOptions has accepted both, so RUN parses and --reason is present.
    const std::int64_t run = *RunNumber(line.files.front());
    const auto store = OpenArchive(context, line.option("archive"));
    if (!store)
        return kExitUsage;
    IncludeOutcome outcome;
    try {
        outcome = store->include(run, *line.option("reason"), ArchiveTime(CurrentLocalDateTime()));
    } catch (const ArchiveError& error) {
        return ArchiveFailure(context, error);
    }
    // This mirrors Exclude: an unknown run and a run that is not excluded each end with a message,
    // and only Included prints.
    switch (outcome) {
    case IncludeOutcome::NoSuchRun: return CommandError(context, "в архиве нет запуска " + std::to_string(run));
    case IncludeOutcome::NotExcluded:
        return CommandError(context, "запуск " + std::to_string(run) + " не исключен из контроля качества");
    case IncludeOutcome::Included: break;
    }
    context.out << run << " included\n";
    context.out.flush();
    return kExitOk;
}

std::optional<std::string> CheckRunsOptions(const CommandLine& line)
{
    if (const auto kit = line.option("kit"); kit && !ParseKitOption(*kit))
        return NoKitMessage(*kit);
    // The days are checked for form only. --from and --to may each be given alone.
    for (const char* day : {"from", "to"})
        if (const auto text = line.option(day); text && !IsArchiveDay(*text))
            return "--" + std::string(day) + " must be a day YYYY-MM-DD";
    // The days are compared as text. For fixed-width, zero-padded YYYY-MM-DD strings, text order
    // is the same as calendar order.
    if (line.option("from") && line.option("to") && *line.option("from") > *line.option("to"))
        return "--from is after --to";
    return std::nullopt;
}

int Runs(const Context& context, const CommandLine& line)
{
    RunFilter filter;
    // The kit has already parsed in CheckRunsOptions. Sample and days go to the filter as the text
    // given, and an absent option leaves that field empty.
    if (const auto kit = line.option("kit"))
        filter.kit = ParseKitOption(*kit);
    filter.sample = line.option("sample");
    filter.from = line.option("from");
    filter.to = line.option("to");

    const auto store = OpenArchive(context, line.option("archive"));
    if (!store)
        return kExitUsage;
    std::vector<RunSummary> runs;
    std::int64_t waiting = 0;
    try {
        runs = store->runs(filter);
        waiting = store->waitingRuns();
    } catch (const ArchiveError& error) {
        return ArchiveFailure(context, error);
    }
    // The notice about waiting runs goes to standard error so that standard output holds only the
    // JSON list.
    if (waiting > 0)
        context.err << "quvo-cli: в очереди к архиву ждут запуски этого места: " << waiting
                    << " (их передаст следующая запись или quvo-cli archive-sync)\n";
    using Json = nlohmann::ordered_json;
    // With no runs, the output is "[]" rather than nothing.
    Json list = Json::array();
    for (const RunSummary& run : runs) {
        const RunFacts& facts = run.facts;
        // ordered_json keeps the keys in the order written here. Lot and exclusion are JSON null
        // when absent, so every object has the same keys.
        list.push_back(Json{{"run", run.run},
                            {"at", facts.at},
                            {"kit", facts.kit},
                            {"material", facts.material},
                            {"lot", facts.lot ? Json(*facts.lot) : Json(nullptr)},
                            {"operator", facts.operatorName},
                            {"valid", facts.valid},
                            {"excluded", run.excluded},
                            {"exclusion", run.exclusion ? Json{{"at", run.exclusion->at}, {"reason", run.exclusion->reason}}
                                                        : Json(nullptr)},
                            {"file", facts.file},
                            {"samples", facts.samples},
                            {"densities", DensitySourceKey(run.densities)},
                            {"corrected", run.corrected}});
    }
    // dump(-1) writes one compact line, and error_handler_t::replace substitutes invalid UTF-8 in
    // stored text instead of throwing. The path is empty because the command forbids -o, and a
    // returned status ends the command with that status.
    if (auto status = WriteOutput(context, "", list.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n"))
        return *status;
    return kExitOk;
}

} // namespace

const CommandSpec& VerifyArchiveCommand()
{
    // run is null and runWithoutProject is set, as in every command of this file, so the command
    // is given no project.
    static const CommandSpec command{
        .name = "verify-archive", .usage = "[--archive=DB] [--expect=HASH]", .output = OutputFile::Forbidden,
        .extraFiles = {}, .options = {"archive", "expect"}, .checkOptions = CheckVerifyOptions, .run = nullptr,
        .runWithoutProject = VerifyArchive};
    return command;
}

const CommandSpec& ExcludeCommand()
{
    static const CommandSpec command{
        .name = "exclude", .usage = "RUN --reason=TEXT [--archive=DB]", .output = OutputFile::Forbidden,
        .extraFiles = {"RUN"}, .options = {"reason", "archive"}, .checkOptions = CheckExcludeOptions, .run = nullptr,
        .runWithoutProject = Exclude};
    return command;
}

const CommandSpec& IncludeCommand()
{
    static const CommandSpec command{
        .name = "include", .usage = "RUN --reason=TEXT [--archive=DB]", .output = OutputFile::Forbidden,
        .extraFiles = {"RUN"}, .options = {"reason", "archive"}, .checkOptions = CheckIncludeOptions, .run = nullptr,
        .runWithoutProject = Include};
    return command;
}

const CommandSpec& RunsCommand()
{
    static const CommandSpec command{
        .name = "runs", .usage = "[--archive=DB] [--kit=K] [--sample=TEXT] [--from=YYYY-MM-DD] [--to=YYYY-MM-DD]",
        .output = OutputFile::Forbidden, .extraFiles = {}, .options = {"archive", "kit", "sample", "from", "to"},
        .checkOptions = CheckRunsOptions, .run = nullptr, .runWithoutProject = Runs};
    return command;
}

} // namespace quvo::cli
