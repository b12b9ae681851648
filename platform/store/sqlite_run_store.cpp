/*
 * Keeps runs and quality-control changes in one SQLite file as a single hash chain: the chain
 * table holds one hash per seq, and each seq is matched by a run row or an exclusions row carrying
 * the facts that hash covers. The constructor opens the file and migrate raises its user_version
 * one migration per transaction. record, exclude and include append inside a write transaction
 * that reads the chain head first, so each new hash links to the one before. The reads share the
 * summary columns and the latest-exclusion join, and verify hands each chain entry with its row to
 * ChainVerifier.
 */
#include "platform/store/sqlite_run_store.h"

#include "core/archive/chain_verifier.h"
#include "core/archive/run_query.h"
#include "core/archive/run_record.h"
#include "platform/store/sha256.h"
#include "platform/store/sqlite_statement.h"

#include <sqlite3.h>

#include <array>
#include <string_view>
#include <utility>

namespace quvo {
namespace {

using sqlite::Execute;
using sqlite::ReadTransaction;
using sqlite::Reason;
using sqlite::Statement;
using sqlite::WriteTransaction;

// Declared ahead because kMigrations below points at it.
void FillFigures(sqlite3* db, const std::string& path);

// Each migration takes the schema from the version before it to its own number, in one
// transaction together with the version bump: its SQL, then what it computes in the program.
struct Migration {
    std::string_view sql;
    // Runs after the SQL in the same transaction; null when a migration is SQL alone.
    void (*fill)(sqlite3* db, const std::string& path) = nullptr;
};
// The array has kSchemaVersion entries and entry n takes version n to n+1, so migrate picks
// kMigrations[found]: a new file at version 0 runs all three, one at version 2 only the last.
constexpr std::array<Migration, SqliteRunStore::kSchemaVersion> kMigrations{{
    // 1: runs and exclusions, both entries of one hash chain ordered by seq.
    {R"(
    CREATE TABLE chain (
        seq  INTEGER PRIMARY KEY,
        hash TEXT NOT NULL
    );
    CREATE TABLE runs (
        id           INTEGER PRIMARY KEY,
        seq          INTEGER NOT NULL UNIQUE REFERENCES chain(seq),
        at           TEXT NOT NULL,
        kit          INTEGER NOT NULL,
        material     TEXT NOT NULL,
        lot          TEXT,
        operator     TEXT NOT NULL,
        valid        INTEGER NOT NULL,
        file         TEXT NOT NULL,
        samples      BLOB NOT NULL,
        sample_key   BLOB NOT NULL,
        project      BLOB NOT NULL,
        calc_json    BLOB NOT NULL,
        transcript   BLOB NOT NULL,
        content_hash TEXT NOT NULL UNIQUE
    );
    CREATE INDEX runs_by_time ON runs(at, id);
    CREATE INDEX runs_by_kit ON runs(kit, at, id);
    CREATE TABLE exclusions (
        seq    INTEGER PRIMARY KEY REFERENCES chain(seq),
        run    INTEGER NOT NULL UNIQUE REFERENCES runs(id),
        at     TEXT NOT NULL,
        reason TEXT NOT NULL
    );
    )"},
    // 2: where a run's densities came from, and which kind of chain entry covers the run
    // (RunEntryKind): the runs stored before keep kind 1 and read as "unknown".
    {R"(
    ALTER TABLE runs ADD COLUMN entry_kind INTEGER NOT NULL DEFAULT 1;
    ALTER TABLE runs ADD COLUMN densities TEXT NOT NULL DEFAULT 'unknown';
    ALTER TABLE runs ADD COLUMN corrected BLOB NOT NULL DEFAULT x'';
    )"},
    // 3: a run's figures (FiguresJsonText), taken from its calculation once, here for the
    // runs stored before; exclusions that can be withdrawn and made again, each change an
    // entry of the chain (the latest one of a run is its state); entries found by hash.
    {R"(
    ALTER TABLE runs ADD COLUMN figures TEXT NOT NULL DEFAULT '{}';
    CREATE TABLE qc_changes (
        seq    INTEGER PRIMARY KEY REFERENCES chain(seq),
        run    INTEGER NOT NULL REFERENCES runs(id),
        action TEXT NOT NULL CHECK (action IN ('exclude', 'include')),
        at     TEXT NOT NULL,
        reason TEXT NOT NULL
    );
    INSERT INTO qc_changes (seq, run, action, at, reason) SELECT seq, run, 'exclude', at, reason FROM exclusions;
    DROP TABLE exclusions;
    ALTER TABLE qc_changes RENAME TO exclusions;
    CREATE INDEX exclusions_by_run ON exclusions(run, seq);
    CREATE INDEX chain_by_hash ON chain(hash);
    )",
     FillFigures},
}};

void FillFigures(sqlite3* db, const std::string& path)
{
    // Every stored run is rewritten from its own calculation, inside the migration's transaction.
    Statement runs(db, path, "SELECT id, calc_json FROM runs");
    Statement update(db, path, "UPDATE runs SET figures = ? WHERE id = ?");
    while (runs.step()) {
        update.bindText(1, FiguresJsonText(CalcJsonFigures(runs.bytes(1)))).bind(2, runs.integer(0)).step();
        // Reset clears the finished step so the update can be bound and stepped again for the next
        // row.
        update.reset();
    }
}

struct Head {
    std::int64_t seq = 0;
    std::string hash;
};

// An empty chain gives seq 0 and an empty hash, so the first entry gets seq 1 and links to no
// earlier hash.
Head ChainHead(sqlite3* db, const std::string& path)
{
    Statement head(db, path, "SELECT seq, hash FROM chain ORDER BY seq DESC LIMIT 1");
    if (!head.step())
        return {};
    return {head.integer(0), head.bytes(1)};
}

// A run's facts, read and written in this column order everywhere.
constexpr std::string_view kFactColumns = "r.at, r.kit, r.material, r.lot, r.operator, r.valid, r.file, r.samples";
// Must equal the number of columns in kFactColumns: every later column index is counted from it.
constexpr int kFactColumnCount = 8;

// The facts from the row's columns kFactColumns, the first at `first`. A samples column
// that is no list reads as no samples (verify() compares it with the list encoded again).
RunFacts ReadFacts(const Statement& row, int first)
{
    RunFacts facts;
    facts.at = row.bytes(first);
    facts.kit = static_cast<int>(row.integer(first + 1));
    facts.material = row.bytes(first + 2);
    facts.lot = row.optional(first + 3);
    facts.operatorName = row.bytes(first + 4);
    facts.valid = row.integer(first + 5) != 0;
    facts.file = row.bytes(first + 6);
    facts.samples = DecodeTextList(row.bytes(first + 7)).value_or(std::vector<std::string>{});
    return facts;
}

// The density source and the corrected wells, from the columns "r.densities, r.corrected"
// at `first`; nothing when either is unreadable.
struct StoredDensities {
    DensitySource source = DensitySource::Unknown;
    std::vector<std::string> corrected;
};
std::optional<StoredDensities> ReadDensities(const Statement& row, int first)
{
    // A density key this program does not know, or a corrected list that does not decode, gives
    // nothing, and ReadSummary keeps its defaults (Unknown, no corrected wells).
    const auto source = DensitySourceFromKey(row.bytes(first));
    auto corrected = DecodeTextList(row.bytes(first + 1));
    if (!source || !corrected)
        return std::nullopt;
    return StoredDensities{*source, std::move(*corrected)};
}

// The run's latest exclusion when no withdrawal came after it, as "e".
constexpr std::string_view kExclusionJoin =
    " LEFT JOIN exclusions e ON e.seq = (SELECT max(x.seq) FROM exclusions x WHERE x.run = r.id)"
    " AND e.action = 'exclude'";

// Fourteen columns: the id, the eight facts, the density source and corrected wells, whether an
// exclusion holds, and its time and reason.
const std::string kSummaryColumns =
    "r.id, " + std::string(kFactColumns) + ", r.densities, r.corrected, e.run IS NOT NULL, e.at, e.reason";
// 1 + 8 + 2 = 11, the column of "e.run IS NOT NULL"; the summary ends at 11 + 3 = 14 columns.
constexpr int kExcludedColumn = 1 + kFactColumnCount + 2;
constexpr int kSummaryColumnCount = kExcludedColumn + 3;

RunSummary ReadSummary(const Statement& row)
{
    RunSummary summary;
    summary.run = row.integer(0);
    summary.facts = ReadFacts(row, 1);
    if (const auto densities = ReadDensities(row, 1 + kFactColumnCount)) {
        summary.densities = densities->source;
        summary.corrected = densities->corrected;
    }
    // True only when the run's latest QC change is an exclusion, since the join matches nothing
    // otherwise.
    summary.excluded = row.integer(kExcludedColumn) != 0;
    if (summary.excluded)
        summary.exclusion = RunExclusion{row.bytes(kExcludedColumn + 1), row.bytes(kExcludedColumn + 2)};
    return summary;
}

// The query of runs matching a filter, oldest first; `extra` names more columns after the
// summary's.
std::string FilterQuery(const RunFilter& filter, std::string_view extra)
{
    // "WHERE 1" lets each filter below append its condition with AND, and an empty filter still
    // gives valid SQL.
    std::string sql = "SELECT " + kSummaryColumns + std::string(extra) + " FROM runs r" + std::string(kExclusionJoin)
                      + " WHERE 1";
    if (filter.kit)
        sql += " AND r.kit = :kit";
    if (filter.from)
        sql += " AND r.at >= :from";
    if (filter.to)
        sql += " AND r.at < :to || 'U'"; // the whole day: every time on it begins "YYYY-MM-DDT"
    // Matches the sample as a part of the stored search key, not as a whole name.
    if (filter.sample)
        sql += " AND instr(r.sample_key, :sample) > 0";
    if (filter.material)
        sql += " AND r.material = :material";
    if (filter.lot)
        sql += " AND r.lot = :lot";
    // Drops runs whose latest change is an exclusion; a withdrawn exclusion leaves the run listed.
    if (!filter.includeExcluded)
        sql += " AND e.run IS NULL";
    // Runs recorded at the same time keep the order of their ids.
    return sql + " ORDER BY r.at, r.id";
}

void BindFilter(Statement& query, const RunFilter& filter)
{
    // Named parameters let only the conditions FilterQuery added be bound, whatever the mix.
    auto index = [&query](const char* name) { return query.parameter(name); };
    if (filter.kit)
        query.bind(index(":kit"), *filter.kit);
    if (filter.from)
        query.bindText(index(":from"), *filter.from);
    if (filter.to)
        query.bindText(index(":to"), *filter.to);
    if (filter.sample) {
        // The key is blob: instr then compares bytes, and the 0 bytes between names never
        // match a part that holds none.
        query.bindBlob(index(":sample"), FoldCase(*filter.sample));
    }
    if (filter.material)
        query.bindText(index(":material"), *filter.material);
    if (filter.lot)
        query.bindText(index(":lot"), *filter.lot);
}

constexpr std::string_view kStoredColumns = ", r.project, r.calc_json, r.transcript, c.hash";

// Reads one run with the stored columns after the summary's, at indexes 14 to 17 (project,
// calculation, transcript, chain hash); `where` must hold one "?" that `bind` fills. The inner
// join on chain means a run with no chain entry is not found.
std::optional<StoredRun> ReadStored(sqlite3* db, const std::string& path, std::string_view where,
                                    const auto& bind)
{
    ReadTransaction transaction(db, path);
    Statement query(db, path,
                    "SELECT " + kSummaryColumns + std::string(kStoredColumns)
                        + " FROM runs r" + std::string(kExclusionJoin) + " JOIN chain c ON c.seq = r.seq WHERE "
                        + std::string(where));
    bind(query);
    if (!query.step())
        return std::nullopt;
    StoredRun stored;
    stored.summary = ReadSummary(query);
    stored.project = query.bytes(kSummaryColumnCount);
    stored.calcJson = query.bytes(kSummaryColumnCount + 1);
    stored.transcript = query.bytes(kSummaryColumnCount + 2);
    stored.hash = query.bytes(kSummaryColumnCount + 3);
    return stored;
}

} // namespace

