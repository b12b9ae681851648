/*
 * Checks every kit generator against a reference walker built from a per-kit description: its
 * groups of control codes, the step after each control, the offset of a pair's second well and the
 * band the walk moves on by when a line ends. WalkStepByStep resets the map with FillEmpty, places
 * each control group entry and then each specimen label once per replicate, and moves its
 * StepWalker after each placement. The test runs both over a grid of first wells, control counts,
 * replicate counts and sample lists, including starts off the plate on every side.
 */
#include "core/kits/generators.h"

#include "core/text/conversion.h"
#include "tests/core/kits/plate_map_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace quvo {
namespace {

using test::RenderMap;
using test::SamplesWithCounts;

// The generators skip stretches of the walk that cannot reach the plate instead of
// stepping through them. This walker steps through every placement, one at a time,
// straight from the kit table, so the two can be compared on many starting points.
struct Group {
    // Written at the walker's current well; second, when set, goes at the kit's pair offset from
    // it.
    std::string code;
    std::string second; // empty: one well
    int fixedEntries;   // -1: the control count
};

struct KitWalk {
    const char* name;
    LayoutGenerator generator;
    bool horizontal;
    // Rows (horizontal) or columns (vertical) the walk moves on when it runs past the end of a
    // line.
    int band;
    // Wells advanced after each control entry; specimens always advance by one.
    int controlStep;
    int secondColumn; // offset of a control pair's second well
    int secondRow;
    std::vector<Group> groups;
    bool specimenPair; // specimens take a pair shaped like the control pairs
};

void PrintTo(const KitWalk& kit, std::ostream* out) { *out << kit.name; }

struct StepWalker {
    const KitWalk& kit;
    TextGrid& map;
    // Current column and row, which may lie off the plate; put then writes nothing.
    std::int64_t x;
    std::int64_t y;

    void put(std::int64_t column, std::int64_t row, const std::string& code)
    {
        // Only cells in columns 1 to 12 and rows 1 to 8 are written, so the headers in row 0 and
        // column 0 are never touched.
        if (column >= 1 && column <= 12 && row >= 1 && row <= 8)
            map.setCell(static_cast<int>(column), static_cast<int>(row), code);
    }

    void place(const std::string& code, const std::string& second)
    {
        put(x, y, code);
        if (!second.empty())
            put(x + kit.secondColumn, y + kit.secondRow, second);
    }

