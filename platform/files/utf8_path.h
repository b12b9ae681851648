#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quvo {

// File names travel through the program as UTF-8, the platform layer opens them through
// the wide calls on Windows. A std::filesystem::path made from a plain std::string, or read
// back with string(), goes through the ANSI code page there instead, which has no letters
// for most names (a Cyrillic folder on an English Windows): these two go through UTF-8 on
// every system. On Linux they are plain copies.
inline std::filesystem::path PathFromUtf8(std::string_view utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path)
{
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

} // namespace quvo
