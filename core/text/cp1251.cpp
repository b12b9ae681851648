#include "core/text/cp1251.h"

#include <algorithm>
#include <array>
#include <iconv.h>
#include <unordered_map>

namespace quvo {
namespace {

// The upper half of Windows-1251 in UTF-8, asked of iconv once.
struct Cp1251Table {
    std::array<std::string, 128> utf8;
    std::unordered_map<std::string, char> bytes;

    Cp1251Table()
    {
        iconv_t converter = iconv_open("UTF-8", "CP1251");
        for (int i = 0; i < 128; ++i) {
            char in = static_cast<char>(0x80 + i);
            char out[8] = {};
            char* inPtr = &in;
            char* outPtr = out;
            std::size_t inLeft = 1;
            std::size_t outLeft = sizeof out;
            if (converter != reinterpret_cast<iconv_t>(-1)
                && iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) {
                utf8[i].assign(out, outPtr);
            } else {
                // Undefined in Windows-1251 (0x98): keep the byte as the C1 control of that value.
                const unsigned code = 0x80u + static_cast<unsigned>(i);
                utf8[i] = {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
            }
            bytes.emplace(utf8[i], in);
        }
        if (converter != reinterpret_cast<iconv_t>(-1))
            iconv_close(converter);
    }
};

const Cp1251Table& Table()
{
    static const Cp1251Table table;
    return table;
}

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
        const std::size_t length = std::min(SequenceLength(lead), text.size() - pos);
        const auto found = table.bytes.find(std::string(text.substr(pos, length)));
        bytes += found != table.bytes.end() ? found->second : '?';
        pos += length;
    }
    return bytes;
}

} // namespace quvo
