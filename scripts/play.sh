#!/usr/bin/env bash
# Installs what building and playing need (scripts/install-deps.sh --play), builds
# the game and starts it with the options given (scripts/play.sh --help lists them).
# A new build tree leaves the tests and benchmarks out; scripts/test.sh turns them on.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --play
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRINGMOTE_TESTS=OFF -DRINGMOTE_BENCHMARKS=OFF >/dev/null
fi
cmake --build build --target ringmote -j"$(nproc)"
exec ./build/ringmote "$@"
