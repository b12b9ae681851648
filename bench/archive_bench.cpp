// The run archive at the size of years of plates: recording a run and listing filtered runs
// with 100,000 runs stored (targets: under 20 ms and under 200 ms), and the quality-control
// chart of one kit's 10,000 runs read from the archive (target: under 200 ms).

#include "core/archive/run_query.h"
#include "core/archive/run_record.h"
#include "core/qc/figure_points.h"
#include "core/qc/qc_output.h"
#include "bench/sqlite_prefill.h"
#include "platform/store/sqlite_run_store.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

constexpr int kStored = 100'000;

quvo::NewRun SomeRun(int number)
{
    quvo::NewRun run;
    run.project = std::string(6000, 'p') + std::to_string(number); // a .qdn is a few kilobytes
    run.calcJson = std::string(3000, 'j') + std::to_string(number);
    run.facts.kit = 1 + number % 6;
    run.facts.material = number % 2 ? "serum" : "milk";
    run.facts.operatorName = "Иванов";
    run.facts.file = "plate" + std::to_string(number) + ".qdn";
    char at[32];
    std::snprintf(at, sizeof at, "20%02d-%02d-%02dT10:%02d:00", 20 + number / 30000, 1 + number / 2500 % 12,
                  1 + number / 90 % 28, number % 60);
    run.facts.at = at;
    run.facts.samples = {"Корова " + std::to_string(number), "Проба №" + std::to_string(number % 40)};
    return run;
}

// The archive files made, removed when the program ends.
void RemoveAtExit(const std::string& file)
{
    static std::vector<std::string> files;
    if (files.empty())
        std::atexit([] {
            for (const std::string& path : files)
                for (const char* suffix : {"", "-wal", "-shm"})
                    std::filesystem::remove(path + suffix);
        });
    files.push_back(file);
}

// An archive file of `count` runs (see PrefillSqliteArchive), removed at the end.
std::string Prefill(const std::string& name, int count, int kits)
{
    const std::string file = (std::filesystem::temp_directory_path()
                              / ("quvo-archive-bench-" + name + "-" + std::to_string(::getpid()) + ".sqlite")).string();
    quvo::bench::PrefillSqliteArchive(file, count, kits, SomeRun);
    RemoveAtExit(file);
    return file;
}

std::string PrefilledArchive()
{
    static const std::string path = Prefill("100k", kStored, 6);
    return path;
}

std::string QcArchive()
{
    static const std::string path = Prefill("qc", 10'000, 1);
    return path;
}

void RecordWith100kStored(benchmark::State& state)
{
    quvo::SqliteRunStore store(PrefilledArchive());
    int number = kStored + 1'000'000;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.record(SomeRun(++number)));
    state.counters["stored"] = static_cast<double>(store.runs({}).size());
}
BENCHMARK(RecordWith100kStored)->Unit(benchmark::kMillisecond)->Iterations(200);

void RunsFiltered(benchmark::State& state, quvo::RunFilter filter)
{
    quvo::SqliteRunStore store(PrefilledArchive());
    std::size_t found = 0;
    for (auto _ : state)
        found = store.runs(filter).size();
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK_CAPTURE(RunsFiltered, kit, quvo::RunFilter{.kit = 4})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunsFiltered, sample, quvo::RunFilter{.sample = "корова 1234"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunsFiltered, kit_month, quvo::RunFilter{.kit = 2, .from = "2021-03-01", .to = "2021-03-31"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunsFiltered, all, quvo::RunFilter{})->Unit(benchmark::kMillisecond);

// `quvo-cli qc --kit=1 --figure=s0` past opening the archive: the figures read, the chart
// made, its JSON written.
void QcOver10kRuns(benchmark::State& state)
{
    quvo::SqliteRunStore store(QcArchive());
    std::size_t points = 0;
    for (auto _ : state) {
        const quvo::QcChart chart = quvo::ArchiveQcChart(store, {.kit = 1, .figure = quvo::s0});
        std::string json = quvo::QcChartJson(1, "s0", chart);
        benchmark::DoNotOptimize(json);
        points = chart.points.size();
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(QcOver10kRuns)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
