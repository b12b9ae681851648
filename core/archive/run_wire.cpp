/*
 * Carries RunStore calls across a process boundary as messages of text fields, which
 * EncodeTextList joins into one string and DecodeTextList splits. WireWriter appends fields and
 * WireReader takes them back in the same order, so each Write overload and its Read counterpart
 * must list the same fields in the same order. A client request is the call name followed by its
 * arguments. Answer reads the name, runs the matching store method and replies with a status field
 * followed by the results, which the client method then reads in the order Answer wrote them. The
 * same encoding stores a NewRun on its own, and MessageLengthPrefix frames messages on a pipe.
 */
#include "core/archive/run_wire.h"

#include "core/archive/run_record.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace quvo {
namespace {

// Fields out: every value becomes one length-prefixed field of the message.
class WireWriter {
public:
    // Every other writer ends here, so each value adds exactly one field, however long it is or
    // whatever bytes it holds.
    WireWriter& text(std::string_view value)
    {
        m_fields.emplace_back(value);
        return *this;
    }
    // Decimal text, e.g. -42 becomes "-42", which WireReader::number turns back with std::stoll.
    WireWriter& number(std::int64_t value) { return text(std::to_string(value)); }
    WireWriter& flag(bool value) { return text(value ? "1" : "0"); }
    // Writes two fields whether or not a value is present: the flag, then the value or an empty
    // text. Later fields therefore keep their positions, and the reader always takes both.
    WireWriter& optional(const std::optional<std::string>& value)
    {
        flag(value.has_value());
        return text(value.value_or(std::string()));
    }
    // As optional: an absent number still takes a field, written as 0, because the reader parses
    // it before it looks at the flag.
    WireWriter& optionalNumber(const std::optional<std::int64_t>& value)
    {
        flag(value.has_value());
        return number(value.value_or(0));
    }
    // The whole list is encoded again into one nested field, so a list of any length takes exactly
    // one field of the outer message.
    WireWriter& list(const std::vector<std::string>& values) { return text(EncodeTextList(values)); }
    // The shortest text that reads back as the same double.
    WireWriter& optionalReal(const std::optional<double>& value)
    {
        flag(value.has_value());
        char buffer[64];
        // std::to_chars without a format or precision gives the shortest text that parses back to
        // the same double. An absent value is written as 0.0.
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value.value_or(0.0));
        // If to_chars reports an error the field is empty, and the reader's from_chars then
        // rejects it.
        return text(std::string_view(buffer, error == std::errc() ? static_cast<std::size_t>(end - buffer) : 0));
    }
    // Const and non-consuming: it encodes every field added so far and may be called more than
    // once.
    std::string take() const { return EncodeTextList(m_fields); }

private:
    std::vector<std::string> m_fields;
};

