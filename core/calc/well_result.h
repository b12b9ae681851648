#pragma once

#include "core/plate/plate.h"

#include <array>
#include <string>
#include <string_view>

namespace quvo {

// The class of one well after "Расчет", as the calculation decides it:
//  - Empty: the plate map has no code there (" - "), whatever density was typed in it.
//  - Control: the kit routine reads the well as a control and gives it no verdict. Kits 01,
//    02, 04 and 05: a code holding S, R or C; kit 03: S, O or C (R is a sample there);
//    kit 06: exactly C+, C++, C- or C--.
//  - NoData: a sample whose density, as the kit reads it, is not above 0: nothing or a lone
//    character typed (kits 01 to 05 read that as 0; kit 06 counts a lone character with its
//    value), a zero, or a negative number from a file. Kits 02 to 05 leave such wells alone;
//    kits 01 and 06 still compare them with their limit, but a verdict on no density is none.
//  - Positive, Negative, Doubtful: the kit's verdict on a sample with a density above 0.
// The number-in-a-number encoding the routines use inside (sign flipped for negative, 10
// added for doubtful) never leaves the calculation: the class is set where the verdict is.
enum class WellClass { Empty, Control, NoData, Positive, Negative, Doubtful };

// "empty", "control", "no-data", "positive", "negative", "doubtful".
std::string_view WellClassName(WellClass wellClass);

struct WellResult {
    WellClass wellClass = WellClass::Empty;
    double value = 0;  // the density the kit read for the well
    std::string text;  // what the result grid shows (the cell's text, before the grid hides "0")

    friend bool operator==(const WellResult&, const WellResult&) = default;
};

// Index [column - 1][row - 1].
using PlateResults = std::array<std::array<WellResult, kPlateRows>, kPlateColumns>;

// The letters that make a plate-map code a control for everything that reads only texts
// (the result grid's colours, the report's lists).
inline constexpr std::string_view kControlLetters = "SROC";

// The class read back from a result text and its plate-map code, for when only the texts are
// at hand (the grid after a run that ended in an error, a workspace built from texts). In
// this order: " - " Empty; a control letter Control; "(" Doubtful; a blank Negative; nothing
// or "0" NoData; anything else Positive. It agrees with the calculation's class except where
// the texts cannot tell: kit 03's R-coded samples and kit 06's samples whose codes hold
// control letters read as Control; a negative density from a file (shown as a negative) and
// kit 06's lone "0" (shown with a blank) read as Negative instead of NoData.
WellClass ClassOfResultText(std::string_view text, std::string_view code);

} // namespace quvo
