/*
 * Checks the kit table and what choosing a kit does to a plate layout. Each kit entry must begin
 * with its zero-padded number, resolve to the kit at the same index and appear whole in the window
 * caption. ApplyKitChange, given any text, must force vertical orientation and set the material
 * and horizontal visibility flags, leaving every other layout field as it was.
 */
#include "core/project/parameters.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quvo {
namespace {

TEST(KitEntries, EachBeginsWithItsNumberAndADash)
{
    for (std::size_t i = 0; i < kKitEntries.size(); ++i) {
        // The single leading zero matches only numbers 1 to 9: entry index 0 must begin with "01 -
        // ".
        const std::string prefix = "0" + std::to_string(i + 1) + " - ";
        EXPECT_TRUE(kKitEntries[i].starts_with(prefix)) << kKitEntries[i];
        EXPECT_GT(kKitEntries[i].size(), prefix.size()) << "no title: " << kKitEntries[i];
        EXPECT_EQ(KitNumber(kKitEntries[i]), static_cast<int>(i + 1));
        EXPECT_EQ(LayoutKit(kKitEntries[i]), &kKits[i]);
    }
}

TEST(FrameCaption, WrapsTheWholeKitText)
{
    EXPECT_EQ(FrameCaption(kKitEntries[2]), "Проект [" + kKitEntries[2] + "]");
}

struct KitChangeCase {
    const char* name;
    std::string kitText;
    bool materialVisible;
    bool horizontalVisible;
};

void PrintTo(const KitChangeCase& c, std::ostream* os) { *os << c.name; }

class KitChange : public testing::TestWithParam<KitChangeCase> {};

TEST_P(KitChange, SetsVisibilityAndSelectsVertical)
{
    const KitChangeCase& c = GetParam();
    // Both starting states are tried so that each flag is shown to be set, not merely left as it
    // was.
    for (const bool wasShown : {false, true}) {
        PlateLayout layout;
        layout.orientation = Orientation::Horizontal;
        layout.horizontalVisible = wasShown;
        layout.materialVisible = !wasShown;
        // The material differs between the two runs so that any change to it shows up in the
        // comparison.
        layout.material = wasShown ? kMaterialMilk : kMaterialSerum;
        PlateLayout expected = layout;
        ApplyKitChange(c.kitText, layout);

        // Only these three fields may differ from the starting layout.
        expected.orientation = Orientation::Vertical;
        expected.materialVisible = c.materialVisible;
        expected.horizontalVisible = c.horizontalVisible;
        EXPECT_EQ(layout, expected) << "starting with horizontal shown = " << wasShown;
    }
}

// Text that names no known kit, is too short, or has 0, 7 or a two-byte letter in the kit position
// gets the same flags as kits 1 to 3 and 6. "X4 anything" shows that only the second byte is read.
INSTANTIATE_TEST_SUITE_P(ApplyKitChange, KitChange, testing::Values(
    KitChangeCase{"Kit01", kKitEntries[0], false, true},
    KitChangeCase{"Kit02", kKitEntries[1], false, true},
    KitChangeCase{"Kit03", kKitEntries[2], false, true},
    KitChangeCase{"Kit04", kKitEntries[3], true, true},
    KitChangeCase{"Kit05", kKitEntries[4], true, false},
    KitChangeCase{"Kit06", kKitEntries[5], false, true},
    KitChangeCase{"EmptyText", "", false, true},
    KitChangeCase{"DigitOnlyCounts", "X4 anything", true, true},
    KitChangeCase{"OneCharacter", "5", false, true},
    KitChangeCase{"DigitZero", "00 - x", false, true},
    KitChangeCase{"DigitSeven", "07 - x", false, true},
    // The layout side reads the second byte: after a two-byte letter that is no digit.
    KitChangeCase{"TwoByteFirstCharacter", "Ж5 - x", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The plate map, samples, first row and replicates are not touched by a kit change.
TEST(ApplyKitChange, LeavesThePlateMapAndSamplesAlone)
{
    PlateLayout layout;
    layout.plateMap.setCell(3, 3, "S+");
    layout.samples.rows.push_back({"2", "x", "5"});
    layout.firstRow = "F";
    layout.replicates = "03";
    const PlateLayout before = layout;
    ApplyKitChange(kKitEntries[4], layout);
    EXPECT_EQ(layout.plateMap, before.plateMap);
    EXPECT_EQ(layout.samples, before.samples);
    EXPECT_EQ(layout.firstRow, "F");
    EXPECT_EQ(layout.replicates, "03");
}

} // namespace
} // namespace quvo
