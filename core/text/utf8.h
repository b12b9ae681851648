#pragma once

#include <cstddef>
#include <string_view>

namespace quvo {

// Number of characters (code points) of a UTF-8 text; every byte that does not
// continue a sequence starts a character.
inline std::size_t Utf8Length(std::string_view text)
{
    std::size_t length = 0;
    for (unsigned char byte : text)
        length += (byte & 0xC0) != 0x80;
    return length;
}

} // namespace quvo
