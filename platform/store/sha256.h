#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quvo {

using Sha256Digest = std::array<unsigned char, 32>;

// SHA-256 of the bytes, through the system's own implementation: OpenSSL's libcrypto on
// Linux, CNG (bcrypt.dll) on Windows. Throws ArchiveError when it is not available.
Sha256Digest Sha256(std::string_view bytes);

// The same as 64 lower-case hex digits, as the archive's chain keeps it.
std::string Sha256Hex(std::string_view bytes);

} // namespace quvo