void SqliteRunStore::Closer::operator()(sqlite3* db) const
{
    // Closes even with statements still open; SQLite completes the close once they are finalized.
    sqlite3_close_v2(db);
}

SqliteRunStore::SqliteRunStore(std::string path)
    : m_path(std::move(path))
{
    sqlite3* db = nullptr;
    const int status = sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Owned before the status check so the handle is closed on failure and Reason(db) can still
    // read it.
    m_db.reset(db);
    if (status != SQLITE_OK)
        throw ArchiveError("Не удается открыть архив " + m_path + ": " + std::string(Reason(db)));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    try {
        // A file that is no database fails here, on its first read.
        Execute(db, m_path, "PRAGMA journal_mode = WAL");
        // SQLite checks the schema's REFERENCES only on connections that turn foreign keys on, so
        // inserts below must come in the order the references need.
        Execute(db, m_path, "PRAGMA foreign_keys = ON");
        migrate();
    } catch (const ArchiveError& error) {
        // Errors worded as general archive errors are reworded as failures to open, keeping the
        // rest of the message; any other ArchiveError passes unchanged.
        constexpr std::string_view kGeneral = "Ошибка архива ";
        const std::string_view message = error.what();
        if (!message.starts_with(kGeneral))
            throw;
        throw ArchiveError("Не удается открыть архив " + std::string(message.substr(kGeneral.size())));
    }
}