// Fields in, in the order they were written; a message that runs short or holds no number
// where one belongs throws.
class WireReader {
public:
    // The whole message is split into fields up front; a message that is not a valid list fails
    // before any field is read.
    explicit WireReader(std::string_view message)
    {
        auto fields = DecodeTextList(message);
        if (!fields)
            fail();
        m_fields = std::move(*fields);
    }
    std::string text()
    {
        // Reading past the last field fails instead of yielding an empty text, so a response that
        // is too short is caught here.
        if (m_next >= m_fields.size())
            fail();
        // The field is moved out, since each field is read exactly once and m_next only moves
        // forward.
        return std::move(m_fields[m_next++]);
    }
    std::int64_t number()
    {
        const std::string field = text();
        std::size_t used = 0;
        std::int64_t value = 0;
        try {
            // std::stoll throws invalid_argument for text with no number and out_of_range for a
            // value beyond int64; both become the archive error below.
            value = std::stoll(field, &used);
        } catch (const std::exception&) {
            fail();
        }
        // stoll stops at the first character it cannot use, so "12x" would give 12 with used == 2.
        // This check rejects such trailing text.
        if (used != field.size())
            fail();
        return value;
    }
    // Only "1" is true; any other text, including a damaged field, reads as false without failing.
    bool flag() { return text() == "1"; }
    std::optional<std::string> optional()
    {
        const bool present = flag();
        // Read even when absent, so the reader stays in step with the writer's two fields.
        std::string value = text();
        return present ? std::optional(std::move(value)) : std::nullopt;
    }
    std::optional<std::int64_t> optionalNumber()
    {
        const bool present = flag();
        // The number is parsed even when the flag says absent, so an absent field must still hold
        // a valid integer, as the writer's 0 does.
        const std::int64_t value = number();
        return present ? std::optional(value) : std::nullopt;
    }
    std::optional<double> optionalReal()
    {
        const bool present = flag();
        const std::string field = text();
        double value = 0;
        // The whole field must parse as a double, including the placeholder written for an absent
        // value.
        const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (error != std::errc() || end != field.data() + field.size())
            fail();
        return present ? std::optional(value) : std::nullopt;
    }
    std::vector<std::string> list()
    {
        // The field is itself an encoded list, written by WireWriter::list; one that does not
        // decode fails.
        auto values = DecodeTextList(text());
        if (!values)
            fail();
        return std::move(*values);
    }
    // True once every field has been read; DecodeNewRun uses it to reject bytes that carry extra
    // fields.
    bool atEnd() const { return m_next == m_fields.size(); }

    // Every read failure throws the same ArchiveError with a fixed message. It is static so the
    // free Read functions and the client can throw it for values that decode but make no sense.
    [[noreturn]] static void fail() { throw ArchiveError("Ошибка архива: ответ архива не читается"); }

private:
    std::vector<std::string> m_fields;
    // Index of the next field to read; it only grows.
    std::size_t m_next = 0;
};

// Field order here must match ReadFacts exactly. NewRun and RunSummary both embed these fields, so
// changing them changes both messages.
void Write(WireWriter& out, const RunFacts& facts)
{
    out.text(facts.at).number(facts.kit).text(facts.material).optional(facts.lot).text(facts.operatorName);
    out.flag(facts.valid).text(facts.file).list(facts.samples);
}

RunFacts ReadFacts(WireReader& in)
{
    RunFacts facts;
    facts.at = in.text();
    // The kit travels as an int64 and is narrowed back to int.
    facts.kit = static_cast<int>(in.number());
    facts.material = in.text();
    facts.lot = in.optional();
    facts.operatorName = in.text();
    facts.valid = in.flag();
    facts.file = in.text();
    facts.samples = in.list();
    return facts;
}

DensitySource ReadSource(WireReader& in)
{
    // The source travels as its key text; a key DensitySourceFromKey does not know makes the
    // message unreadable.
    const auto source = DensitySourceFromKey(in.text());
    if (!source)
        WireReader::fail();
    return *source;
}

// Unlike optional(), the exclusion's presence flag decides whether its two fields follow at all,
// so an included run's summary is two fields shorter.
void Write(WireWriter& out, const RunSummary& summary)
{
    out.number(summary.run);
    Write(out, summary.facts);
    // No separate field carries summary.excluded: the flag written here is exclusion.has_value().
    out.text(DensitySourceKey(summary.densities)).list(summary.corrected).flag(summary.exclusion.has_value());
    if (summary.exclusion)
        out.text(summary.exclusion->at).text(summary.exclusion->reason);
}

RunSummary ReadSummary(WireReader& in)
{
    RunSummary summary;
    summary.run = in.number();
    summary.facts = ReadFacts(in);
    summary.densities = ReadSource(in);
    summary.corrected = in.list();
    // excluded is rebuilt from the exclusion flag, so after a read it is true exactly when
    // exclusion holds a value.
    summary.excluded = in.flag();
    if (summary.excluded) {
        RunExclusion exclusion;
        exclusion.at = in.text();
        exclusion.reason = in.text();
        summary.exclusion = std::move(exclusion);
    }
    return summary;
}

