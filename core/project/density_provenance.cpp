/*
 * Converts DensitySource values to and from their archive keys through one shared table, writes a
 * provenance as the protocol's text, and finds which wells an acquisition wrote were later changed
 * by hand. Both key directions walk the same kKeys table, so they agree on every listed pair.
 */
#include "core/project/density_provenance.h"

#include "core/plate/plate.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quvo {
namespace {

constexpr std::array<std::pair<DensitySource, std::string_view>, 4> kKeys{{
    {DensitySource::Unknown, "unknown"},
    {DensitySource::File, "file"},
    {DensitySource::Typed, "typed"},
    {DensitySource::Reader, "reader"},
}};

} // namespace

std::string_view DensitySourceKey(DensitySource source)
{
    // A value outside the table falls back to "unknown", so every source gets a key.
    for (const auto& [known, key] : kKeys)
        if (known == source)
            return key;
    return "unknown";
}

std::optional<DensitySource> DensitySourceFromKey(std::string_view key)
{
    // Matching is exact; an unlisted key gives no value at all rather than Unknown.
    for (const auto& [source, known] : kKeys)
        if (known == key)
            return source;
    return std::nullopt;
}

std::string DensityProvenanceText(const DensityProvenance& provenance)
{
    switch (provenance.source) {
    case DensitySource::Reader: {
        std::string text = "ридер";
        if (!provenance.corrected.empty()) {
            text += ", исправлены вручную: ";
            // A comma goes before every name except the first, so {"A3", "B5"} becomes "A3, B5".
            for (std::size_t i = 0; i < provenance.corrected.size(); ++i)
                text += (i ? ", " : "") + provenance.corrected[i];
        }
        return text;
    }
    case DensitySource::Typed: return "введены вручную";
    case DensitySource::File: return "из файла";
    // Unknown leaves the switch and, like any value outside the enumerators, gets "неизвестно".
    case DensitySource::Unknown: break;
    }
    return "неизвестно";
}

std::vector<std::string> CorrectedWells(const std::vector<WellValue>& written, const TextGrid& densities)
{
    std::vector<WellValue> changed;
    for (const WellValue& value : written) {
        // A written well outside the grid counts as changed; the contains check runs first so
        // cell() is never called out of range.
        if (!densities.contains(value.column, value.row) || densities.cell(value.column, value.row) != value.text)
            changed.push_back(value);
    }
    // Plate order: down each column, then the next column.
    std::sort(changed.begin(), changed.end(), [](const WellValue& a, const WellValue& b) {
        // Comparing (column, row) pairs puts (0, 7) before (1, 0), so H1 comes before A2.
        return std::pair{a.column, a.row} < std::pair{b.column, b.row};
    });
    std::vector<std::string> names;
    for (const WellValue& value : changed)
        names.push_back(WellName(value.column, value.row));
    return names;
}

} // namespace quvo