SqliteRunStore::~SqliteRunStore() = default;

void SqliteRunStore::migrate()
{
    sqlite3* db = m_db.get();
    // user_version is 0 in a new file, so a new archive runs every migration.
    auto version = [&] {
        Statement query(db, m_path, "PRAGMA user_version");
        query.step();
        return query.integer(0);
    };
    auto refuseNewer = [&](std::int64_t found) {
        if (found > kSchemaVersion)
            throw ArchiveError("Не удается открыть архив " + m_path + ": версия схемы " + std::to_string(found)
                               + " новее, чем знает эта программа (" + std::to_string(kSchemaVersion)
                               + "); нужна более новая версия Quvo");
    };
    // Up to date: no write lock needed, so a read-only archive still opens for reading.
    std::int64_t found = version();
    refuseNewer(found);
    if (found == kSchemaVersion)
        return;
    // One migration per transaction: a failure leaves the file at the last version fully reached,
    // and the next open continues from there.
    while (true) {
        WriteTransaction transaction(db, m_path);
        found = version(); // another program may have migrated meanwhile
        refuseNewer(found);
        if (found == kSchemaVersion)
            return;
        // Here found lies between 0 and kSchemaVersion - 1, since newer and current versions were
        // handled just above.
        const Migration& migration = kMigrations[static_cast<std::size_t>(found)];
        // The migration's SQL holds several statements, run together by Execute.
        Execute(db, m_path, std::string(migration.sql).c_str());
        if (migration.fill)
            migration.fill(db, m_path);
        // The version is raised in the same transaction as the change, so a file never claims a
        // schema it lacks.
        Execute(db, m_path, ("PRAGMA user_version = " + std::to_string(found + 1)).c_str());
        transaction.commit();
    }
}

