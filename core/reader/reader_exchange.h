#pragma once

#include "core/reader/answer_assembly.h"
#include "core/reader/transcript.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quvo {

using ReaderClock = std::chrono::steady_clock;
using ReaderTime = ReaderClock::time_point;

// Where the exchange stands. The protocol's pauses are deadlines of these steps: a step
// that waits for an answer ends once its pause is over and its answer recognised.
enum class ExchangeStep {
    Idle,              // no acquisition has started
    Initialising,      // "E" sent: 200 ms, then its answer
    AfterInitialising, // 200 ms
    SettingColumns,    // "J 12" sent: 300 ms, then its answer
    Starting,          // "Z" sent: 300 ms, then its answer
    Scanning,          // 3800 ms for the plate to be read
    Polling,           // "X 0" every 300 ms until the data's answer is recognised
    Finishing,         // the last "X 0" sent: 300 ms, then its answer
    Completed,         // 96 readings taken
    Aborted,           // "Прервать"
    Failed,            // the port failed while sending
    ReaderSilent,      // nothing from the reader for longer than the silence limit
    Refused,           // the data do not add up to 96 readings
};

// How far an acquisition has come, for the operator.
struct ExchangeProgress {
    ExchangeStep step = ExchangeStep::Idle;
    int readings = 0;                  // complete readings received so far
    std::chrono::milliseconds elapsed{}; // since the start
    std::chrono::milliseconds silent{};  // since the reader was last heard while an answer was due
};

// "Получено N из 96".
std::string ReadingsProgressText(const ExchangeProgress& progress);

// The reader exchange of one acquisition as a state machine, without a port, a clock or a
// thread of its own: the caller hands over the received pieces (onBytes) and lets time pass
// (advance) at the deadlines nextDeadline() names, whatever drives it (a poll loop with a
// blocking wait, a timer of the desktop program). Nothing here sleeps or waits.
class ReaderExchange final {
public:
    struct Events {
        // One command line (the text, LF, CR) for the reader. May throw SerialPortError;
        // the exchange then ends as Failed with its message.
        std::function<void(std::span<const std::uint8_t> line)> send;
        std::function<void(const std::string& literal)> log; // a log line, after the time
        std::function<void()> connected;                     // data have come
    };

    explicit ReaderExchange(Events events) : m_events(std::move(events)) {}

    // Gives up when, while an answer is due, the reader has sent nothing for this long.
    // None: waits until aborted.
    std::optional<std::chrono::milliseconds> silenceLimit;

    // Starts an acquisition: sends "E". Earlier data, result and transcript are dropped.
    void start(ReaderTime now);
    // Lets time pass: ends pauses, sends the commands that are due, checks the silence.
    void advance(ReaderTime now);
    // A piece received from the reader; also between acquisitions (the service line).
    void onBytes(std::span<const std::uint8_t> piece, ReaderTime now);
    // "Прервать": the acquisition ends at once and nothing more is sent.
    void abort();
    // The service line outside an acquisition: sends text, LF, CR; what follows is its answer.
    void sendServiceLine(std::string_view text);

    bool running() const;
    ExchangeStep step() const { return m_step; }
    // When advance has something to do; none while only an answer or an abort can move it.
    std::optional<ReaderTime> nextDeadline() const;
    ExchangeProgress progress(ReaderTime now) const;

    // Once Completed: the 96 readings, A1, B1, ..., H12.
    const std::vector<std::string>& readings() const { return m_readings; }
    // Once Failed, ReaderSilent or Refused: the operator's message.
    const std::string& error() const { return m_error; }
    // The current or last acquisition's transcript.
    const Transcript& transcript() const { return m_transcript; }
    const AnswerAssembly& answers() const { return m_answers; }

private:
    void sendCommand(std::string_view text, ReaderTime now);
    void enter(ExchangeStep step, ReaderTime now, std::chrono::milliseconds pause, bool answerDue);
    bool stepOnce(ReaderTime now); // true: moved on
    void finish(ExchangeStep end, std::string error = {});

    Events m_events;
    ExchangeStep m_step = ExchangeStep::Idle;
    AnswerAssembly m_answers;
    Transcript m_transcript;
    ReaderTime m_started{};
    ReaderTime m_deadline{};
    bool m_answerRecognised = false;           // the current command's answer
    bool m_dataRecognised = false;             // an answer recognised since the poll began
    std::optional<ReaderTime> m_answerDueSince; // an answer is awaited since then
    std::optional<ReaderTime> m_lastHeard;
    std::vector<std::string> m_readings;
    std::string m_error;
};

} // namespace quvo
