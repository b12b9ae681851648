#pragma once

#include "core/archive/run_store.h"

#include <functional>
#include <memory>
#include <string>

namespace quvo {

class PgRunStore;
class RunOutbox;

// A lab's shared archive on a PostgreSQL server, as every program uses it: connected on
// first use and again after the connection was lost, and never losing a run while the
// server is out of reach. Such a run waits in a local outbox (a SQLite file of this
// workstation) and goes in, oldest first with its recorded time, before the next run
// recorded to the same server or when deliverWaiting is asked. Only an unreachable server
// queues: a refused login, a missing right or a newer schema fail with their message.
class ServerArchive final : public RunStore {
public:
    // `uri` names the server; `outboxPath` the outbox file (created only when a run waits).
    // `now` gives the time an entry is queued, as ArchiveTime writes it.
    ServerArchive(std::string uri, std::string outboxPath, std::function<std::string()> now);
    ~ServerArchive() override;

    RecordOutcome record(const NewRun& run) override;
    ExcludeOutcome exclude(std::int64_t run, const std::string& reason, const std::string& at) override;
    IncludeOutcome include(std::int64_t run, const std::string& reason, const std::string& at) override;
    std::vector<RunSummary> runs(const RunFilter& filter) const override;
    std::optional<StoredRun> run(std::int64_t id) const override;
    std::optional<StoredRun> findByContent(const std::string& project, const std::string& calcJson) const override;
    std::vector<std::pair<RunSummary, ResultFigures>> figures(const RunFilter& filter) const override;
    ChainCheck verify() const override;
    ArchiveHead head() const override;
    bool holdsEntry(const std::string& hash) const override;
    std::vector<QcChange> qcChanges() const override;
    std::int64_t waitingRuns() const override;
    Delivery deliverWaiting() override;

    // The URI without its password.
    const std::string& name() const { return m_name; }

private:
    // The call on the server; a connection that was lost is made again once before the
    // server counts as out of reach.
    template <typename Call>
    auto onServer(Call&& call) const;
    // The outbox, opened on first use; none while its file does not exist and `create` is false.
    RunOutbox* outbox(bool create) const;
    // Delivers what waits, oldest first; how many went in.
    std::int64_t deliver(PgRunStore& server);

    std::string m_uri;
    std::string m_name;
    std::string m_outboxPath;
    std::function<std::string()> m_now;
    mutable std::unique_ptr<PgRunStore> m_server;
    mutable std::unique_ptr<RunOutbox> m_outbox;
};

} // namespace quvo
