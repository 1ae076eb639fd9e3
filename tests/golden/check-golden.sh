#!/usr/bin/env bash
# Replays one run of runs.txt and compares its trace with the recorded one,
# byte for byte; on a difference, shows the first line (frame) that differs.
# Usage: check-golden.sh REPLAY NAME
set -uo pipefail
replay=$1
name=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/runs.sh"

expected="$here/expected/$name.trace"
if ! run_args "$name"; then
  echo "FAIL: no run named '$name' in $here/runs.txt"
  exit 1
fi
if [ ! -f "$expected" ]; then
  echo "FAIL: $expected is missing; scripts/record-golden.sh records it"
  exit 1
fi

actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
"$replay" "${args[@]}" >"$actual"
status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: ringmote-replay ${args[*]} exited with status $status"
  exit 1
fi
if cmp -s "$expected" "$actual"; then
  echo "$name: $(wc -l <"$actual") trace line(s) as recorded"
  exit 0
fi

# The first line that differs, and which of its fields do.
awk -v want="$expected" -v got="$actual" 'BEGIN {
  for (n = 1; ; n++) {
    a = (getline e < want) > 0
    b = (getline g < got) > 0
    if (!a && !b) break
    if (a && b && e == g) continue
    if (!a) e = "(end of the recorded trace)"
    if (!b) g = "(end of the replayed trace)"
    frame = (a ? e : g); sub(/ .*/, "", frame)
    fields = " the number of lines"
    if (a && b) {
      split(e, ef, " "); split(g, gf, " "); fields = ""
      for (i = 1; i <= 7; i++) if (ef[i] != gf[i]) { f = ef[i] != "" ? ef[i] : gf[i]; sub(/=.*/, "", f); fields = fields " " f }
    }
    printf "FAIL: first difference at line %d (%s), in:%s\n  expected: %s\n  actual:   %s\n", n, frame, fields, e, g
    exit
  }
}'
echo "If the change is intended, scripts/record-golden.sh records the new traces."
exit 1
