#!/usr/bin/env bash
# Installs what building and serving the page need (scripts/install-deps.sh --web),
# builds the game for web browsers into build-web/ and serves it on
# http://127.0.0.1:8000/ until interrupted (Ctrl-C). Add ?seed=N to the address to
# play the game of seed N.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --web
scripts/build-web.sh
echo "Open http://127.0.0.1:8000/ in a web browser; Ctrl-C stops the server."
exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web
