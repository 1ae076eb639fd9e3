#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages that the game needs, when any is
# missing; does nothing when all are there.
#
#   scripts/install-deps.sh [--play | --test]
#
#   --play   building and playing: the compiler, CMake, the libraries the game,
#            ringmote-replay and ringmote-server link, and what `cpack -G DEB` needs (scripts/play.sh)
#   --test   --play's packages and everything the tests, the sanitizer build, the
#            fuzzing, the benchmarks and the package checks need (the default;
#            scripts/test.sh)
set -euo pipefail

play_packages=(
  g++ make cmake pkg-config
  libsdl1.2-compat-dev libpng-dev libwebp-dev libenet-dev libwebsockets-dev
  libavcodec-dev libavformat-dev libswscale-dev libavutil-dev
  dpkg-dev file
)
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
  --test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: scripts/install-deps.sh [--play | --test]" >&2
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

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
