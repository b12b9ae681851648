#pragma once

#include "core/plate/text_grid.h"
#include "core/plate/plate_layout.h"

namespace quvo {

// The kit layout generators of `TRosp`: N<kit><Goriz|Vert>. Each resets the plate map,
// lays the kit's control wells from the first well on, then every specimen of the sample
// list, each label `replicates` times in a row. Wells that fall outside the plate (past
// row H or column 12, or in the header row or column) are dropped without a word.
//
// A sample count that is not a whole number throws ConversionError when its row is
// reached; the wells placed before it stay on the map.
void N01Goriz(TextGrid& plateMap, const SampleList& samples, int controlCount, int replicates, int firstColumn, int firstRow);
void N01Vert(TextGrid& plateMap, const SampleList& samples, int controlCount, int replicates, int firstColumn, int firstRow);
void N02Goriz(TextGrid& plateMap, const SampleList& samples, int controlCount, int replicates, int firstColumn, int firstRow);
void N02Vert(TextGrid& plateMap, const SampleList& samples, int controlCount, int replicates, int firstColumn, int firstRow);
void N03Goriz(TextGrid& plateMap, const SampleList& samples, int controlCount, int replicates, int firstColumn, int firstRow);
void N03Vert(TextGrid& plateMap, const SampleList& samples, int controlCount, int replicates, int firstColumn, int firstRow);
void N04Goriz(TextGrid& plateMap, const SampleList& samples, int controlCount, int replicates, int firstColumn, int firstRow);
void N04Vert(TextGrid& plateMap, const SampleList& samples, int controlCount, int replicates, int firstColumn, int firstRow);
void N05Goriz(TextGrid& plateMap, const SampleList& samples, int controlCount, int replicates, int firstColumn, int firstRow);
void N05Vert(TextGrid& plateMap, const SampleList& samples, int controlCount, int replicates, int firstColumn, int firstRow);
void N06Goriz(TextGrid& plateMap, const SampleList& samples, int controlCount, int replicates, int firstColumn, int firstRow);
void N06Vert(TextGrid& plateMap, const SampleList& samples, int controlCount, int replicates, int firstColumn, int firstRow);

using LayoutGenerator = void (*)(TextGrid&, const SampleList&, int, int, int, int);

// The wells one specimen entry of this generator takes: 2 for a pair, else 1.
int SpecimenWells(LayoutGenerator generator);

} // namespace quvo