// Absent runs cost a single "0" field, and the reader stops after it.
void Write(WireWriter& out, const std::optional<StoredRun>& stored)
{
    out.flag(stored.has_value());
    if (!stored)
        return;
    Write(out, stored->summary);
    // These four texts follow the summary in this order, matching ReadStored.
    out.text(stored->project).text(stored->calcJson).text(stored->transcript).text(stored->hash);
}

std::optional<StoredRun> ReadStored(WireReader& in)
{
    if (!in.flag())
        return std::nullopt;
    StoredRun stored;
    stored.summary = ReadSummary(in);
    stored.project = in.text();
    stored.calcJson = in.text();
    stored.transcript = in.text();
    stored.hash = in.text();
    return stored;
}

void Write(WireWriter& out, const RunFilter& filter)
{
    // kit is written with optionalNumber, so an absent kit still takes two fields.
    out.optionalNumber(filter.kit).optional(filter.sample).optional(filter.from).optional(filter.to);
    out.optional(filter.material).optional(filter.lot).flag(filter.includeExcluded);
}

RunFilter ReadFilter(WireReader& in)
{
    RunFilter filter;
    // The int64 is narrowed to int only when present; otherwise filter.kit keeps its default.
    if (const auto kit = in.optionalNumber())
        filter.kit = static_cast<int>(*kit);
    filter.sample = in.optional();
    filter.from = in.optional();
    filter.to = in.optional();
    filter.material = in.optional();
    filter.lot = in.optional();
    filter.includeExcluded = in.flag();
    return filter;
}

// Serves both the record request and EncodeNewRun, so the bytes a waiting run is kept as change
// whenever this layout changes.
void Write(WireWriter& out, const NewRun& run)
{
    Write(out, run.facts);
    out.text(run.project).text(run.calcJson).text(DensitySourceKey(run.densities.source));
    out.list(run.densities.corrected).text(run.densities.transcript).flag(run.copiedFrom.has_value());
    // Three origin fields follow only when the flag is set.
    if (run.copiedFrom)
        out.text(run.copiedFrom->archiveHead).number(run.copiedFrom->run).text(run.copiedFrom->hash);
}

NewRun ReadNewRun(WireReader& in)
{
    NewRun run;
    run.facts = ReadFacts(in);
    run.project = in.text();
    run.calcJson = in.text();
    run.densities.source = ReadSource(in);
    run.densities.corrected = in.list();
    run.densities.transcript = in.text();
    if (in.flag()) {
        CopiedFrom origin;
        origin.archiveHead = in.text();
        origin.run = in.number();
        origin.hash = in.text();
        run.copiedFrom = std::move(origin);
    }
    return run;
}

// The requests, by the name of the call they stand for.
constexpr std::string_view kRecord = "record";
constexpr std::string_view kExclude = "exclude";
constexpr std::string_view kInclude = "include";
constexpr std::string_view kHead = "head";
constexpr std::string_view kHoldsEntry = "holds-entry";
constexpr std::string_view kRuns = "runs";
constexpr std::string_view kRun = "run";
constexpr std::string_view kFind = "find";
constexpr std::string_view kFigures = "figures";
constexpr std::string_view kVerify = "verify";
constexpr std::string_view kQcChanges = "qc-changes";
constexpr std::string_view kWaiting = "waiting";
constexpr std::string_view kDeliver = "deliver";

// Every response starts with one of these statuses. "ok" is followed by the call's results;
// "error" and "unreachable" are followed by a single message text.
constexpr std::string_view kOk = "ok";
constexpr std::string_view kError = "error";
constexpr std::string_view kUnreachable = "unreachable";

