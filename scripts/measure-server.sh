#!/usr/bin/env bash
# Measures one ringmote-server process on one core under load, on loopback only:
# for each count of matches, a fresh server pinned to the first core and the load
# generator (bench/relay_load.cpp) on the second, two players at 30 datagrams a
# second each and a spectator for every tenth room; prints the delay through the
# server (50th and 99th percentile, largest), the datagrams lost, the server's CPU
# and its memory growth per match.
#
#   scripts/measure-server.sh [SECONDS] [MATCHES...]     (default 20 s; 250 500 1000 1500 1900)
#   REALTIME=1 scripts/measure-server.sh ...   # both under SCHED_FIFO (chrt, as root): other
#                                              # programs on the machine cannot take their cores
#
# A measurement, not a test: run it on a quiet machine with two cores or more.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(250 500 1000 1500 1900)
pinned=(taskset -c)
[ "${REALTIME:-0}" = 1 ] && pinned=(chrt -f 10 taskset -c)
[ -f build/CMakeCache.txt ] || cmake --preset plain >/dev/null
cmake --build build -j2 --target ringmote-server ringmote_relay_load >/dev/null
port=$((30000 + $$ % 20000))
for matches in "${counts[@]}"; do
  log=$(mktemp)
  "${pinned[@]}" 0 build/ringmote-server --port "$port" >"$log" 2>&1 &
  server=$!
  sleep 0.5
  "${pinned[@]}" 1 timeout $((seconds + 90)) build/bench/ringmote_relay_load --port "$port" --matches "$matches" \
    --seconds "$seconds" --server-pid "$server" || echo "matches $matches: the load generator failed"
  kill -INT "$server"
  wait "$server" || true
  rm -f "$log"
  port=$((port + 1))
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
