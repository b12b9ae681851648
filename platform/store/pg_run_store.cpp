/*
 * Keeps the run archive in a PostgreSQL database as an append-only hash chain: each run and each
 * exclusion or re-inclusion takes the next seq in quvo.chain, and its hash covers the previous
 * entry's hash. A Session owns one libpq connection, sends every parameter and reads every result
 * in binary form, and turns each failure into ArchiveUnreachable, ArchiveError or a retried
 * TransactionConflict. The constructor connects and then brings the schema up to kSchemaVersion
 * under the migration lock before any other call can run. Writes run in a plain transaction that
 * holds the chain lock, so reading the head and appending after it cannot interleave with another
 * writer; most reads run in one repeatable-read, read-only snapshot.
 */
#include "platform/store/pg_run_store.h"

#include "core/archive/archive_address.h"
#include "core/archive/chain_verifier.h"
#include "core/archive/run_query.h"
#include "core/archive/run_record.h"
#include "platform/store/sha256.h"

#include <libpq-fe.h>

#include <array>
#include <chrono>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace quvo {
namespace {

// The types of the parameters, as PostgreSQL numbers them (pg_type.oid).
constexpr Oid kBoolType = 16;
constexpr Oid kByteaType = 17;
constexpr Oid kInt8Type = 20;
constexpr Oid kTextType = 25;

// Every append to the chain holds this transaction-level lock: one writer at a time reads
// the head and writes after it. Migrations hold the next one.
constexpr std::int64_t kChainLock = 0x5175'766F'0001;
// The two advisory keys only need to differ, so that the chain lock and the migration lock are
// independent locks.
constexpr std::int64_t kMigrationLock = 0x5175'766F'0002;

// Each migration takes the schema from the version before it to its own number.
constexpr std::array<std::string_view, PgRunStore::kSchemaVersion> kMigrations{{
    // 1: runs and exclusions (both ways), entries of one hash chain ordered by seq; where
    // the densities came from, the figures, where a copied run was first recorded. The
    // user's texts are kept as bytes, exactly as written; times, keys and hashes are ASCII
    // and compare byte by byte. The tables refuse changes and deletions even to their owner.
    R"(
    CREATE TABLE quvo.chain (
        seq  bigint PRIMARY KEY,
        hash text COLLATE "C" NOT NULL
    );
    CREATE INDEX chain_by_hash ON quvo.chain(hash);
    CREATE TABLE quvo.runs (
        id           bigint PRIMARY KEY,
        seq          bigint NOT NULL UNIQUE REFERENCES quvo.chain(seq),
        at           text COLLATE "C" NOT NULL,
        kit          bigint NOT NULL,
        material     text COLLATE "C" NOT NULL,
        lot          bytea,
        operator     bytea NOT NULL,
        valid        boolean NOT NULL,
        file         bytea NOT NULL,
        samples      bytea NOT NULL,
        sample_key   bytea NOT NULL,
        project      bytea NOT NULL,
        calc_json    bytea NOT NULL,
        transcript   bytea NOT NULL,
        content_hash text COLLATE "C" NOT NULL UNIQUE,
        entry_kind   bigint NOT NULL,
        densities    text COLLATE "C" NOT NULL,
        corrected    bytea NOT NULL,
        figures      text COLLATE "C" NOT NULL,
        copied_head  text COLLATE "C",
        copied_run   bigint,
        copied_hash  text COLLATE "C"
    );
    CREATE INDEX runs_by_time ON quvo.runs(at, id);
    CREATE INDEX runs_by_kit ON quvo.runs(kit, at, id);
    CREATE INDEX runs_by_copied_hash ON quvo.runs(copied_hash);
    CREATE TABLE quvo.exclusions (
        seq    bigint PRIMARY KEY REFERENCES quvo.chain(seq),
        run    bigint NOT NULL REFERENCES quvo.runs(id),
        action text COLLATE "C" NOT NULL CHECK (action IN ('exclude', 'include')),
        at     text COLLATE "C" NOT NULL,
        reason bytea NOT NULL
    );
    CREATE INDEX exclusions_by_run ON quvo.exclusions(run, seq);
    CREATE FUNCTION quvo.refuse_change() RETURNS trigger LANGUAGE plpgsql AS
        $$ BEGIN RAISE EXCEPTION 'the run archive is append-only: % on %', TG_OP, TG_TABLE_NAME; END $$;
    CREATE TRIGGER chain_append_only BEFORE UPDATE OR DELETE OR TRUNCATE ON quvo.chain
        FOR EACH STATEMENT EXECUTE FUNCTION quvo.refuse_change();
    CREATE TRIGGER runs_append_only BEFORE UPDATE OR DELETE OR TRUNCATE ON quvo.runs
        FOR EACH STATEMENT EXECUTE FUNCTION quvo.refuse_change();
    CREATE TRIGGER exclusions_append_only BEFORE UPDATE OR DELETE OR TRUNCATE ON quvo.exclusions
        FOR EACH STATEMENT EXECUTE FUNCTION quvo.refuse_change();
    )",
}};

// A failure the transaction is run again for: another writer's serialisation or deadlock.
struct TransactionConflict {};

