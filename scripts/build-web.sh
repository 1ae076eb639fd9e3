#!/usr/bin/env bash
# Installs what it needs (scripts/install-deps.sh --web: CMake and Emscripten), then
# builds the game for web browsers with Emscripten into build-web/: index.html,
# page.js, page.css, icon.svg, ringmote.js and ringmote.wasm, static files that any
# web server can serve (the CMake tree is build-web/cmake/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --web
# emcc needs node's acorn; Debian's node finds it there, another node needs telling.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# The preset names Emscripten's toolchain: the same CMake project as the desktop's.
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)"
