// `quvo-cli qc` between the archive and standard output: the figures of 10,000 full plates
// as the archive keeps them (taken from the labels when each run was recorded) read back,
// the chart with its rules, the JSON printed.
#include "full_plate.h"

#include "core/calc/result_figures.h"
#include "core/calc/calculation.h"
#include "core/qc/figure_points.h"
#include "core/qc/qc_output.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace quvo;

// Kit 04's full plate, its s0 label varied from run to run as a real series would be.
std::vector<ArchivedFigures> Runs(int count)
{
    Workspace project = bench::FullPlateProject(4);
    // "Расчет" writes the labels; their texts are what the figures are taken from.
    Calculate(project.parameters.kitText, project.layout, project.calculation, ',');
    std::vector<ArchivedFigures> runs;
    runs.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        char text[64];
        std::snprintf(text, sizeof text, "C+  = %d,%03d", 1 + i % 3, (i * 37) % 1000);
        project.calculation.labels[s0].text = text;
        RunSummary summary;
        summary.run = i + 1;
        char at[32];
        std::snprintf(at, sizeof at, "2026-%02d-%02dT%02d:%02d:00", 1 + i / 900 % 12, 1 + i / 30 % 28, i / 60 % 24, i % 60);
        summary.facts.at = at;
        summary.facts.kit = 4;
        // The figures column's text parsed back, as the store does for each run.
        runs.emplace_back(summary, *ParseFiguresJson(FiguresJsonText(LabelFigures(project.calculation.labels))));
    }
    return runs;
}

void QcOverRuns(benchmark::State& state)
{
    const std::vector<ArchivedFigures> runs = Runs(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const QcChart chart = MakeQcChart(FigurePoints(runs, s0));
        std::string json = QcChartJson(4, "s0", chart);
        benchmark::DoNotOptimize(json);
    }
    state.counters["points"] = static_cast<double>(runs.size());
}

BENCHMARK(QcOverRuns)->Arg(10'000)->ArgName("runs")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
