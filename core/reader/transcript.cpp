#include "core/reader/transcript.h"

namespace quvo {

std::string EscapeTranscriptBytes(std::span<const std::uint8_t> bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        if (byte == '\r')
            text += "\\r";
        else if (byte == '\n')
            text += "\\n";
        else if (byte == '\\')
            text += "\\\\";
        else if (byte < 0x20 || byte >= 0x7F) {
            text += "\\x";
            text += kHex[byte >> 4];
            text += kHex[byte & 0x0F];
        } else
            text += static_cast<char>(byte);
    }
    return text;
}

void Transcript::add(std::chrono::milliseconds elapsed, Direction direction, std::span<const std::uint8_t> bytes)
{
    m_text += std::to_string(elapsed.count());
    m_text += direction == Direction::Sent ? " > " : " < ";
    m_text += EscapeTranscriptBytes(bytes);
    m_text += '\n';
}

} // namespace quvo
