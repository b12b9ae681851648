#pragma once

#include "core/plate/text_grid.h"

#include <string>
#include <string_view>
#include <vector>

namespace quvo {

struct WellValue {
    int column = 0; // 1..12
    int row = 0;    // 1..8
    std::string text;

    friend bool operator==(const WellValue&, const WellValue&) = default;
};

inline constexpr int kReadingCount = 96;
inline constexpr int kReadingLength = 5;

// The 96 readings of a plate in the data received, or why they do not add up.
struct ReadingsCheck {
    std::vector<std::string> readings; // A1, B1, ..., H12; empty when refused
    std::string error;                 // the operator's message; empty when accepted

    bool accepted() const { return error.empty(); }
};

// Takes the readings out of the data as received, line ends kept, after the first "OK"
// is deleted. Data with blanks are split at blanks and line ends and must give 96 readings
// of 5 characters each, so that one short and one long reading cannot cancel out; data
// without blanks must hold exactly 480 characters. Anything else is refused with a message
// naming what arrived and what was expected.
ReadingsCheck CheckReadings(std::string_view receivedLines);

// Complete readings so far in data still arriving, at most 96: for progress only.
int CountReadings(std::string_view receivedLines);

// The readings of the wells the plate map uses (cell not " - "), each with the given
// decimal separator, in plate order.
std::vector<WellValue> ValuesForUsedWells(const std::vector<std::string>& readings, const TextGrid& plateMap,
                                          char decimalSeparator);

// A warning naming the wells (A1 ... H12) whose value does not read as a number, such as
// the reader's "*****" for an overflow; empty when every value reads.
std::string UnreadableValuesWarning(const std::vector<WellValue>& values, char decimalSeparator);

} // namespace quvo
