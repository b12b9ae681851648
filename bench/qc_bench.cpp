// `quvo-cli qc` between the archive and standard output: the figure read out of 10,000
// calculation JSONs of full plates, the chart with its rules, the JSON printed.
#include "full_plate.h"

#include "core/calc/calc_json.h"
#include "core/calc/calculation.h"
#include "core/qc/figure_points.h"
#include "core/qc/qc_output.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace quvo;

// Kit 04's full plate, its s0 label varied from run to run as a real series would be.
std::vector<ArchivedCalc> Runs(int count)
{
    Workspace project = bench::FullPlateProject(4);
    const CalcRun run = Calculate(project.parameters.kitText, project.layout, project.calculation, ',');
    std::vector<ArchivedCalc> runs;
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
        runs.emplace_back(summary, CalcJsonText(project.parameters.kitText, run, project.calculation));
    }
    return runs;
}

void QcOverRuns(benchmark::State& state)
{
    const std::vector<ArchivedCalc> runs = Runs(static_cast<int>(state.range(0)));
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
