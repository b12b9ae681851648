// The archive's hashes are the same on every system: the published SHA-256 test vectors
// through whichever implementation this build uses (libcrypto, or CNG on Windows).

#include "platform/store/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace quvo {
namespace {

TEST(Sha256, PublishedVectorsAndBinaryBytes)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* hex;
    };
    const Case cases[] = {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"a zero byte", std::string(1, '\0'), "6e340b9cffb37a989ca544e6bb780a2c78901d3fb33738768511a30617afa01d"},
        {"UTF-8", "Проба №1", "ea28cffdca47edcbea8eff49ab2d79279da45dcb9bea4bf3ae163d5490cf8761"},
        {"a million a", std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sha256Hex(c.bytes), c.hex) << c.name;
}

} // namespace
} // namespace quvo
