#include "core/archive/chain_verifier.h"

#include "core/archive/run_query.h"
#include "core/archive/run_record.h"
#include "core/calc/result_figures.h"

#include <utility>

namespace quvo {

ChainVerifier::ChainVerifier(Sha256 sha256)
    : m_sha256(sha256)
{
}

void ChainVerifier::broken(std::int64_t run, std::string detail)
{
    if (!m_check.firstBroken) {
        m_check.firstBroken = run;
        m_check.brokenDetail = std::move(detail);
    }
}

// The hash the run's entry must have, or nothing when a column that follows from the rest
// (the samples' bytes, the search key, the content hash, the figures) or the entry's kind
// does not fit: a changed one is a change too.
std::string ChainVerifier::expectedHash(const StoredRunEntry& entry, std::string& detail) const
{
    detail = "запуск " + std::to_string(entry.id) + " изменен";
    NewRun run = entry.run;
    const auto source = DensitySourceFromKey(entry.densitiesKey);
    const auto corrected = DecodeTextList(entry.correctedBytes);
    if (!source || !corrected)
        return {};
    run.densities.source = *source;
    run.densities.corrected = *corrected;
    // A run of the first kind predates the density columns: they must say nothing, since
    // no hash covers them. Only a copied run names an origin, and it must.
    bool kindFits = false;
    switch (entry.kind) {
    case static_cast<int>(RunEntryKind::BeforeProvenance):
        kindFits = *source == DensitySource::Unknown && corrected->empty() && !run.copiedFrom;
        break;
    case static_cast<int>(RunEntryKind::WithProvenance): kindFits = !run.copiedFrom; break;
    case static_cast<int>(RunEntryKind::Copied): kindFits = run.copiedFrom.has_value(); break;
    default: break;
    }
    if (!kindFits || entry.samplesBytes != EncodeTextList(run.facts.samples)
        || entry.sampleKey != SampleSearchKey(run.facts.samples)
        || entry.contentHash != m_sha256(ContentBytes(run.project, run.calcJson))
        || entry.figures != FiguresJsonText(CalcJsonFigures(run.calcJson)))
        return {};
    return m_sha256(RunEntryBytes(static_cast<RunEntryKind>(entry.kind), entry.id, run, entry.contentHash, m_previous));
}

void ChainVerifier::add(const StoredChainEntry& entry)
{
    std::string computed;
    std::int64_t subject = 0;
    std::string detail;
    if (entry.run) {
        subject = entry.run->id;
        computed = expectedHash(*entry.run, detail);
    } else if (entry.change) {
        subject = entry.change->run;
        const bool exclusion = entry.change->action == "exclude";
        const bool follows = subject <= m_lastRun
                             && (exclusion ? m_excluded.insert(subject).second : m_excluded.erase(subject) == 1);
        detail = (exclusion ? "исключение запуска " + std::to_string(subject) + " изменено"
                            : "возврат запуска " + std::to_string(subject) + " в контроль изменен");
        if (!follows)
            detail = (exclusion ? "исключение" : "возврат в контроль") + std::string(" запуска ")
                     + std::to_string(subject) + " не следует из записей перед ним";
        else if (exclusion || entry.change->action == "include")
            computed = m_sha256((exclusion ? ExclusionEntryBytes : InclusionEntryBytes)(
                subject, entry.change->reason, entry.change->at, m_previous));
    } else {
        subject = m_lastRun + 1;
        detail = "запись " + std::to_string(entry.seq) + " цепочки без содержимого";
    }
    if (entry.seq != m_expectedSeq)
        broken(subject, "перед записью " + std::to_string(entry.seq) + " цепочки недостает записей");
    else if (computed.empty() || computed != entry.hash)
        broken(subject, detail);
    if (entry.run)
        m_lastRun = subject;
    m_previous = entry.hash;
    m_check.headHash = entry.hash;
    m_expectedSeq = entry.seq + 1;
}

void ChainVerifier::strayRun(std::int64_t id)
{
    broken(id, "запуск " + std::to_string(id) + " вне цепочки");
}

ChainCheck ChainVerifier::finish(std::int64_t runs)
{
    m_check.runs = runs;
    return m_check;
}

} // namespace quvo
