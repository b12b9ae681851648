#include "core/project/parameters.h"

namespace quvo {

void ApplyKitChange(std::string_view kitText, PlateLayout& layout)
{
    const Kit* kit = LayoutKit(kitText);
    // The material choice itself is kept for later, even where it is hidden.
    layout.materialVisible = kit && kit->materialShown;
    layout.horizontalVisible = !kit || kit->horizontalShown;
    layout.orientation = Orientation::Vertical;
}

} // namespace quvo
