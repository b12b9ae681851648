#!/usr/bin/env bash
# Saves a PNG of the whole frame window as the program shows it right after start-up.
#   scripts/screenshot.sh [output.png] [build folder]   (default: quvo.png, build/release)
# Uses Xvfb when xvfb-run is there, otherwise the offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."

output=$(realpath -m "${1:-quvo.png}")
build=${2:-build/release}
program=$build/app/quvo
[ -x "$program" ] || program=$build/quvo
if [ ! -x "$program" ]; then
    echo "No desktop program in $build; build the target quvo first." >&2
    exit 1
fi

export QUVO_SCREENSHOT=$output
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
if command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x800x24" "$program"
else
    QT_QPA_PLATFORM=offscreen "$program"
fi
echo "Saved $output"
