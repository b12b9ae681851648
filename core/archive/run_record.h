#pragma once

#include "core/archive/run_store.h"
#include "core/calc/calc_run.h"
#include "core/project/workspace.h"
#include "core/text/date_time_text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quvo {

// What the hash of each chain entry covers, as bytes. Every field is written with its
// length in front (8 bytes, big-endian), so no two different entries can give the same
// bytes whatever their texts hold; an absent optional field is one 0 byte, a present one a
// 1 byte and the field. The bytes begin with the entry's kind and end with the hash of
// the entry before it (empty for the first), which makes the entries a chain.
//
// A run entry has two kinds. Kind 1 ("quvo-archive-run-1") was written before the archive
// kept where the densities came from: it covers the facts, the files and the transcript,
// and its runs read as DensitySource::Unknown. Kind 2 ("quvo-archive-run-2") covers the
// density source and the corrected wells too. Kind 3 ("quvo-archive-run-3") is a run
// copied from another archive: kind 2 and where it was first recorded (CopiedFrom). Entries
// keep the kind they were written with, so an archive's old hashes verify unchanged.
enum class RunEntryKind { BeforeProvenance = 1, WithProvenance = 2, Copied = 3 };
inline constexpr RunEntryKind kCurrentRunEntryKind = RunEntryKind::WithProvenance;
// The kind a run is written with now: Copied when it was copied, else the current one.
RunEntryKind EntryKindFor(const NewRun& run);

std::string RunEntryBytes(RunEntryKind kind, std::int64_t id, const NewRun& run, std::string_view contentHash,
                          std::string_view previousHash);
// An exclusion takes a run out of quality control; a withdrawal ("quvo-archive-inclusion-1")
// puts it back. Each is an entry of its own, so the chain keeps every change in its order.
std::string ExclusionEntryBytes(std::int64_t run, std::string_view reason, std::string_view at,
                                std::string_view previousHash);
std::string InclusionEntryBytes(std::int64_t run, std::string_view reason, std::string_view at,
                                std::string_view previousHash);

// An outbox entry ("quvo-outbox-1"): a run kept on this workstation while its server
// archive was out of reach, as EncodeNewRun's bytes, for the server named. Entries chain
// like the archive's, so that one changed before delivery is noticed.
std::string OutboxEntryBytes(std::int64_t id, std::string_view server, std::string_view queuedAt,
                             std::string_view run, std::string_view previousHash);

// What makes two runs the same content: the project's bytes and the calculation's JSON.
std::string ContentBytes(std::string_view project, std::string_view calcJson);

// A list of texts as length-prefixed bytes (the samples column), and back; nothing when
// the bytes are no such list.
std::string EncodeTextList(const std::vector<std::string>& texts);
std::optional<std::vector<std::string>> DecodeTextList(std::string_view bytes);

// The run a completed "Расчет" puts into the archive. `calcJson` is CalcJsonText of the
// run; the project bytes are what a save of the workspace writes now.
struct RunOrigin {
    std::string file;       // the project file's name without folder; may be empty
    std::string at;         // ArchiveTime of the moment
    std::optional<std::string> lot;
    DensityProvenance densities; // where the densities on the plate came from
};
// A run keeps a transcript and corrected wells only when the densities are the reader's:
// for any other source they are left out, whatever the origin holds.
NewRun MakeNewRun(const Workspace& workspace, const CalcRun& run, const RunOrigin& origin);

// YYYY-MM-DDTHH:MM:SS, the archive's way of writing a time.
std::string ArchiveTime(const LocalDateTime& when);

} // namespace quvo
