#pragma once

#include "core/plate/empty_plate_map.h"
#include "core/plate/plate_layout.h"

#include <optional>
#include <string>
#include <string_view>

namespace quvo {

// The fill command "Заполнить" (`Button1Click` of `TRosp`): resets the map and runs the
// generator of the kit and orientation. Returns the conversion error that stopped it, if
// any; the wells placed before the error stay on the map.
std::optional<std::string> FillPlate(std::string_view kitText, PlateLayout& layout);

} // namespace quvo
