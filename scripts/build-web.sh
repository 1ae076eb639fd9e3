#!/usr/bin/env bash
# Builds the game for web browsers with Emscripten into build-web/: index.html,
# page.js, page.css, ringmote.js and ringmote.wasm, static files that any web
# server can serve (the CMake tree is build-web/cmake/). Needs the packages of
# scripts/install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
# emcc needs node's acorn; Debian's node finds it there, another node needs telling.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S web -B build-web/cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web/cmake -j"$(nproc)"
