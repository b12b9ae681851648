#pragma once

#include "core/archive/run_store.h"
#include "core/calc/calc_window_state.h"
#include "core/qc/levey_jennings.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quvo {

// The ten label texts of a run's calculation JSON; none for a JSON without them.
using LabelTexts = std::array<std::optional<std::string>, kLabelCount>;
LabelTexts CalcJsonLabelTexts(std::string_view calcJson);

using ArchivedFigures = std::pair<RunSummary, ResultFigures>; // a run and its figures

// The figure's point of every run that gives it a number, excluded runs left out, in the
// order given.
std::vector<QcPoint> FigurePoints(const std::vector<ArchivedFigures>& runs, LabelId figure);

// Which runs a chart takes.
struct QcQuery {
    int kit = 0;
    LabelId figure = s0;
    std::optional<std::string> material; // "serum" or "milk"
    std::optional<std::string> lot;
};

// The Levey-Jennings chart of the archive's runs. Throws ArchiveError.
QcChart ArchiveQcChart(const RunStore& store, const QcQuery& query);

// The label texts of the kit's latest run, all none when the kit has no run. Throws ArchiveError.
LabelTexts LatestLabelTexts(const RunStore& store, int kit);

} // namespace quvo
