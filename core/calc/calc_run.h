#pragma once

#include "core/calc/well_result.h"

#include <optional>
#include <string>
#include <vector>

namespace quvo {

// What one press of "Расчет" produced besides the new labels and result cells.
struct CalcRun {
    bool complete = true;                // false: the densities were incomplete, nothing ran
    std::vector<std::string> messages;   // message boxes, in the order shown
    std::optional<std::string> error;    // the error that ended the routine, if any
    std::vector<std::string> log;        // lines for the reader log (kit 05)
    // Every well's typed result, once the routine has written the whole result grid; nothing
    // when it did not run or ended in an error (the grid may then mix old and new texts).
    std::optional<PlateResults> wells;
};

} // namespace quvo
