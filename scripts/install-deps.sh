#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages that a command needs, when any is
# missing; does nothing when all are there.
#
#   scripts/install-deps.sh [--play | --web | --pacing | --test]
#
#   --play    building and playing: the compiler, CMake, the libraries the game,
#             ringmote-replay and ringmote-server link, and what `cpack -G DEB` needs
#             (scripts/play.sh)
#   --web     building the page with Emscripten and serving it (scripts/web.sh,
#             scripts/build-web.sh)
#   --pacing  --play's packages, Google Benchmark and Xvfb (scripts/measure-pacing.sh)
#   --test    every package above and everything the tests, the sanitizer build, the
#             fuzzing, the benchmarks and the package checks need (the default;
#             scripts/test.sh)
#
# apt's own output goes to a log file, one line here says what is installed and
# where the log is: $RINGMOTE_LOG_DIR/install-deps.log (default: a new file in /tmp).
set -euo pipefail

play_packages=(
  g++ make cmake pkg-config
  libsdl1.2-compat-dev libpng-dev libwebp-dev libenet-dev libwebsockets-dev
  libavcodec-dev libavformat-dev libswscale-dev libavutil-dev
  dpkg-dev file
)
web_packages=(cmake make emscripten python3)
pacing_packages=(libbenchmark-dev xvfb xauth)
test_packages=(
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev valgrind
  xvfb xauth xdotool x11-utils x11-apps imagemagick python3 python3-xlib webp
  desktop-file-utils appstream lintian groff-base man-db
  emscripten chromium python3-websocket
  ffmpeg bc
)

case "${1:---test}" in
  --play) packages=("${play_packages[@]}") ;;
  --web) packages=("${web_packages[@]}") ;;
  --pacing) packages=("${play_packages[@]}" "${pacing_packages[@]}") ;;
  --test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: scripts/install-deps.sh [--play | --web | --pacing | --test]" >&2
    exit 2
    ;;
esac

installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>/dev/null |
  awk '$1 == "ii" { print $2 }' | sed 's/:.*//' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qx -- "$p" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ -n "${RINGMOTE_LOG_DIR:-}" ]; then
  mkdir -p "$RINGMOTE_LOG_DIR"
  log=$RINGMOTE_LOG_DIR/install-deps.log
else
  log=$(mktemp /tmp/ringmote-install-deps-XXXXXX.log)
fi
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
started=$SECONDS
echo "Installing ${#missing[@]} packages and what they need: ${missing[*]} (apt's log: $log)"
if ! { "${sudo[@]}" apt-get update -q && "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; } \
  >>"$log" 2>&1; then
  echo "scripts/install-deps.sh: apt-get failed; the end of its log ($log):" >&2
  tail -n 20 "$log" >&2
  exit 1
fi
echo "Installed in $((SECONDS - started)) s: $(grep -c '^Setting up ' "$log" || true) packages set up."
