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

} // namespace

std::optional<std::string> FillPlate(std::string_view kitText, PlateLayout& layout)
{
    FillEmpty(layout.plateMap);
    try {
        const int controlCount = StrToInt(layout.controlCount);
        const int replicates = StrToInt(layout.replicates);
        const int firstColumn = StrToInt(layout.firstColumn);
        const int firstRow = FirstRowOf(layout.firstRow);
        // An empty kit text counts as kit 01.
        const Kit* kit = kitText.empty() ? FindKit(1) : LayoutKit(kitText);
        if (kit)
            kit->generator(layout.orientation)(
                layout.plateMap, layout.samples, controlCount, replicates, firstColumn, firstRow);
    } catch (const ConversionError& error) {
        return error.what();
    }
    return std::nullopt;
}

} // namespace quvo
