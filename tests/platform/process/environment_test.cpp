/*
 * Checks that EnvironmentVariable returns values as UTF-8 whatever their script or length, and
 * that an empty variable and an unset one both read as no value. Each case sets one shared
 * variable through test::SetVariable and then reads it back.
 */
#include "platform/process/environment.h"
#include "tests/support/environment_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quvo {
namespace {

using test::SetVariable;

TEST(Environment, VariablesComeAsUtf8AndEmptyAsNone)
{
    // Each case gives what to set (nullopt unsets the variable) and what the read must return.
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
    // Leaves the variable unset so that later tests start without it.
    SetVariable("QUVO_ENVIRONMENT_TEST", std::nullopt);
}

} // namespace
} // namespace quvo
