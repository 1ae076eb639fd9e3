#!/usr/bin/env bash
# Installs what building and playing need (scripts/install-deps.sh --play), builds
# the game and starts it with the options given (scripts/play.sh --help lists them).
# A new build tree leaves the tests and benchmarks out; scripts/test.sh turns them on.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --play
# A build tree made by scripts/test.sh (preset plain) is used as it is.
if [ ! -f build/CMakeCache.txt ]; then
  cmake --preset game >/dev/null
fi
cmake --build build --target ringmote -j"$(nproc)"
exec ./build/ringmote "$@"
