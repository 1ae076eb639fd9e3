#!/usr/bin/env bash
# Builds ringmote_bench (Release, in build-bench) when needed, runs every
# benchmark with repetitions and prints each median beside its ratio to the
# median of the plain screen-sized memset from the same run; and a snapshot's
# save and restore beside its ratio to two plain copies of the screen.
# A missed target is reported, not fatal: timings on a shared machine are noisy.
#
#   scripts/bench-ratios.sh [extra ringmote_bench options, e.g. --benchmark_filter=play]
#   REPETITIONS=15 MIN_TIME=0.5 scripts/bench-ratios.sh
#   CLOCK=real scripts/bench-ratios.sh   # wall-clock medians instead of CPU time
#
# CPU time is the default: on a 2-core machine shared with builds, wall-clock
# time mostly measures how long the process waited for a core.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build-bench
repetitions=${REPETITIONS:-9}
min_time=${MIN_TIME:-0.2}
clock=${CLOCK:-cpu}
case "$clock" in
  cpu | real) ;;
  *) echo "CLOCK must be cpu or real" >&2; exit 2 ;;
esac

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake --preset bench >/dev/null
fi
cmake --build "$build_dir" --target ringmote_bench -j2 >/dev/null

build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
case "$build_type" in
  Release | RelWithDebInfo) ;;
  *) echo "warning: $build_dir is a '$build_type' build; the figures mean little" >&2 ;;
esac

results=$(mktemp)
log=$(mktemp)
trap 'rm -f "$results" "$log"' EXIT

echo "ringmote_bench: $repetitions repetitions, min time ${min_time}s each, $clock-time medians ($build_type build)"
"$build_dir/bench/ringmote_bench" \
  --benchmark_repetitions="$repetitions" \
  --benchmark_report_aggregates_only=true \
  --benchmark_min_time="$min_time" \
  --benchmark_out="$results" --benchmark_out_format=json \
  "$@" >/dev/null 2>"$log" || { cat "$log" >&2; exit 1; }
# The machine's load says how far to trust the figures.
grep -m1 'Load Average' "$log" || true

python3 - "$results" "$clock" <<'PY'
import json
import sys

# Largest ratio to the memset median that each benchmark should stay within.
targets = {"playFrame": 10.0, "replayFrame": 3.0, "winnerFrame": 3.0, "sweepField": 1.5, "buildField": 100.0,
           "mixFrame": 0.1}
# Largest median in nanoseconds, for work that must fit in a frame whatever the memset costs.
absolute = {"rollback8": 5e6}
to_ns = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

with open(sys.argv[1]) as f:
    runs = json.load(f)["benchmarks"]
clock = sys.argv[2] + "_time"

medians, order, errors = {}, [], {}
for run in runs:
    name = run.get("run_name", run["name"])
    if run.get("error_occurred"):
        errors[name] = run.get("error_message", "error")
        if name not in order:
            order.append(name)
        continue
    if run.get("aggregate_name") != "median":
        continue
    medians[name] = run[clock] * to_ns[run["time_unit"]]
    if name not in order:
        order.append(name)

def show(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.1f} us"
    return f"{ns:.0f} ns"

base = medians.get("memset")
print(f"{'benchmark':<22} {'median':>10} {'x memset':>9} {'target':>8}  result")
for name in order:
    if name in errors:
        print(f"{name:<22} {'-':>10} {'-':>9} {'-':>8}  ERROR: {errors[name]}")
        continue
    ns = medians[name]
    ratio = f"{ns / base:.2f}" if base else "-"
    target = targets.get(name)
    if name in absolute:
        verdict = "PASS" if ns <= absolute[name] else "MISS"
        print(f"{name:<22} {show(ns):>10} {ratio:>9} {'<= ' + show(absolute[name]):>8}  {verdict}")
        continue
    if target is None:
        print(f"{name:<22} {show(ns):>10} {ratio:>9} {'':>8}")
        continue
    verdict = "-" if not base else ("PASS" if ns / base <= target else "MISS")
    print(f"{name:<22} {show(ns):>10} {ratio:>9} {'<= ' + format(target, 'g'):>8}  {verdict}")
# One computer player's decision must cost at most a tenth of the frame it decides for:
# half the difference between the same frames with two deciding players and from their keys.
if "computerFrames" in medians and "recordedFrames" in medians:
    share = (medians["computerFrames"] - medians["recordedFrames"]) / 2 / medians["recordedFrames"]
    print(f"one computer player's decision / its frame = {share:.3f} (target <= 0.1): "
          f"{'PASS' if share <= 0.1 else 'MISS'}")
if base is None:
    print("no memset median in this run: no ratios (is memset filtered out?)")

# A snapshot's save and restore against its own floor: two plain copies of the screen.
snapshot, floor = medians.get("snapshot"), medians.get("twoMemcpy")
if snapshot and floor:
    verdict = "PASS" if snapshot / floor <= 1.2 else "MISS"
    floor_vs_memset = f", itself {floor / base:.2f} x memset" if base else ""
    print(f"{'snapshot':<22} {show(snapshot):>10} {snapshot / floor:>9.2f} {'<= 1.2':>8}  {verdict}"
          f"  (x twoMemcpy{floor_vs_memset})")
PY
