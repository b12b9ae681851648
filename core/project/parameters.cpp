#include "core/project/parameters.h"

namespace quvo {

const std::array<std::string, 6> kKitEntries{
    "01 - ИФА-набор для выявления антител (парный антиген)",
    "02 - ИФА-набор для выявления антител (блокирующий)",
    "03 - ИФА-набор для выявления антигена",
    "04 - ИФА-набор для сыворотки и молока",
    "05 - ИФА-набор для сыворотки и молока (парный антиген)",
    "06 - ИФА-набор для выявления антител (непрямой)",
};

void ApplyKitChange(std::string_view kitText, PlateLayout& layout)
{
    const char digit = KitDigit(kitText);
    // Only kits 04 and 05 tell milk from serum; the choice itself is kept for later.
    layout.materialVisible = digit == '4' || digit == '5';
    layout.horizontalVisible = true;
    layout.orientation = Orientation::Vertical;
    // Kit 05 is laid out vertically only.
    if (digit == '5')
        layout.horizontalVisible = false;
}

} // namespace quvo
