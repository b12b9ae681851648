#include "platform/process/environment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#ifdef _WIN32
#include "platform/locale/utf16_win32.h"

#include <windows.h>
#else
#include <cstdlib>
#endif

namespace quvo {
namespace {

// Sets the variable as another program would hand it over: on Windows in UTF-16.
void SetVariable(const char* name, const std::optional<std::string>& value)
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

TEST(Environment, VariablesComeAsUtf8AndEmptyAsNone)
{
    struct Case {
        const char* name;
        std::optional<std::string> value;
        std::optional<std::string> read;
    };
    const Case cases[] = {
        {"ASCII", "C:\\Users\\lab\\AppData\\Local", "C:\\Users\\lab\\AppData\\Local"},
        {"Cyrillic", "C:\\Users\\Иван Петров\\AppData\\Local", "C:\\Users\\Иван Петров\\AppData\\Local"},
        // Beyond the basic plane: a surrogate pair on Windows.
        {"outside the BMP", "архив 𝄞", "архив 𝄞"},
        {"long", std::string(5000, 'x') + "я", std::string(5000, 'x') + "я"},
        {"empty", "", std::nullopt},
        {"unset", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SetVariable("QUVO_ENVIRONMENT_TEST", c.value);
        EXPECT_EQ(EnvironmentVariable("QUVO_ENVIRONMENT_TEST"), c.read) << c.name;
    }
    SetVariable("QUVO_ENVIRONMENT_TEST", std::nullopt);
}

} // namespace
} // namespace quvo
