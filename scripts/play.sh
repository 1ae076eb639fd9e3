#!/usr/bin/env bash
# Installs what building and playing need (scripts/install-deps.sh --play), builds
# the game, prints its keys and starts it with the options given (scripts/play.sh
# --help lists them); with none, at its title screen, as the menu entry does. A new build tree leaves the tests and benchmarks out;
# scripts/test.sh turns them on.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --play
# A build tree made by scripts/test.sh (preset plain) is used as it is.
if [ ! -f build/CMakeCache.txt ]; then
  cmake --preset game >/dev/null
fi
cmake --build build --target ringmote -j"$(nproc)"
# The keys, as the game's own --help gives them, before the game takes the screen.
if [ $# -eq 0 ] || [[ " $* " != *" --help "* && " $* " != *" --version "* ]]; then
  echo
  ./build/ringmote --help | sed -n '/^Keys:/,/^$/p'
fi
[ $# -gt 0 ] || set -- --title
exec ./build/ringmote "$@"
