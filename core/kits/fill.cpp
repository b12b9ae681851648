#include "core/kits/fill.h"

#include "core/text/conversion.h"
#include "core/kits/kit.h"

#include <unordered_map>

namespace quvo {
namespace {

// Position 1..8 of the first character of the row letter in "ABCDEFGH"; 0 if it is not there.
int FirstRowOf(std::string_view letter)
{
    if (letter.empty())
        return 0;
    const auto position = kRowLetters.find(letter.front());
    return position == std::string_view::npos ? 0 : static_cast<int>(position) + 1;
}

const char* WellsWord(std::int64_t count)
{
    const std::int64_t lastTwo = count % 100;
    const std::int64_t last = count % 10;
    if (last == 1 && lastTwo != 11)
        return "лунка";
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return "лунки";
    return "лунок";
}

} // namespace

std::string UnplacedText(const std::vector<UnplacedSample>& unplaced)
{
    if (unplaced.empty())
        return {};
    std::string text = "Не поместились на планшет: ";
    for (std::size_t i = 0; i < unplaced.size(); ++i) {
        const UnplacedSample& sample = unplaced[i];
        if (i > 0)
            text += "; ";
        text += std::to_string(sample.row) + ". " + sample.name + " - " + std::to_string(sample.wells) + " "
            + WellsWord(sample.wells);
    }
    return text;
}

namespace {

// Resets the map and runs the generator of the kit and orientation; the generator that ran,
// or none when the kit text names no kit. Throws ConversionError.
std::optional<LayoutGenerator> RunFill(std::string_view kitText, PlateLayout& layout)
{
    FillEmpty(layout.plateMap);
    const int controlCount = StrToInt(layout.controlCount);
    const int replicates = StrToInt(layout.replicates);
    const int firstColumn = StrToInt(layout.firstColumn);
    const int firstRow = FirstRowOf(layout.firstRow);
    // An empty kit text counts as kit 01.
    const Kit* kit = kitText.empty() ? FindKit(1) : LayoutKit(kitText);
    if (!kit)
        return std::nullopt;
    const LayoutGenerator generator = kit->generator(layout.orientation);
    generator(layout.plateMap, layout.samples, controlCount, replicates, firstColumn, firstRow);
    return generator;
}

} // namespace

std::optional<std::string> FillPlate(std::string_view kitText, PlateLayout& layout)
{
    try {
        RunFill(kitText, layout);
    } catch (const ConversionError& error) {
        return error.what();
    }
    return std::nullopt;
}

PlateFill FillPlateReporting(std::string_view kitText, PlateLayout& layout)
{
    PlateFill fill;
    try {
        const auto generator = RunFill(kitText, layout);
        const int replicates = StrToInt(layout.replicates);
        if (!generator || replicates <= 0)
            return fill;
        // Specimen wells carry "<row>.<specimen>"; what a row needs minus what is on the map
        // did not fit. One pass over the map counts the wells of every row.
        std::unordered_map<std::string, std::int64_t> placedByPrefix;
        ForEachWell([&](int column, int row) {
            const std::string& code = layout.plateMap.cell(column, row);
            if (const auto dot = code.find('.'); dot != std::string::npos)
                ++placedByPrefix[code.substr(0, dot + 1)];
        });
        const std::int64_t entryWells = SpecimenWells(*generator);
        for (std::size_t p = 0; p < layout.samples.rows.size(); ++p) {
            const SampleRow& sample = layout.samples.rows[p];
            const int count = StrToInt(sample.count);
            if (count <= 0)
                continue;
            const auto placed = placedByPrefix.find(std::to_string(p + 1) + ".");
            const std::int64_t missing = std::int64_t{count} * replicates * entryWells
                                         - (placed == placedByPrefix.end() ? 0 : placed->second);
            if (missing > 0)
                fill.unplaced.push_back({static_cast<int>(p) + 1, sample.name, missing});
        }
    } catch (const ConversionError& error) {
        fill.error = error.what();
        fill.unplaced.clear();
    }
    return fill;
}

} // namespace quvo
