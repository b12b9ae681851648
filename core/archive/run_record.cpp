/*
 * Turns archive entries into the exact bytes their hashes cover, and builds a new run from a
 * workspace. A private EntryWriter lays out every field with an 8-byte length before it.
 * RunEntryBytes, the quality-control entries and the outbox entry each write a kind tag first and
 * the previous entry's hash last, so the order of writes here fixes every stored hash. The samples
 * column uses the same field layout through EncodeTextList, and DecodeTextList reads it back.
 */
#include "core/archive/run_record.h"

#include "core/calc/calc_json.h"
#include "core/export/used_wells.h"
#include "core/project/project_file.h"

#include <cstdio>
#include <utility>

namespace quvo {
namespace {

class EntryWriter {
public:
    // The length goes most significant byte first: "ab" becomes seven 0 bytes, a 2, then "ab".
    void field(std::string_view bytes)
    {
        std::uint64_t size = bytes.size();
        for (int shift = 56; shift >= 0; shift -= 8)
            m_bytes.push_back(static_cast<char>((size >> shift) & 0xFF));
        m_bytes.append(bytes);
    }
    // Numbers are written as decimal text inside a field, so 42 becomes length 2 followed by "42".
    void number(std::int64_t value) { field(std::to_string(value)); }
    void optional(const std::optional<std::string>& value)
    {
        m_bytes.push_back(value ? '\1' : '\0');
        if (value)
            field(*value);
    }
    void list(const std::vector<std::string>& texts)
    {
        // The count leads the list, so the fields after it cannot be read as list items;
        // EncodeTextList, unlike this, writes no count.
        number(static_cast<std::int64_t>(texts.size()));
        for (const std::string& text : texts)
            field(text);
    }
    std::string take() { return std::move(m_bytes); }

private:
    std::string m_bytes;
};

} // namespace

std::string RunEntryBytes(RunEntryKind kind, std::int64_t id, const NewRun& run, std::string_view contentHash,
                          std::string_view previousHash)
{
    const bool withProvenance = kind != RunEntryKind::BeforeProvenance;
    const RunFacts& facts = run.facts;
    EntryWriter entry;
    entry.field(kind == RunEntryKind::Copied           ? "quvo-archive-run-3"
                : kind == RunEntryKind::WithProvenance ? "quvo-archive-run-2"
                                                       : "quvo-archive-run-1");
    // Any change in the order of these writes changes every hash, and entries already stored would
    // no longer verify.
    entry.number(id);
    entry.field(facts.at);
    entry.number(facts.kit);
    entry.field(facts.material);
    entry.optional(facts.lot);
    entry.field(facts.operatorName);
    entry.field(facts.valid ? "1" : "0");
    entry.field(facts.file);
    entry.list(facts.samples);
    entry.field(run.project);
    entry.field(run.calcJson);
    // Kind 1 leaves out the density source and the corrected wells but still covers the transcript
    // below.
    if (withProvenance) {
        entry.field(DensitySourceKey(run.densities.source));
        entry.list(run.densities.corrected);
    }
    entry.field(run.densities.transcript);
    if (kind == RunEntryKind::Copied) {
        // A Copied kind with no origin in the run writes an empty head, run 0 and an empty hash.
        const CopiedFrom origin = run.copiedFrom.value_or(CopiedFrom{});
        entry.field(origin.archiveHead);
        entry.number(origin.run);
        entry.field(origin.hash);
    }
    entry.field(contentHash);
    entry.field(previousHash);
    return entry.take();
}

RunEntryKind EntryKindFor(const NewRun& run)
{
    return run.copiedFrom ? RunEntryKind::Copied : kCurrentRunEntryKind;
}

namespace {

std::string QcChangeBytes(std::string_view kind, std::int64_t run, std::string_view reason, std::string_view at,
                          std::string_view previousHash)
{
    EntryWriter entry;
    entry.field(kind);
    entry.number(run);
    // The time is written before the reason, the reverse of the parameters' order.
    entry.field(at);
    entry.field(reason);
    entry.field(previousHash);
    return entry.take();
}

} // namespace

std::string ExclusionEntryBytes(std::int64_t run, std::string_view reason, std::string_view at,
                                std::string_view previousHash)
{
    return QcChangeBytes("quvo-archive-exclusion-1", run, reason, at, previousHash);
}

std::string InclusionEntryBytes(std::int64_t run, std::string_view reason, std::string_view at,
                                std::string_view previousHash)
{
    return QcChangeBytes("quvo-archive-inclusion-1", run, reason, at, previousHash);
}

std::string OutboxEntryBytes(std::int64_t id, std::string_view server, std::string_view queuedAt,
                             std::string_view run, std::string_view previousHash)
{
    EntryWriter entry;
    entry.field("quvo-outbox-1");
    entry.number(id);
    entry.field(server);
    entry.field(queuedAt);
    entry.field(run);
    entry.field(previousHash);
    return entry.take();
}

std::string ContentBytes(std::string_view project, std::string_view calcJson)
{
    EntryWriter content;
    content.field(project);
    content.field(calcJson);
    return content.take();
}

std::string EncodeTextList(const std::vector<std::string>& texts)
{
    EntryWriter list;
    for (const std::string& text : texts)
        list.field(text);
    return list.take();
}

std::optional<std::vector<std::string>> DecodeTextList(std::string_view bytes)
{
    std::vector<std::string> texts;
    // Each item is an 8-byte big-endian length and that many bytes; a short length header, or a
    // length beyond what is left, gives nothing. Empty bytes give an empty list, which is what
    // EncodeTextList writes for no texts.
    while (!bytes.empty()) {
        if (bytes.size() < 8)
            return std::nullopt;
        std::uint64_t size = 0;
        for (int i = 0; i < 8; ++i)
            size = (size << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
        bytes.remove_prefix(8);
        if (size > bytes.size())
            return std::nullopt;
        texts.emplace_back(bytes.substr(0, size));
        bytes.remove_prefix(size);
    }
    return texts;
}

NewRun MakeNewRun(const Workspace& workspace, const CalcRun& run, const RunOrigin& origin)
{
    NewRun stored;
    stored.project = SaveProjectFile(workspace);
    stored.calcJson = CalcJsonText(workspace.parameters.kitText, run, workspace.calculation);
    RunFacts& facts = stored.facts;
    facts.valid = RunIsValid(run);
    // A kit text that names no kit gives 0.
    facts.kit = KitNumber(workspace.parameters.kitText).value_or(0);
    // Any material other than milk is stored as "serum".
    facts.material = workspace.layout.material == kMaterialMilk ? "milk" : "serum";
    facts.operatorName = workspace.parameters.operatorName;
    facts.lot = origin.lot;
    facts.file = origin.file;
    facts.at = origin.at;
    for (const SampleRow& row : workspace.layout.samples.rows)
        facts.samples.push_back(row.name);
    stored.densities.source = origin.densities.source;
    // A transcript vouches only for the densities it produced.
    if (origin.densities.source == DensitySource::Reader) {
        stored.densities.corrected = origin.densities.corrected;
        stored.densities.transcript = origin.densities.transcript;
    }
    return stored;
}

std::string ArchiveTime(const LocalDateTime& when)
{
    char text[32];
    // Each field is zero-padded: year 2024, month 3, day 5, 9:07:00 gives "2024-03-05T09:07:00".
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", when.year, when.month, when.day, when.hour,
                  when.minute, when.second);
    return text;
}

} // namespace quvo
