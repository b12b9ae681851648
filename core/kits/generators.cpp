#include "core/kits/generators.h"

#include "core/text/conversion.h"
#include "core/plate/empty_plate_map.h"
#include "core/plate/plate.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace quvo {
namespace {

// Where the second well of an entry lies relative to the first.
enum class Shape { Single, PairBelow, PairRight };

struct ControlGroup {
    std::string_view code;
    std::string_view second; // the pair's second well; unused for single wells
    int fixedEntries = -1;   // -1: as many entries as the control count
};

struct KitLayout {
    bool horizontal;
    int band; // rows (horizontal) or columns (vertical) that a wrap moves on
    Shape controlShape;
    int controlStep;
    Shape specimenShape;
    std::array<ControlGroup, 3> groups;
    int groupCount;
};

// The walk of one generator call. "Along" is the coordinate the walk steps on (the column
// when horizontal, the row when vertical), "across" the one a wrap moves on. Coordinates
// are 64-bit and skips are computed, not stepped, so that a first column far off the plate
// or a huge count cannot turn a fill into billions of dropped placements.
class Cursor {
public:
    Cursor(bool horizontal, int band, int column, int row)
        : m_horizontal(horizontal)
        , m_band(band)
        , m_alongLimit(horizontal ? kPlateColumns : kPlateRows)
        , m_acrossLimit(horizontal ? kPlateRows : kPlateColumns)
        , m_along(horizontal ? column : row)
        , m_across(horizontal ? row : column)
    {
    }

    std::int64_t column() const { return m_horizontal ? m_along : m_across; }
    std::int64_t row() const { return m_horizontal ? m_across : m_along; }

    // Past the last row (horizontal) or column (vertical): nothing can land any more.
    bool pastPlate() const { return m_across > m_acrossLimit; }

    void advance(std::int64_t steps, int step)
    {
        if (steps <= 0)
            return;
        const std::int64_t toWrap = stepsToWrap(step);
        if (steps < toWrap) {
            m_along += steps * step;
            return;
        }
        steps -= toWrap;
        const std::int64_t length = bandLength(step);
        m_across += m_band * (1 + steps / length);
        m_along = 1 + (steps % length) * step;
    }

    // How many placements of this shape, from here, fall wholly before the plate.
    std::int64_t stepsBeforePlate(Shape shape, int step) const
    {
        const int alongExtent = (shape == (m_horizontal ? Shape::PairRight : Shape::PairBelow)) ? 1 : 0;
        const int acrossExtent = (shape == (m_horizontal ? Shape::PairBelow : Shape::PairRight)) ? 1 : 0;
        if (m_across + acrossExtent < 1) {
            const std::int64_t wraps = CeilDiv(1 - acrossExtent - m_across, m_band);
            return stepsToWrap(step) + (wraps - 1) * bandLength(step);
        }
        if (m_along + alongExtent < 1)
            return CeilDiv(1 - alongExtent - m_along, step);
        return 0;
    }

private:
    static std::int64_t CeilDiv(std::int64_t positive, std::int64_t divisor) { return (positive + divisor - 1) / divisor; }

    std::int64_t stepsToWrap(int step) const
    {
        return m_along > m_alongLimit ? 1 : (m_alongLimit - m_along) / step + 1;
    }
    std::int64_t bandLength(int step) const { return (m_alongLimit - 1) / step + 1; }

