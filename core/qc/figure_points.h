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

// The result label a figure name ("s0" ... "dC1") stands for.
std::optional<LabelId> FigureLabel(std::string_view name);

// The ten label texts of a run's calculation JSON; none for a JSON without them.
using LabelTexts = std::array<std::optional<std::string>, kLabelCount>;
LabelTexts CalcJsonLabelTexts(std::string_view calcJson);

using ArchivedCalc = std::pair<RunSummary, std::string>; // a run and its calculation JSON

// The figure's point of every run that gives it a number, excluded runs left out, in the
// order given.
std::vector<QcPoint> FigurePoints(const std::vector<ArchivedCalc>& runs, LabelId figure);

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
