/*
 * Rebuilds an acquisition's readings from a saved transcript by parsing each line, feeding
 * received pieces into an AnswerAssembly and treating each sent command as the start of a new
 * answer, as the live exchange does. After the last line the collected answers go through
 * CheckReadings; a malformed line stops the replay at once with a message naming its line number.
 */
#include "core/reader/transcript_replay.h"

#include "core/reader/answer_assembly.h"
#include "core/reader/reader_values.h"
#include "core/reader/transcript.h"

#include <cstdint>
#include <span>

namespace quvo {
namespace {

// The reader's data start with the first "X 0" after "Z": the exchange empties what was
// collected before it.
constexpr std::string_view kStartCommand = "Z\n\r";
constexpr std::string_view kPollCommand = "X 0\n\r";

std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The first sentence of a refusal: the rest speaks of the density grid, which a replay
// does not write.
std::string FirstSentence(const std::string& message)
{
    const std::size_t end = message.find(". ");
    return end == std::string::npos ? message : message.substr(0, end + 1);
}

} // namespace

TranscriptReplay ReplayTranscript(std::string_view transcript)
{
    TranscriptReplay replay;
    AnswerAssembly answers;
    bool started = false;
    int lineNumber = 0;
    while (!transcript.empty()) {
        ++lineNumber;
        const std::size_t end = transcript.find('\n');
        std::string_view line = transcript.substr(0, end);
        // Without a final LF the whole remainder is the last line.
        transcript.remove_prefix(end == std::string_view::npos ? transcript.size() : end + 1);
        if (line.ends_with('\r')) // saved again with CR LF line ends
            line.remove_suffix(1);

        auto refuse = [&](std::string_view why) {
            replay.error = "Запись обмена не читается: строка " + std::to_string(lineNumber) + " " + std::string(why) + ".";
            // Returns a copy whose `received` holds the pieces read before this line.
            return replay;
        };
        // An empty line in the middle has no digits and is refused.
        std::size_t digits = 0;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
            ++digits;
        // The length check keeps line[digits + 2] in range; "350 > X 0\n\r" has 3 digits, a blank,
        // '>', a blank, then the escaped bytes.
        if (digits == 0 || line.size() < digits + 3 || line[digits] != ' ' || line[digits + 2] != ' '
            || (line[digits + 1] != '>' && line[digits + 1] != '<'))
            return refuse("не вида «мс > байты» или «мс < байты»");
        const auto bytes = UnescapeTranscriptBytes(line.substr(digits + 3));
        if (!bytes)
            return refuse("содержит байты, которых запись обмена не пишет");

        if (line[digits + 1] == '>') {
            if (*bytes == kStartCommand)
                started = true;
            else if (*bytes == kPollCommand && started) {
                answers.clearData();
                started = false;
            }
            answers.beginAnswer();
        } else {
            replay.received += *bytes;
            answers.addPiece(Bytes(*bytes));
        }
    }
    ReadingsCheck check = CheckReadings(answers.receivedLines());
    if (!check.accepted()) {
        replay.error = FirstSentence(check.error);
        return replay;
    }
    replay.readings = std::move(check.readings);
    return replay;
}

} // namespace quvo
