#!/usr/bin/env bash
# Start-up time of the desktop program up to its first shown frame, and its peak memory.
#   scripts/startup_bench.sh [build folder] [runs]     (default: build/release, 5 runs)
# Runs on the offscreen platform, so it needs no display. Targets: under 300 ms, under 80 MB.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
runs=${2:-5}
program=$build/bin/quvo
[ -x "$program" ] || program=$build/quvo
if [ ! -x "$program" ]; then
    echo "No desktop program in $build; build the target quvo first." >&2
    exit 1
fi

export QT_QPA_PLATFORM=offscreen QUVO_EXIT_AFTER_SHOW=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
log=$(mktemp)
trap 'rm -f "$log"' EXIT

megabytes() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }

best_ms=
worst_ms=0
total_ms=0
peak_kb=0
for ((run = 1; run <= runs; run++)); do
    start=$(date +%s%N)
    /usr/bin/time -v -o "$log" "$program" >/dev/null 2>&1
    end=$(date +%s%N)
    ms=$(((end - start) / 1000000))
    kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
    printf 'run %d: %4d ms, %s MB\n' "$run" "$ms" "$(megabytes "$kb")"
    total_ms=$((total_ms + ms))
    if [ -z "$best_ms" ] || ((ms < best_ms)); then best_ms=$ms; fi
    if ((ms > worst_ms)); then worst_ms=$ms; fi
    if ((kb > peak_kb)); then peak_kb=$kb; fi
done

printf 'start-up to first frame: best %d ms, mean %d ms, worst %d ms (target < 300 ms)\n' \
    "$best_ms" "$((total_ms / runs))" "$worst_ms"
printf 'peak memory: %s MB (target < 80 MB)\n' "$(megabytes "$peak_kb")"
