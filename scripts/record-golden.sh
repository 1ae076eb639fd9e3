#!/usr/bin/env bash
# Records the expected traces of tests/golden/runs.txt afresh, after a change
# that is meant to alter how the game plays or draws. Read the new traces (and
# git diff) before committing them: the golden tests compare against them.
# Usage: scripts/record-golden.sh [REPLAY]   (default: build/tools/ringmote-replay,
# built first when it is the default)
set -euo pipefail
cd "$(dirname "$0")/.."
replay=${1:-build/tools/ringmote-replay}
if [ $# -eq 0 ]; then
  cmake --preset plain >/dev/null
  cmake --build build --target ringmote-replay -j2
fi
golden=tests/golden
source "$golden/runs.sh"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

for name in $(run_names); do
  run_args "$name"
  "$replay" "${args[@]}" >"$golden/expected/$name.trace.new"
  mv "$golden/expected/$name.trace.new" "$golden/expected/$name.trace"
  echo "$name: $(wc -l <"$golden/expected/$name.trace") line(s), last: $(tail -1 "$golden/expected/$name.trace" | cut -c1-60)"
done
