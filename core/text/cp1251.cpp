/*
 * Converts between Windows-1251 bytes and UTF-8 using one table of the 128 upper code points,
 * which is turned lazily into lookups in both directions. Bytes below 0x80 pass through unchanged
 * either way. Decoding appends the stored UTF-8 sequence for each byte. Encoding cuts the text
 * into sequences by their lead byte and looks up each sequence whole, so a sequence the table
 * lacks becomes a single '?'.
 */
#include "core/text/cp1251.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace quvo {
namespace {

// The upper half of Windows-1251: the Unicode code point of bytes 0x80 to 0xFF. The byte
// that Windows-1251 leaves undefined (0x98) keeps its value as the C1 control U+0098. A
// table of its own rather than the C library's converter: Windows has no iconv.
constexpr char32_t kUpperHalf[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Only the two-byte and three-byte forms are written, because every code point in the table is at
// least 0x80 and below 0x10000.
std::string Utf8Of(char32_t code)
{
    if (code < 0x800)
        return {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
    return {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
            static_cast<char>(0x80 | (code & 0x3F))};
}

// The upper half in UTF-8 and back, built once.
struct Cp1251Table {
    // utf8 maps a byte, minus 0x80, to its sequence; bytes maps a sequence back to its byte.
    std::array<std::string, 128> utf8;
    std::unordered_map<std::string, char> bytes;

    Cp1251Table()
    {
        for (int i = 0; i < 128; ++i) {
            utf8[i] = Utf8Of(kUpperHalf[i]);
            bytes.emplace(utf8[i], static_cast<char>(0x80 + i));
        }
    }
};

const Cp1251Table& Table()
{
    // Built once, on first use, as a function-local static; the language guards concurrent first
    // calls.
    static const Cp1251Table table;
    return table;
}

// Gives the length of a sequence from its lead byte: 110xxxxx gives 2, 1110xxxx gives 3 and
// 11110xxx gives 4. A stray continuation byte, or any other lead, counts as 1, so the encoder
// moves past it alone.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

} // namespace

std::string Cp1251ToUtf8(std::string_view bytes)
{
    const auto& table = Table();
    std::string text;
    // Two bytes are reserved per input byte, which is enough for ASCII and two-byte sequences;
    // three-byte sequences may make the string grow.
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x80)
            text += byte;
        else
            text += table.utf8[value - 0x80];
    }
    return text;
}

std::string Utf8ToCp1251(std::string_view text)
{
    const auto& table = Table();
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto lead = static_cast<unsigned char>(text[pos]);
        if (lead < 0x80) {
            bytes += text[pos++];
            continue;
        }
        // The length is clamped so that a sequence cut off at the end of the text is not read past
        // the end. The short rest then matches no key and becomes one '?'.
        const std::size_t length = std::min(SequenceLength(lead), text.size() - pos);
        const auto found = table.bytes.find(std::string(text.substr(pos, length)));
        bytes += found != table.bytes.end() ? found->second : '?';
        pos += length;
    }
    return bytes;
}

} // namespace quvo
