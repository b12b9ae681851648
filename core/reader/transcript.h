#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quvo {

// A byte as it appears in a transcript: printable ASCII as it is, "\r", "\n", "\\", and
// "\xNN" (lower-case hex) for every other byte below 0x20, for 0x7F and from 0x80 on.
std::string EscapeTranscriptBytes(std::span<const std::uint8_t> bytes);

// The bytes of a transcript line's escaped text, as EscapeTranscriptBytes wrote them;
// nothing when the text holds a byte or an escape it never writes.
std::optional<std::string> UnescapeTranscriptBytes(std::string_view text);

// The raw record of one acquisition: one line per piece sent (">") or received ("<"),
// with the milliseconds since the start. ASCII text with LF line ends, ready to be saved.
class Transcript final {
public:
    enum class Direction { Sent, Received };

    void clear() { m_text.clear(); }
    void add(std::chrono::milliseconds elapsed, Direction direction, std::span<const std::uint8_t> bytes);
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

} // namespace quvo
