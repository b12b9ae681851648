/*
 * Checks conversion between UTF-8 and the Windows-1251 code page in both directions: known Russian
 * text, a round trip of all 256 byte values, and '?' for characters the code page lacks or for
 * malformed UTF-8.
 */
#include "core/text/cp1251.h"

#include <gtest/gtest.h>

namespace quvo {
namespace {

TEST(Cp1251, EncodesRussianTexts)
{
    EXPECT_EQ(Utf8ToCp1251("Проба №1"), "\xCF\xF0\xEE\xE1\xE0 \xB9" "1");
    EXPECT_EQ(Cp1251ToUtf8("\xCF\xF0\xEE\xE1\xE0 \xB9" "1"), "Проба №1");
    EXPECT_EQ(Utf8ToCp1251("Ёё"), "\xA8\xB8");
}

TEST(Cp1251, EveryByteSurvivesTheRoundTrip)
{
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        bytes += static_cast<char>(value);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(bytes)), bytes);
}

TEST(Cp1251, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    EXPECT_EQ(Utf8ToCp1251("a€b"), "a\x88" "b"); // the euro sign is in the code page
    EXPECT_EQ(Utf8ToCp1251("a中b"), "a?b");
    EXPECT_EQ(Utf8ToCp1251("\xFF"), "?");
}

} // namespace
} // namespace quvo
