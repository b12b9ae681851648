#pragma once

#include <optional>
#include <string>

namespace quvo {

// A variable of this process's environment as UTF-8; nothing when it is unset or empty.
// On Windows through the wide call: getenv hands over the ANSI code page's version, where
// letters outside it ("C:\Users\Иван" on an English Windows) are lost.
std::optional<std::string> EnvironmentVariable(const char* name);

} // namespace quvo
