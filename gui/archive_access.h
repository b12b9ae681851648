#pragma once

#include "core/archive/run_store.h"

#include <functional>

namespace quvo::gui {

// How a window reaches the run archive: the main window's store, opened on first use.
// Throws ArchiveError when the archive cannot be opened; the window says so and goes on.
using ArchiveAccess = std::function<quvo::RunStore&()>;

} // namespace quvo::gui