// The response is built in full before it is returned. If the store or a read throws, the partial
// response is dropped and ServeRunStoreRequest answers with an error instead.
std::string Answer(RunStore& store, WireReader& in)
{
    const std::string call = in.text();
    WireWriter out;
    // Written first so the client's call() can check the status before it reads any result.
    out.text(kOk);
    if (call == kRecord) {
        const RecordOutcome outcome = store.record(ReadNewRun(in));
        out.number(outcome.run).flag(outcome.added).text(outcome.hash).optionalNumber(outcome.queued);
        out.number(outcome.waiting);
    } else if (call == kExclude || call == kInclude) {
        const std::int64_t run = in.number();
        const std::string reason = in.text();
        const std::string at = in.text();
        // The outcome travels as the enum's integer value; the client accepts only the range from
        // 0 to NoSuchRun.
        out.number(call == kExclude ? static_cast<std::int64_t>(store.exclude(run, reason, at))
                                    : static_cast<std::int64_t>(store.include(run, reason, at)));
    } else if (call == kRuns || call == kFigures) {
        const RunFilter filter = ReadFilter(in);
        if (call == kRuns) {
            const std::vector<RunSummary> runs = store.runs(filter);
            // The count comes first so the client can size its vector before reading that many
            // summaries.
            out.number(static_cast<std::int64_t>(runs.size()));
            for (const RunSummary& summary : runs)
                Write(out, summary);
        } else {
            const auto runs = store.figures(filter);
            out.number(static_cast<std::int64_t>(runs.size()));
            for (const auto& [summary, figures] : runs) {
                Write(out, summary);
                // No count of figures is sent. The reader fills exactly as many slots as its own
                // ResultFigures holds, so both sides must agree on that length.
                for (const std::optional<double>& figure : figures)
                    out.optionalReal(figure);
            }
        }
    } else if (call == kRun) {
        // The id is read as the call's only argument; the result is written as an optional
        // StoredRun, flag first.
        Write(out, store.run(in.number()));
    } else if (call == kFind) {
        const std::string project = in.text();
        const std::string calcJson = in.text();
        Write(out, store.findByContent(project, calcJson));
    } else if (call == kHead) {
        const ArchiveHead head = store.head();
        out.number(head.runs).text(head.hash);
    } else if (call == kHoldsEntry) {
        out.flag(store.holdsEntry(in.text()));
    } else if (call == kVerify) {
        const ChainCheck check = store.verify();
        // firstBroken is always two fields, whether or not a break was found.
        out.number(check.runs).text(check.headHash).optionalNumber(check.firstBroken).text(check.brokenDetail);
    } else if (call == kQcChanges) {
        const std::vector<QcChange> changes = store.qcChanges();
        out.number(static_cast<std::int64_t>(changes.size()));
        for (const QcChange& change : changes)
            out.number(change.run).flag(change.exclude).text(change.at).text(change.reason);
    } else if (call == kWaiting) {
        out.number(store.waitingRuns());
    } else if (call == kDeliver) {
        const RunStore::Delivery delivery = store.deliverWaiting();
        out.number(delivery.delivered).number(delivery.waiting);
    } else {
        // An unknown call name fails like any unreadable request and is answered with an error
        // response.
        WireReader::fail();
    }
    return out.take();
}

// Each override writes the call name and its arguments, sends them through call(), and reads the
// result fields in the same order Answer writes them for that call. Any change to one side must be
// mirrored on the other.
class RunStoreClient final : public RunStore {
public:
    explicit RunStoreClient(RunStoreExchange exchange)
        : m_exchange(std::move(exchange))
    {
    }

    RecordOutcome record(const NewRun& run) override
    {
        WireWriter request;
        request.text(kRecord);
        Write(request, run);
        WireReader in = call(request);
        RecordOutcome outcome;
        outcome.run = in.number();
        outcome.added = in.flag();
        outcome.hash = in.text();
        outcome.queued = in.optionalNumber();
        outcome.waiting = in.number();
        return outcome;
    }

