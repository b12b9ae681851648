#pragma once

#include "core/calc/calc_window_state.h"
#include "core/plate/plate_layout.h"
#include "core/project/parameters.h"

#include <string>
#include <vector>

namespace quvo {

// The whole working state of a project as plain data: the parameters, the plate layout,
// the calculation and the reader log. The desktop program's project document owns one;
// `quvo-cli` works on one directly.
struct Workspace {
    Parameters parameters;
    PlateLayout layout;
    CalcWindowState calculation;
    std::vector<std::string> readerLog; // memRead1 of Form5

    friend bool operator==(const Workspace&, const Workspace&) = default;
};

// The state right after start-up: kit 01, one sample, the kit 01 vertical layout filled,
// empty density and result grids, the ten labels "-".
Workspace StartupWorkspace();

} // namespace quvo
