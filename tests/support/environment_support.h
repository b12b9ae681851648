#pragma once

// Setting this process's environment in the tests as another program would hand it over:
// on Windows in UTF-16 (what GetEnvironmentVariableW and a child's block see), elsewhere as
// the bytes given.

#include <optional>
#include <string>

#ifdef _WIN32
#include "platform/locale/utf16_win32.h"

#include <windows.h>
#else
#include <cstdlib>
#endif

namespace quvo::test {

// Sets the variable to the UTF-8 value, or removes it.
inline void SetVariable(const char* name, const std::optional<std::string>& value)
{
#ifdef _WIN32
    ::SetEnvironmentVariableW(Utf16FromUtf8(name).c_str(), value ? Utf16FromUtf8(*value).c_str() : nullptr);
#else
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
#endif
}

} // namespace quvo::test
