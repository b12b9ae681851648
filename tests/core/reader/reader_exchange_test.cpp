#include "core/reader/reader_exchange.h"

#include "core/reader/serial_port.h"
#include "tests/support/pty_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <map>

namespace quvo {
namespace {

using namespace std::chrono_literals;
using test::Bytes;

std::vector<std::string> PlateReadings()
{
    std::vector<std::string> readings;
    for (int well = 0; well < 96; ++well) {
        char value[8];
        std::snprintf(value, sizeof value, "%d.%03d", well % 3, 100 + well);
        readings.emplace_back(value);
    }
    return readings;
}

// The exchange on a clock of its own, against a scripted reader that answers every command
// a few milliseconds after it arrives, in the pieces the test chooses.
class ReaderExchangeTest : public testing::Test {
protected:
    static constexpr auto kAnswerDelay = 5ms;

    long ms() const { return std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count(); }

    // Runs until the exchange ends, or until nothing more can happen (it then waits for ever).
    void run(std::chrono::milliseconds limit = 60s)
    {
        while (exchange.running() && now - start < limit) {
            std::optional<ReaderTime> next = exchange.nextDeadline();
            if (!replies.empty() && (!next || replies.front().first < *next))
                next = replies.front().first;
            if (!next || *next - start > limit)
                return;
            now = std::max(now, *next);
            while (!replies.empty() && replies.front().first <= now) {
                const std::string piece = replies.front().second;
                replies.pop_front();
                exchange.onBytes(Bytes(piece), now);
            }
            exchange.advance(now);
        }
    }

    void answer(const std::string& command)
    {
        if (silent || sent.size() > answered)
            return;
        std::string reply;
        if (command == "E")
            reply = "0\r\nOK\r\n";
        else if (command == "J 12" || command == "Z")
            reply = "OK\r\n";
        else if (command == "X 0" && next < readings.size()) {
            reply = "\n";
            for (std::size_t i = 0; i < 16 && next < readings.size(); ++i)
                reply += " " + readings[next++];
            if (next == readings.size())
                reply += "\r\nOK\r\n";
        } else if (command == "X 0")
            reply = "OK\r\n";
        if (reply.empty())
            return;
        // Cut into pieces of pieceSize bytes, one millisecond apart.
        auto at = now + kAnswerDelay;
        for (std::size_t from = 0; from < reply.size(); from += pieceSize, at += 1ms)
            replies.emplace_back(at, reply.substr(from, pieceSize));
    }

    ReaderTime start = ReaderTime{} + 1h;
    ReaderTime now = start;
    std::vector<std::pair<long, std::string>> sent; // ms since the start, command
    std::vector<std::string> log;
    std::deque<std::pair<ReaderTime, std::string>> replies;
    std::vector<std::string> readings = PlateReadings();
    std::size_t next = 0;
    std::size_t pieceSize = 1000;
    bool silent = false;
    std::size_t answered = 1000; // commands answered before the reader falls silent
    bool failWrites = false;

