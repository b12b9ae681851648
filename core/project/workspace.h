#pragma once

#include "core/calc/calc_window_state.h"
#include "core/plate/plate_layout.h"
#include "core/project/parameters.h"

#include <string>
#include <vector>

namespace quvo {

// The whole working state of the program as plain data: what the three child windows and
// the reader log hold. The desktop program keeps it in its widgets; `quvo-cli` keeps it here.
struct Workspace {
    Parameters prop;
    PlateLayout rosp;
    CalcWindowState ras;
    std::vector<std::string> readerLog; // memRead1 of Form5

    friend bool operator==(const Workspace&, const Workspace&) = default;
};

// The state right after start-up: kit 01, one sample, the kit 01 vertical layout filled,
// empty density and result grids, the ten labels "-".
Workspace StartupWorkspace();

} // namespace quvo
