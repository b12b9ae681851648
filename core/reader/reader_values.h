#pragma once

#include "core/plate/text_grid.h"

#include <string>
#include <string_view>
#include <vector>

namespace quvo {

// ReadText made ready for the distribution: the first "OK" deleted, then every blank.
// Other characters, tabs included, stay.
std::string CleanReadText(std::string_view readText);

struct WellValue {
    int column = 0; // 1..12
    int row = 0;    // 1..8
    std::string text;

    friend bool operator==(const WellValue&, const WellValue&) = default;
};

// Takes 96 values of 5 characters off the front of the cleaned text in plate order (A1,
// B1, ..., H12; shorter or empty when the text runs out) and returns those of the wells the
// plate map uses (cell not " - "), each with the given decimal separator. Values of empty
// wells are consumed and dropped; what follows the 96 values stays in readText.
std::vector<WellValue> TakeValuesForUsedWells(std::string& readText, const TextGrid& plateMap,
                                              char decimalSeparator);

// TakeValuesForUsedWells written into the density grid; the other wells keep their texts.
void DistributeValues(std::string& readText, const TextGrid& plateMap, TextGrid& densities,
                      char decimalSeparator);

} // namespace quvo
