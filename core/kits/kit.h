#pragma once

#include "core/kits/generators.h"
#include "core/plate/plate_layout.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quvo {

namespace calc {
struct KitContext;
}

// A kit's part of "Расчет": reads the densities, writes the labels, result cells and the
// typed results through the context.
using KitRoutine = void (*)(calc::KitContext&);

// Everything that tells one kit from another. The kit list, the layout, the calculation and
// the plate-layout window all look the kit up here.
struct Kit {
    int number;                 // 1..6; its list text begins with it, written with two digits
    std::string_view entry;     // the kit list's text
    LayoutGenerator horizontal; // N0<number>Goriz
    LayoutGenerator vertical;   // N0<number>Vert
    KitRoutine routine;         // CalcKit0<number>
    bool materialShown;         // milk and serum have their own limits: kits 04 and 05
    bool horizontalShown;       // kit 05 is laid out vertically only

    LayoutGenerator generator(Orientation orientation) const
    {
        return orientation == Orientation::Horizontal ? horizontal : vertical;
    }
};

inline constexpr int kKitCount = 6;

// Kits 01 to 06 in list order.
extern const std::array<Kit, kKitCount> kKits;

// The kit list's texts, kits 01 to 06 in order (the entries of kKits as strings).
extern const std::array<std::string, kKitCount> kKitEntries;

// The kit numbered `number`, or nullptr.
const Kit* FindKit(int number);

// The one reading of a kit text. Every entry begins with the kit's two-digit number, so the
// second character is the kit digit.
struct KitTextDigit {
    std::string_view character; // the second character, whole (UTF-8); empty when there is none
    bool atSecondByte = true;   // false when the first character takes more than one byte

    // The character as a digit 0..9, or nothing.
    std::optional<int> number() const;
};
KitTextDigit ReadKitDigit(std::string_view kitText);

// The kit number the calculation reads: the second character as a digit, or nothing when
// that character is missing or not a digit.
std::optional<int> KitNumber(std::string_view kitText);

// The kit the plate-layout side (fill, kit change) reads from a kit text. It has always
// looked at the second byte, so a text whose first character is not a single byte names
// no kit here, while the calculation still reads its second character.
const Kit* LayoutKit(std::string_view kitText);

// The generator of kit digit '1'..'6' and the orientation; nullptr for any other digit.
LayoutGenerator GeneratorFor(char kitDigit, Orientation orientation);

} // namespace quvo
