/*
 * Sends every RunStore call to a PgRunStore opened on first use through onServer, which reconnects
 * once when a kept connection turns out lost. Only record falls back to the local RunOutbox when
 * the server is unreachable. Before a run is recorded on the server, the runs queued earlier under
 * this server's name go in first, so the server receives them in queue order ahead of the new one.
 * The connection and the outbox are mutable members that const methods create too.
 */
#include "platform/store/server_archive.h"

#include "core/archive/archive_address.h"
#include "platform/files/utf8_path.h"
#include "platform/store/pg_run_store.h"
#include "platform/store/run_outbox.h"

#include <filesystem>
#include <system_error>

namespace quvo {

ServerArchive::ServerArchive(std::string uri, std::string outboxPath, std::function<std::string()> now)
    : m_uri(std::move(uri))
    , m_name(ArchiveDisplayName(m_uri))
    , m_outboxPath(std::move(outboxPath))
    , m_now(std::move(now))
{
}

ServerArchive::~ServerArchive() = default;

template <typename Call>
auto ServerArchive::onServer(Call&& call) const
{
    // Only a connection that worked before earns a retry; when the first connection attempt fails,
    // ArchiveUnreachable goes straight to the caller.
    const bool reused = m_server != nullptr;
    try {
        if (!m_server)
            m_server = std::make_unique<PgRunStore>(m_uri);
        return call(*m_server);
    } catch (const ArchiveUnreachable&) {
        // The lost connection is dropped so that the next call starts from a new one.
        m_server.reset();
        if (!reused)
            throw;
    }
    // The server may have restarted since the last call: once more on a new connection.
    m_server = std::make_unique<PgRunStore>(m_uri);
    try {
        return call(*m_server);
    } catch (const ArchiveUnreachable&) {
        // Dropped here as well, so a later call connects afresh; other ArchiveErrors pass through
        // with the connection kept.
        m_server.reset();
        throw;
    }
}

RunOutbox* ServerArchive::outbox(bool create) const
{
    if (!m_outbox) {
        std::error_code error;
        // The error_code form of exists reports a failed check as false, so an outbox that cannot
        // be checked counts as absent.
        if (!create && !std::filesystem::exists(PathFromUtf8(m_outboxPath), error))
            return nullptr;
        const std::filesystem::path folder = PathFromUtf8(m_outboxPath).parent_path();
        // A bare file name has no folder to create; a failure here is not reported itself and
        // surfaces as RunOutbox's open error.
        if (!folder.empty())
            std::filesystem::create_directories(folder, error);
        m_outbox = std::make_unique<RunOutbox>(m_outboxPath);
    }
    return m_outbox.get();
}

std::int64_t ServerArchive::deliver(PgRunStore& server)
{
    // Asking with false never creates the file just to find nothing waiting.
    RunOutbox* queue = outbox(false);
    if (!queue)
        return 0;
    std::int64_t delivered = 0;
    // waiting throws on a broken chain before any run is sent; each entry is marked right after
    // the server takes it, so a failure midway leaves only the rest queued.
    for (const RunOutbox::Entry& entry : queue->waiting(m_name)) {
        const RecordOutcome outcome = server.record(entry.run);
        queue->delivered(entry.id, outcome.run);
        ++delivered;
    }
    return delivered;
}

RecordOutcome ServerArchive::record(const NewRun& run)
{
    try {
        // Delivery sits inside the call so that a retry on a new connection delivers again; runs
        // already marked are no longer listed by waiting.
        return onServer([&](PgRunStore& server) {
            deliver(server);
            return server.record(run);
        });
    } catch (const ArchiveUnreachable&) {
        RunOutbox& queue = *outbox(true);
        RecordOutcome outcome;
        outcome.added = false;
        // The queue time comes from m_now when the run is queued, not when it is delivered.
        outcome.queued = queue.add(m_name, run, m_now());
        outcome.waiting = queue.waitingCount(m_name);
        return outcome;
    }
}

RunStore::Delivery ServerArchive::deliverWaiting()
{
    Delivery delivery;
    // Unlike record, an unreachable server makes this throw; the waiting count is read after
    // delivering.
    delivery.delivered = onServer([&](PgRunStore& server) { return deliver(server); });
    delivery.waiting = waitingRuns();
    return delivery;
}

std::int64_t ServerArchive::waitingRuns() const
{
    // A missing outbox file means nothing waits, and it is not created here.
    const RunOutbox* queue = outbox(false);
    return queue ? queue->waitingCount(m_name) : 0;
}

ExcludeOutcome ServerArchive::exclude(std::int64_t run, const std::string& reason, const std::string& at)
{
    // Exclusions, inclusions and every read go to the server only; none is queued while it is out
    // of reach.
    return onServer([&](PgRunStore& server) { return server.exclude(run, reason, at); });
}

IncludeOutcome ServerArchive::include(std::int64_t run, const std::string& reason, const std::string& at)
{
    return onServer([&](PgRunStore& server) { return server.include(run, reason, at); });
}

std::vector<RunSummary> ServerArchive::runs(const RunFilter& filter) const
{
    return onServer([&](PgRunStore& server) { return server.runs(filter); });
}

std::optional<StoredRun> ServerArchive::run(std::int64_t id) const
{
    return onServer([&](PgRunStore& server) { return server.run(id); });
}

std::optional<StoredRun> ServerArchive::findByContent(const std::string& project, const std::string& calcJson) const
{
    return onServer([&](PgRunStore& server) { return server.findByContent(project, calcJson); });
}

std::vector<std::pair<RunSummary, ResultFigures>> ServerArchive::figures(const RunFilter& filter) const
{
    return onServer([&](PgRunStore& server) { return server.figures(filter); });
}

ChainCheck ServerArchive::verify() const
{
    return onServer([&](PgRunStore& server) { return server.verify(); });
}

ArchiveHead ServerArchive::head() const
{
    return onServer([&](PgRunStore& server) { return server.head(); });
}

bool ServerArchive::holdsEntry(const std::string& hash) const
{
    return onServer([&](PgRunStore& server) { return server.holdsEntry(hash); });
}

std::vector<QcChange> ServerArchive::qcChanges() const
{
    return onServer([&](PgRunStore& server) { return server.qcChanges(); });
}

} // namespace quvo
