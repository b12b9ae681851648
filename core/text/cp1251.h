#pragma once

#include <string>
#include <string_view>

namespace quvo {

// The program keeps its texts in UTF-8 and writes its files in Windows-1251.
// Decoding is total: every byte has a character, the one byte that Windows-1251 leaves
// undefined (0x98) included, so a file read and written back keeps its bytes.
std::string Cp1251ToUtf8(std::string_view bytes);

// Characters that Windows-1251 cannot hold become "?".
std::string Utf8ToCp1251(std::string_view text);

} // namespace quvo
