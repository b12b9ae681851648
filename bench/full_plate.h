#pragma once

#include "core/project/workspace.h"

#include <string>

namespace quvo::bench {

// A project of kit 1..6 with every one of the 96 wells laid out and given a density, as
// the operator would have it after "Заполнить" and a reading.
Workspace FullPlateProject(int kit);

// The same project as the bytes of a .qdn file.
std::string FullPlateProjectFile(int kit);

} // namespace quvo::bench
