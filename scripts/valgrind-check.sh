#!/usr/bin/env bash
# Runs the plain build's replay tool under valgrind's memcheck through many
# matches (a close request every few hundred frames), and fails on any invalid
# read or write, use of uninitialised memory, or memory definitely or
# indirectly lost. Memory SDL keeps until exit ("still reachable") is fine.
#
#   scripts/valgrind-check.sh [--replay PATH] [--seed N] [--matches N] [--quit-every N]
#
#   --replay PATH     default: build/tools/ringmote-replay (a build without sanitizers)
#   --seed N          the game's seed and the key script's (default 11)
#   --matches N       how many matches to play (default 120)
#   --quit-every N    frames between close requests (default 150)
#
# valgrind slows the game about fifty times: the defaults take a few minutes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
generator="$root/tests/soak/gen_key_script.py"

replay="$root/build/tools/ringmote-replay"
seed=11
matches=120
quit_every=150
usage() {
  echo "usage: $0 [--replay PATH] [--seed N] [--matches N] [--quit-every N]" >&2
  exit 2
}
while [ $# -gt 0 ]; do
  case "$1" in
    --replay) [ $# -ge 2 ] || usage; replay="$2"; shift 2 ;;
    --seed) [ $# -ge 2 ] || usage; seed="$2"; shift 2 ;;
    --matches) [ $# -ge 2 ] || usage; matches="$2"; shift 2 ;;
    --quit-every) [ $# -ge 2 ] || usage; quit_every="$2"; shift 2 ;;
    *) usage ;;
  esac
done
for n in "$seed" "$matches" "$quit_every"; do
  [[ "$n" =~ ^[0-9]+$ ]] || usage
done
[ "$matches" -ge 1 ] && [ "$quit_every" -ge 2 ] || usage
command -v valgrind >/dev/null || { echo "valgrind-check: valgrind is not installed" >&2; exit 2; }
[ -x "$replay" ] || { echo "valgrind-check: no replay tool at $replay (build it first)" >&2; exit 2; }
if grep -q __asan_init <(nm -C "$replay" 2>/dev/null); then  # grep -q stops early: no pipe under pipefail
  echo "valgrind-check: $replay is a sanitizer build; valgrind needs a plain one" >&2
  exit 2
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/ringmote-valgrind.XXXXXX")"
script="$work/keys.txt"
log="$work/valgrind.log"
# The last close request ends match number `matches`; one more frame starts the next.
frames=$((matches * quit_every + 1))
python3 "$generator" "$seed" "$frames" --quit-every "$quit_every" -o "$script"
requests=$(grep -c 'Q' "$script")

suppressions=()
[ ! -f "$root/scripts/valgrind.supp" ] || suppressions=(--suppressions="$root/scripts/valgrind.supp")

export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
started=$(date +%s)
status=0
line=$(valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect,possible \
  --errors-for-leak-kinds=definite,indirect --track-origins=yes --error-exitcode=1 \
  "${suppressions[@]}" --log-file="$log" \
  "$replay" --seed "$seed" --frames "$frames" --keys "$script" --summary) || status=$?
elapsed=$(($(date +%s) - started))

echo "valgrind-check: $frames frames, $((requests + 1)) matches ($requests close requests), seed $seed, ${elapsed}s"
echo "last frame: $line"
grep -E 'ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|still reachable|suppressed:|All heap blocks' "$log" |
  sed 's/^==[0-9]*== */  /'

failed=""
[ "$status" -eq 0 ] || failed="exit status $status"
grep -qE 'Invalid (read|write|free)|uninitialised|Mismatched free' "$log" && failed="memory errors"
grep -qE 'definitely lost: [1-9]|indirectly lost: [1-9]' "$log" && failed="leaks"
grep -q 'ERROR SUMMARY: 0 errors' "$log" || failed="${failed:-errors reported}"
[[ "$line" == "f=$frames "* ]] || failed="${failed:-the run stopped before frame $frames}"
if [ -n "$failed" ]; then
  echo "valgrind-check: FAILED ($failed); full log: $log" >&2
  exit 1
fi
rm -rf "$work"
echo "valgrind-check: clean"
