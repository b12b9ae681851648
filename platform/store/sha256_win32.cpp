// SHA-256 through CNG: Windows has it built in, so the Windows build needs no OpenSSL.
#include "platform/store/sha256.h"

#include "core/archive/run_store.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace quvo {
namespace {

[[noreturn]] void Unavailable(NTSTATUS status)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
    throw ArchiveError(std::string("SHA-256 недоступен (bcrypt, ") + code + ")");
}

// The provider is opened once: opening one costs far more than hashing a run. CNG allows
// hashes to be created from it on several threads at once.
BCRYPT_ALG_HANDLE Provider()
{
    static const auto opened = [] {
        BCRYPT_ALG_HANDLE handle = nullptr;
        const NTSTATUS status = ::BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
        return std::make_pair(handle, status);
    }();
    if (!BCRYPT_SUCCESS(opened.second))
        Unavailable(opened.second);
    return opened.first;
}

// Destroys the hash object on every path out of the function.
class Hash final {
public:
    Hash(BCRYPT_ALG_HANDLE provider, std::vector<UCHAR>& object)
    {
        m_status = ::BCryptCreateHash(provider, &m_handle, object.data(), static_cast<ULONG>(object.size()), nullptr,
                                      0, 0);
    }
    ~Hash()
    {
        if (m_handle)
            ::BCryptDestroyHash(m_handle);
    }
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;

    NTSTATUS status() const { return m_status; }
    BCRYPT_HASH_HANDLE get() const { return m_handle; }

private:
    BCRYPT_HASH_HANDLE m_handle = nullptr;
    NTSTATUS m_status;
};

} // namespace

Sha256Digest Sha256(std::string_view bytes)
{
    const BCRYPT_ALG_HANDLE provider = Provider();
    // Windows 7 wants the hash object's memory from the caller.
    DWORD objectSize = 0;
    ULONG written = 0;
    NTSTATUS status = ::BCryptGetProperty(provider, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&objectSize),
                                          sizeof objectSize, &written, 0);
    if (!BCRYPT_SUCCESS(status))
        Unavailable(status);
    std::vector<UCHAR> object(objectSize);
    const Hash hash(provider, object);
    if (!BCRYPT_SUCCESS(hash.status()))
        Unavailable(hash.status());
    // BCryptHashData takes at most 4 GiB at a time.
    for (std::size_t done = 0; done < bytes.size();) {
        const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        auto* data = reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data() + done));
        status = ::BCryptHashData(hash.get(), data, piece, 0);
        if (!BCRYPT_SUCCESS(status))
            Unavailable(status);
        done += piece;
    }
    Sha256Digest digest{};
    status = ::BCryptFinishHash(hash.get(), digest.data(), static_cast<ULONG>(digest.size()), 0);
    if (!BCRYPT_SUCCESS(status))
        Unavailable(status);
    return digest;
}

} // namespace quvo