    // Wraps only past the high end of a line; a position below 1 keeps stepping toward the plate.
    // With band 2, a vertical walk from H1 goes on at A3.
    void advance(int step)
    {
        if (kit.horizontal) {
            x += step;
            if (x > 12) {
                x = 1;
                y += kit.band;
            }
        } else {
            y += step;
            if (y > 8) {
                y = 1;
                x += kit.band;
            }
        }
    }
};

void WalkStepByStep(const KitWalk& kit, TextGrid& map, const SampleList& samples, int controlCount, int replicates,
    int firstColumn, int firstRow)
{
    // Reset first, as the generators do, so no stale cell in the expected grid survives.
    FillEmpty(map);
    StepWalker walker{kit, map, firstColumn, firstRow};
    for (const Group& group : kit.groups) {
        // Kit 05 vertical's positive group is fixed at 2 entries; every other group repeats
        // controlCount times, and a negative count runs no iterations.
        const int entries = group.fixedEntries >= 0 ? group.fixedEntries : controlCount;
        for (int i = 0; i < entries; ++i) {
            walker.place(group.code, group.second);
            walker.advance(kit.controlStep);
        }
    }
    for (std::size_t p = 0; p < samples.rows.size(); ++p) {
        // A count of 0 or below places nothing, but p still advances, so the next row keeps its
        // own number in its labels.
        const int count = StrToInt(samples.rows[p].count);
        for (int s = 1; s <= count; ++s) {
            const std::string label = std::to_string(p + 1) + "." + std::to_string(s);
            for (int r = 0; r < replicates; ++r) {
                walker.place(label, kit.specimenPair ? label : std::string());
                walker.advance(1);
            }
        }
    }
}

// Kits 01 and 05 pair each entry with a well one row down when horizontal and one column right
// when vertical, with band 2; kits 04 and 06 step 2 per control, with the partner as the next well
// along the walk.
const std::vector<KitWalk> kKits = {
    {"N01Goriz", N01Goriz, true, 2, 1, 0, 1, {{"S+", "S+!", -1}, {"R+", "R+!", -1}, {"C-", "C-!", -1}}, true},
    {"N01Vert", N01Vert, false, 2, 1, 1, 0, {{"S+", "S+!", -1}, {"R+", "R+!", -1}, {"C-", "C-!", -1}}, true},
    {"N02Goriz", N02Goriz, true, 1, 1, 0, 0, {{"C+", "", -1}, {"C-", "", -1}}, false},
    {"N02Vert", N02Vert, false, 1, 1, 0, 0, {{"C+", "", -1}, {"C-", "", -1}}, false},
    {"N03Goriz", N03Goriz, true, 1, 1, 0, 0, {{"C+", "", -1}, {"C-", "", -1}, {"O", "", -1}}, false},
    {"N03Vert", N03Vert, false, 1, 1, 0, 0, {{"C+", "", -1}, {"C-", "", -1}, {"O", "", -1}}, false},
    {"N04Goriz", N04Goriz, true, 1, 2, 1, 0, {{"C+", "C+", -1}, {"C-", "C-", -1}}, false},
    {"N04Vert", N04Vert, false, 1, 2, 0, 1, {{"C+", "C+", -1}, {"C-", "C-", -1}}, false},
    {"N05Goriz", N05Goriz, true, 2, 1, 0, 1, {{"C+", "C+!", -1}, {"C-", "C-!", -1}}, true},
    {"N05Vert", N05Vert, false, 2, 1, 1, 0, {{"C+", "C+!", 2}, {"C-", "C-!", -1}}, true},
    {"N06Goriz", N06Goriz, true, 1, 2, 1, 0, {{"C+", "C++", -1}, {"C-", "C--", -1}}, false},
    {"N06Vert", N06Vert, false, 1, 2, 0, 1, {{"C+", "C++", -1}, {"C-", "C--", -1}}, false},
};

class GeneratorWalk : public testing::TestWithParam<KitWalk> {};

TEST_P(GeneratorWalk, MatchesTheStepByStepWalkFromEveryStart)
{
    const KitWalk& kit = GetParam();
    // The middle -1 tests a negative count between rows, and 30 at 3 replicates carries the
    // specimens past the end of the plate from most starts.
    const std::vector<std::vector<std::string>> countLists = {{"3", "0", "5"}, {"2", "-1", "30", "2"}};
    const int firstColumns[] = {-13, -1, 0, 1, 5, 11, 12, 13};
    const int controlCounts[] = {-1, 0, 1, 3};
    const int replicateCounts[] = {0, 1, 3};
    for (const auto& counts : countLists) {
        const SampleList samples = SamplesWithCounts(counts);
        // Rows 0 and 9 and columns -13, 0 and 13 put the first well off the plate on each side,
        // -13 and 13 by more than a whole row.
        for (int firstRow = 0; firstRow <= 9; ++firstRow)
            for (int firstColumn : firstColumns)
                for (int controlCount : controlCounts)
                    for (int replicates : replicateCounts) {
                        TextGrid expected = MakePlateGrid();
                        WalkStepByStep(kit, expected, samples, controlCount, replicates, firstColumn, firstRow);
                        TextGrid actual = MakePlateGrid();
                        kit.generator(actual, samples, controlCount, replicates, firstColumn, firstRow);
                        // Grids are compared directly and rendered only on a mismatch, which keeps
                        // the 1920 combinations per kit cheap; ASSERT ends the test at the first
                        // mismatch and reports its settings.
                        if (actual == expected)
                            continue;
                        ASSERT_EQ(RenderMap(actual), RenderMap(expected))
                            << "first well column " << firstColumn << " row " << firstRow << ", controls "
                            << controlCount << ", replicates " << replicates << ", " << counts.size()
                            << " sample rows";
                    }
    }
}

INSTANTIATE_TEST_SUITE_P(Kits, GeneratorWalk, testing::ValuesIn(kKits),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quvo
