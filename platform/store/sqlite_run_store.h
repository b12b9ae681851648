#pragma once

#include "core/archive/run_store.h"

#include <memory>
#include <string>

struct sqlite3;

namespace quvo {

// The run archive in one SQLite file. The schema carries its version (PRAGMA user_version)
// and is brought up to date by numbered migrations when opened; a newer schema is refused.
// WAL mode and a busy timeout let a second program write at the same time: it waits.
// One object per thread; several objects (and programs) may share the file.
class SqliteRunStore final : public RunStore {
public:
    // The schema this program writes.
    static constexpr int kSchemaVersion = 3;
    // How long a writer waits for another one before it gives up.
    static constexpr int kBusyTimeoutMs = 10'000;

    // Opens or creates the file. Throws ArchiveError naming the path and the reason.
    explicit SqliteRunStore(std::string path);
    ~SqliteRunStore() override;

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

    const std::string& path() const { return m_path; }

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };

    void migrate();
    // Whether the run is in quality control, read inside the caller's write transaction.
    enum class QcState { NoSuchRun, Included, Excluded };
    QcState qcState(std::int64_t run) const;
    // An exclusion of the run, or its withdrawal, as the chain's next entry.
    void appendQcChange(std::int64_t run, bool exclude, const std::string& reason, const std::string& at);

    std::string m_path;
    std::unique_ptr<sqlite3, Closer> m_db;
};

} // namespace quvo
