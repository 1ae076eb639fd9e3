#!/usr/bin/env bash
# A longer soak of ringmote-server under AddressSanitizer and UndefinedBehaviorSanitizer:
# rounds of a real match with a late spectator, and the hostile clients of
# tests/server/check_server.py, for SECONDS (default 600), all on loopback.
#
#   scripts/soak-server.sh [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "usage: $0 [SECONDS]" >&2; exit 2; }
build="$root/build-sanitize"
if [ ! -f "$build/CMakeCache.txt" ]; then
  (cd "$root" && cmake --preset sanitizer >/dev/null)
fi
cmake --build "$build" -j2 --target ringmote-server ringmote ringmote-replay
LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp" /usr/bin/python3 "$root/tests/server/check_server.py" soak \
  "$build/ringmote-server" "$build/ringmote" "$build/tools/ringmote-replay" "$root/web" "$seconds"
