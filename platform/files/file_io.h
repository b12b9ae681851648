#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quvo {

// Reads a whole file. Returns the operator's message when it cannot.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string& bytes);

// Writes a whole file through a temporary file in the same folder renamed over the
// target, so a failed write never leaves a half-written or destroyed file.
// Returns the operator's message when it cannot.
std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view bytes);

} // namespace quvo
