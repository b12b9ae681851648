/*
 * Hashes through OpenSSL's one-shot EVP_Digest; a failed call, or a digest length other than 32
 * bytes, throws ArchiveError.
 */
#include "platform/store/sha256.h"

#include "core/archive/run_store.h"

#include <openssl/evp.h>

namespace quvo {

Sha256Digest Sha256(std::string_view bytes)
{
    Sha256Digest digest{};
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1
        || size != digest.size())
        throw ArchiveError("SHA-256 недоступен (libcrypto)");
    return digest;
}

} // namespace quvo
