#!/usr/bin/env bash
# Installs what is missing (scripts/install-deps.sh --test), then builds and runs
# every test:
# - the plain build (build/): everything, benchmarks and the package included;
#   runs the unit tests, golden traces, real-window tests under Xvfb (label
#   window), the installed tree and the Debian package (label install), and the
#   game in a web page in headless Chromium (label web, built by scripts/build-web.sh);
# - the sanitizer build (build-sanitize/, AddressSanitizer + UndefinedBehaviorSanitizer):
#   its job is memory and undefined-behaviour faults in the code that runs, so it
#   builds only the game, ringmote-replay, the unit tests and the golden checks'
#   helpers (no benchmarks, no package: the preset sanitizer) and runs the unit tests, the golden traces, the
#   command-line checks and a short soak on random key scripts; no windows, no install;
# - a short libFuzzer run over the replay tool's parsers (a clang build, build-fuzz/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
jobs=$(nproc)

# The builds' settings are the presets of CMakePresets.json.
cmake --preset plain >/dev/null
cmake --build --preset plain -j"$jobs"
cmake --preset sanitizer >/dev/null
cmake --build --preset sanitizer -j"$jobs"
scripts/build-web.sh

status=0
echo "== fuzzing the replay tool's parsers =="
scripts/fuzz.sh 20000 || status=1
echo "== plain build =="
ctest --test-dir build --output-on-failure -j"$jobs" -LE soak || status=1
echo "== sanitizer build =="
ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -LE 'window|install|web' || status=1
exit $status
