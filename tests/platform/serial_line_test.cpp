/*
 * Tests RunSerialReadLoop and WriteAllWithinStallLimit against ScriptedLine, a SerialLine whose
 * waits, driver queue and writes follow steps the test queues in advance. RunLoop drives the read
 * loop over a fixed buffer and records each piece handed over. It also records whether script
 * steps remained, which shows the loop stopped on its own rather than because the script ran out.
 * The read tests check that each read asks for no more than what waits, capped by the buffer. The
 * write tests check how partial, pending, stalled and failed writes end.
 */
#include "platform/serial/serial_line.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace quvo {
namespace {

using namespace std::chrono_literals;

// A line whose driver queue and events follow a script: each wake either brings bytes
// into the queue (with the received-bytes flag or a bare mask), stops or fails.
class ScriptedLine final : public SerialLine {
public:
    // One wake. By default it is an event with the received-bytes mask. Its arriving bytes join
    // the queue before the wake is reported, even on Stop or Failed.
    struct Step {
        Wake wake = Wake::Event;
        std::string arriving{};
        std::uint32_t mask = kSerialEventReceived;
    };
    std::deque<Step> wakes;
    std::string queue;
    bool failQueueQuery = false;
    bool failRead = false;
    std::vector<std::size_t> readSizes; // what each read asked for

    // Write side: each start takes up to takePerWrite bytes, at once or after a wait.
    std::deque<WriteState> starts;
    std::deque<WriteState> waits;
    std::size_t takePerWrite = 1000;
    std::string sent;
    bool cancelled = false;
    // pendingSize and pendingBytes hold what a Pending start took, until a Done wait counts it as
    // sent.
    std::size_t pendingSize = 0;

    Wake waitForEvent(std::uint32_t& mask) override
    {
        if (wakes.empty())
            return Wake::Stop; // a script that ran out stops the loop rather than hanging
        const Step step = wakes.front();
        wakes.pop_front();
        queue += step.arriving;
        mask = step.mask;
        return step.wake;
    }

    std::optional<std::size_t> bytesWaiting() override
    {
        if (failQueueQuery)
            return std::nullopt;
        return queue.size();
    }

    std::optional<std::size_t> read(std::span<std::uint8_t> into) override
    {
        readSizes.push_back(into.size());
        if (failRead)
            return std::nullopt;
        const std::size_t count = std::min(into.size(), queue.size());
        std::copy_n(queue.begin(), count, into.begin());
        queue.erase(0, count);
        return count;
    }

