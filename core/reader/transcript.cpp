/*
 * Escapes raw serial bytes into one-line ASCII text, reverses that escaping exactly, and appends
 * timestamped transcript lines of the form "<ms> > text" or "<ms> < text".
 */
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
            // The high and the low nibble as lower-case hex: the byte 0xC3 becomes "\xc3".
            text += kHex[byte >> 4];
            text += kHex[byte & 0x0F];
        } else
            text += static_cast<char>(byte);
    }
    return text;
}

std::optional<std::string> UnescapeTranscriptBytes(std::string_view text)
{
    auto hexDigit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\') {
            // The escaper never writes raw control or non-ASCII characters, so their presence
            // means the text did not come from EscapeTranscriptBytes.
            if (c < 0x20 || c >= 0x7F)
                return std::nullopt;
            bytes += c;
            continue;
        }
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case 'r': bytes += '\r'; break;
        case 'n': bytes += '\n'; break;
        case '\\': bytes += '\\'; break;
        case 'x': {
            // Two digits must follow the 'x'; upper-case hex is refused, as the escaper writes
            // only lower-case.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = hexDigit(text[i + 1]);
            const int low = hexDigit(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            bytes += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default: return std::nullopt;
        }
    }
    return bytes;
}

void Transcript::add(std::chrono::milliseconds elapsed, Direction direction, std::span<const std::uint8_t> bytes)
{
    // Each line ends with LF, and the escaping leaves no raw CR or LF in the bytes, so every piece
    // stays on one line.
    m_text += std::to_string(elapsed.count());
    m_text += direction == Direction::Sent ? " > " : " < ";
    m_text += EscapeTranscriptBytes(bytes);
    m_text += '\n';
}

} // namespace quvo