    ExcludeOutcome exclude(std::int64_t run, const std::string& reason, const std::string& at) override
    {
        WireWriter request;
        request.text(kExclude).number(run).text(reason).text(at);
        WireReader in = call(request);
        const std::int64_t outcome = in.number();
        // Any integer from 0 up to the value of NoSuchRun is accepted and cast; anything else
        // fails instead of yielding an out-of-range enum value.
        if (outcome < 0 || outcome > static_cast<std::int64_t>(ExcludeOutcome::NoSuchRun))
            WireReader::fail();
        return static_cast<ExcludeOutcome>(outcome);
    }

    IncludeOutcome include(std::int64_t run, const std::string& reason, const std::string& at) override
    {
        WireWriter request;
        request.text(kInclude).number(run).text(reason).text(at);
        WireReader in = call(request);
        const std::int64_t outcome = in.number();
        if (outcome < 0 || outcome > static_cast<std::int64_t>(IncludeOutcome::NoSuchRun))
            WireReader::fail();
        return static_cast<IncludeOutcome>(outcome);
    }

    std::vector<RunSummary> runs(const RunFilter& filter) const override
    {
        WireWriter request;
        request.text(kRuns);
        Write(request, filter);
        WireReader in = call(request);
        // count() bounds the number before it sizes the vector, and each summary is then read in
        // place.
        std::vector<RunSummary> found(count(in));
        for (RunSummary& summary : found)
            summary = ReadSummary(in);
        return found;
    }

    std::optional<StoredRun> run(std::int64_t id) const override
    {
        WireWriter request;
        request.text(kRun).number(id);
        WireReader in = call(request);
        return ReadStored(in);
    }

    std::optional<StoredRun> findByContent(const std::string& project, const std::string& calcJson) const override
    {
        WireWriter request;
        request.text(kFind).text(project).text(calcJson);
        WireReader in = call(request);
        return ReadStored(in);
    }

    std::vector<std::pair<RunSummary, ResultFigures>> figures(const RunFilter& filter) const override
    {
        WireWriter request;
        request.text(kFigures);
        Write(request, filter);
        WireReader in = call(request);
        std::vector<std::pair<RunSummary, ResultFigures>> found(count(in));
        for (auto& [summary, figures] : found) {
            summary = ReadSummary(in);
            // One optionalReal per slot of the default-sized ResultFigures, matching the figures
            // Answer wrote after each summary.
            for (std::optional<double>& figure : figures)
                figure = in.optionalReal();
        }
        return found;
    }

    ArchiveHead head() const override
    {
        WireWriter request;
        request.text(kHead);
        WireReader in = call(request);
        ArchiveHead head;
        head.runs = in.number();
        head.hash = in.text();
        return head;
    }

    bool holdsEntry(const std::string& hash) const override
    {
        WireWriter request;
        request.text(kHoldsEntry).text(hash);
        WireReader in = call(request);
        // Only "1" means the archive holds the entry; any other text reads as false.
        return in.flag();
    }

    ChainCheck verify() const override
    {
        WireWriter request;
        request.text(kVerify);
        WireReader in = call(request);
        ChainCheck check;
        check.runs = in.number();
        check.headHash = in.text();
        check.firstBroken = in.optionalNumber();
        check.brokenDetail = in.text();
        return check;
    }

    std::vector<QcChange> qcChanges() const override
    {
        WireWriter request;
        request.text(kQcChanges);
        WireReader in = call(request);
        std::vector<QcChange> changes(count(in));
        for (QcChange& change : changes) {
            change.run = in.number();
            change.exclude = in.flag();
            change.at = in.text();
            change.reason = in.text();
        }
        return changes;
    }

    std::int64_t waitingRuns() const override
    {
        WireWriter request;
        request.text(kWaiting);
        WireReader in = call(request);
        return in.number();
    }

