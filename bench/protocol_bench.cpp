// The printed protocol of a full 96-well plate: the core's protocol data and the PDF
// rendering of `quvo-cli report --format=pdf`, per kit.
#include "full_plate.h"

#include "core/calc/calculation.h"
#include "core/export/csv_export.h"
#include "core/export/protocol_data.h"
#include "drawing/protocol_painter.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>

namespace {

using namespace quvo;

constexpr char kSeparator = ',';

struct Calculated {
    Workspace workspace;
    CalcRun run;
};

Calculated FullPlate(int kit)
{
    Calculated plate{bench::FullPlateProject(kit), {}};
    plate.run = Calculate(plate.workspace.parameters.kitText, plate.workspace.layout, plate.workspace.calculation, kSeparator);
    return plate;
}

void ProtocolPdfOfFullPlate(benchmark::State& state)
{
    const Calculated plate = FullPlate(static_cast<int>(state.range(0)));
    if (ExportRefusal(plate.run))
        state.SkipWithError("the calculation did not finish");
    const ProtocolData data = MakeProtocolData(plate.workspace, plate.run, {"08.12.2026", "plate.qdn", {}, {}});
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray pdf = ProtocolPdf(data);
        size = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(ProtocolPdfOfFullPlate)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

// The core's part of both exports: the used wells, the CSV table and the protocol's texts.
void CsvAndProtocolData(benchmark::State& state)
{
    const Calculated plate = FullPlate(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string csv = ExportCsv(plate.workspace, plate.run);
        ProtocolData data = MakeProtocolData(plate.workspace, plate.run, {"08.12.2026", "plate.qdn", {}, {}});
        benchmark::DoNotOptimize(csv);
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(CsvAndProtocolData)->Arg(4)->Unit(benchmark::kMicrosecond);

// Writes the kit 04 protocol that the benchmark renders, to look at.
int SavePdf(const char* path)
{
    const Calculated plate = FullPlate(4);
    const QByteArray pdf = ProtocolPdf(MakeProtocolData(plate.workspace, plate.run, {"08.12.2026", "plate.qdn", {}, {}}));
    std::ofstream(path, std::ios::binary).write(pdf.data(), pdf.size());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Fonts and the PDF writer want a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--save-pdf") == 0)
        return SavePdf(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
