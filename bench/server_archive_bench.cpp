// The shared archive on a PostgreSQL server over loopback, beside the SQLite file: four
// writers recording at once into an archive of 100,000 runs (target: p95 under 20 ms), the
// runs of one kit listed (under 200 ms) and the quality-control chart of a kit's 10,000 runs
// (under 200 ms). The server is started here as the tests start theirs; the figures are
// printed, nothing is asserted.

#include "core/archive/run_query.h"
#include "core/archive/run_record.h"
#include "core/qc/figure_points.h"
#include "core/qc/qc_output.h"
#include "bench/sqlite_prefill.h"
#include "platform/store/pg_run_store.h"
#include "platform/store/sqlite_run_store.h"
#include "tests/support/pg_test_server.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStored = 100'000;
constexpr int kWriters = 4;
constexpr int kRecordsEach = 100;

quvo::NewRun SomeRun(int number)
{
    quvo::NewRun run;
    run.project = std::string(6000, 'p') + std::to_string(number); // a .qdn is a few kilobytes
    run.calcJson = "{\"kit\":\"01\",\"n\":" + std::to_string(number) + ",\"pad\":\"" + std::string(3000, 'j') + "\"}";
    run.facts.kit = 1 + number % 6;
    run.facts.material = number % 2 ? "serum" : "milk";
    run.facts.operatorName = "Иванов";
    run.facts.file = "plate" + std::to_string(number) + ".qdn";
    char at[32];
    std::snprintf(at, sizeof at, "2027-%02d-%02dT10:%02d:00", 1 + number / 2500 % 12, 1 + number / 90 % 28, number % 60);
    run.facts.at = at;
    run.facts.samples = {"Корова " + std::to_string(number), "Проба №" + std::to_string(number % 40)};
    return run;
}

// `count` runs written by the server itself in one statement each for the chain and the
// runs: filling through record() one transaction at a time would take many minutes and
// measure nothing of interest. `kits` 6 spreads them over the kits, 1 gives them to kit 1.
std::string PrefillSql(int count, int kits)
{
    const std::string n = std::to_string(count);
    return "INSERT INTO quvo.chain SELECT i, md5(i::text) FROM generate_series(1, " + n + ") i;\n"
           "INSERT INTO quvo.runs (id, seq, at, kit, material, lot, operator, valid, file, samples, sample_key,"
           " project, calc_json, transcript, content_hash, entry_kind, densities, corrected, figures)"
           " SELECT i, i, format('2026-%s-%sT10:%s:00', lpad((1 + i / 2500 % 12)::text, 2, '0'),"
           " lpad((1 + i / 90 % 28)::text, 2, '0'), lpad((i % 60)::text, 2, '0')),"
           " 1 + i % " + std::to_string(kits) + ", CASE WHEN i % 2 = 1 THEN 'serum' ELSE 'milk' END, NULL,"
           " convert_to('Иванов', 'UTF8'), true, convert_to('plate' || i || '.qdn', 'UTF8'),"
           " int8send(octet_length(convert_to('Корова ' || i, 'UTF8'))::int8) || convert_to('Корова ' || i, 'UTF8'),"
           " convert_to('корова ' || i, 'UTF8') || '\\x00'::bytea,"
           " convert_to(repeat('p', 6000) || i, 'UTF8'), convert_to(repeat('j', 3000) || i, 'UTF8'), ''::bytea,"
           " 'prefill-' || i, 2, 'file', ''::bytea,"
           " format('{\"s0\":%s,\"s1\":%s,\"dC0\":4.8119}', 1 + i % 3 + (i * 37 % 1000) / 1000.0, 0.1 + i % 7 / 100.0)"
           " FROM generate_series(1, " + n + ") i;\n";
}

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Four threads, each with its own connection (as four workstations), recording at once.
void RecordAtOnce(const std::string& name, const std::function<std::unique_ptr<quvo::RunStore>()>& open)
{
    std::vector<std::vector<double>> times(kWriters);
    std::vector<std::thread> writers;
    for (int writer = 0; writer < kWriters; ++writer)
        writers.emplace_back([&, writer] {
            const auto store = open();
            for (int i = 0; i < kRecordsEach; ++i) {
                const Clock::time_point start = Clock::now();
                store->record(SomeRun(1'000'000 + writer * kRecordsEach + i));
                times[static_cast<std::size_t>(writer)].push_back(Milliseconds(Clock::now() - start));
            }
        });
    for (std::thread& writer : writers)
        writer.join();
    std::vector<double> all;
    for (const auto& some : times)
        all.insert(all.end(), some.begin(), some.end());
    std::sort(all.begin(), all.end());
    auto at = [&all](double share) { return all[static_cast<std::size_t>(share * static_cast<double>(all.size() - 1))]; };
    std::printf("%-10s record, %d writers at once, %d runs stored: median %6.2f ms, p95 %6.2f ms, max %6.2f ms\n",
                name.c_str(), kWriters, kStored, at(0.5), at(0.95), all.back());
}

