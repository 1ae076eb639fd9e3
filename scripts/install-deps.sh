#!/usr/bin/env bash
# Installs, with apt-get, every Debian package that building, playing and
# testing the game need, when any is missing. Does nothing when all are there.
set -euo pipefail

packages=(
  g++ make cmake pkg-config
  libsdl1.2-compat-dev libpng-dev libwebp-dev webp libenet-dev
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev valgrind
  xvfb xauth xdotool x11-utils x11-apps imagemagick python3 python3-xlib
  dpkg-dev file desktop-file-utils appstream lintian groff-base man-db
)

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
