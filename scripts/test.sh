#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test:
# - the plain build: unit tests, golden traces, real-window tests under Xvfb, the
#   installed tree and the Debian package (label install), the game in a web page
#   in headless Chromium (label web, built by scripts/build-web.sh);
# - the sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer): unit
#   tests, golden traces and a short soak on random key scripts;
# - a short libFuzzer run over the replay tool's parsers (a clang build).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRINGMOTE_SANITIZE=ON -DRINGMOTE_BENCHMARKS=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"
scripts/build-web.sh

status=0
echo "== fuzzing the replay tool's parsers =="
scripts/fuzz.sh 20000 || status=1
echo "== plain build =="
ctest --test-dir build --output-on-failure -j"$jobs" -LE soak || status=1
echo "== sanitizer build =="
ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -LE 'window|install|web' || status=1
exit $status
