#pragma once

#include "core/plate/plate_layout.h"
#include "core/plate/text_grid.h"

#include <string_view>
#include <vector>

namespace quvo {

// What a layout from the sample list depends on: the places each sample takes, in list
// order. Names are left out, so renaming a sample changes nothing; a count that is no
// number stays as its text.
std::vector<std::string> SampleListShape(const SampleList& samples);

// Whether the plate map can still belong to the sample list: every specimen code "n.k" of
// the map has n at most the number of samples and k at most sample n's "Кол-во". Controls
// and empty wells pass. This holds for a saved and reopened project too.
bool PlateMapFitsSamples(const TextGrid& plateMap, const SampleList& samples);

// Why results may not leave the program: the sample list changed after "Заполнить", or a
// density changed after "Расчет".
inline constexpr std::string_view kSamplesChangedRefusal =
    "Список проб изменён после «Заполнить». Нажмите «Заполнить».";
inline constexpr std::string_view kDensitiesChangedRefusal = "Плотности изменены после «Расчет». Нажмите «Расчет».";

} // namespace quvo
