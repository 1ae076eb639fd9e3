#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the plain build
# (unit tests, golden traces, real-window tests) and the sanitizer build
# (AddressSanitizer + UndefinedBehaviorSanitizer: unit tests, golden traces, soak, fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRINGMOTE_SANITIZE=ON -DRINGMOTE_BENCHMARKS=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"

status=0
echo "== plain build =="
ctest --test-dir build --output-on-failure -j"$jobs" || status=1
echo "== sanitizer build =="
ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -LE window || status=1
exit $status
