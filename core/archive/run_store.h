#pragma once

#include "core/calc/result_figures.h"
#include "core/project/density_provenance.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quvo {

// An archive that cannot be opened, read or written; the message names the path and the
// reason. Callers show it (the desktop program in its status bar; quvo-cli exits 2).
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A server archive that cannot be reached now (no answer, the connection refused or lost,
// the server starting up or shutting down): what a local outbox stands in for. A refused
// login, a missing right or a newer schema is an ArchiveError, never this.
class ArchiveUnreachable final : public ArchiveError {
public:
    using ArchiveError::ArchiveError;
};

// What the archive knows of a run beside its files: what a listing shows, a filter
// selects and a run entry's hash covers.
struct RunFacts {
    std::string at;          // YYYY-MM-DDTHH:MM:SS, local time
    int kit = 0;             // a number of the kit table
    std::string material;    // "serum" or "milk"
    std::optional<std::string> lot; // kit lot
    std::string operatorName;
    bool valid = true;       // the calculation showed no message
    std::string file;        // the project file's name without folder; may be empty
    std::vector<std::string> samples; // the sample list's names, in list order

    friend bool operator==(const RunFacts&, const RunFacts&) = default;
};

// Where a run copied from another archive (a workstation's file into the lab's shared
// archive) was first recorded: that archive's head when it was copied, the run's id and
// its entry's hash there, as protocols printed before the copy name it.
struct CopiedFrom {
    std::string archiveHead;
    std::int64_t run = 0;
    std::string hash;

    friend bool operator==(const CopiedFrom&, const CopiedFrom&) = default;
};

// What one finished plate puts into the archive.
struct NewRun {
    RunFacts facts;
    std::string project;  // the bytes a save writes now (Windows-1251 .qdn)
    std::string calcJson; // the calculation as `quvo-cli calc` prints it
    // Where the densities came from; the transcript is the acquisition's behind them, or
    // empty when none is.
    DensityProvenance densities;
    // Present only for a run copied from another archive.
    std::optional<CopiedFrom> copiedFrom;
};
struct RecordOutcome {
    std::int64_t run = 0;
    bool added = true; // false: the same content was stored before as `run`
    std::string hash;  // the run's SHA-256 in the chain, lower-case hex
    // A server archive out of reach: the run waits in the local outbox as this entry (run
    // and hash are then empty) and goes in with the next record or an archive-sync.
    std::optional<std::int64_t> queued;
    // The runs that wait in the outbox for this archive after the call.
    std::int64_t waiting = 0;
};

enum class ExcludeOutcome {
    Excluded,
    AlreadyExcluded, // nothing recorded: the run is out of quality control already
    NoSuchRun,
};

enum class IncludeOutcome {
    Included,
    NotExcluded, // nothing recorded: the run is in quality control already
    NoSuchRun,
};

// The exclusion a run is out of quality control by: when and why.
struct RunExclusion {
    std::string at; // YYYY-MM-DDTHH:MM:SS, local time
    std::string reason;

    friend bool operator==(const RunExclusion&, const RunExclusion&) = default;
};

// A stored run as listed and charted.
struct RunSummary {
    std::int64_t run = 0;
    RunFacts facts;
    // Unknown for a run stored before the archive kept it; `corrected` only for Reader.
    DensitySource densities = DensitySource::Unknown;
    std::vector<std::string> corrected;
    // Out of quality control now: the latest exclusion was not withdrawn after it.
    // `exclusion` is that exclusion, present exactly when `excluded` is true.
    bool excluded = false;
    std::optional<RunExclusion> exclusion;
};

// Everything stored for a run, with its place in the hash chain.
struct StoredRun {
    RunSummary summary;
    std::string project;
    std::string calcJson;
    std::string transcript;
    std::string hash; // SHA-256, lower-case hex
};

struct RunFilter {
    std::optional<int> kit;
    std::optional<std::string> sample; // a part of any sample name, case ignored (Latin, Cyrillic)
    std::optional<std::string> from;   // YYYY-MM-DD, inclusive
    std::optional<std::string> to;     // YYYY-MM-DD, inclusive
    std::optional<std::string> material;
    std::optional<std::string> lot;
    bool includeExcluded = true;
};

// A change of a run's quality-control state, as the chain holds it.
struct QcChange {
    std::int64_t run = 0;
    bool exclude = true; // false: the exclusion before it withdrawn
    std::string at;
    std::string reason;

    friend bool operator==(const QcChange&, const QcChange&) = default;
};

// The chain's newest entry and the runs it holds: what an operator notes down to show
// later, with verify-archive --expect, that nothing after it was removed.
struct ArchiveHead {
    std::int64_t runs = 0;
    std::string hash; // lower-case hex; empty for an empty archive
};

struct ChainCheck {
    std::int64_t runs = 0;
    std::string headHash;                    // empty for an empty archive
    std::optional<std::int64_t> firstBroken; // the first run whose stored content no longer matches
    // What broke at firstBroken, for the operator: the run itself, its exclusion, or an
    // entry missing before it.
    std::string brokenDetail;
};

// The run archive behind one small interface, so that a server database can stand in for
// the embedded one without touching its callers. Every write is one transaction; a
// failure leaves nothing half-stored. All members throw ArchiveError.
class RunStore {
public:
    virtual ~RunStore() = default;

    // Stores a run unless the same content is stored already (then its id, added false).
    virtual RecordOutcome record(const NewRun& run) = 0;
    // Takes a run out of quality control, with a reason; itself a recorded, hashed entry.
    virtual ExcludeOutcome exclude(std::int64_t run, const std::string& reason, const std::string& at) = 0;
    // Withdraws the run's exclusion, with a reason: a recorded, hashed entry of its own that
    // leaves the exclusion before it as it was. The run may be excluded again afterwards.
    virtual IncludeOutcome include(std::int64_t run, const std::string& reason, const std::string& at) = 0;
    // Oldest first (time, then id).
    virtual std::vector<RunSummary> runs(const RunFilter& filter) const = 0;
    virtual std::optional<StoredRun> run(std::int64_t id) const = 0;
    // The stored run with this content (project bytes and calculation JSON), if any: what
    // the protocol of the plate on show names as its archive entry.
    virtual std::optional<StoredRun> findByContent(const std::string& project, const std::string& calcJson) const = 0;
    // The figures of the runs that match, as taken when each was recorded, oldest first,
    // for quality control.
    virtual std::vector<std::pair<RunSummary, ResultFigures>> figures(const RunFilter& filter) const = 0;
    virtual ChainCheck verify() const = 0;
    virtual ArchiveHead head() const = 0;
    // Whether the chain holds an entry (a run, an exclusion, its withdrawal) with this hash,
    // lower-case hex: a head noted earlier or a protocol's run hash still there.
    virtual bool holdsEntry(const std::string& hash) const = 0;
    // Every exclusion and withdrawal, in the chain's order.
    virtual std::vector<QcChange> qcChanges() const = 0;
    // The runs recorded while the archive was out of reach that still wait in the local
    // outbox for it; always 0 for an archive that is a file here.
    virtual std::int64_t waitingRuns() const { return 0; }
    // Delivers the runs waiting in the outbox, oldest first, each with its recorded time.
    struct Delivery {
        std::int64_t delivered = 0;
        std::int64_t waiting = 0; // left in the outbox
    };
    virtual Delivery deliverWaiting() { return {}; }
};

} // namespace quvo
