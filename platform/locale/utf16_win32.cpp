/*
 * Converts text between the program's UTF-8 and the UTF-16 that Windows' wide calls take, and
 * fetches the system's message for an error code. Both conversions call the system twice: first
 * with no buffer to learn the length, then into a string of exactly that length.
 */
#include "platform/locale/utf16_win32.h"

#include <windows.h>

namespace quvo {

std::wstring Utf16FromUtf8(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

std::string Utf8FromUtf16(std::wstring_view utf16)
{
    if (utf16.empty())
        return {};
    const int length = static_cast<int>(utf16.size());
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::string SystemErrorText(unsigned long error)
{
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // When FormatMessageW finds no text, the pointer stays null and the view empty, so the result
    // falls back to the bare number, for example "error 1234".
    std::wstring_view message(text, text ? length : 0);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '
                                || message.back() == L'.'))
        message.remove_suffix(1);
    std::string utf8 = message.empty() ? "error " + std::to_string(error) : Utf8FromUtf16(message);
    ::LocalFree(text);
    return utf8;
}

} // namespace quvo
