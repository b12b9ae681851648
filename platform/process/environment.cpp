#include "platform/process/environment.h"

#ifdef _WIN32
#include "platform/locale/utf16_win32.h"

#include <windows.h>
#else
#include <cstdlib>
#endif

namespace quvo {

std::optional<std::string> EnvironmentVariable(const char* name)
{
#ifdef _WIN32
    const std::wstring wideName = Utf16FromUtf8(name);
    std::wstring value(64, L'\0');
    for (;;) {
        // The size with the closing zero when the buffer is too small, else the length.
        const DWORD size = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (size == 0)
            return std::nullopt;
        if (size < value.size()) {
            value.resize(size);
            return Utf8FromUtf16(value);
        }
        value.resize(size);
    }
#else
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return std::string(value);
#endif
}

} // namespace quvo
