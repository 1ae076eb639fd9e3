#!/usr/bin/env bash
# Plays headless matches between the computer's levels, a random key presser
# and an idle player through ringmote-replay, and prints a table of win rates
# and match lengths. Each pairing plays one match per seed, the sides swapped
# from one seed to the next (the first player wins ties).
#
#   scripts/ladder.sh [SEEDS] [PAIRING...]   # default 200 seeds, every pairing
#   scripts/ladder.sh 20 hard-idle normal-normal
#
# A pairing is A-B, each of hard, normal, easy, random (a key pressed and let go
# at random, from the seed) or idle (no key at all). A match runs until the
# first winner screen, for at most 5400 frames (3 minutes of game time).
# REPLAY names the replay tool (default build/tools/ringmote-replay); JOBS the
# matches played at once (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."

seeds=${1:-200}
shift || true
pairings=("$@")
if [ ${#pairings[@]} -eq 0 ]; then
  pairings=(hard-normal hard-easy hard-random hard-idle normal-easy normal-random normal-idle
    easy-random easy-idle normal-normal)
fi
replay=${REPLAY:-build/tools/ringmote-replay}
jobs=${JOBS:-2}
frames=5400
if [ ! -x "$replay" ]; then
  echo "ladder: no replay tool at $replay (build it, or set REPLAY)" >&2
  exit 2
fi
case "$seeds" in
  '' | *[!0-9]* | 0) echo "ladder: SEEDS is a whole number of 1 or more, not '$seeds'" >&2; exit 2 ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A random presser's key script for one player: its key held and let go at
# intervals of 1 to 30 frames, from a small generator seeded by the match's seed.
random_keys() { # seed player-key
  awk -v seed="$1" -v key="$2" -v frames="$frames" 'BEGIN {
    state = (seed * 2654435761 + 12345) % 2147483648; frame = 1; held = 0
    while (frame <= frames) {
      state = (state * 1103515245 + 12345) % 2147483648
      held = !held
      print frame, (held ? key : "-")
      frame += 1 + int(state / 65536) % 30
    }
  }'
}

# One match: prints "WINNER FRAME", WINNER being A, B or none.
play_match() { # pairing seed
  local a=${1%-*} b=${1#*-} seed=$2
  local first=$a second=$b swapped=0
  if [ $((seed % 2)) -eq 1 ]; then first=$b second=$a swapped=1; fi
  local args=(--seed "$seed" --frames "$frames" --until-winner --summary)
  local player side keys=""
  for player in 1 2; do
    side=$first
    [ "$player" -eq 2 ] && side=$second
    case "$side" in
      hard | normal | easy) args+=(--computer "$player:$side") ;;
      random)
        keys="$work/$1-$seed-$player.keys"
        random_keys "$seed" "$([ "$player" -eq 1 ] && echo 1 || echo R)" >"$keys"
        args+=(--keys "$keys") ;;
      idle) ;;
      *) echo "ladder: unknown side '$side' in $1" >&2; return 2 ;;
    esac
  done
  local line state winner frame
  line=$("$replay" "${args[@]}")
  frame=$(sed -n 's/^f=\([0-9]*\) .*/\1/p' <<<"$line")
  state=$(sed -n 's/^f=[0-9]* s=\(-\{0,1\}[0-9]*\) .*/\1/p' <<<"$line")
  winner=$(sed -n 's/.* w=\([01]\) .*/\1/p' <<<"$line")
  if [ "$state" != 2 ]; then
    echo "none $frame"
  elif [ $((winner ^ swapped)) -eq 0 ]; then
    echo "A $frame"
  else
    echo "B $frame"
  fi
}
export -f play_match random_keys
export replay frames work

printf '%-15s %6s %6s %6s %6s %8s %8s\n' pairing matches A-wins B-wins none median-f p90-f
for pairing in "${pairings[@]}"; do
  case "$pairing" in
    *-*) ;;
    *) echo "ladder: a pairing is A-B, not '$pairing'" >&2; exit 2 ;;
  esac
  seq 1 "$seeds" | xargs -P "$jobs" -I{} bash -c 'play_match "$0" "$1"' "$pairing" {} >"$work/results"
  sort -n -k2 "$work/results" | awk -v pairing="$pairing" '
    { n++; won[$1]++; if ($1 != "none") length_of[++ended] = $2 }
    END {
      median = ended ? length_of[int((ended + 1) / 2)] : "-"
      p90 = ended ? length_of[int((ended * 9 + 9) / 10)] : "-"
      printf "%-15s %6d %5.1f%% %5.1f%% %5.1f%% %8s %8s\n", pairing, n,
        100 * won["A"] / n, 100 * won["B"] / n, 100 * won["none"] / n, median, p90
    }'
done
