#!/usr/bin/env bash
# Measures the game's live frame pacing under Xvfb, with the default spinning
# wait and with --low-cpu: frame periods from SDL_GetTicks at each frame start
# (median, 99th percentile), the time of a flip and the process's CPU use over
# the run. On a 1280x1024 screen the window opens at the game's own size; on
# the larger ones of SCREENS it opens scaled (1.5x on 1600x1200, 2x on
# 2560x1600), and the flip's time grows by what the scaling costs.
#
#   scripts/measure-pacing.sh [SECONDS]     (default 30)
#   SCREENS="1280x1024 1600x1200 2560x1600" scripts/measure-pacing.sh 10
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
for screen in ${SCREENS:-1280x1024}; do
  for mode in "" --low-cpu; do
    printf '%-10s ' "$screen"
    XDG_RUNTIME_DIR=$runtime SDL_AUDIODRIVER=dummy timeout -s KILL $((seconds + 60)) \
      xvfb-run -a -s "-screen 0 ${screen}x24 -nolisten tcp" \
      ./build-bench/bench/ringmote_pacing $mode --seconds "$seconds"
  done
done
