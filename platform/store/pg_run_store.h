#pragma once

#include "core/archive/run_store.h"

#include <cstdint>
#include <memory>
#include <string>

struct pg_conn;

namespace quvo {

// The run archive on a PostgreSQL server, shared by a lab's workstations: the same content
// as the SQLite file (runs, the hash chain, exclusions both ways, where the densities came
// from, the figures) in the schema "quvo", brought up to date by numbered migrations when
// the owner role connects, a newer schema refused. Writers append one at a time (a
// transaction-level advisory lock), so the chain stays one line whoever writes, and the
// same plate recorded from two places at once is stored once. Nothing is ever updated or
// deleted: a writer role needs SELECT and INSERT only, a reader SELECT.
// One object per thread.
class PgRunStore final : public RunStore {
public:
    static constexpr int kSchemaVersion = 1;
    // Seconds libpq waits for the server unless the URI says otherwise.
    static constexpr int kConnectTimeoutSeconds = 5;

    // Connects to the server the URI names ("postgresql://…", "postgres://…"). Throws
    // ArchiveUnreachable when the server cannot be reached, ArchiveError when it refuses
    // (a login, a right, a newer schema). No message names the password.
    explicit PgRunStore(const std::string& uri);
    ~PgRunStore() override;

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

    // The URI without its password, as messages name the archive.
    const std::string& name() const { return m_name; }

private:
    class Session;
    std::unique_ptr<Session> m_session;
    std::string m_name;
};

} // namespace quvo
