/*
 * Keeps runs bound for an unreachable server in a local SQLite table whose rows form a hash chain.
 * add appends an entry whose hash covers its id, server, queue time, encoded run and the previous
 * entry's hash, all inside one write transaction. waiting replays the whole chain from id 1 before
 * it returns any undelivered entry for one server. delivered then stamps an entry with the run id
 * the server gave it, a column outside the hashed bytes.
 */
#include "platform/store/run_outbox.h"

#include "core/archive/run_record.h"
#include "core/archive/run_wire.h"
#include "platform/store/sha256.h"
#include "platform/store/sqlite_statement.h"

namespace quvo {

using sqlite::Execute;
using sqlite::ReadTransaction;
using sqlite::Reason;
using sqlite::Statement;
using sqlite::WriteTransaction;

void RunOutbox::Closer::operator()(sqlite3* db) const
{
    // sqlite3_close_v2 accepts a handle that still has statements open and finishes closing once
    // they are finalized.
    sqlite3_close_v2(db);
}

RunOutbox::RunOutbox(std::string path)
    : m_path(std::move(path))
{
    sqlite3* db = nullptr;
    const int status = sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The handle is owned before the status is checked, so a handle SQLite returns on failure is
    // still closed and Reason(db) can read its error.
    m_db.reset(db);
    if (status != SQLITE_OK)
        throw ArchiveError("Не удается открыть очередь к архиву " + m_path + ": " + std::string(Reason(db)));
    sqlite3_extended_result_codes(db, 1);
    // Other programs using the same file make a call wait up to 10 seconds for the lock instead of
    // failing at once.
    sqlite3_busy_timeout(db, 10'000);
    // WAL lets one program read the queue while another appends to it.
    Execute(db, m_path, "PRAGMA journal_mode = WAL");
    WriteTransaction transaction(db, m_path);
    Execute(db, m_path,
            "CREATE TABLE IF NOT EXISTS entries ("
            " id INTEGER PRIMARY KEY, server TEXT NOT NULL, queued_at TEXT NOT NULL, run BLOB NOT NULL,"
            " hash TEXT NOT NULL, delivered_run INTEGER)");
    transaction.commit();
}

RunOutbox::~RunOutbox() = default;

std::int64_t RunOutbox::add(const std::string& server, const NewRun& run, const std::string& queuedAt)
{
    sqlite3* db = m_db.get();
    // The write lock is held from reading the last entry to inserting, so two programs cannot take
    // the same next id and previous hash.
    WriteTransaction transaction(db, m_path);
    // The id is counted here because it is part of the hashed bytes and waiting expects 1, 2, 3
    // with no gap; an empty table starts at 1 with an empty previous hash.
    std::int64_t id = 1;
    std::string previous;
    {
        Statement last(db, m_path, "SELECT id, hash FROM entries ORDER BY id DESC LIMIT 1");
        if (last.step()) {
            id = last.integer(0) + 1;
            previous = last.bytes(1);
        }
    }
    const std::string bytes = EncodeNewRun(run);
    Statement insert(db, m_path, "INSERT INTO entries (id, server, queued_at, run, hash) VALUES (?, ?, ?, ?, ?)");
    insert.bind(1, id).bindText(2, server).bindText(3, queuedAt).bindBlob(4, bytes);
    // For example, the second entry hashes id 2, its server, time and run bytes, together with the
    // hash stored on entry 1.
    insert.bindText(5, Sha256Hex(OutboxEntryBytes(id, server, queuedAt, bytes, previous))).step();
    transaction.commit();
    return id;
}

std::vector<RunOutbox::Entry> RunOutbox::waiting(const std::string& server) const
{
    sqlite3* db = m_db.get();
    ReadTransaction transaction(db, m_path);
    Statement entries(db, m_path, "SELECT id, server, queued_at, run, hash, delivered_run FROM entries ORDER BY id");
    std::vector<Entry> found;
    std::string previous;
    // A gap counts as a change too: after ids 1 and 2 the next row must be 3.
    std::int64_t expectedId = 1;
    while (entries.step()) {
        const std::int64_t id = entries.integer(0);
        const std::string entryServer = entries.bytes(1);
        const std::string bytes = entries.bytes(3);
        const std::string hash = entries.bytes(4);
        auto run = DecodeNewRun(bytes);
        // One bad entry throws for every server, so no run is delivered from a chain that fails
        // anywhere in the file.
        if (id != expectedId || !run
            || hash != Sha256Hex(OutboxEntryBytes(id, entryServer, entries.bytes(2), bytes, previous)))
            throw ArchiveError("Очередь к архиву " + m_path + " изменена, начиная с записи " + std::to_string(id)
                               + ": из нее ничего не передано");
        // Entries for other servers and delivered ones are skipped here but still carried into
        // `previous` below, because the chain runs through all of them.
        if (entryServer == server && entries.isNull(5))
            found.push_back({id, std::move(*run)});
        previous = hash;
        expectedId = id + 1;
    }
    return found;
}

std::int64_t RunOutbox::waitingCount(const std::string& server) const
{
    // Counts straight from the table, without checking the chain as waiting does.
    Statement count(m_db.get(), m_path, "SELECT count(*) FROM entries WHERE server = ? AND delivered_run IS NULL");
    count.bindText(1, server);
    count.step();
    return count.integer(0);
}

void RunOutbox::delivered(std::int64_t id, std::int64_t run)
{
    // delivered_run is not among the hashed bytes, so setting it leaves the chain valid.
    Statement mark(m_db.get(), m_path, "UPDATE entries SET delivered_run = ? WHERE id = ?");
    mark.bind(1, run).bind(2, id).step();
}

} // namespace quvo
