#!/usr/bin/env bash
# Soaks the replay tool: plays random key scripts over many seeds until a total
# number of frames has run, and fails on the first non-zero exit status or
# sanitizer report. Meant for the sanitizer build, where AddressSanitizer and
# UndefinedBehaviorSanitizer stop the program at the first fault.
#
#   scripts/soak.sh [--replay PATH] [--first-seed N] [--max-run N] [--streams N] TOTAL_FRAMES
#
#   --replay PATH    the ringmote-replay to soak (default: build-sanitize/tools/ringmote-replay)
#   --first-seed N   the first seed (default 1); seeds then count up
#   --max-run N      the longest run of one seed, in frames (default 20000)
#   --streams N      runs this many seeds side by side (default 1)
#
# Every seed gets its own script and run length; every third seed ends with
# Escape held. On a fault the script and the error output are kept, with the
# command that repeats the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
generator="$root/tests/soak/gen_key_script.py"

replay="$root/build-sanitize/tools/ringmote-replay"
first_seed=1
max_run=20000
streams=1
usage() {
  echo "usage: $0 [--replay PATH] [--first-seed N] [--max-run N] [--streams N] TOTAL_FRAMES" >&2
  exit 2
}
while [ $# -gt 0 ]; do
  case "$1" in
    --replay) [ $# -ge 2 ] || usage; replay="$2"; shift 2 ;;
    --first-seed) [ $# -ge 2 ] || usage; first_seed="$2"; shift 2 ;;
    --max-run) [ $# -ge 2 ] || usage; max_run="$2"; shift 2 ;;
    --streams) [ $# -ge 2 ] || usage; streams="$2"; shift 2 ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -eq 1 ] || usage
total="$1"
for n in "$total" "$first_seed" "$max_run" "$streams"; do
  [[ "$n" =~ ^[0-9]+$ ]] || usage
done
[ "$total" -ge 1 ] && [ "$max_run" -ge 100 ] && [ "$streams" -ge 1 ] || usage
[ -x "$replay" ] || { echo "soak: no replay tool at $replay (build it first)" >&2; exit 2; }

# Sanitizer faults end the run at once with a report on standard error.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

work="$(mktemp -d "${TMPDIR:-/tmp}/ringmote-soak.XXXXXX")"
started=$(date +%s)

# One stream: seeds first, first + streams, ... until its share of frames has run.
# Writes "frames runs last_seed" to its result file, or leaves a FAILED file.
soak_stream() {
  local index="$1" share="$2"
  local seed=$((first_seed + index)) done_frames=0 runs=0
  while [ "$done_frames" -lt "$share" ]; do
    local length=$((1000 + (seed * 7919) % (max_run - 999)))
    local left=$((share - done_frames))
    [ "$length" -le "$left" ] || length="$left"
    local script="$work/keys-$seed.txt" errors="$work/stderr-$seed.txt"
    local escape=()
    [ $((seed % 3)) -ne 0 ] || escape=(--escape)
    python3 "$generator" "$seed" "$length" "${escape[@]}" -o "$script"
    local status=0 line
    line=$("$replay" --seed "$seed" --frames "$length" --keys "$script" --summary 2>"$errors") || status=$?
    local why=""
    if [ "$status" -ne 0 ]; then
      why="exit status $status"
    elif grep -qE 'Sanitizer|runtime error' "$errors"; then
      why="sanitizer report"
    elif ! [[ "$line" =~ ^f=([0-9]+)\ s=(-?[0-9]) ]]; then
      why="no summary line"
    elif [ "${BASH_REMATCH[1]}" -ne "$length" ] && [ "${BASH_REMATCH[2]}" != "-1" ]; then
      why="stopped at frame ${BASH_REMATCH[1]} of $length without Escape"
    fi
    if [ -n "$why" ]; then
      {
        echo "soak: seed $seed failed: $why"
        echo "repeat: $replay --seed $seed --frames $length --keys $script --summary"
        tail -n 40 "$errors"
      } >"$work/FAILED-$index"
      return 1
    fi
    rm -f "$script" "$errors"
    done_frames=$((done_frames + BASH_REMATCH[1]))
    runs=$((runs + 1))
    seed=$((seed + streams))
  done
  echo "$done_frames $runs $((seed - streams))" >"$work/result-$index"
}

pids=()
for ((i = 0; i < streams; i++)); do
  share=$(((total + streams - 1 - i) / streams))
  soak_stream "$i" "$share" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done
elapsed=$(($(date +%s) - started))

if [ "$failed" -ne 0 ]; then
  cat "$work"/FAILED-* >&2
  echo "soak: FAILED after ${elapsed}s; scripts kept in $work" >&2
  exit 1
fi
frames=0 runs=0 last=0
for ((i = 0; i < streams; i++)); do
  read -r f r s <"$work/result-$i"
  frames=$((frames + f)) runs=$((runs + r))
  [ "$s" -le "$last" ] || last="$s"
done
rm -rf "$work"
echo "soak: $frames frames in $runs runs, seeds $first_seed to $last, ${elapsed}s, no faults ($replay)"
