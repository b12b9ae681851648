#pragma once

#include "core/archive/run_store.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace quvo {

// The runs recorded while their server archive was out of reach, kept in a SQLite file of
// this workstation until they are delivered. Each entry names the server it is for (its
// URI without the password) and is chained to the one before, so that an entry changed
// while it waited is noticed before anything is delivered. Delivered entries stay, marked
// with the run they became. Several programs may use the file at once.
class RunOutbox final {
public:
    // Opens or creates the file. Throws ArchiveError naming the path and the reason.
    explicit RunOutbox(std::string path);
    ~RunOutbox();

    // Keeps the run for the server; the entry's id.
    std::int64_t add(const std::string& server, const NewRun& run, const std::string& queuedAt);

    struct Entry {
        std::int64_t id = 0;
        NewRun run;
    };
    // The runs that wait for the server, oldest first, once the whole chain checks out.
    // Throws ArchiveError naming the first changed entry when it does not.
    std::vector<Entry> waiting(const std::string& server) const;
    std::int64_t waitingCount(const std::string& server) const;
    // The entry is in the archive now, as `run`.
    void delivered(std::int64_t id, std::int64_t run);

    const std::string& path() const { return m_path; }

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    std::string m_path;
    std::unique_ptr<sqlite3, Closer> m_db;
};

} // namespace quvo
