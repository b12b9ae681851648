#!/usr/bin/env bash
# Saves a PNG of the whole program after a kit 04 calculation.
#   scripts/screenshot.sh [output.png] [build folder]   (default: quvo-kit04.png, build/release)
# Uses Xvfb when xvfb-run is there, otherwise the offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."

output=$(realpath -m "${1:-quvo-kit04.png}")
build=${2:-build/release}
cmake -S . -B "$build" -DQUVO_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target quvo_kit04_screenshot
tool=$build/bin/quvo_kit04_screenshot

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
if command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x800x24" "$tool" "$output"
else
    QT_QPA_PLATFORM=offscreen "$tool" "$output"
fi
echo "Saved $output"
