#pragma once

#include "core/kits/kit.h"
#include "core/plate/plate_layout.h"

#include <string>
#include <string_view>

namespace quvo {

// What the project-parameters window `Prop` holds. The kit list's entries are kKitEntries
// (core/kits/kit.h).
struct Parameters {
    std::string operatorName;              // IspName
    std::string kitText = kKitEntries[0];  // NaborName's text

    friend bool operator==(const Parameters&, const Parameters&) = default;
};

// "Проект [" + kit text + "]".
inline std::string FrameCaption(std::string_view kitText) { return "Проект [" + std::string(kitText) + "]"; }

// `NaborNameChange` on the plate-layout window: the kit's material group and
// "Горизонтальная" shown or hidden as the kit table says (a text naming no kit: as kit 01),
// vertical orientation selected. The caption is FrameCaption(kitText).
void ApplyKitChange(std::string_view kitText, PlateLayout& layout);

} // namespace quvo
