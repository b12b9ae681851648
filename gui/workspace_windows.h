#pragma once

#include "core/project/workspace.h"

namespace quvo::gui {

// The decimal separator the windows show and read numbers with.
char LocaleDecimalSeparator();

// What the windows hold, as plain data, and back. Opening and saving go through these.
quvo::Workspace GatherWorkspace();
// Writes every window's part; the kit entry is selected without running the kit change.
void ApplyWorkspace(const quvo::Workspace& workspace);

} // namespace quvo::gui
