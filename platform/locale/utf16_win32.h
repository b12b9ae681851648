#pragma once

// Windows only: the program keeps its texts in UTF-8, Windows' own calls take UTF-16.

#include <string>
#include <string_view>

namespace quvo {

// Bytes that are no UTF-8 become U+FFFD.
std::wstring Utf16FromUtf8(std::string_view utf8);

// Unpaired surrogates (a name no keyboard makes, but NTFS allows) become U+FFFD.
std::string Utf8FromUtf16(std::wstring_view utf16);

// The system's text for an error code (GetLastError's), without its closing full stop and
// line break, in the language of the user's Windows.
std::string SystemErrorText(unsigned long error);

} // namespace quvo