    WriteState startWrite(std::span<const std::uint8_t> bytes, std::size_t& written) override
    {
        // With no scripted start left, every start completes at once.
        const WriteState state = starts.empty() ? WriteState::Done : starts.front();
        if (!starts.empty())
            starts.pop_front();
        const std::size_t count = std::min(bytes.size(), takePerWrite);
        if (state == WriteState::Done) {
            sent.append(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
            written = count;
        }
        // A Pending start sends nothing yet; a Failed one neither records bytes nor sets written.
        if (state == WriteState::Pending) {
            pendingSize = count;
            pendingBytes.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
        }
        return state;
    }

    WriteState waitForWrite(std::chrono::milliseconds limit, std::size_t& written) override
    {
        // Each test passes 2000ms, so the stall limit must reach the driver wait unchanged.
        EXPECT_EQ(limit, 2000ms);
        // An empty wait script keeps the write pending, which is how a stall is scripted.
        const WriteState state = waits.empty() ? WriteState::Pending : waits.front();
        if (!waits.empty())
            waits.pop_front();
        if (state == WriteState::Done) {
            sent += pendingBytes;
            written = pendingSize;
        }
        return state;
    }

    void cancelWrite() override { cancelled = true; }

private:
    std::string pendingBytes;
};

using Step = ScriptedLine::Step;
using Wake = SerialLine::Wake;
using WriteState = SerialLine::WriteState;

struct ReadRun {
    std::vector<std::string> pieces;
    bool stillScripted = false; // the loop ended before the script did
};

ReadRun RunLoop(ScriptedLine& line, std::size_t bufferSize = 8, int acceptPieces = 1000)
{
    ReadRun run;
    std::vector<std::uint8_t> buffer(bufferSize);
    RunSerialReadLoop(line, buffer, [&](std::size_t count) {
        run.pieces.emplace_back(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count));
        // Returning false asks the loop to stop; with acceptPieces 1, the first piece is the last.
        return static_cast<int>(run.pieces.size()) < acceptPieces;
    });
    run.stillScripted = !line.wakes.empty();
    return run;
}

TEST(SerialReadLoop, HandsOverEachArrivalAsItCameAndReadsOnlyWhatWaits)
{
    // A reply delivered in pieces, as a USB adapter cuts it.
    ScriptedLine line;
    line.wakes = {Step{.arriving = "J 1"}, Step{.arriving = "2\n\r"}, Step{.arriving = "OK\r\n"}};
    const ReadRun run = RunLoop(line);
    EXPECT_EQ(run.pieces, (std::vector<std::string>{"J 1", "2\n\r", "OK\r\n"}));
    // The loop asks for exactly the bytes waiting (3, 3 and 4), not for the 8-byte buffer.
    EXPECT_EQ(line.readSizes, (std::vector<std::size_t>{3, 3, 4}));
}

TEST(SerialReadLoop, AQueueLongerThanTheBufferGoesOverInBufferSizedPiecesBeforeTheNextWait)
{
    ScriptedLine line;
    line.wakes = {Step{.arriving = "0123456789ABCDEFGHIJ"}, Step{.arriving = "xy"}};
    const ReadRun run = RunLoop(line, 8);
    // 20 queued bytes with an 8-byte buffer go as 8, 8 and 4 before the wait that brings "xy".
    EXPECT_EQ(run.pieces, (std::vector<std::string>{"01234567", "89ABCDEF", "GHIJ", "xy"}));
}

TEST(SerialReadLoop, AnEventWhoseBytesWereAlreadyReadDeliversNothingAndWaitsAgain)
{
    // The previous pass read the byte that raised this event.
    ScriptedLine line;
    line.wakes = {Step{.arriving = "ab"}, Step{.arriving = ""}, Step{.arriving = "c"}};
    const ReadRun run = RunLoop(line);
    EXPECT_EQ(run.pieces, (std::vector<std::string>{"ab", "c"}));
    // The empty wake finds 0 bytes waiting and makes no read call.
    EXPECT_EQ(line.readSizes.size(), 2u);
}

struct LoopEnd {
    const char* name;
    ScriptedLine::Step endingStep;
    bool failQueueQuery = false;
    bool failRead = false;
    int acceptPieces = 1000;
    std::vector<std::string> delivered{};
};

class SerialReadLoopEnds : public testing::TestWithParam<LoopEnd> {};

TEST_P(SerialReadLoopEnds, WithoutReadingFurther)
{
    ScriptedLine line;
    line.failQueueQuery = GetParam().failQueueQuery;
    line.failRead = GetParam().failRead;
    // The "never" step stays unread only if the loop ends at the ending step, which stillScripted
    // confirms.
    line.wakes = {GetParam().endingStep, Step{.arriving = "never"}};
    const ReadRun run = RunLoop(line, 8, GetParam().acceptPieces);
    EXPECT_EQ(run.pieces, GetParam().delivered);
    EXPECT_TRUE(run.stillScripted);
}

// Each case names its instance through its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, SerialReadLoopEnds,
    testing::Values(
        LoopEnd{.name = "StopRequest", .endingStep = Step{.wake = Wake::Stop, .arriving = "lost"}},
        LoopEnd{.name = "FailedWait", .endingStep = Step{.wake = Wake::Failed, .arriving = {}}},
        // A line that signals with no event at all would signal again at once: ending the
        // thread beats spinning on it.
        LoopEnd{.name = "EmptyMask", .endingStep = Step{.arriving = "x", .mask = 0}},
        LoopEnd{.name = "FailedQueueQuery", .endingStep = Step{.arriving = "x"}, .failQueueQuery = true},
        LoopEnd{.name = "FailedRead", .endingStep = Step{.arriving = "x"}, .failRead = true},
        // The owner closed the hand-over while the piece waited: the rest is not read.
        LoopEnd{.name = "CancelledHandOver", .endingStep = Step{.arriving = "0123456789"}, .acceptPieces = 1,
                .delivered = {"01234567"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Views the string's bytes without copying. The string must outlive the span, as the temporaries
// in each call expression do.
std::span<const std::uint8_t> Bytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(SerialWrite, AllBytesGoOutThroughAsManyWritesAsTheDriverNeeds)
{
    ScriptedLine line;
    line.takePerWrite = 3;
    line.starts = {WriteState::Done, WriteState::Pending, WriteState::Done};
    line.waits = {WriteState::Done};
    // Six bytes at three per write: the first start sends "J 1", the second leaves "2\n\r"
    // pending, and the Done wait completes it, which covers all six bytes.
    EXPECT_TRUE(WriteAllWithinStallLimit(line, Bytes("J 12\n\r"), 2000ms));
    EXPECT_EQ(line.sent, "J 12\n\r");
    EXPECT_FALSE(line.cancelled);
}

TEST(SerialWrite, AStalledWriteIsCancelledAndFails)
{
    ScriptedLine line;
    line.starts = {WriteState::Pending};
    line.waits = {WriteState::Pending};
    EXPECT_FALSE(WriteAllWithinStallLimit(line, Bytes("J 12\n\r"), 2000ms));
    // A wait that is still pending at the limit cancels the write, and nothing counts as sent.
    EXPECT_TRUE(line.cancelled);
    EXPECT_EQ(line.sent, "");
}

TEST(SerialWrite, FailuresAndAWriteThatTakesNothingFailWithoutCancelling)
{
    // A failed start, a failed wait and a start that takes zero bytes must each fail without a
    // cancel.
    for (const auto& [start, wait, take] : {std::tuple{WriteState::Failed, WriteState::Done, std::size_t{10}},
                                            std::tuple{WriteState::Pending, WriteState::Failed, std::size_t{10}},
                                            std::tuple{WriteState::Done, WriteState::Done, std::size_t{0}}}) {
        ScriptedLine line;
        line.starts = {start};
        line.waits = {wait};
        line.takePerWrite = take;
        EXPECT_FALSE(WriteAllWithinStallLimit(line, Bytes("P\n\r"), 2000ms));
        EXPECT_FALSE(line.cancelled);
    }
}

TEST(SerialWrite, NothingToWriteTouchesNothing)
{
    ScriptedLine line;
    line.starts = {WriteState::Failed};
    EXPECT_TRUE(WriteAllWithinStallLimit(line, {}, 2000ms));
    // The scripted failing start is still queued, so no start was made.
    EXPECT_EQ(line.starts.size(), 1u);
}

} // namespace
} // namespace quvo