// The best of five, as a listing is asked again and again in the archive window.
void Timed(const std::string& what, const std::function<std::size_t()> call)
{
    double best = 1e9;
    std::size_t count = 0;
    for (int i = 0; i < 5; ++i) {
        const Clock::time_point start = Clock::now();
        count = call();
        best = std::min(best, Milliseconds(Clock::now() - start));
    }
    std::printf("%-48s %8.1f ms (%zu)\n", what.c_str(), best, count);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s README.md QUVO-CLI\n", argv[0]);
        return 2;
    }
    quvo::test::PgTestServer server(argv[1]);
    const std::string big = server.freshDatabase("bench_big");
    const std::string qc = server.freshDatabase("bench_qc");
    quvo::PgRunStore{big};
    quvo::PgRunStore{qc};
    const Clock::time_point filling = Clock::now();
    server.sql("bench_big", PrefillSql(kStored, 6) + "ANALYZE;");
    server.sql("bench_qc", PrefillSql(10'000, 1) + "ANALYZE;");
    std::printf("(server filled in %.0f s)\n", Milliseconds(Clock::now() - filling) / 1000);

    const std::string folder = std::filesystem::temp_directory_path() / ("quvo-server-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/big.sqlite";
    quvo::bench::PrefillSqliteArchive(file, kStored, 6, SomeRun);

    const std::string writer = server.uri(quvo::test::PgTestServer::kWriter, "bench_big");
    RecordAtOnce("postgresql", [&] { return std::make_unique<quvo::PgRunStore>(writer); });
    RecordAtOnce("sqlite", [&] { return std::make_unique<quvo::SqliteRunStore>(file); });

    const quvo::PgRunStore server100k(writer);
    const quvo::SqliteRunStore file100k(file);
    for (const auto& [name, store] : {std::pair<std::string, const quvo::RunStore*>{"postgresql", &server100k},
                                      std::pair<std::string, const quvo::RunStore*>{"sqlite", &file100k}}) {
        Timed(name + " runs --kit=4 of 100,000", [store] { return store->runs({.kit = 4}).size(); });
        Timed(name + " runs --sample of 100,000", [store] { return store->runs({.sample = "корова 1234"}).size(); });
    }
    const quvo::PgRunStore server10k(server.uri(quvo::test::PgTestServer::kReader, "bench_qc"));
    Timed("postgresql qc --kit=1 --figure=s0 of 10,000", [&] {
        const quvo::QcChart chart = quvo::ArchiveQcChart(server10k, {.kit = 1, .figure = quvo::s0});
        return quvo::QcChartJson(1, "s0", chart).size() > 0 ? chart.points.size() : 0;
    });
    // The commands as a LIMS script runs them: quvo-cli hands over to quvo-cli-pg, which
    // connects, queries and prints.
    const std::string cli = argv[2];
    const std::string reader = server.uri(quvo::test::PgTestServer::kReader, "bench_big");
    for (const auto& [what, command] :
         {std::pair<std::string, std::string>{"quvo-cli runs --kit=4 (postgresql, 100,000)",
                                              cli + " runs --kit=4 --archive=" + reader},
          {"quvo-cli runs --kit=4 (sqlite, 100,000)", cli + " runs --kit=4 --archive=" + file},
          {"quvo-cli qc --kit=1 --figure=s0 (postgresql, 10,000)",
           cli + " qc --kit=1 --figure=s0 --archive=" + server.uri(quvo::test::PgTestServer::kReader, "bench_qc")}})
        Timed(what, [&command] { return static_cast<std::size_t>(std::system((command + " >/dev/null").c_str())); });
    std::filesystem::remove_all(folder);
    return 0;
}
