#include "core/kits/fill.h"

#include "core/text/conversion.h"
#include "core/kits/kit.h"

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

std::optional<std::string> FillPlate(std::string_view kitText, PlateLayout& layout)
{
    return FillPlateReporting(kitText, layout).error;
}

PlateFill FillPlateReporting(std::string_view kitText, PlateLayout& layout)
{
    PlateFill fill;
    FillEmpty(layout.plateMap);
    try {
        const int controlCount = StrToInt(layout.controlCount);
        const int replicates = StrToInt(layout.replicates);
        const int firstColumn = StrToInt(layout.firstColumn);
        const int firstRow = FirstRowOf(layout.firstRow);
        // An empty kit text counts as kit 01.
        const Kit* kit = kitText.empty() ? FindKit(1) : LayoutKit(kitText);
        if (!kit)
            return fill;
        const LayoutGenerator generator = kit->generator(layout.orientation);
        generator(layout.plateMap, layout.samples, controlCount, replicates, firstColumn, firstRow);
        if (replicates <= 0)
            return fill;
        // Specimen wells carry "<row>.<specimen>"; what a row needs minus what is on the map
        // did not fit.
        const std::int64_t entryWells = SpecimenWells(generator);
        for (std::size_t p = 0; p < layout.samples.rows.size(); ++p) {
            const SampleRow& sample = layout.samples.rows[p];
            const int count = StrToInt(sample.count);
            if (count <= 0)
                continue;
            const std::string prefix = std::to_string(p + 1) + ".";
            std::int64_t placed = 0;
            ForEachWell([&](int column, int row) {
                if (layout.plateMap.cell(column, row).starts_with(prefix))
                    ++placed;
            });
            const std::int64_t missing = std::int64_t{count} * replicates * entryWells - placed;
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