    bool m_horizontal;
    int m_band;
    int m_alongLimit;
    int m_acrossLimit;
    std::int64_t m_along;
    std::int64_t m_across;
};

void PutWell(TextGrid& plateMap, std::int64_t column, std::int64_t row, std::string_view code)
{
    // The header row and column are not wells: a placement there is dropped like one past the plate.
    if (column >= 1 && column <= kPlateColumns && row >= 1 && row <= kPlateRows)
        plateMap.setCell(static_cast<int>(column), static_cast<int>(row), std::string(code));
}

void Place(TextGrid& plateMap, const Cursor& cursor, Shape shape, std::string_view code, std::string_view second)
{
    PutWell(plateMap, cursor.column(), cursor.row(), code);
    if (shape == Shape::PairBelow)
        PutWell(plateMap, cursor.column(), cursor.row() + 1, second);
    else if (shape == Shape::PairRight)
        PutWell(plateMap, cursor.column() + 1, cursor.row(), second);
}

// Places `count` entries in a row, entry i getting the codes codesOf(i), advancing after each.
template <typename CodesOf>
void PlaceRun(TextGrid& plateMap, Cursor& cursor, Shape shape, int step, std::int64_t count, CodesOf codesOf)
{
    for (std::int64_t i = 0; i < count;) {
        if (cursor.pastPlate())
            return;
        if (const std::int64_t skip = std::min(count - i, cursor.stepsBeforePlate(shape, step)); skip > 0) {
            cursor.advance(skip, step);
            i += skip;
            continue;
        }
        const auto [code, second] = codesOf(i);
        Place(plateMap, cursor, shape, code, second);
        cursor.advance(1, step);
        ++i;
    }
}

void Run(const KitLayout& kit, TextGrid& plateMap, const SampleList& samples, int controlCount, int replicates,
    int firstColumn, int firstRow)
{
    FillEmpty(plateMap);
    Cursor cursor(kit.horizontal, kit.band, firstColumn, firstRow);

    for (int g = 0; g < kit.groupCount; ++g) {
        const ControlGroup& group = kit.groups[static_cast<std::size_t>(g)];
        const int entries = group.fixedEntries >= 0 ? group.fixedEntries : controlCount;
        PlaceRun(plateMap, cursor, kit.controlShape, kit.controlStep, std::max(entries, 0),
            [&](std::int64_t) { return std::pair{group.code, group.second}; });
    }

    // Every count is converted even once the plate is full: a bad one is still reported.
    for (std::size_t p = 0; p < samples.rows.size(); ++p) {
        const int count = StrToInt(samples.rows[p].count);
        if (count <= 0 || replicates <= 0)
            continue;
        const std::string prefix = std::to_string(p + 1) + ".";
        std::string label;
        PlaceRun(plateMap, cursor, kit.specimenShape, 1, std::int64_t{count} * replicates, [&](std::int64_t i) {
            label = prefix + std::to_string(i / replicates + 1);
            return std::pair<std::string_view, std::string_view>{label, label};
        });
    }
}

constexpr ControlGroup kSPlus{"S+", "S+!"};
constexpr ControlGroup kRPlus{"R+", "R+!"};
constexpr ControlGroup kCMinusMarked{"C-", "C-!"};
constexpr ControlGroup kCPlusMarked{"C+", "C+!"};
constexpr ControlGroup kCPlus{"C+", "C+"};
constexpr ControlGroup kCMinus{"C-", "C-"};
constexpr ControlGroup kReference{"O", "O"};
constexpr ControlGroup kCPlusDouble{"C+", "C++"};
constexpr ControlGroup kCMinusDouble{"C-", "C--"};

constexpr KitLayout kN01Goriz{true, 2, Shape::PairBelow, 1, Shape::PairBelow, {kSPlus, kRPlus, kCMinusMarked}, 3};
constexpr KitLayout kN01Vert{false, 2, Shape::PairRight, 1, Shape::PairRight, {kSPlus, kRPlus, kCMinusMarked}, 3};
constexpr KitLayout kN02Goriz{true, 1, Shape::Single, 1, Shape::Single, {kCPlus, kCMinus}, 2};
constexpr KitLayout kN02Vert{false, 1, Shape::Single, 1, Shape::Single, {kCPlus, kCMinus}, 2};
constexpr KitLayout kN03Goriz{true, 1, Shape::Single, 1, Shape::Single, {kCPlus, kCMinus, kReference}, 3};
constexpr KitLayout kN03Vert{false, 1, Shape::Single, 1, Shape::Single, {kCPlus, kCMinus, kReference}, 3};
constexpr KitLayout kN04Goriz{true, 1, Shape::PairRight, 2, Shape::Single, {kCPlus, kCMinus}, 2};
constexpr KitLayout kN04Vert{false, 1, Shape::PairBelow, 2, Shape::Single, {kCPlus, kCMinus}, 2};
constexpr KitLayout kN05Goriz{true, 2, Shape::PairBelow, 1, Shape::PairBelow, {kCPlusMarked, kCMinusMarked}, 2};
// The vertical kit 05 layout always has two positive-control pairs, whatever the control count.
constexpr KitLayout kN05Vert{false, 2, Shape::PairRight, 1, Shape::PairRight,
    {ControlGroup{"C+", "C+!", 2}, kCMinusMarked}, 2};
constexpr KitLayout kN06Goriz{true, 1, Shape::PairRight, 2, Shape::Single, {kCPlusDouble, kCMinusDouble}, 2};
constexpr KitLayout kN06Vert{false, 1, Shape::PairBelow, 2, Shape::Single, {kCPlusDouble, kCMinusDouble}, 2};

} // namespace

#define QUVO_GENERATOR(name)                                                                                    \
    void name(TextGrid& plateMap, const SampleList& samples, int controlCount, int replicates, int firstColumn,  \
        int firstRow)                                                                                           \
    {                                                                                                           \
        Run(k##name, plateMap, samples, controlCount, replicates, firstColumn, firstRow);                       \
    }

QUVO_GENERATOR(N01Goriz)
QUVO_GENERATOR(N01Vert)
QUVO_GENERATOR(N02Goriz)
QUVO_GENERATOR(N02Vert)
QUVO_GENERATOR(N03Goriz)
QUVO_GENERATOR(N03Vert)
QUVO_GENERATOR(N04Goriz)
QUVO_GENERATOR(N04Vert)
QUVO_GENERATOR(N05Goriz)
QUVO_GENERATOR(N05Vert)
QUVO_GENERATOR(N06Goriz)
QUVO_GENERATOR(N06Vert)

#undef QUVO_GENERATOR

int SpecimenWells(LayoutGenerator generator)
{
    const std::pair<LayoutGenerator, const KitLayout*> layouts[] = {
        {N01Goriz, &kN01Goriz}, {N01Vert, &kN01Vert}, {N02Goriz, &kN02Goriz}, {N02Vert, &kN02Vert},
        {N03Goriz, &kN03Goriz}, {N03Vert, &kN03Vert}, {N04Goriz, &kN04Goriz}, {N04Vert, &kN04Vert},
        {N05Goriz, &kN05Goriz}, {N05Vert, &kN05Vert}, {N06Goriz, &kN06Goriz}, {N06Vert, &kN06Vert},
    };
    for (const auto& [known, layout] : layouts) {
        if (known == generator)
            return layout->specimenShape == Shape::Single ? 1 : 2;
    }
    return 1;
}

} // namespace quvo