    ReaderExchange exchange{ReaderExchange::Events{
        [this](std::span<const std::uint8_t> line) {
            if (failWrites)
                throw SerialPortError("Error writing port COM3");
            std::string command(line.begin(), line.end());
            EXPECT_TRUE(command.ends_with("\n\r")) << command;
            command.resize(command.size() - 2);
            sent.emplace_back(ms(), command);
            answer(command);
        },
        [this](const std::string& literal) { log.push_back(literal); },
        {}}};
};

TEST_F(ReaderExchangeTest, AFullPlateTakesTheProtocolsPausesAndNoMore)
{
    for (const std::size_t size : {1000u, 7u, 1u}) {
        SCOPED_TRACE(size);
        pieceSize = size;
        next = 0;
        sent.clear();
        start = now;
        exchange.start(now);
        run();
        ASSERT_EQ(exchange.step(), ExchangeStep::Completed) << exchange.error();
        EXPECT_EQ(exchange.readings(), readings);
        // 200 + 200 before "J 12", 300 before "Z", 300 + 3800 before the poll, a poll pass of
        // 300 per "X 0": six with data, the one that finds them complete, then its answer.
        const std::vector<std::pair<long, std::string>> expected{
            {0, "E"}, {400, "J 12"}, {700, "Z"}, {4800, "X 0"}, {5100, "X 0"}, {5400, "X 0"},
            {5700, "X 0"}, {6000, "X 0"}, {6300, "X 0"}, {6600, "X 0"}};
        EXPECT_EQ(sent, expected);
        EXPECT_EQ(ms(), 6900);
        const ExchangeProgress progress = exchange.progress(now);
        EXPECT_EQ(progress.readings, 96);
        EXPECT_EQ(ReadingsProgressText(progress), "Получено 96 из 96");
        EXPECT_EQ(progress.elapsed, 6900ms);
    }
}

TEST_F(ReaderExchangeTest, ProgressCountsTheReadingsReceived)
{
    exchange.start(now);
    run(5300ms); // the answers to two "X 0" are in
    const ExchangeProgress progress = exchange.progress(now);
    EXPECT_EQ(progress.step, ExchangeStep::Polling);
    EXPECT_EQ(ReadingsProgressText(progress), "Получено 32 из 96");
    EXPECT_EQ(progress.silent, 0ms);
}

TEST_F(ReaderExchangeTest, AbortEndsAtOnceAndNothingMoreIsSent)
{
    exchange.start(now);
    run(1s); // in the pause before the poll
    ASSERT_EQ(exchange.step(), ExchangeStep::Scanning);
    const auto sentBefore = sent;
    exchange.abort();
    EXPECT_EQ(exchange.step(), ExchangeStep::Aborted);
    EXPECT_FALSE(exchange.running());
    EXPECT_EQ(exchange.nextDeadline(), std::nullopt);
    now += 10s;
    exchange.advance(now);
    EXPECT_EQ(sent, sentBefore);
}

TEST_F(ReaderExchangeTest, WithoutALimitASilentReaderIsWaitedForUntilAborted)
{
    silent = true;
    exchange.start(now);
    run();
    EXPECT_TRUE(exchange.running());
    EXPECT_EQ(exchange.nextDeadline(), std::nullopt); // nothing to do but wait
    EXPECT_EQ(sent, (std::vector<std::pair<long, std::string>>{{0, "E"}}));
    EXPECT_EQ(exchange.progress(start + 90s).silent, 90s);
    EXPECT_EQ(log, std::vector<std::string>{" Попытка инициализации ..."});
}

TEST_F(ReaderExchangeTest, ASilentReaderIsGivenUpAfterTheLimit)
{
    silent = true;
    exchange.silenceLimit = 2s;
    exchange.start(now);
    // Only the answer to "E" moves the exchange on, or the limit ends it.
    EXPECT_EQ(exchange.nextDeadline(), start + 2s);
    exchange.advance(start + 200ms);
    exchange.advance(start + 1999ms);
    EXPECT_TRUE(exchange.running());
    EXPECT_EQ(exchange.progress(start + 1500ms).silent, 1500ms);
    exchange.advance(start + 2s);
    EXPECT_EQ(exchange.step(), ExchangeStep::ReaderSilent);
    EXPECT_EQ(exchange.error(), "Ридер не отвечает 2 с; данные не получены.");
}

TEST_F(ReaderExchangeTest, SilenceCountsOnlyWhileAnAnswerIsDue)
{
    // The pause before the poll is longer than the limit; the reader is silent only after.
    exchange.silenceLimit = 1s;
    answered = 3; // "E", "J 12" and "Z"
    exchange.start(now);
    run();
    EXPECT_EQ(exchange.step(), ExchangeStep::ReaderSilent);
    // The poll began at 4800 ms; its "X 0" went unanswered for a second.
    EXPECT_EQ(ms(), 5800);
    EXPECT_EQ(sent.back(), (std::pair<long, std::string>{5700, "X 0"}));
}

TEST_F(ReaderExchangeTest, ASilenceAfterPartOfThePlateSaysHowManyReadingsArrived)
{
    // "E", "J 12", "Z", then polls of 16 readings each before the reader falls silent.
    const struct {
        std::size_t polls;
        std::string error;
    } cases[]{
        {0, "Ридер не отвечает 1 с; данные не получены."},
        {1, "Ридер не отвечает 1 с; получено показаний — 16 из 96. Оптические плотности не записаны."},
        {5, "Ридер не отвечает 1 с; получено показаний — 80 из 96. Оптические плотности не записаны."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.polls);
        next = 0;
        sent.clear();
        start = now;
        exchange.silenceLimit = 1s;
        answered = 3 + c.polls;
        exchange.start(now);
        run();
        EXPECT_EQ(exchange.step(), ExchangeStep::ReaderSilent);
        EXPECT_EQ(exchange.error(), c.error);
        EXPECT_TRUE(exchange.readings().empty());
    }
}

TEST_F(ReaderExchangeTest, DataThatDoNotAddUpAreRefused)
{
    readings.pop_back();
    exchange.start(now);
    run();
    EXPECT_EQ(exchange.step(), ExchangeStep::Refused);
    EXPECT_EQ(exchange.error(),
              "Данные ридера не приняты: получено показаний — 95, ожидалось 96 показаний по 5 знаков. "
              "Оптические плотности не записаны.");
    EXPECT_TRUE(exchange.readings().empty());
}

TEST_F(ReaderExchangeTest, APortErrorWhileSendingEndsTheExchange)
{
    exchange.start(now);
    run(300ms);
    failWrites = true;
    run();
    EXPECT_EQ(exchange.step(), ExchangeStep::Failed);
    EXPECT_EQ(exchange.error(), "Error writing port COM3");
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(ReaderExchangeTest, TheTranscriptHoldsEveryPieceWithItsTime)
{
    pieceSize = 4;
    exchange.start(now);
    run(450ms);
    EXPECT_EQ(exchange.transcript().text(),
              "0 > E\\n\\r\n"
              "5 < 0\\r\\nO\n"
              "6 < K\\r\\n\n"
              "400 > J 12\\n\\r\n"
              "405 < OK\\r\\n\n");
    // A new acquisition starts a new transcript.
    exchange.abort();
    start = now;
    exchange.start(now);
    EXPECT_EQ(exchange.transcript().text(), "0 > E\\n\\r\n");
}

TEST(EscapeTranscriptBytes, EscapesControlBackslashAndHighBytes)
{
    EXPECT_EQ(EscapeTranscriptBytes(Bytes("")), "");
    EXPECT_EQ(EscapeTranscriptBytes(Bytes("A z~")), "A z~");
    EXPECT_EQ(EscapeTranscriptBytes(Bytes("\r\n\\")), "\\r\\n\\\\");
    EXPECT_EQ(EscapeTranscriptBytes(Bytes(std::string("\0\t\x1f\x7f\x80\xff", 6))), "\\x00\\x09\\x1f\\x7f\\x80\\xff");
}

} // namespace
} // namespace quvo
