#pragma once

#include "core/plate/plate_layout.h"

#include <array>
#include <string>
#include <string_view>

namespace quvo {

// The entries of the kit list `NaborName`, kits 01 to 06 in order.
extern const std::array<std::string, 6> kKitEntries;

// What the project-parameters window `Prop` holds.
struct Parameters {
    std::string operatorName;              // IspName
    std::string kitText = kKitEntries[0];  // NaborName's text

    friend bool operator==(const Parameters&, const Parameters&) = default;
};

// The kit digit, the second character of the kit text, or '\0' when there is none.
inline char KitDigit(std::string_view kitText) { return kitText.size() >= 2 ? kitText[1] : '\0'; }

// "Проект [" + kit text + "]".
inline std::string FrameCaption(std::string_view kitText) { return "Проект [" + std::string(kitText) + "]"; }

// `NaborNameChange` on the plate-layout window: material group shown for kits 04 and 05,
// vertical orientation selected, "Горизонтальная" hidden for kit 05 only. The caption is
// FrameCaption(kitText).
void ApplyKitChange(std::string_view kitText, PlateLayout& layout);

} // namespace quvo
