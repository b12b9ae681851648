#pragma once

#include "core/plate/plate_layout.h"

namespace quvo {

// `N1Click` / "+": appends a row n ("n", "Проба №n", "1") and returns its row index
// in the grid (n, counted with the header row as 0).
int AddSampleRow(SampleList& list);

// `N2Click` / "-": deletes the current row (grid index, 1 or more). The only row is not
// removed but becomes "1", "Проба крови №1", "1"; otherwise the later rows move up with
// their names and counts, and only "№" follows the position.
void DeleteSampleRow(SampleList& list, int currentRow);

} // namespace quvo
