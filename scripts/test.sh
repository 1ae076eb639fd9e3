#!/usr/bin/env bash
# Installs what is missing (scripts/install-deps.sh --test), then builds and runs
# every test, in seven phases, each announced by a heading and timed:
#   1. packages         apt's output in build-logs/install-deps.log, one line here
#   2. plain build      build/: everything, benchmarks and the packages included
#   3. sanitizer build  build-sanitize/ (AddressSanitizer + UndefinedBehaviorSanitizer):
#                       only the game, ringmote-replay, the unit tests and the golden
#                       checks' helpers (no benchmarks, no package: the preset sanitizer)
#   4. web build        build-web/, the page (scripts/build-web.sh)
#   5. fuzzing          a short libFuzzer run over the parsers of outside input (a
#                       clang build of its own, build-fuzz/)
#   6. plain tests      unit tests, golden traces, real windows under Xvfb (label
#                       window), the installed tree and the Debian packages (label
#                       install), the page in headless Chromium (label web)
#   7. sanitizer tests  unit tests, golden traces, the command-line checks and a short
#                       soak; no windows, no install, no browser
# Each build's output goes to a log in build-logs/ (its end is shown if it fails); the
# tests print as they run. The last lines say how long each phase took and where the
# logs are. It takes about an hour on a fresh 2-core machine (see docs/testing.md).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
export RINGMOTE_LOG_DIR=$root/build-logs
mkdir -p "$RINGMOTE_LOG_DIR"
jobs=$(nproc)
phase_count=7
phase_number=0
phase_name=""
phase_started=$SECONDS
timings=()

minutes() {
  printf '%d min %02d s' $(($1 / 60)) $(($1 % 60))
}

end_phase() {
  [ -n "$phase_name" ] || return 0
  local took=$((SECONDS - phase_started))
  timings+=("$(printf '  %-17s %s' "$phase_name" "$(minutes "$took")")")
  echo "   ($phase_name: $(minutes "$took"))"
}

phase() {
  end_phase
  phase_number=$((phase_number + 1))
  phase_name=$1
  phase_started=$SECONDS
  echo
  echo "== [$phase_number/$phase_count] $1 =="
}

# Runs a build step with its output in build-logs/NAME.log; on failure, shows its end.
logged() {
  local name=$1
  shift
  if ! "$@" >"$RINGMOTE_LOG_DIR/$name.log" 2>&1; then
    echo "FAILED: $* (the end of build-logs/$name.log):"
    tail -n 40 "$RINGMOTE_LOG_DIR/$name.log"
    exit 1
  fi
  echo "   built; log: build-logs/$name.log"
}

phase "packages"
scripts/install-deps.sh --test
echo "   every package is installed"

# The builds' settings are the presets of CMakePresets.json.
phase "plain build"
logged plain-build bash -c "cmake --preset plain && cmake --build --preset plain -j$jobs"
phase "sanitizer build"
logged sanitizer-build bash -c "cmake --preset sanitizer && cmake --build --preset sanitizer -j$jobs"
phase "web build"
logged web-build scripts/build-web.sh

status=0
phase "fuzzing"
scripts/fuzz.sh 20000 >"$RINGMOTE_LOG_DIR/fuzz.log" 2>&1 || status=1
tail -n 5 "$RINGMOTE_LOG_DIR/fuzz.log"
phase "plain tests"
ctest --test-dir build --output-on-failure -j"$jobs" -LE soak || status=1
phase "sanitizer tests"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -LE 'window|install|web' || status=1
end_phase

echo
echo "== how long each phase took =="
printf '%s\n' "${timings[@]}"
echo "  all               $(minutes "$SECONDS")"
echo "Logs: build-logs/ (install-deps.log, plain-build.log, sanitizer-build.log, web-build.log, fuzz.log);"
echo "      the tests' own: build/Testing/Temporary/LastTest.log, build-sanitize/Testing/Temporary/LastTest.log"
[ "$status" -eq 0 ] && echo "every phase passed" || echo "some tests failed (see above and the logs)"
exit $status
