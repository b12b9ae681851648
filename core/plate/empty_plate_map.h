#pragma once

#include "core/plate/text_grid.h"

namespace quvo {

// `FillEmpty` of the plate map: every cell " - ", then the headers.
void FillEmpty(TextGrid& plateMap);

} // namespace quvo
