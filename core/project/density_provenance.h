#pragma once

#include "core/plate/text_grid.h"
#include "core/reader/reader_values.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quvo {

// Where a plate's optical densities came from, as the archive records it and the protocol
// prints it.
enum class DensitySource {
    Unknown, // a run archived before the archive recorded it
    File,    // as the project file was opened (or `quvo-cli record` without a transcript)
    Typed,   // entered by hand since the last open, no acquisition behind them
    Reader,  // an acquisition wrote them; `corrected` names the wells changed by hand since
};

// "unknown", "file", "typed", "reader": the archive's and `quvo-cli runs`'s word.
std::string_view DensitySourceKey(DensitySource source);
std::optional<DensitySource> DensitySourceFromKey(std::string_view key);

struct DensityProvenance {
    DensitySource source = DensitySource::File;
    std::vector<std::string> corrected; // Reader only: wells ("A3") changed by hand, plate order
    std::string transcript;             // Reader only: the acquisition's raw exchange

    friend bool operator==(const DensityProvenance&, const DensityProvenance&) = default;
};

// The protocol's line under "Файл:", without its caption: "ридер",
// "ридер, исправлены вручную: A3, B5", "введены вручную", "из файла" (and "неизвестно").
std::string DensityProvenanceText(const DensityProvenance& provenance);
inline constexpr std::string_view kProtocolDensitiesCaption = "Оптические плотности:";

// The wells an acquisition wrote whose text in `densities` differs now, in plate order
// (A1, B1 ... H1, A2 ...), by name.
std::vector<std::string> CorrectedWells(const std::vector<WellValue>& written, const TextGrid& densities);

} // namespace quvo
