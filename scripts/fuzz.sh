#!/usr/bin/env bash
# Fuzzes the parsers of outside input (the key script, the replay tool's
# command line, the network datagrams and what the server of rooms parses) with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# for RUNS executions each. libFuzzer needs clang, so this makes a clang build
# of its own.
#
#   scripts/fuzz.sh [--build-dir DIR] [--seed N] RUNS
#
#   --build-dir DIR   the clang build to make and use (default: build-fuzz)
#   --seed N          libFuzzer's random seed (default 1)
#
# Inputs that find new paths collect in DIR/fuzz/corpus-<target> and are
# fuzzed again next time; the seed corpus in fuzz/corpus/ is only read.
# A failing input is saved as DIR/fuzz/crash-<target>-<hash>.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
seed=1
usage() {
  echo "usage: $0 [--build-dir DIR] [--seed N] RUNS" >&2
  exit 2
}
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) [ $# -ge 2 ] || usage; build="$2"; shift 2 ;;
    --seed) [ $# -ge 2 ] || usage; seed="$2"; shift 2 ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -eq 1 ] && [[ "$1" =~ ^[0-9]+$ ]] && [ "$1" -ge 1 ] && [[ "$seed" =~ ^[0-9]+$ ]] || usage
runs="$1"
command -v clang++ >/dev/null || { echo "fuzz: clang++ is not installed" >&2; exit 2; }

targets=(key_script command_line packet room_message room_server)
if [ ! -f "$build/CMakeCache.txt" ]; then
  (cd "$root" && cmake --preset fuzz -B "$build" >/dev/null)
fi
grep -q '^CMAKE_CXX_COMPILER:.*clang' "$build/CMakeCache.txt" ||
  { echo "fuzz: $build is not a clang build" >&2; exit 2; }
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}"

status=0
for target in "${targets[@]}"; do
  found="$build/fuzz/corpus-$target"
  log="$build/fuzz/fuzz-$target.log"
  mkdir -p "$found"
  started=$(date +%s)
  if "$build/fuzz/fuzz_$target" -runs="$runs" -seed="$seed" -print_final_stats=1 \
      -dict="$root/fuzz/$target.dict" -artifact_prefix="$build/fuzz/crash-$target-" \
      "$found" "$root/fuzz/corpus/$target" >"$log" 2>&1; then
    result="no failure"
  else
    result="FAILED (see $log)"
    status=1
    tail -n 30 "$log" >&2
  fi
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1 || true)
  echo "fuzz_$target: ${executed:-?} executions, $coverage, corpus $(find "$found" -type f | wc -l) found inputs, $(($(date +%s) - started))s: $result"
done
exit $status
