// The calculation path of `quvo-cli calc` for a full plate of each kit: open the project
// from memory, calculate, format the JSON.
#include "full_plate.h"

#include "core/calc/calc_json.h"
#include "core/calc/calculation.h"
#include "core/project/project_file.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

using namespace quvo;

constexpr char kSeparator = ',';

// Open + calculate, starting from the program's start-up state.
void OpenAndCalculate(benchmark::State& state)
{
    // state.range(0) is the kit number 1..6 registered by DenseRange below; the project bytes are
    // built once, outside the timed loop.
    const int kit = static_cast<int>(state.range(0));
    const std::string bytes = bench::FullPlateProjectFile(kit);
    // The start-up workspace is made once and copied on each iteration, so StartupWorkspace itself
    // is not timed here, unlike in CorePath.
    const Workspace startup = StartupWorkspace();
    for (auto _ : state) {
        Workspace workspace = startup;
        // As written here, a truthy result from OpenProjectFile means the project did not open.
        if (OpenProjectFile(bytes, kSeparator, workspace))
            state.SkipWithError("the project did not open");
        // Calculate is given the same ',' that full_plate.cpp writes the densities with.
        CalcRun run = Calculate(workspace.parameters.kitText, workspace.layout, workspace.calculation, kSeparator);
        benchmark::DoNotOptimize(run);
        // Calculate writes into workspace.calculation, so the workspace is kept observable too.
        benchmark::DoNotOptimize(workspace);
    }
}

// What `quvo-cli calc` does between reading the file and writing standard output.
void CorePath(benchmark::State& state)
{
    const int kit = static_cast<int>(state.range(0));
    const std::string bytes = bench::FullPlateProjectFile(kit);
    for (auto _ : state) {
        // Here StartupWorkspace runs inside the loop, matching the command's whole path from a
        // fresh state.
        Workspace workspace = StartupWorkspace();
        if (OpenProjectFile(bytes, kSeparator, workspace))
            state.SkipWithError("the project did not open");
        const CalcRun run = Calculate(workspace.parameters.kitText, workspace.layout, workspace.calculation, kSeparator);
        std::string json = CalcJsonText(workspace.parameters.kitText, run, workspace.calculation);
        benchmark::DoNotOptimize(json);
    }
}

void CalculateOnly(benchmark::State& state)
{
    const int kit = static_cast<int>(state.range(0));
    const Workspace project = bench::FullPlateProject(kit);
    for (auto _ : state) {
        // A fresh copy on each iteration, so every Calculate starts from the project's
        // uncalculated state rather than the previous iteration's output.
        CalcWindowState calculation = project.calculation;
        CalcRun run = Calculate(project.parameters.kitText, project.layout, calculation, kSeparator);
        benchmark::DoNotOptimize(run);
        benchmark::DoNotOptimize(calculation);
    }
}

void FormatJson(benchmark::State& state)
{
    const int kit = static_cast<int>(state.range(0));
    Workspace project = bench::FullPlateProject(kit);
    // The run is made once, outside the timing; project stays non-const because Calculate updates
    // its calculation, which CalcJsonText then reads.
    const CalcRun run = Calculate(project.parameters.kitText, project.layout, project.calculation, kSeparator);
    for (auto _ : state) {
        std::string json = CalcJsonText(project.parameters.kitText, run, project.calculation);
        benchmark::DoNotOptimize(json);
    }
}

// DenseRange(1, 6) registers one case per kit, reported as kit:1 through kit:6.
BENCHMARK(OpenAndCalculate)->DenseRange(1, 6)->ArgName("kit")->Unit(benchmark::kMicrosecond);
BENCHMARK(CorePath)->DenseRange(1, 6)->ArgName("kit")->Unit(benchmark::kMicrosecond);
BENCHMARK(CalculateOnly)->DenseRange(1, 6)->ArgName("kit")->Unit(benchmark::kMicrosecond);
BENCHMARK(FormatJson)->DenseRange(1, 6)->ArgName("kit")->Unit(benchmark::kMicrosecond);

// `quvo_bench --save-projects DIR` writes kit01.qdn ... kit06.qdn for timing the program.
int SaveProjects(const char* folder)
{
    std::filesystem::create_directories(folder);
    for (int kit = 1; kit <= 6; ++kit) {
        // Single-digit kits only: kit 3 gives kit03.qdn.
        const auto path = std::filesystem::path(folder) / ("kit0" + std::to_string(kit) + ".qdn");
        std::ofstream file(path, std::ios::binary);
        file << bench::FullPlateProjectFile(kit);
        // A failed write shows up at flush; create_directories above throws rather than returning
        // on failure.
        if (!file.flush()) {
            std::cerr << "cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The custom option is handled before benchmark::Initialize, since ReportUnrecognizedArguments
    // would otherwise reject it.
    if (argc == 3 && std::strcmp(argv[1], "--save-projects") == 0)
        return SaveProjects(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
