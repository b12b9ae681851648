#pragma once

#include "core/archive/run_store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace quvo {

// A run entry as a store holds it: the columns read back, before anything is trusted.
struct StoredRunEntry {
    std::int64_t id = 0;
    // The facts with the samples decoded (none when they do not decode), the files, the
    // transcript and where it was copied from; the density columns follow as stored.
    NewRun run;
    std::string samplesBytes;
    std::string sampleKey;
    std::string contentHash;
    std::int64_t kind = 0;
    std::string densitiesKey;
    std::string correctedBytes;
    std::string figures;
};

// An exclusion ("exclude") or its withdrawal ("include") as stored.
struct StoredQcEntry {
    std::int64_t run = 0;
    std::string action;
    std::string at;
    std::string reason;
};

// One entry of the chain: its place, its stored hash and what it covers (a run, a change of
// quality control, or nothing when its content is gone).
struct StoredChainEntry {
    std::int64_t seq = 0;
    std::string hash;
    std::optional<StoredRunEntry> run;
    std::optional<StoredQcEntry> change;
};

// Checks a chain entry by entry, in the order of its places: every entry again from what
// is stored, so that the first that does not give its stored hash is where the archive was
// changed. The same rules for every store.
class ChainVerifier {
public:
    // SHA-256 as lower-case hex: the core computes no hashes itself.
    using Sha256 = std::string (*)(std::string_view bytes);
    explicit ChainVerifier(Sha256 sha256);

    void add(const StoredChainEntry& entry);
    // A run outside the chain, slipped in beside it.
    void strayRun(std::int64_t id);
    // The outcome over everything added, for an archive of `runs` runs.
    ChainCheck finish(std::int64_t runs);

private:
    std::string expectedHash(const StoredRunEntry& entry, std::string& detail) const;
    void broken(std::int64_t run, std::string detail);

    Sha256 m_sha256;
    ChainCheck m_check;
    std::int64_t m_expectedSeq = 1;
    std::string m_previous;
    std::int64_t m_lastRun = 0;
    // The runs out of quality control so far: an exclusion must find its run recorded and
    // in, a withdrawal its run out.
    std::unordered_set<std::int64_t> m_excluded;
};

} // namespace quvo
