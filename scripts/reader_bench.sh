#!/usr/bin/env bash
# Prints the figures of the reader link, against the simulated reader on a pseudo-terminal:
#  - the CPU time `quvo-cli read` uses while it waits 5 s for a silent reader (it should be
#    next to nothing: the wait blocks, it does not poll);
#  - the time of a whole plate's acquisition in every delivery mode, next to its bound:
#    1.1 x (the protocol's own pauses + the answers' transfer time at the delivery's rate).
#   scripts/reader_bench.sh BUILD_FOLDER
set -euo pipefail

build=${1:?usage: scripts/reader_bench.sh BUILD_FOLDER}
cli=$build/bin/quvo-cli
sim=$build/bin/quvo-reader-sim
for program in "$cli" "$sim"; do
    [ -x "$program" ] || { echo "No $program in $build." >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "Needs /usr/bin/time (package time)." >&2; exit 1; }

work=$(mktemp -d)
sim_pid=
stop_sim() { if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; sim_pid=; fi; }
trap 'stop_sim; rm -rf "$work"' EXIT
export QUVO_SERIAL_DIR=$work
project=$work/project.qdn
# A laid-out plate to read into.
"$cli" --decimal-separator=, fill "$(dirname "$0")/../tests/data/project_kit04_comma.qdn" -o "$project"

start_sim() {
    "$sim" --quiet --link="$work/COM7" "$@" >"$work/sim.out" &
    sim_pid=$!
    until [ -s "$work/sim.out" ]; do sleep 0.01; done
}

# The protocol's pauses for a plate sent two columns per "X 0": 200 + 200 + 300 + 300 + 3800,
# then seven poll passes of 300 ms (six with data, one that finds them complete).
pauses_ms=6900

echo "== CPU while waiting for a silent reader (quvo-cli read --timeout=5) =="
start_sim --silent
/usr/bin/time -f '%U %S %e' -o "$work/time" "$cli" read "$project" --port=7 --timeout=5 -o "$work/out.qdn" \
    2>/dev/null || true
stop_sim
read -r user sys wall < <(tail -n 1 "$work/time")
awk -v u="$user" -v s="$sys" -v w="$wall" \
    'BEGIN { printf "CPU %.2f s (user %.2f, system %.2f) over %.2f s: %.1f %% of one core\n", u + s, u, s, w, 100 * (u + s) / w }'

if [ -x "$build/bin/quvo_reader_wait_cpu" ]; then
    echo
    echo "== CPU while the desktop program waits 5 s for a silent reader (offscreen) =="
    start_sim --silent
    QT_QPA_PLATFORM=offscreen "$build/bin/quvo_reader_wait_cpu" 7 5 2>/dev/null || echo "the measurement failed"
    stop_sim
fi

echo
echo "== A full plate per delivery mode (bound: 1.1 x (pauses + transfer)) =="
while IFS='|' read -r name options; do
    # shellcheck disable=SC2086
    start_sim $options
    begin=$(date +%s%N)
    "$cli" read "$project" --port=7 --transcript="$work/exchange.txt" -o "$work/out.qdn" 2>/dev/null
    end=$(date +%s%N)
    stop_sim
    # Transfer time: from the first to the last piece of every answer, as received.
    transfer=$(awk '$2 == ">" { if (n) t += last - first; n = 0 } $2 == "<" { if (!n) first = $1; last = $1; n++ }
                    END { if (n) t += last - first; print t + 0 }' "$work/exchange.txt")
    awk -v name="$name" -v ms=$(((end - begin) / 1000000)) -v p="$pauses_ms" -v t="$transfer" \
        'BEGIN { b = 1.1 * (p + t); printf "%-28s %5d ms   bound %5.0f ms (pauses %d + transfer %d)   %.3f x (pauses + transfer)\n", name, ms, b, p, t, ms / (p + t) }'
done <<'MODES'
one piece|--fast
byte by byte at 9600 baud|
15 bytes every 16 ms|--piece=15 --gap=16
20 bytes every 45 ms|--piece=20 --gap=45
split between O and K|--fast --split=ok
split after the first byte|--fast --split=first
MODES
