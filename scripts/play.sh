#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it with the options given
# (scripts/play.sh --help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target ringmote -j"$(nproc)"
exec ./build/ringmote "$@"
