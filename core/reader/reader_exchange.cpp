/*
 * Runs the reader protocol as a non-blocking state machine: start sends "E", then the steps send
 * "J 12", "Z" and repeated "X 0" polls, each followed by a pause kept in m_deadline. Time moves
 * only through advance(now), which calls stepOnce until a step must wait for its deadline or its
 * answer; received bytes go through onBytes to AnswerAssembly and, once an answer is recognised,
 * advance at once. m_answerDueSince marks when an unanswered command went out and, with
 * silenceLimit, decides ReaderSilent. Each command and piece enters the transcript with its time
 * since start.
 */
#include "core/reader/reader_exchange.h"

#include "core/reader/reader_values.h"
#include "core/reader/serial_port.h"

#include <algorithm>

namespace quvo {
namespace {

using std::chrono::milliseconds;

// Sent as "J 12": the number of plate columns to scan.
constexpr int kColumnCount = 12;

// The protocol's pauses.
constexpr milliseconds kAfterInit{200};
constexpr milliseconds kAfterInitAnswer{200};
constexpr milliseconds kAfterColumns{300};
constexpr milliseconds kAfterStart{300};
constexpr milliseconds kBeforePoll{3800};
constexpr milliseconds kPollPass{300};

// The view lives only as long as the string; each caller's line outlives the send it is passed to.
std::span<const std::uint8_t> AsBytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace

std::string ReadingsProgressText(const ExchangeProgress& progress)
{
    return "Получено " + std::to_string(progress.readings) + " из " + std::to_string(kReadingCount);
}

bool ReaderExchange::running() const
{
    // Idle and the five end steps are the only ones not running; every protocol step counts as
    // running.
    switch (m_step) {
    case ExchangeStep::Idle:
    case ExchangeStep::Completed:
    case ExchangeStep::Aborted:
    case ExchangeStep::Failed:
    case ExchangeStep::ReaderSilent:
    case ExchangeStep::Refused:
        return false;
    default:
        return true;
    }
}

void ReaderExchange::start(ReaderTime now)
{
    m_started = now;
    m_transcript.clear();
    m_readings.clear();
    m_error.clear();
    m_lastHeard.reset();
    m_answerDueSince.reset();
    m_dataRecognised = false;
    // The step must already be a running one, since sendCommand does nothing while not running.
    m_step = ExchangeStep::Initialising;
    if (m_events.log)
        m_events.log(" Попытка инициализации ...");
    sendCommand("E", now);
    // If the send failed, enter sees Failed and leaves it; otherwise the exchange waits both the
    // pause and the initialisation answer.
    enter(ExchangeStep::Initialising, now, kAfterInit, true);
}

void ReaderExchange::sendServiceLine(std::string_view text)
{
    // Only between acquisitions; nothing enters the transcript, and unlike sendCommand a port
    // error reaches the caller.
    if (running())
        return;
    std::string line(text);
    // Each line ends LF then CR, in that order.
    line += "\n\r";
    m_answers.beginAnswer();
    m_events.send(AsBytes(line));
}

void ReaderExchange::sendCommand(std::string_view text, ReaderTime now)
{
    if (!running())
        return;
    std::string line(text);
    line += "\n\r";
    // What the reader sends from now on answers this command.
    m_answers.beginAnswer();
    // Cleared so the next step waits for the answer to this command, not to an earlier one.
    m_answerRecognised = false;
    m_transcript.add(std::chrono::duration_cast<milliseconds>(now - m_started), Transcript::Direction::Sent,
                     AsBytes(line));
    try {
        if (m_events.send)
            m_events.send(AsBytes(line));
    } catch (const SerialPortError& error) {
        // A failed send ends the exchange here; the enter that follows in every caller then
        // returns without changing the step.
        finish(ExchangeStep::Failed, error.what());
    }
}

void ReaderExchange::enter(ExchangeStep step, ReaderTime now, milliseconds pause, bool answerDue)
{
    if (!running())
        return; // the command before failed
    m_step = step;
    m_deadline = now + pause;
    // Kept when already set, so repeated polls do not restart the silence count; that count runs
    // from the later of this time and the last byte heard.
    if (answerDue) {
        if (!m_answerDueSince)
            m_answerDueSince = now;
    } else {
        m_answerDueSince.reset();
    }
}

void ReaderExchange::finish(ExchangeStep end, std::string error)
{
    m_step = end;
    m_error = std::move(error);
    // Clearing it stops the silence check and progress.silent for the finished exchange.
    m_answerDueSince.reset();
}

void ReaderExchange::abort()
{
    if (running())
        finish(ExchangeStep::Aborted);
}

std::optional<ReaderTime> ReaderExchange::nextDeadline() const
{
    if (!running())
        return std::nullopt;
    std::optional<ReaderTime> deadline;
    const bool waitsForAnswer = m_step == ExchangeStep::Initialising || m_step == ExchangeStep::SettingColumns
        || m_step == ExchangeStep::Starting || m_step == ExchangeStep::Finishing;
    // A step still waiting for its answer moves on with the answer, not with the clock.
    if (!waitsForAnswer || m_answerRecognised)
        deadline = m_deadline;
    if (silenceLimit && m_answerDueSince) {
        // Example: a command sent at t with nothing heard since and a 10 s limit gives up at t +
        // 10 s; a byte at t + 4 s moves that to t + 14 s.
        const ReaderTime giveUp = std::max(*m_answerDueSince, m_lastHeard.value_or(*m_answerDueSince)) + *silenceLimit;
        // The earlier of the two is returned, so a timer set to it never misses the give-up.
        if (!deadline || giveUp < *deadline)
            deadline = giveUp;
    }
    return deadline;
}

ExchangeProgress ReaderExchange::progress(ReaderTime now) const
{
    ExchangeProgress progress;
    progress.step = m_step;
    if (m_step == ExchangeStep::Idle)
        return progress;
    progress.elapsed = std::chrono::duration_cast<milliseconds>(now - m_started);
    // Readings are counted from the received lines only from polling on; Completed reports the
    // full count regardless.
    if (m_step == ExchangeStep::Polling || m_step == ExchangeStep::Finishing || m_step == ExchangeStep::Completed
        || m_step == ExchangeStep::Refused)
        progress.readings = CountReadings(m_answers.receivedLines());
    if (m_step == ExchangeStep::Completed)
        progress.readings = kReadingCount;
    // The guard and std::max keep silent at zero when the clock reads no later than the last byte.
    if (m_answerDueSince && now > *m_answerDueSince) {
        const ReaderTime heard = std::max(*m_answerDueSince, m_lastHeard.value_or(*m_answerDueSince));
        progress.silent = std::chrono::duration_cast<milliseconds>(std::max(now, heard) - heard);
    }
    return progress;
}

void ReaderExchange::onBytes(std::span<const std::uint8_t> piece, ReaderTime now)
{
    if (piece.empty())
        return;
    // Outside an acquisition, bytes (answers to service lines) are still assembled and logged but
    // not timed, transcribed or used to advance.
    const bool acquiring = running();
    if (acquiring) {
        m_transcript.add(std::chrono::duration_cast<milliseconds>(now - m_started), Transcript::Direction::Received,
                         piece);
        m_lastHeard = now;
    }
    const PieceOutcome outcome = m_answers.addPiece(piece);
    // The data line first, then the label, then the lines of a completed answer.
    std::size_t logged = 0;
    if (m_events.log && !outcome.logLiterals.empty())
        m_events.log(outcome.logLiterals[logged++]);
    if (outcome.connected && m_events.connected)
        m_events.connected();
    for (; m_events.log && logged < outcome.logLiterals.size(); ++logged)
        m_events.log(outcome.logLiterals[logged]);

    if (!acquiring || !outcome.answerRecognised)
        return;
    m_answerRecognised = true;
    // While polling, a recognised answer only marks the data; the silence count keeps running and
    // the next poll pass acts on the mark.
    if (m_step == ExchangeStep::Polling)
        m_dataRecognised = true;
    else
        m_answerDueSince.reset();
    // The answer may unblock the current step at once if its pause has already run out.
    advance(now);
}

void ReaderExchange::advance(ReaderTime now)
{
    while (running() && stepOnce(now)) {
    }
    // The silence check follows stepping, so an answer that finishes the exchange in this call
    // wins over a timeout at the same moment.
    if (running() && silenceLimit && m_answerDueSince) {
        const ReaderTime heard = std::max(*m_answerDueSince, m_lastHeard.value_or(*m_answerDueSince));
        if (now - heard >= *silenceLimit) {
            // Whole seconds, truncated: a 30 s limit reads "Ридер не отвечает 30 с; ...".
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(*silenceLimit).count();
            // A reader that falls silent part-way through the plate: say how far it got.
            const int received = m_step == ExchangeStep::Polling || m_step == ExchangeStep::Finishing
                ? CountReadings(m_answers.receivedLines())
                : 0;
            finish(ExchangeStep::ReaderSilent,
                   "Ридер не отвечает " + std::to_string(seconds) + " с; "
                       + (received == 0 ? std::string("данные не получены.")
                                        : "получено показаний — " + std::to_string(received) + " из 96. "
                                              "Оптические плотности не записаны."));
        }
    }
}

bool ReaderExchange::stepOnce(ReaderTime now)
{
    // No step moves before its pause has run out, even when its answer is already in.
    if (now < m_deadline)
        return false;
    switch (m_step) {
    case ExchangeStep::Initialising:
        if (!m_answerRecognised)
            return false;
        enter(ExchangeStep::AfterInitialising, now, kAfterInitAnswer, false);
        return true;
    case ExchangeStep::AfterInitialising:
        if (m_events.log) {
            m_events.log(" Определение количества столбцов ...");
            m_events.log(" Столбцов для сканирования:" + std::to_string(kColumnCount));
        }
        sendCommand("J " + std::to_string(kColumnCount), now);
        enter(ExchangeStep::SettingColumns, now, kAfterColumns, true);
        return true;
    case ExchangeStep::SettingColumns:
        if (!m_answerRecognised)
            return false;
        sendCommand("Z", now);
        enter(ExchangeStep::Starting, now, kAfterStart, true);
        return true;
    case ExchangeStep::Starting:
        if (!m_answerRecognised)
            return false;
        // Drops whatever came with the earlier answers, so only poll answers make up the readings.
        m_answers.clearData();
        enter(ExchangeStep::Scanning, now, kBeforePoll, false);
        return true;
    case ExchangeStep::Scanning:
        // Reset so only an answer to one of this scan's polls can end polling.
        m_dataRecognised = false;
        sendCommand("X 0", now);
        enter(ExchangeStep::Polling, now, kPollPass, true);
        return true;
    case ExchangeStep::Polling:
        // The pass that finds the data recognised still asks once more, as every pass does;
        // that last "X 0" has an answer of its own to wait for.
        sendCommand("X 0", now);
        if (m_dataRecognised) {
            // Reset so the silence count for the last poll starts now, not at the first unanswered
            // poll.
            m_answerDueSince.reset();
            enter(ExchangeStep::Finishing, now, kPollPass, true);
        } else {
            enter(ExchangeStep::Polling, now, kPollPass, true);
        }
        return true;
    case ExchangeStep::Finishing: {
        if (!m_answerRecognised)
            return false;
        // Checked only after the last poll is answered; a plate that does not add up ends Refused
        // with the check's message and no readings kept.
        ReadingsCheck check = CheckReadings(m_answers.receivedLines());
        if (!check.accepted()) {
            finish(ExchangeStep::Refused, std::move(check.error));
            return true;
        }
        m_readings = std::move(check.readings);
        finish(ExchangeStep::Completed);
        return true;
    }
    default:
        return false;
    }
}

} // namespace quvo