// The parameters of one statement, all in binary form.
class Params {
public:
    // The value is sent as int8 with the most significant byte first: 1 becomes seven zero bytes
    // then 0x01, and -1 becomes eight 0xFF bytes, because the value is shifted as unsigned.
    Params& integer(std::int64_t value)
    {
        std::string bytes(8, '\0');
        for (int i = 0; i < 8; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<char>((static_cast<std::uint64_t>(value) >> (56 - 8 * i)) & 0xFF);
        return add(std::move(bytes), kInt8Type);
    }
    Params& text(std::string_view value) { return add(std::string(value), kTextType); }
    Params& bytes(std::string_view value) { return add(std::string(value), kByteaType); }
    // A binary bool is a single byte, 1 for true and 0 for false.
    Params& boolean(bool value) { return add(std::string(1, value ? '\1' : '\0'), kBoolType); }
    Params& optionalBytes(const std::optional<std::string>& value)
    {
        if (value)
            return bytes(*value);
        // A NULL still takes a slot, so the $n numbering of later parameters stays the same. Its
        // empty value is never sent, because arrays() passes a null pointer for it.
        add({}, kByteaType);
        m_null.back() = true;
        return *this;
    }
    int count() const { return static_cast<int>(m_values.size()); }

    // The arrays libpq takes, valid while this object lives unchanged.
    struct Arrays {
        std::vector<Oid> types;
        std::vector<const char*> values;
        std::vector<int> lengths;
        std::vector<int> formats;
    };
    // The value pointers point into m_values, so this Params must outlive the statement and must
    // gain no parameters while the arrays are in use. Every format is 1, meaning binary.
    Arrays arrays() const
    {
        Arrays arrays;
        for (std::size_t i = 0; i < m_values.size(); ++i) {
            arrays.types.push_back(m_types[i]);
            arrays.values.push_back(m_null[i] ? nullptr : m_values[i].data());
            arrays.lengths.push_back(static_cast<int>(m_values[i].size()));
            arrays.formats.push_back(1);
        }
        return arrays;
    }

private:
    Params& add(std::string value, Oid type)
    {
        m_values.push_back(std::move(value));
        m_types.push_back(type);
        m_null.push_back(false);
        return *this;
    }

    // These three vectors run in parallel, with one element per parameter in $1, $2... order.
    std::vector<std::string> m_values;
    std::vector<Oid> m_types;
    std::vector<bool> m_null;
};

// A result in binary form, cleared when it goes.
class Result {
public:
    // Takes ownership of the PGresult. A moved-from Result holds null, which PQclear ignores.
    explicit Result(PGresult* result)
        : m_result(result)
    {
    }
    ~Result() { PQclear(m_result); }
    Result(Result&& other) noexcept
        : m_result(std::exchange(other.m_result, nullptr))
    {
    }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    Result& operator=(Result&&) = delete;

    int rows() const { return PQntuples(m_result); }
    bool isNull(int row, int column) const { return PQgetisnull(m_result, row, column) != 0; }
    std::string bytes(int row, int column) const
    {
        return std::string(PQgetvalue(m_result, row, column), static_cast<std::size_t>(PQgetlength(m_result, row, column)));
    }
    std::optional<std::string> optional(int row, int column) const
    {
        if (isNull(row, column))
            return std::nullopt;
        return bytes(row, column);
    }
    // A bigint, integer or boolean column: big-endian bytes of its size.
    std::int64_t integer(int row, int column) const
    {
        const char* value = PQgetvalue(m_result, row, column);
        const int length = PQgetlength(m_result, row, column);
        std::uint64_t number = 0;
        // Bytes accumulate most significant first. For example, a 4-byte column FF FF FF FE reads
        // as 0xFFFFFFFE and, because its top bit is set, is sign-extended to -2. A one-byte
        // boolean 01 reads as 1.
        for (int i = 0; i < length; ++i)
            number = (number << 8) | static_cast<unsigned char>(value[i]);
        if (length > 0 && length < 8 && (static_cast<unsigned char>(value[0]) & 0x80))
            number |= ~std::uint64_t{0} << (8 * length); // a negative integer of fewer bytes
        return static_cast<std::int64_t>(number);
    }
    PGresult* get() const { return m_result; }

private:
    PGresult* m_result;
};

// libpq's messages end in a line feed and may span lines: one line for a status bar.
std::string OneLine(std::string_view message)
{
    // Whitespace runs collapse to one space, and leading and trailing whitespace is dropped. A
    // space is written only before the next visible character and only once something precedes it,
    // so "could not connect\n\tto server\n" gives "could not connect to server".
    std::string line;
    bool space = false;
    for (const char c : message) {
        if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
            space = !line.empty();
            continue;
        }
        if (space)
            line += ' ';
        space = false;
        line += c;
    }
    return line;
}

// A run's facts, read and written in this column order everywhere.
constexpr std::string_view kFactColumns = "r.at, r.kit, r.material, r.lot, r.operator, r.valid, r.file, r.samples";
// Must equal the number of names in kFactColumns, because every column offset below is computed
// from it.
constexpr int kFactColumnCount = 8;

