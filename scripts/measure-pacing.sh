#!/usr/bin/env bash
# Measures the game's live frame pacing under Xvfb, with the default spinning
# wait and with --low-cpu: frame periods from SDL_GetTicks at each frame start
# (median, 99th percentile) and the process's CPU use over the run.
#
#   scripts/measure-pacing.sh [SECONDS]     (default 30)
#
# A measurement, not a test: run it on a quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
# Only what this needs: the game's libraries, Google Benchmark (the bench folder's) and Xvfb.
scripts/install-deps.sh --pacing
[ -f build-bench/CMakeCache.txt ] || cmake --preset bench >/dev/null
cmake --build build-bench --target ringmote_pacing -j"$(nproc)" >/dev/null
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
for mode in "" --low-cpu; do
  XDG_RUNTIME_DIR=$runtime SDL_AUDIODRIVER=dummy timeout -s KILL $((seconds + 60)) \
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    ./build-bench/bench/ringmote_pacing $mode --seconds "$seconds"
done
