#!/usr/bin/env bash
# Prints the figures of the calculation path: the Google Benchmark of the core (open a
# full-plate project from memory, calculate, format the JSON) and the time of a whole
# `quvo-cli calc` process on the same projects.
#   scripts/bench.sh BUILD_FOLDER      (an optimised build, as `./dev bench` makes)
set -euo pipefail

build=${1:?usage: scripts/bench.sh BUILD_FOLDER}
bench=$build/bin/quvo_bench
cli=$build/bin/quvo-cli
runs=${QUVO_BENCH_RUNS:-200}

if [ ! -x "$bench" ]; then
    echo "No $bench: Google Benchmark (libbenchmark-dev) was not found when $build was configured." >&2
    exit 1
fi
[ -x "$cli" ] || { echo "No $cli in $build." >&2; exit 1; }

echo "== Core path, full 96-well plate per kit (Google Benchmark) =="
"$bench" --benchmark_min_time=0.2 --benchmark_counters_tabular=true

projects=$(mktemp -d)
trap 'rm -rf "$projects"' EXIT
"$bench" --save-projects "$projects"

echo
echo "== quvo-cli calc as a whole process, $runs runs per kit =="
for kit in 1 2 3 4 5 6; do
    project=$projects/kit0$kit.qdn
    # A run that fails would time an error path, not the calculation.
    "$cli" --decimal-separator=, calc "$project" >/dev/null
    if command -v hyperfine >/dev/null 2>&1; then
        hyperfine --shell=none --warmup 20 --runs "$runs" --style basic \
            "$cli --decimal-separator=, calc $project" | sed -n 's/^ *Time (mean ± σ): */kit 0'"$kit"': /p' \
            || echo "kit 0$kit: hyperfine failed"
    else
        for ((i = 0; i < 20; i++)); do "$cli" --decimal-separator=, calc "$project" >/dev/null; done
        start=$(date +%s%N)
        for ((i = 0; i < runs; i++)); do "$cli" --decimal-separator=, calc "$project" >/dev/null; done
        end=$(date +%s%N)
        awk -v ns=$((end - start)) -v n="$runs" -v kit="$kit" \
            'BEGIN { printf "kit 0%s: %.2f ms per run (mean of %d, fork and exec included)\n", kit, ns / n / 1e6, n }'
    fi
done

echo
echo "== quvo-cli qc over 10,000 archived runs, stored figures to chart JSON (target: under 200 ms) =="
"$build/bin/quvo_qc_bench" --benchmark_min_time=0.2 --benchmark_counters_tabular=true

if [ -x "$build/bin/quvo_protocol_bench" ]; then
    echo
    echo "== PDF protocol of a full plate per kit (target: under 1 s) =="
    QT_QPA_PLATFORM=offscreen "$build/bin/quvo_protocol_bench" --benchmark_min_time=0.2 --benchmark_counters_tabular=true
fi

if [ -x "$build/bin/quvo_archive_bench" ]; then
    echo
    echo "== Run archive with 100,000 runs stored (targets: record under 20 ms, runs under 200 ms), qc read from an archive of 10,000 runs (under 200 ms) =="
    "$build/bin/quvo_archive_bench" --benchmark_counters_tabular=true
fi

if [ -x "$build/bin/quvo_record_latency" ]; then
    echo
    echo "== The desktop program from \"Расчет\" to \"Сохранено в архиве\" (its archive process, a fresh archive) =="
    QT_QPA_PLATFORM=offscreen "$build/bin/quvo_record_latency" 50
fi

if [ -x "$build/bin/quvo_server_archive_bench" ]; then
    echo
    echo "== Shared archive on PostgreSQL over loopback, beside SQLite (targets: record p95 under 20 ms with four writers, runs --kit under 200 ms, qc over 10,000 runs under 200 ms) =="
    "$build/bin/quvo_server_archive_bench" README.md "$build/bin/quvo-cli"
    echo "quvo-cli loads libpq: $(ldd "$build/bin/quvo-cli" | grep -q libpq && echo yes || echo no)"
fi