RunFacts ReadFacts(const Result& rows, int row, int first)
{
    RunFacts facts;
    facts.at = rows.bytes(row, first);
    facts.kit = static_cast<int>(rows.integer(row, first + 1));
    facts.material = rows.bytes(row, first + 2);
    facts.lot = rows.optional(row, first + 3);
    facts.operatorName = rows.bytes(row, first + 4);
    facts.valid = rows.integer(row, first + 5) != 0;
    facts.file = rows.bytes(row, first + 6);
    // A samples value that fails to decode gives an empty list rather than an error.
    facts.samples = DecodeTextList(rows.bytes(row, first + 7)).value_or(std::vector<std::string>{});
    return facts;
}

// The run's latest exclusion when no withdrawal came after it, as "e".
constexpr std::string_view kExclusionJoin =
    " LEFT JOIN LATERAL (SELECT x.run, x.at, x.reason, x.action FROM quvo.exclusions x WHERE x.run = r.id"
    " ORDER BY x.seq DESC LIMIT 1) e ON e.action = 'exclude'";

const std::string kSummaryColumns =
    "r.id, " + std::string(kFactColumns) + ", r.densities, r.corrected, e.run IS NOT NULL, e.at, e.reason";
// The offsets are: id 0, facts 1 to 8, densities 9 and corrected 10. That puts the excluded flag
// at 11, its time at 12 and its reason at 13, for 14 columns in all; FilterQuery's extra columns
// and kStoredQuery's further columns therefore start at 14.
constexpr int kExcludedColumn = 1 + kFactColumnCount + 2;
constexpr int kSummaryColumnCount = kExcludedColumn + 3;

RunSummary ReadSummary(const Result& rows, int row)
{
    RunSummary summary;
    summary.run = rows.integer(row, 0);
    summary.facts = ReadFacts(rows, row, 1);
    const auto source = DensitySourceFromKey(rows.bytes(row, 1 + kFactColumnCount));
    const auto corrected = DecodeTextList(rows.bytes(row, 2 + kFactColumnCount));
    // Densities and corrections are taken only when both decode; otherwise the summary keeps its
    // default values for both.
    if (source && corrected) {
        summary.densities = *source;
        summary.corrected = *corrected;
    }
    // e.run IS NOT NULL arrives as a binary bool, which is decoded as a one-byte integer.
    summary.excluded = rows.integer(row, kExcludedColumn) != 0;
    if (summary.excluded)
        summary.exclusion = RunExclusion{rows.bytes(row, kExcludedColumn + 1), rows.bytes(row, kExcludedColumn + 2)};
    return summary;
}

// The query of runs matching a filter, oldest first, and its parameters; `extra` names
// more columns after the summary's.
std::pair<std::string, Params> FilterQuery(const RunFilter& filter, std::string_view extra)
{
    std::string sql = "SELECT " + kSummaryColumns + std::string(extra) + " FROM quvo.runs r"
                      + std::string(kExclusionJoin) + " WHERE true";
    Params params;
    // Called right after a parameter is pushed, so it names that parameter: the first one gives
    // "$1".
    auto next = [&params] { return "$" + std::to_string(params.count()); };
    if (filter.kit) {
        params.integer(*filter.kit);
        sql += " AND r.kit = " + next();
    }
    if (filter.from) {
        params.text(*filter.from);
        sql += " AND r.at >= " + next();
    }
    if (filter.to) {
        params.text(*filter.to);
        // The bound is the day followed by 'U', which sorts after the 'T' that every stored time
        // has at that position. Times on the last day therefore fall below it, and later days do
        // not.
        sql += " AND r.at < " + next() + " || 'U'"; // the whole day: every time on it begins "YYYY-MM-DDT"
    }
    // The term is case-folded and searched for as raw bytes inside sample_key, so it can match
    // part of a single sample name.
    if (filter.sample) {
        // Bytes against bytes: the 0 bytes between names never match a part that holds none.
        params.bytes(FoldCase(*filter.sample));
        sql += " AND position(" + next() + " in r.sample_key) > 0";
    }
    if (filter.material) {
        params.text(*filter.material);
        sql += " AND r.material = " + next();
    }
    if (filter.lot) {
        params.bytes(*filter.lot);
        sql += " AND r.lot = " + next();
    }
    // Drops a run only when its latest exclusions row is an exclude; a run that was later
    // re-included stays in.
    if (!filter.includeExcluded)
        sql += " AND e.run IS NULL";
    // Ties on time are broken by id, so the order is stable.
    return {sql + " ORDER BY r.at, r.id", std::move(params)};
}

// Reads only the first row. Callers select by the primary key or by the unique content_hash, so
// there is at most one row.
std::optional<StoredRun> ReadStored(const Result& rows)
{
    if (rows.rows() == 0)
        return std::nullopt;
    StoredRun stored;
    stored.summary = ReadSummary(rows, 0);
    stored.project = rows.bytes(0, kSummaryColumnCount);
    stored.calcJson = rows.bytes(0, kSummaryColumnCount + 1);
    stored.transcript = rows.bytes(0, kSummaryColumnCount + 2);
    stored.hash = rows.bytes(0, kSummaryColumnCount + 3);
    return stored;
}

// The query ends in WHERE so that each caller can append its own condition.
const std::string kStoredQuery = "SELECT " + kSummaryColumns
                                 + ", r.project, r.calc_json, r.transcript, c.hash FROM quvo.runs r"
                                 + std::string(kExclusionJoin) + " JOIN quvo.chain c ON c.seq = r.seq WHERE ";

} // namespace

