#include "core/kits/fill.h"

#include "core/text/conversion.h"
#include "core/kits/generators.h"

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

// The second character of the kit text; an empty text counts as kit 1. A one-character
// text has no kit digit and so no generator.
char KitDigitForFill(std::string_view kitText)
{
    if (kitText.empty())
        return '1';
    return kitText.size() >= 2 ? kitText[1] : '\0';
}

} // namespace

void FillEmpty(TextGrid& plateMap)
{
    for (int column = 0; column < plateMap.columnCount(); ++column)
        for (int row = 0; row < plateMap.rowCount(); ++row)
            plateMap.setCell(column, row, std::string(kEmptyWell));
    WriteGridHeaders(plateMap);
}

std::optional<std::string> FillPlate(std::string_view kitText, PlateLayout& layout)
{
    FillEmpty(layout.plateMap);
    try {
        const int controlCount = StrToInt(layout.controlCount);
        const int replicates = StrToInt(layout.replicates);
        const int firstColumn = StrToInt(layout.firstColumn);
        const int firstRow = FirstRowOf(layout.firstRow);
        if (const LayoutGenerator generator = GeneratorFor(KitDigitForFill(kitText), layout.orientation))
            generator(layout.plateMap, layout.samples, controlCount, replicates, firstColumn, firstRow);
    } catch (const ConversionError& error) {
        return error.what();
    }
    return std::nullopt;
}

} // namespace quvo
