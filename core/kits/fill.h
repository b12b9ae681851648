#pragma once

#include "core/plate/empty_plate_map.h"
#include "core/plate/plate_layout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quvo {

// The fill command "Заполнить" (`Button1Click` of `TRosp`): resets the map and runs the
// generator of the kit and orientation. Returns the conversion error that stopped it, if
// any; the wells placed before the error stay on the map.
std::optional<std::string> FillPlate(std::string_view kitText, PlateLayout& layout);

// A sample group of the list that did not wholly fit on the plate.
struct UnplacedSample {
    int row = 0; // 1-based row of the sample list
    std::string name;
    std::int64_t wells = 0; // wells its specimens needed but did not get

    friend bool operator==(const UnplacedSample&, const UnplacedSample&) = default;
};

struct PlateFill {
    std::optional<std::string> error; // as FillPlate returns it
    std::vector<UnplacedSample> unplaced; // empty after an error
};

// FillPlate, also telling which samples did not fit (counts beyond the free wells, or a
// first well that leaves too little of the plate).
PlateFill FillPlateReporting(std::string_view kitText, PlateLayout& layout);

// What the operator reads about samples that did not fit; empty when all did, e.g.
// "Не поместились на планшет: 2. Проба №2 - 6 лунок; 3. Проба №3 - 1 лунка".
std::string UnplacedText(const std::vector<UnplacedSample>& unplaced);

} // namespace quvo