// One connection and the statements on it; every failure becomes the right ArchiveError.
class PgRunStore::Session {
public:
    Session(const std::string& uri, std::string name)
        : m_name(std::move(name))
    {
        // The URI's own settings come last and win; those before it are defaults: the
        // connect timeout, and keepalives that notice a server gone mid-query within a
        // minute instead of the system's two hours.
        const std::string timeout = std::to_string(kConnectTimeoutSeconds);
        // The two arrays pair keyword with value by index and end in a null. The URI goes in as
        // dbname, which, with expand_dbname set to 1, is expanded as a connection string.
        const std::array<const char*, 9> keywords{"connect_timeout", "keepalives_idle", "keepalives_interval",
                                                  "keepalives_count", "tcp_user_timeout", "client_encoding",
                                                  "application_name", "dbname", nullptr};
        const std::array<const char*, 9> values{timeout.c_str(), "30", "10", "3", "60000", "UTF8", "quvo",
                                                uri.c_str(), nullptr};
        // The attempt is timed so that a failure can be classified below without waiting a second
        // time.
        const auto started = std::chrono::steady_clock::now();
        m_connection = PQconnectdbParams(keywords.data(), values.data(), 1);
        if (PQstatus(m_connection) == CONNECTION_OK) {
            // The server's notices ("already exists, skipping") are no business of the operator.
            PQsetNoticeProcessor(m_connection, [](void*, const char*) {}, nullptr);
            return;
        }
        // A null connection means libpq could not allocate one, hence the fallback text. The
        // connection is freed on failure as well.
        const std::string reason = m_connection ? OneLine(PQerrorMessage(m_connection)) : "out of memory";
        PQfinish(m_connection);
        m_connection = nullptr;
        // Whether the server answered at all: a refused login or a missing database is no
        // reason to keep the run for later. A server that answers does so within
        // milliseconds; an attempt that took seconds had no answer, and asking again would
        // only double the operator's wait.
        const bool slow = std::chrono::steady_clock::now() - started >= std::chrono::seconds(2);
        // A quick failure is checked with a ping. No response, or a server refusing connections,
        // counts as unreachable. Any other outcome, such as a rejected login or a missing
        // database, is a plain ArchiveError.
        const PGPing ping = slow ? PQPING_NO_RESPONSE : PQpingParams(keywords.data(), values.data(), 1);
        if (ping == PQPING_NO_RESPONSE || ping == PQPING_REJECT)
            throw ArchiveUnreachable("Нет связи с архивом " + m_name + ": " + reason);
        throw ArchiveError("Не удается открыть архив " + m_name + ": " + reason);
    }
    ~Session() { PQfinish(m_connection); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Every result comes back in binary (the last argument is 1), so integers and booleans must be
    // read with Result::integer. Any status other than a finished command or returned rows goes to
    // fail, which always throws.
    Result execute(std::string_view sql, const Params& params = {}) const
    {
        const Params::Arrays arrays = params.arrays();
        Result result(PQexecParams(m_connection, std::string(sql).c_str(), params.count(), arrays.types.data(),
                                   arrays.values.data(), arrays.lengths.data(), arrays.formats.data(), 1));
        const ExecStatusType status = PQresultStatus(result.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            fail(result.get());
        return result;
    }

    // Several statements in one go (a migration), with no parameters.
    void executeScript(std::string_view sql) const
    {
        // PQexec accepts several semicolon-separated statements without parameters, which
        // PQexecParams refuses; the status checked here is that of the last statement.
        Result result(PQexec(m_connection, std::string(sql).c_str()));
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK && PQresultStatus(result.get()) != PGRES_TUPLES_OK)
            fail(result.get());
    }

    // Each row of the query as it arrives, so that a whole archive never sits in memory.
    void forEachRow(std::string_view sql, const std::function<void(const Result&)>& row) const
    {
        // Single-row mode has to be switched on right after the query is sent. If either step
        // fails, fail receives no result and falls back on the connection's own message.
        if (!PQsendQueryParams(m_connection, std::string(sql).c_str(), 0, nullptr, nullptr, nullptr, nullptr, 1)
            || !PQsetSingleRowMode(m_connection))
            fail(nullptr);
        std::optional<Result> failure;
        // Results are drained until the terminating null, even after an error, so that the
        // connection is free for the next command. Rows that arrive after the first failure are
        // not passed on, and only that first failure is reported.
        while (PGresult* next = PQgetResult(m_connection)) {
            Result result(next);
            const ExecStatusType status = PQresultStatus(next);
            if (status == PGRES_SINGLE_TUPLE) {
                if (!failure)
                    row(result);
            } else if (status != PGRES_TUPLES_OK && !failure) {
                failure.emplace(std::move(result));
            }
        }
        if (failure)
            fail(failure->get());
    }

    // The body in one transaction (`begin` opens it), committed at its end and run again
    // when another writer's transaction conflicted with it.
    template <typename Body>
    auto transaction(std::string_view begin, Body&& body) const
    {
        // A conflict at any statement, COMMIT included, rolls back and runs the body again; after
        // the eighth conflict in a row it gives up with an ArchiveError. Any effect the body has
        // outside the database is repeated on each attempt.
        constexpr int kAttempts = 8;
        for (int attempt = 1;; ++attempt) {
            try {
                execute(begin);
                auto outcome = body();
                execute("COMMIT");
                return outcome;
            } catch (const TransactionConflict&) {
                rollback();
                if (attempt == kAttempts)
                    throw ArchiveError("Ошибка архива " + m_name + ": запись не удалась " + std::to_string(kAttempts)
                                       + " раз подряд из-за других записей");
            } catch (...) {
                // Any other error rolls back and propagates unchanged, which leaves the connection
                // idle for the next transaction.
                rollback();
                throw;
            }
        }
    }

    const std::string& name() const { return m_name; }

private:
    void rollback() const
    {
        // Skipped when the connection is lost, because ROLLBACK cannot be sent then, and skipped
        // when no transaction is open. The ROLLBACK's own result is cleared and any error from it
        // is ignored.
        if (PQstatus(m_connection) == CONNECTION_OK && PQtransactionStatus(m_connection) != PQTRANS_IDLE)
            PQclear(PQexec(m_connection, "ROLLBACK"));
    }

    // The connection state is checked first, so a dropped connection counts as unreachable
    // whatever the SQLSTATE says. The result may be null, as it is from forEachRow, and then the
    // connection's own message is used.
    [[noreturn]] void fail(const PGresult* result) const
    {
        const char* field = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        const std::string state = field ? field : "";
        const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        const std::string reason = OneLine(primary ? primary : PQerrorMessage(m_connection));
        // Class 08 is the connection's; 57P01-57P03 a server shutting down or starting up.
        if (PQstatus(m_connection) != CONNECTION_OK || state.starts_with("08") || state == "57P01"
            || state == "57P02" || state == "57P03")
            throw ArchiveUnreachable("Нет связи с архивом " + m_name + ": " + reason);
        // 40001 is a serialisation failure and 40P01 a deadlock; these are the only errors that
        // transaction retries.
        if (state == "40001" || state == "40P01")
            throw TransactionConflict{};
        // 42501 is insufficient privilege, for example a role that may only read attempting a
        // write.
        if (state == "42501")
            throw ArchiveError("Нет права на это в архиве " + m_name + ": " + reason);
        throw ArchiveError("Ошибка архива " + m_name + ": " + reason);
    }

    std::string m_name;
    PGconn* m_connection = nullptr;
};

namespace {

// Repeatable read gives every statement of a read the same snapshot, so counts and rows fetched by
// separate statements agree.
constexpr std::string_view kRead = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";
// Writes use the default isolation level; the advisory chain lock, not the isolation level, keeps
// appends in order.
constexpr std::string_view kWrite = "BEGIN";

// The schema's version: 0 before the first migration.
std::int64_t SchemaVersion(const auto& session)
{
    // to_regclass yields null rather than an error when the table is missing; the resulting
    // boolean arrives as one byte.
    const Result exists = session.execute("SELECT to_regclass('quvo.schema_version') IS NOT NULL");
    if (exists.integer(0, 0) == 0)
        return 0;
    const Result version = session.execute("SELECT max(version)::bigint FROM quvo.schema_version");
    // A version table that exists but is empty also counts as version 0.
    return version.isNull(0, 0) ? 0 : version.integer(0, 0);
}

} // namespace

PgRunStore::PgRunStore(const std::string& uri)
    : m_name(ArchiveDisplayName(uri))
{
    m_session = std::make_unique<Session>(uri, m_name);
    const Session& session = *m_session;
    auto refuseNewer = [this](std::int64_t found) {
        if (found > kSchemaVersion)
            throw ArchiveError("Не удается открыть архив " + m_name + ": версия схемы " + std::to_string(found)
                               + " новее, чем знает эта программа (" + std::to_string(kSchemaVersion)
                               + "); нужна более новая версия Quvo");
    };
    // The version is first checked without a lock, so an up-to-date schema costs no write
    // transaction and a role that may only read can still open the archive.
    std::int64_t found = SchemaVersion(session);
    refuseNewer(found);
    if (found == kSchemaVersion)
        return;
    // Only the owner role may bring the schema up to date; a writer or reader says so.
    try {
        session.transaction(kWrite, [&] {
            // The lock is held until the transaction ends. If two programs start together, the
            // second waits and then finds the schema already migrated.
            session.execute("SELECT pg_advisory_xact_lock($1)", Params().integer(kMigrationLock));
            found = SchemaVersion(session); // another program may have migrated meanwhile
            refuseNewer(found);
            if (found == 0) {
                session.execute("CREATE SCHEMA IF NOT EXISTS quvo");
                session.execute("CREATE TABLE quvo.schema_version (version integer NOT NULL)");
                session.execute("INSERT INTO quvo.schema_version VALUES (0)");
            }
            // kMigrations[n] moves the schema from version n to n+1. Starting from 0, this runs
            // kMigrations[0], then kMigrations[1], and so on until found equals kSchemaVersion,
            // which the UPDATE then stores.
            for (; found < kSchemaVersion; ++found)
                session.executeScript(kMigrations[static_cast<std::size_t>(found)]);
            session.execute("UPDATE quvo.schema_version SET version = $1::bigint", Params().integer(found));
            return 0;
        });
    } catch (const ArchiveUnreachable&) {
        // An unreachable server is passed on unchanged so that callers can tell it apart. The
        // refusal of a newer schema is also passed on as it is. Any other failure, including eight
        // conflicts in a row or a missing privilege, is reworded to say that the owner role must
        // create or update the schema.
        throw;
    } catch (const ArchiveError& error) {
        if (std::string_view(error.what()).find("новее") != std::string_view::npos)
            throw;
        throw ArchiveError("Не удается открыть архив " + m_name + ": схему версии " + std::to_string(kSchemaVersion)
                           + " создает или обновляет роль-владелец архива (" + error.what() + ")");
    }
}

PgRunStore::~PgRunStore() = default;

RecordOutcome PgRunStore::record(const NewRun& run)
{
    const Session& session = *m_session;
    const std::string contentHash = Sha256Hex(ContentBytes(run.project, run.calcJson));
    const RunEntryKind kind = EntryKindFor(run);
    return session.transaction(kWrite, [&]() -> RecordOutcome {
        // The lock is taken before the head is read and held until commit, so no other writer can
        // append between that read and the inserts.
        session.execute("SELECT pg_advisory_xact_lock($1)", Params().integer(kChainLock));
        const Result same = session.execute(
            "SELECT r.id, c.hash FROM quvo.runs r JOIN quvo.chain c ON c.seq = r.seq WHERE r.content_hash = $1",
            Params().text(contentHash));
        // Recording content already present returns the stored run and its entry hash with added
        // false, and adds nothing to the chain.
        if (same.rows() > 0)
            return {.run = same.integer(0, 0), .added = false, .hash = same.bytes(0, 1), .queued = {}, .waiting = 0};
        // An empty archive yields seq 0, an empty previous hash and id 0, so the first run gets
        // seq 1 and id 1. Ids and seqs diverge once exclusions exist: after two runs and one
        // exclusion, the next run gets seq 4 and id 3.
        const Result head = session.execute(
            "SELECT coalesce((SELECT seq FROM quvo.chain ORDER BY seq DESC LIMIT 1), 0),"
            " coalesce((SELECT hash FROM quvo.chain ORDER BY seq DESC LIMIT 1), ''),"
            " coalesce((SELECT max(id) FROM quvo.runs), 0)");
        const std::int64_t seq = head.integer(0, 0) + 1;
        const std::string previous = head.bytes(0, 1);
        const std::int64_t id = head.integer(0, 2) + 1;
        // The entry hash covers the previous entry's hash, which links the new entry to the one
        // before it.
        const std::string hash = Sha256Hex(RunEntryBytes(kind, id, run, contentHash, previous));

        // The chain row is inserted first because runs.seq references it.
        session.execute("INSERT INTO quvo.chain (seq, hash) VALUES ($1, $2)", Params().integer(seq).text(hash));
        const RunFacts& facts = run.facts;
        // Values are added in the column order of the INSERT below, as $1 to $19. When the run is
        // a copy, the three copy columns become $20 to $22.
        Params values;
        values.integer(id).integer(seq).text(facts.at).integer(facts.kit).text(facts.material).optionalBytes(facts.lot);
        values.bytes(facts.operatorName).boolean(facts.valid).bytes(facts.file).bytes(EncodeTextList(facts.samples));
        values.bytes(SampleSearchKey(facts.samples)).bytes(run.project).bytes(run.calcJson);
        values.bytes(run.densities.transcript).text(contentHash).integer(static_cast<std::int64_t>(kind));
        values.text(DensitySourceKey(run.densities.source)).bytes(EncodeTextList(run.densities.corrected));
        // The figures are taken here, once: quality control reads them and never the label texts.
        values.text(FiguresJsonText(CalcJsonFigures(run.calcJson)));
        if (run.copiedFrom)
            values.text(run.copiedFrom->archiveHead).integer(run.copiedFrom->run).text(run.copiedFrom->hash);
        session.execute("INSERT INTO quvo.runs (id, seq, at, kit, material, lot, operator, valid, file, samples,"
                        " sample_key, project, calc_json, transcript, content_hash, entry_kind, densities, corrected,"
                        " figures"
                            + std::string(run.copiedFrom ? ", copied_head, copied_run, copied_hash" : "")
                            + ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17,"
                              " $18, $19"
                            + std::string(run.copiedFrom ? ", $20, $21, $22" : "") + ")",
                        values);
        return {.run = id, .added = true, .hash = hash, .queued = {}, .waiting = 0};
    });
}

namespace {

enum class QcState { NoSuchRun, Included, Excluded };

// The subquery yields the run's latest action, or NULL when the run has none; no row at all means
// the id is unknown. NULL and 'include' both count as included.
QcState ReadQcState(const auto& session, std::int64_t run)
{
    const Result known = session.execute(
        "SELECT (SELECT action FROM quvo.exclusions WHERE run = r.id ORDER BY seq DESC LIMIT 1)"
        " FROM quvo.runs r WHERE r.id = $1",
        Params().integer(run));
    if (known.rows() == 0)
        return QcState::NoSuchRun;
    return known.optional(0, 0) == "exclude" ? QcState::Excluded : QcState::Included;
}

// Expects the caller to hold the chain lock. An empty chain gives seq 1 and an empty previous
// hash. The exclusion row shares its seq with its chain entry, and verify joins the two on that
// seq.
void AppendQcChange(const auto& session, std::int64_t run, bool exclude, const std::string& reason,
                    const std::string& at)
{
    const Result head = session.execute("SELECT seq, hash FROM quvo.chain ORDER BY seq DESC LIMIT 1");
    const std::int64_t seq = head.rows() ? head.integer(0, 0) + 1 : 1;
    const std::string previous = head.rows() ? head.bytes(0, 1) : std::string();
    const std::string bytes = exclude ? ExclusionEntryBytes(run, reason, at, previous)
                                      : InclusionEntryBytes(run, reason, at, previous);
    session.execute("INSERT INTO quvo.chain (seq, hash) VALUES ($1, $2)", Params().integer(seq).text(Sha256Hex(bytes)));
    session.execute("INSERT INTO quvo.exclusions (seq, run, action, at, reason) VALUES ($1, $2, $3, $4, $5)",
                    Params().integer(seq).integer(run).text(exclude ? "exclude" : "include").text(at).bytes(reason));
}

} // namespace

ExcludeOutcome PgRunStore::exclude(std::int64_t run, const std::string& reason, const std::string& at)
{
    const Session& session = *m_session;
    return session.transaction(kWrite, [&] {
        session.execute("SELECT pg_advisory_xact_lock($1)", Params().integer(kChainLock));
        // Excluding a run that is already excluded appends nothing and reports so; a chain entry
        // is written only for a real change.
        switch (ReadQcState(session, run)) {
        case QcState::NoSuchRun: return ExcludeOutcome::NoSuchRun;
        case QcState::Excluded: return ExcludeOutcome::AlreadyExcluded;
        case QcState::Included: break;
        }
        AppendQcChange(session, run, true, reason, at);
        return ExcludeOutcome::Excluded;
    });
}

IncludeOutcome PgRunStore::include(std::int64_t run, const std::string& reason, const std::string& at)
{
    const Session& session = *m_session;
    return session.transaction(kWrite, [&] {
        session.execute("SELECT pg_advisory_xact_lock($1)", Params().integer(kChainLock));
        // Including a run that is not excluded appends nothing and reports so.
        switch (ReadQcState(session, run)) {
        case QcState::NoSuchRun: return IncludeOutcome::NoSuchRun;
        case QcState::Included: return IncludeOutcome::NotExcluded;
        case QcState::Excluded: break;
        }
        AppendQcChange(session, run, false, reason, at);
        return IncludeOutcome::Included;
    });
}

std::vector<RunSummary> PgRunStore::runs(const RunFilter& filter) const
{
    const Session& session = *m_session;
    const auto [sql, params] = FilterQuery(filter, "");
    // The Result is moved out of the transaction lambda, and its rows are decoded after COMMIT
    // from the copy held by the client.
    const Result rows = session.transaction(kRead, [&] { return session.execute(sql, params); });
    std::vector<RunSummary> found;
    found.reserve(static_cast<std::size_t>(rows.rows()));
    for (int row = 0; row < rows.rows(); ++row)
        found.push_back(ReadSummary(rows, row));
    return found;
}

std::vector<std::pair<RunSummary, ResultFigures>> PgRunStore::figures(const RunFilter& filter) const
{
    const Session& session = *m_session;
    const auto [sql, params] = FilterQuery(filter, ", r.figures");
    const Result rows = session.transaction(kRead, [&] { return session.execute(sql, params); });
    std::vector<std::pair<RunSummary, ResultFigures>> found;
    for (int row = 0; row < rows.rows(); ++row) {
        RunSummary summary = ReadSummary(rows, row);
        // The figures column follows the 14 summary columns.
        auto figures = ParseFiguresJson(rows.bytes(row, kSummaryColumnCount));
        // A chart without this run would be silently wrong.
        if (!figures)
            throw ArchiveError("Ошибка архива " + m_name + ": числа запуска " + std::to_string(summary.run)
                               + " повреждены; проверьте архив (quvo-cli verify-archive)");
        found.emplace_back(std::move(summary), *figures);
    }
    return found;
}

std::optional<StoredRun> PgRunStore::run(std::int64_t id) const
{
    const Session& session = *m_session;
    // id is the primary key, so the query returns at most one row.
    return session.transaction(kRead, [&] { return ReadStored(session.execute(kStoredQuery + "r.id = $1", Params().integer(id))); });
}

std::optional<StoredRun> PgRunStore::findByContent(const std::string& project, const std::string& calcJson) const
{
    const Session& session = *m_session;
    const std::string contentHash = Sha256Hex(ContentBytes(project, calcJson));
    return session.transaction(kRead, [&] {
        // content_hash is unique, so the query returns at most one row.
        return ReadStored(session.execute(kStoredQuery + "r.content_hash = $1", Params().text(contentHash)));
    });
}

ArchiveHead PgRunStore::head() const
{
    const Session& session = *m_session;
    return session.transaction(kRead, [&] {
        // An empty archive gives 0 runs and an empty head hash.
        const Result head = session.execute(
            "SELECT (SELECT count(*) FROM quvo.runs),"
            " coalesce((SELECT hash FROM quvo.chain ORDER BY seq DESC LIMIT 1), '')");
        return ArchiveHead{head.integer(0, 0), head.bytes(0, 1)};
    });
}

bool PgRunStore::holdsEntry(const std::string& hash) const
{
    // A run copied here keeps the hash a protocol printed before the copy.
    const Result held = m_session->execute(
        "SELECT EXISTS (SELECT 1 FROM quvo.chain WHERE hash = $1) OR EXISTS (SELECT 1 FROM quvo.runs WHERE copied_hash = $1)",
        Params().text(hash));
    // The EXISTS expression arrives as a one-byte bool.
    return held.integer(0, 0) != 0;
}

std::vector<QcChange> PgRunStore::qcChanges() const
{
    // Changes come in seq order, which is the order they were appended, so replaying them gives
    // each run's current state.
    const Result rows = m_session->execute("SELECT run, action, at, reason FROM quvo.exclusions ORDER BY seq");
    std::vector<QcChange> changes;
    for (int row = 0; row < rows.rows(); ++row)
        changes.push_back({rows.integer(row, 0), rows.bytes(row, 1) == "exclude", rows.bytes(row, 2), rows.bytes(row, 3)});
    return changes;
}

ChainCheck PgRunStore::verify() const
{
    const Session& session = *m_session;
    return session.transaction(kRead, [&] {
        // Runs are counted in the same snapshot as the chain walk, so finish compares against
        // exactly the runs that the walk saw.
        const std::int64_t runs = session.execute("SELECT count(*) FROM quvo.runs").integer(0, 0);
        ChainVerifier verifier([](std::string_view bytes) { return Sha256Hex(bytes); });
        // Column offsets of the query below: seq 0, hash 1, id 2, facts 3 to 10, sample_key 11,
        // project through figures 12 to 23, and the three copy columns 24 to 26. kSampleKey + 7 is
        // corrected, which is read as kDensities + 1.
        constexpr int kSampleKey = 3 + kFactColumnCount;
        constexpr int kProject = kSampleKey + 1, kCalcJson = kSampleKey + 2, kTranscript = kSampleKey + 3;
        constexpr int kContentHash = kSampleKey + 4, kEntryKind = kSampleKey + 5, kDensities = kSampleKey + 6;
        constexpr int kExcluded = kSampleKey + 8, kExcludedAt = kSampleKey + 9, kReason = kSampleKey + 10;
        constexpr int kAction = kSampleKey + 11, kFigures = kSampleKey + 12, kCopied = kSampleKey + 13;
        // Rows are streamed one at a time in seq order. Each chain entry joins to at most one run
        // and one exclusion by seq; a row with neither reaches the verifier carrying only its seq
        // and hash.
        session.forEachRow(
            "SELECT c.seq, c.hash, r.id, " + std::string(kFactColumns)
                + ", r.sample_key, r.project, r.calc_json, r.transcript, r.content_hash, r.entry_kind,"
                  " r.densities, r.corrected, e.run, e.at, e.reason, e.action, r.figures,"
                  " r.copied_head, r.copied_run, r.copied_hash"
                  " FROM quvo.chain c LEFT JOIN quvo.runs r ON r.seq = c.seq"
                  " LEFT JOIN quvo.exclusions e ON e.seq = c.seq ORDER BY c.seq",
            [&](const Result& row) {
                StoredChainEntry entry;
                entry.seq = row.integer(0, 0);
                entry.hash = row.bytes(0, 1);
                if (!row.isNull(0, 2)) {
                    StoredRunEntry& run = entry.run.emplace();
                    run.id = row.integer(0, 2);
                    run.run.facts = ReadFacts(row, 0, 3);
                    run.samplesBytes = row.bytes(0, 3 + kFactColumnCount - 1);
                    run.sampleKey = row.bytes(0, kSampleKey);
                    run.run.project = row.bytes(0, kProject);
                    run.run.calcJson = row.bytes(0, kCalcJson);
                    run.run.densities.transcript = row.bytes(0, kTranscript);
                    run.contentHash = row.bytes(0, kContentHash);
                    run.kind = row.integer(0, kEntryKind);
                    run.densitiesKey = row.bytes(0, kDensities);
                    run.correctedBytes = row.bytes(0, kDensities + 1);
                    run.figures = row.bytes(0, kFigures);
                    // A copy is recognised by copied_run, the bigint column, being non-null.
                    if (!row.isNull(0, kCopied + 1))
                        run.run.copiedFrom = CopiedFrom{row.bytes(0, kCopied), row.integer(0, kCopied + 1),
                                                        row.bytes(0, kCopied + 2)};
                } else if (!row.isNull(0, kExcluded)) {
                    entry.change = StoredQcEntry{row.integer(0, kExcluded), row.bytes(0, kAction),
                                                 row.bytes(0, kExcludedAt), row.bytes(0, kReason)};
                }
                verifier.add(entry);
            });
        // Runs whose seq has no chain entry are reported to the verifier by the smallest such id.
        const Result strays =
            session.execute("SELECT min(id) FROM quvo.runs WHERE seq NOT IN (SELECT seq FROM quvo.chain)");
        if (!strays.isNull(0, 0))
            verifier.strayRun(strays.integer(0, 0));
        return verifier.finish(runs);
    });
}

} // namespace quvo
