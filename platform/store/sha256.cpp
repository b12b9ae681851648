/*
 * Writes each digest byte as two lower-case hex digits, high nibble first: byte 0x3a gives "3a".
 */
#include "platform/store/sha256.h"

namespace quvo {

std::string Sha256Hex(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(64);
    for (const unsigned char byte : Sha256(bytes)) {
        hex.push_back(kHex[byte >> 4]);
        hex.push_back(kHex[byte & 0x0F]);
    }
    return hex;
}

} // namespace quvo
