/*
 * Tests the kit table and the readers of kit text. FindKit must return, for each number from 1 to
 * kKitCount, a kit holding its number, its entry from kKitEntries, a generator for each
 * orientation, its calculation routine and two flags, and nullptr outside that range. The text
 * cases show how ReadKitDigit, KitNumber and LayoutKit each read a kit from text such as "04 - x".
 */
#include "core/kits/kit.h"

#include "core/calc/kit_routines.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace quvo {
namespace {

TEST(KitTable, HoldsEachKitsNumberEntryLayoutsRoutineAndFlags)
{
    struct Expected {
        LayoutGenerator horizontal, vertical;
        KitRoutine routine;
        bool materialShown, horizontalShown;
    };
    const Expected expected[] = {
        {N01Goriz, N01Vert, calc::CalcKit01, false, true}, {N02Goriz, N02Vert, calc::CalcKit02, false, true},
        {N03Goriz, N03Vert, calc::CalcKit03, false, true}, {N04Goriz, N04Vert, calc::CalcKit04, true, true},
        {N05Goriz, N05Vert, calc::CalcKit05, true, false}, {N06Goriz, N06Vert, calc::CalcKit06, false, true},
    };
    for (int n = 1; n <= kKitCount; ++n) {
        SCOPED_TRACE(n);
        const Kit* kit = FindKit(n);
        // ASSERT ends the test at the first missing kit, before it is dereferenced.
        ASSERT_NE(kit, nullptr);
        // expected holds one row per kit in number order, so kit n is at index n - 1.
        const Expected& e = expected[n - 1];
        EXPECT_EQ(kit->number, n);
        EXPECT_EQ(kit->entry, kKitEntries[static_cast<std::size_t>(n - 1)]);
        EXPECT_EQ(kit->generator(Orientation::Horizontal), e.horizontal);
        EXPECT_EQ(kit->generator(Orientation::Vertical), e.vertical);
        EXPECT_EQ(kit->routine, e.routine);
        EXPECT_EQ(kit->materialShown, e.materialShown);
        EXPECT_EQ(kit->horizontalShown, e.horizontalShown);
    }
    EXPECT_EQ(FindKit(0), nullptr);
    EXPECT_EQ(FindKit(7), nullptr);
    EXPECT_EQ(FindKit(-1), nullptr);
}

// What each reader of a kit text makes of it: the second character (calculation, file),
// its number, and the kit the layout side reads from the second byte.
struct KitTextCase {
    const char* name;
    std::string_view text;
    std::string_view character;
    std::optional<int> number;
    int layoutKit; // 0: none
};

void PrintTo(const KitTextCase& c, std::ostream* out) { *out << c.name; }

class KitText : public testing::TestWithParam<KitTextCase> {};

TEST_P(KitText, IsReadFromTheSecondCharacter)
{
    const KitTextCase& c = GetParam();
    EXPECT_EQ(ReadKitDigit(c.text).character, c.character);
    // KitNumber gives the digit's value even for 0 and 9, which have no kit; only a second
    // character that is not a digit gives nullopt.
    EXPECT_EQ(KitNumber(c.text), c.number);
    // LayoutKit must return the same kit pointer FindKit returns.
    EXPECT_EQ(LayoutKit(c.text), c.layoutKit ? FindKit(c.layoutKit) : nullptr);
}

// The last text is split into two literals because "\x81" directly followed by 5 would read as one
// longer hex escape; the two bytes after 0 count with the first character, so the second character
// is 5.
INSTANTIATE_TEST_SUITE_P(Texts, KitText, testing::Values(
    KitTextCase{"Empty", "", "", std::nullopt, 0},
    KitTextCase{"OneCharacter", "0", "", std::nullopt, 0},
    KitTextCase{"Entry", "04 - x", "4", 4, 4},
    KitTextCase{"DigitOnly", "X6", "6", 6, 6},
    KitTextCase{"ZeroIsADigitButNoKit", "00", "0", 0, 0},
    KitTextCase{"NineIsADigitButNoKit", "09", "9", 9, 0},
    KitTextCase{"Letter", "0x", "x", std::nullopt, 0},
    KitTextCase{"CyrillicSecond", "0д набор", "д", std::nullopt, 0},
    // The calculation reads the character after a two-byte one; the layout side does not.
    KitTextCase{"CyrillicFirst", "д3 - x", "3", 3, 0},
    KitTextCase{"OneCyrillicLetter", "д", "", std::nullopt, 0},
    KitTextCase{"StrayContinuationBytes", "0\x80\x81" "5", "5", 5, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quvo
