#pragma once

#include <string>
#include <string_view>

namespace quvo {

// The text of the standard error box: the message with "." appended when it is not empty
// and the code of its last character is above that of ".".
inline std::string ErrorBoxText(std::string_view message)
{
    std::string text(message);
    if (text.empty())
        return text;
    // The last character of a UTF-8 text starts at its last byte that is not a continuation.
    std::size_t last = text.size() - 1;
    while (last > 0 && (static_cast<unsigned char>(text[last]) & 0xC0) == 0x80)
        --last;
    const auto lead = static_cast<unsigned char>(text[last]);
    if (lead >= 0x80 || lead > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

} // namespace quvo