RecordOutcome SqliteRunStore::record(const NewRun& run)
{
    // A workstation's file keeps its own runs; copies go into a lab's shared archive.
    if (run.copiedFrom)
        throw ArchiveError("Ошибка архива " + m_path + ": копии запусков из другого архива принимает только "
                           "архив на сервере");
    sqlite3* db = m_db.get();
    // The content hash depends only on project and calculation, so it is taken before the write
    // lock.
    const std::string contentHash = Sha256Hex(ContentBytes(run.project, run.calcJson));
    WriteTransaction transaction(db, m_path);
    {
        // The same content stored before returns that run with added false; nothing is written and
        // the transaction ends without a commit.
        Statement same(db, m_path,
                       "SELECT r.id, c.hash FROM runs r JOIN chain c ON c.seq = r.seq WHERE r.content_hash = ?");
        same.bindText(1, contentHash);
        if (same.step())
            return {.run = same.integer(0), .added = false, .hash = same.bytes(1), .queued = {}, .waiting = 0};
    }
    const Head head = ChainHead(db, m_path);
    // Run ids count apart from seq, because QC changes take seqs too: run 1 at seq 1 and an
    // exclusion at seq 2 make the next run id 2 at seq 3.
    std::int64_t id = 1;
    {
        Statement last(db, m_path, "SELECT max(id) FROM runs");
        if (last.step() && !last.isNull(0))
            id = last.integer(0) + 1;
    }
    const std::int64_t seq = head.seq + 1;
    // The hash covers the entry kind, the new id, the run, its content hash and the head's hash,
    // linking it to the entry before.
    const std::string hash = Sha256Hex(RunEntryBytes(kCurrentRunEntryKind, id, run, contentHash, head.hash));

    // The chain row goes in first because runs.seq references chain(seq) with foreign keys on.
    Statement entry(db, m_path, "INSERT INTO chain (seq, hash) VALUES (?, ?)");
    entry.bind(1, seq).bindText(2, hash).step();
    const RunFacts& facts = run.facts;
    Statement insert(db, m_path,
                     "INSERT INTO runs (id, seq, at, kit, material, lot, operator, valid, file, samples, sample_key,"
                     " project, calc_json, transcript, content_hash, entry_kind, densities, corrected, figures)"
                     " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, id).bind(2, seq).bindText(3, facts.at).bind(4, facts.kit).bindText(5, facts.material);
    insert.bindOptional(6, facts.lot).bindText(7, facts.operatorName).bind(8, facts.valid ? 1 : 0);
    insert.bindText(9, facts.file).bindBlob(10, EncodeTextList(facts.samples)).bindBlob(11, SampleSearchKey(facts.samples));
    insert.bindBlob(12, run.project).bindBlob(13, run.calcJson).bindBlob(14, run.densities.transcript);
    insert.bindText(15, contentHash).bind(16, static_cast<std::int64_t>(kCurrentRunEntryKind));
    insert.bindText(17, DensitySourceKey(run.densities.source)).bindBlob(18, EncodeTextList(run.densities.corrected));
    // The figures are taken here, once: quality control reads them and never the label texts.
    insert.bindText(19, FiguresJsonText(CalcJsonFigures(run.calcJson)));
    insert.step();
    transaction.commit();
    return {.run = id, .added = true, .hash = hash, .queued = {}, .waiting = 0};
}

SqliteRunStore::QcState SqliteRunStore::qcState(std::int64_t run) const
{
    // The latest action by seq decides: none or "include" reads as Included, and a missing run row
    // gives no result row at all.
    Statement known(m_db.get(), m_path,
                    "SELECT (SELECT action FROM exclusions WHERE run = r.id ORDER BY seq DESC LIMIT 1)"
                    " FROM runs r WHERE r.id = ?");
    known.bind(1, run);
    if (!known.step())
        return QcState::NoSuchRun;
    return known.optional(0) == "exclude" ? QcState::Excluded : QcState::Included;
}

void SqliteRunStore::appendQcChange(std::int64_t run, bool exclude, const std::string& reason, const std::string& at)
{
    sqlite3* db = m_db.get();
    // Relies on the caller's write transaction and state check, so the head read here is still the
    // head when the entry is added.
    const Head head = ChainHead(db, m_path);
    const std::int64_t seq = head.seq + 1;
    // Exclusion and withdrawal are hashed with different byte layouts, so one cannot pass for the
    // other.
    const std::string bytes = exclude ? ExclusionEntryBytes(run, reason, at, head.hash)
                                      : InclusionEntryBytes(run, reason, at, head.hash);
    Statement entry(db, m_path, "INSERT INTO chain (seq, hash) VALUES (?, ?)");
    entry.bind(1, seq).bindText(2, Sha256Hex(bytes)).step();
    Statement insert(db, m_path, "INSERT INTO exclusions (seq, run, action, at, reason) VALUES (?, ?, ?, ?, ?)");
    insert.bind(1, seq).bind(2, run).bindText(3, exclude ? "exclude" : "include").bindText(4, at).bindText(5, reason);
    insert.step();
}

ExcludeOutcome SqliteRunStore::exclude(std::int64_t run, const std::string& reason, const std::string& at)
{
    // The state check and the append share one write transaction, so two programs cannot both
    // exclude the same run.
    WriteTransaction transaction(m_db.get(), m_path);
    switch (qcState(run)) {
    case QcState::NoSuchRun: return ExcludeOutcome::NoSuchRun;
    case QcState::Excluded: return ExcludeOutcome::AlreadyExcluded;
    case QcState::Included: break;
    }
    appendQcChange(run, true, reason, at);
    transaction.commit();
    return ExcludeOutcome::Excluded;
}

IncludeOutcome SqliteRunStore::include(std::int64_t run, const std::string& reason, const std::string& at)
{
    WriteTransaction transaction(m_db.get(), m_path);
    switch (qcState(run)) {
    case QcState::NoSuchRun: return IncludeOutcome::NoSuchRun;
    case QcState::Included: return IncludeOutcome::NotExcluded;
    case QcState::Excluded: break;
    }
    appendQcChange(run, false, reason, at);
    transaction.commit();
    return IncludeOutcome::Included;
}

std::vector<RunSummary> SqliteRunStore::runs(const RunFilter& filter) const
{
    sqlite3* db = m_db.get();
    ReadTransaction transaction(db, m_path);
    // No extra columns: the plain fourteen summary columns.
    Statement query(db, m_path, FilterQuery(filter, ""));
    std::vector<RunSummary> found;
    // Parameters are bound after the query is prepared, by the names FilterQuery wrote.
    BindFilter(query, filter);
    while (query.step())
        found.push_back(ReadSummary(query));
    return found;
}

std::vector<std::pair<RunSummary, ResultFigures>> SqliteRunStore::figures(const RunFilter& filter) const
{
    sqlite3* db = m_db.get();
    ReadTransaction transaction(db, m_path);
    // The figures column comes right after the summary, at index kSummaryColumnCount, which is 14.
    Statement query(db, m_path, FilterQuery(filter, ", r.figures"));
    BindFilter(query, filter);
    std::vector<std::pair<RunSummary, ResultFigures>> found;
    while (query.step()) {
        RunSummary summary = ReadSummary(query);
        auto figures = ParseFiguresJson(query.bytes(kSummaryColumnCount));
        // A chart without this run would be silently wrong.
        if (!figures)
            throw ArchiveError("Ошибка архива " + m_path + ": числа запуска " + std::to_string(summary.run)
                               + " повреждены; проверьте архив (quvo-cli verify-archive)");
        found.emplace_back(std::move(summary), *figures);
    }
    return found;
}

ArchiveHead SqliteRunStore::head() const
{
    sqlite3* db = m_db.get();
    ReadTransaction transaction(db, m_path);
    ArchiveHead head;
    // The count and the chain head are read in one read transaction, so they describe the same
    // state; an empty archive gives 0 runs and an empty hash.
    Statement count(db, m_path, "SELECT count(*) FROM runs");
    count.step();
    head.runs = count.integer(0);
    head.hash = ChainHead(db, m_path).hash;
    return head;
}

bool SqliteRunStore::holdsEntry(const std::string& hash) const
{
    // Finds any chain entry, run or QC change, by its hash.
    Statement entry(m_db.get(), m_path, "SELECT 1 FROM chain WHERE hash = ? LIMIT 1");
    entry.bindText(1, hash);
    return entry.step();
}

std::optional<StoredRun> SqliteRunStore::run(std::int64_t id) const
{
    return ReadStored(m_db.get(), m_path, "r.id = ?", [id](Statement& query) { query.bind(1, id); });
}

std::optional<StoredRun> SqliteRunStore::findByContent(const std::string& project, const std::string& calcJson) const
{
    // The same content hash as record computes, so this finds the run a duplicate record would
    // return.
    const std::string contentHash = Sha256Hex(ContentBytes(project, calcJson));
    return ReadStored(m_db.get(), m_path, "r.content_hash = ?",
                      [&contentHash](Statement& query) { query.bindText(1, contentHash); });
}

ChainCheck SqliteRunStore::verify() const
{
    sqlite3* db = m_db.get();
    ReadTransaction transaction(db, m_path);
    // The run count goes to finish, which compares it with the run entries seen in the chain.
    std::int64_t runs = 0;
    {
        Statement count(db, m_path, "SELECT count(*) FROM runs");
        count.step();
        runs = count.integer(0);
    }
    // Each chain row is joined with its run row, its QC change row or neither, oldest seq first.
    ChainVerifier verifier([](std::string_view bytes) { return Sha256Hex(bytes); });
    Statement entries(db, m_path,
                      "SELECT c.seq, c.hash, r.id, " + std::string(kFactColumns)
                          + ", r.sample_key, r.project, r.calc_json, r.transcript, r.content_hash, r.entry_kind,"
                            " r.densities, r.corrected, e.run, e.at, e.reason, e.action, r.figures"
                            " FROM chain c LEFT JOIN runs r ON r.seq = c.seq LEFT JOIN exclusions e ON e.seq = c.seq"
                            " ORDER BY c.seq");
    // Columns: seq 0, hash 1, run id 2, facts 3 to 10, then kSampleKey = 11, project 12 up to
    // corrected 18, change run 19, its time 20, reason 21, action 22 and figures 23.
    constexpr int kSampleKey = 3 + kFactColumnCount;
    constexpr int kProject = kSampleKey + 1, kCalcJson = kSampleKey + 2, kTranscript = kSampleKey + 3;
    constexpr int kContentHash = kSampleKey + 4, kEntryKind = kSampleKey + 5, kDensities = kSampleKey + 6;
    constexpr int kExcluded = kSampleKey + 8, kExcludedAt = kSampleKey + 9, kReason = kSampleKey + 10;
    constexpr int kAction = kSampleKey + 11, kFigures = kSampleKey + 12;
    while (entries.step()) {
        StoredChainEntry entry;
        entry.seq = entries.integer(0);
        entry.hash = entries.bytes(1);
        if (!entries.isNull(2)) {
            StoredRunEntry& run = entry.run.emplace();
            run.id = entries.integer(2);
            run.run.facts = ReadFacts(entries, 3);
            // The raw samples column (index 10) is kept beside the decoded list so the verifier
            // can compare the stored bytes with the list encoded again.
            run.samplesBytes = entries.bytes(3 + kFactColumnCount - 1);
            run.sampleKey = entries.bytes(kSampleKey);
            run.run.project = entries.bytes(kProject);
            run.run.calcJson = entries.bytes(kCalcJson);
            run.run.densities.transcript = entries.bytes(kTranscript);
            run.contentHash = entries.bytes(kContentHash);
            run.kind = entries.integer(kEntryKind);
            run.densitiesKey = entries.bytes(kDensities);
            run.correctedBytes = entries.bytes(kDensities + 1);
            run.figures = entries.bytes(kFigures);
        } else if (!entries.isNull(kExcluded)) {
            entry.change = StoredQcEntry{entries.integer(kExcluded), entries.bytes(kAction), entries.bytes(kExcludedAt),
                                         entries.bytes(kReason)};
        }
        verifier.add(entry);
    }
    // Runs whose seq has no chain row are outside the chain walk; the smallest such id is
    // reported.
    Statement strays(db, m_path, "SELECT min(id) FROM runs WHERE seq NOT IN (SELECT seq FROM chain)");
    if (strays.step() && !strays.isNull(0))
        verifier.strayRun(strays.integer(0));
    return verifier.finish(runs);
}

std::vector<QcChange> SqliteRunStore::qcChanges() const
{
    sqlite3* db = m_db.get();
    ReadTransaction transaction(db, m_path);
    // Every change of every run, oldest first, in chain order.
    Statement query(db, m_path, "SELECT run, action, at, reason FROM exclusions ORDER BY seq");
    std::vector<QcChange> changes;
    while (query.step())
        changes.push_back({query.integer(0), query.bytes(1) == "exclude", query.bytes(2), query.bytes(3)});
    return changes;
}

} // namespace quvo