    Delivery deliverWaiting() override
    {
        WireWriter request;
        request.text(kDeliver);
        WireReader in = call(request);
        Delivery delivery;
        delivery.delivered = in.number();
        delivery.waiting = in.number();
        return delivery;
    }

private:
    // The response's reader past its status; an error response throws its message.
    WireReader call(const WireWriter& request) const
    {
        // The exchange may throw on its own when the other side cannot be reached, and that
        // exception passes straight through.
        WireReader in(m_exchange(request.take()));
        const std::string status = in.text();
        // Server-side failures come back as exceptions of the same kinds the store threw. An
        // "unreachable" response keeps its own exception type, so callers can tell an out-of-reach
        // archive from a failed call.
        if (status == kError)
            throw ArchiveError(in.text());
        if (status == kUnreachable)
            throw ArchiveUnreachable(in.text());
        // A status that is none of the three means the response is not a run-store reply.
        if (status != kOk)
            WireReader::fail();
        return in;
    }

    static std::size_t count(WireReader& in)
    {
        const std::int64_t count = in.number();
        // A negative count, or one above kMaxMessageLength, is rejected before it is used to size
        // a vector.
        if (count < 0 || count > static_cast<std::int64_t>(kMaxMessageLength))
            WireReader::fail();
        return static_cast<std::size_t>(count);
    }

    // Called once per request; every method, even const ones, sends through it.
    RunStoreExchange m_exchange;
};

} // namespace

// Runs on the serving side. The request is read and answered in full, and failures become
// responses, so the client receives an answer instead of a broken pipe. Exceptions of other types
// are not caught here.
std::string ServeRunStoreRequest(RunStore& store, std::string_view request)
{
    try {
        WireReader in(request);
        return Answer(store, in);
    } catch (const ArchiveUnreachable& error) {
        return WireWriter().text(kUnreachable).text(error.what()).take();
    } catch (const ArchiveError& error) {
        return RunStoreErrorResponse(error.what());
    }
}

// The same fields a record request carries after its call name, with no status and no call name.
std::string EncodeNewRun(const NewRun& run)
{
    WireWriter out;
    Write(out, run);
    return out.take();
}

std::optional<NewRun> DecodeNewRun(std::string_view bytes)
{
    try {
        WireReader in(bytes);
        NewRun run = ReadNewRun(in);
        // Extra fields after a complete run mean the bytes are not a NewRun, even though its
        // fields were read.
        if (!in.atEnd())
            return std::nullopt;
        return run;
    } catch (const ArchiveError&) {
        return std::nullopt;
    }
}

std::string RunStoreErrorResponse(std::string_view message)
{
    // Matches what call() expects for an error: status "error", then the message.
    return WireWriter().text(kError).text(message).take();
}

std::unique_ptr<RunStore> MakeRunStoreClient(RunStoreExchange exchange)
{
    return std::make_unique<RunStoreClient>(std::move(exchange));
}

std::string MessageLengthPrefix(std::size_t length)
{
    // Big-endian: the most significant byte comes first. For example, length 300 becomes the bytes
    // 00 00 00 00 00 00 01 2C.
    std::string prefix(kMessageLengthSize, '\0');
    for (std::size_t i = 0; i < kMessageLengthSize; ++i)
        prefix[i] = static_cast<char>((static_cast<std::uint64_t>(length) >> (8 * (kMessageLengthSize - 1 - i))) & 0xFF);
    return prefix;
}

std::size_t ReadMessageLength(std::string_view prefix)
{
    std::uint64_t length = 0;
    // Folds the bytes high to low, e.g. 00 … 01 2C gives 300. A shorter prefix is folded as far as
    // it goes, and the result is not checked against kMaxMessageLength here.
    for (const char byte : prefix.substr(0, kMessageLengthSize))
        length = (length << 8) | static_cast<unsigned char>(byte);
    return static_cast<std::size_t>(length);
}

} // namespace quvo
