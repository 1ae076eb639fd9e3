#!/usr/bin/env bash
# Builds the Debian packages (the game, the replay tool with its encoders, the server) from the
# build tree with CPack into a scratch folder and checks them as a packager would: their
# files, their control fields, lintian, and the programs unpacked from them. Nothing is
# installed on the machine.
# Usage: check-package.sh BUILD_DIR VERSION
set -uo pipefail
build=$1
version=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# CPack's install rewrites the build's install_manifest.txt, which lists what the user
# installed with `cmake --install`; keep the user's list.
manifest=$build/install_manifest.txt
[ -f "$manifest" ] && cp -p "$manifest" "$work/manifest"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1
packed=$?
if [ -f "$work/manifest" ]; then mv -f "$work/manifest" "$manifest"; else rm -f "$manifest"; fi
if [ "$packed" -ne 0 ]; then
  cat "$work/cpack.log"
  echo "FAIL: cpack -G DEB failed"
  exit 1
fi
# One package for each: the game, the replay tool with its encoders, the server of rooms.
packages=(ringmote ringmote-replay ringmote-server)
declare -A deb
for package in "${packages[@]}"; do
  found=("$work"/"$package"_"$version"_*.deb)
  if [ ${#found[@]} -ne 1 ] || [ ! -f "${found[0]}" ]; then
    ls -l "$work"
    echo "FAIL: expected one ${package}_${version}_ARCH.deb"
    exit 1
  fi
  deb[$package]=${found[0]}
  echo "built $(basename "${found[0]}"), $(stat -c %s "${found[0]}") bytes"
done
[ "$(find "$work" -maxdepth 1 -name '*.deb' | wc -l)" -eq ${#packages[@]} ] ||
  fail "cpack made other packages than ${packages[*]}: $(ls "$work"/*.deb)"

# --- files: exactly the install tree's, each in its package, under /usr, owned by root ----------
for package in "${packages[@]}"; do
  expected=$(grep -v '^#' "$here/expected-files.txt" | awk -v p="$package" '$1 == p { print "./usr/" $2 }' | sort)
  listing=$(dpkg-deb --contents "${deb[$package]}")
  actual=$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | sort)
  [ "$expected" = "$actual" ] ||
    fail "$package's files differ from expected-files.txt (< expected, > packaged):
$(diff <(echo "$expected") <(echo "$actual") | grep '^[<>]')"
  grep -qE "^-rwxr-xr-x root/root .* \./usr/games/$package$" <<<"$listing" ||
    fail "usr/games/$package is not an executable owned by root: $(grep "/$package$" <<<"$listing")"
done

# --- control fields ----------------------------------------------------------------------
field() {
  dpkg-deb --field "${deb[$1]}" "$2"
}
for package in "${packages[@]}"; do
  [ "$(field "$package" Package) $(field "$package" Version) $(field "$package" Section)" = "$package $version games" ] ||
    fail "Package, Version, Section are '$(field "$package" Package) $(field "$package" Version) $(field "$package" Section)'"
  [ -n "$(field "$package" Maintainer)" ] || fail "$package: no Maintainer"
  [ "$(field "$package" Description | sed -n '2,$p' | grep -c .)" -ge 2 ] || fail "$package: the extended description is empty"
  depends=$(field "$package" Depends)
  grep -qE '(^|, )libc6 \(>= [0-9]' <<<"$depends" || fail "$package: Depends lacks libc6 with a version: '$depends'"
done
# dpkg-shlibdeps names the SDL run-time package each program with a window links, with its least
# version: sdl12-compat, which the game is built and tested with, first; the classic library after it.
for package in ringmote ringmote-replay; do
  depends=$(field "$package" Depends)
  grep -qE '(^|, )libsdl1\.2-compat-shim \(>= [0-9.]+\) \| libsdl1\.2debian \(>= 1\.2\.15\)(,|$)' <<<"$depends" ||
    fail "$package: Depends does not name sdl12-compat (libsdl1.2-compat-shim) first, then libsdl1.2debian: '$depends'"
done
# The server needs the network libraries, and neither SDL nor an encoder.
depends=$(field ringmote-server Depends)
grep -qE '(^|, )libenet7(,| |$)' <<<"$depends" && grep -qE '(^|, )libwebsockets[0-9]+' <<<"$depends" ||
  fail "ringmote-server: Depends lacks ENet or libwebsockets: '$depends'"
if grep -qE 'libsdl|libav|libswscale|libwebp|libpng' <<<"$depends"; then
  fail "ringmote-server depends on SDL or an encoder: '$depends'"
fi
# The game needs the network library and no encoder; the encoders are the replay tool's alone,
# and the game only suggests it, so that installing the game does not bring them.
depends=$(field ringmote Depends)
grep -qE '(^|, )libenet7(,| |$)' <<<"$depends" || fail "ringmote: Depends lacks the ENet run-time package: '$depends'"
if grep -qE 'libav|libswscale|libwebp|libpng' <<<"$depends"; then
  fail "ringmote depends on an encoder: '$depends'"
fi
grep -qE '(^|, )libavcodec[0-9]+ ' <<<"$(field ringmote-replay Depends)" ||
  fail "ringmote-replay: Depends lacks FFmpeg's encoders: '$(field ringmote-replay Depends)'"
[ "$(field ringmote Suggests)" = ringmote-replay ] || fail "ringmote should suggest ringmote-replay: '$(field ringmote Suggests)'"
[ -z "$(field ringmote Recommends)" ] || fail "ringmote recommends '$(field ringmote Recommends)', which apt would install"

# --- lintian: no errors and no warnings, and none of its hardening tags ------------------------
if ! lintian --fail-on error,warning --display-info --tag-display-limit 0 "${deb[@]}" >"$work/lintian.log" 2>&1; then
  fail "lintian reports errors or warnings:
$(grep -v 'running with root privileges' "$work/lintian.log")"
fi
if grep -q 'hardening-' "$work/lintian.log"; then
  fail "lintian finds hardening missing: $(grep 'hardening-' "$work/lintian.log")"
fi

# --- the game as unpacked from the package ------------------------------------------------------
for package in "${packages[@]}"; do
  dpkg -x "${deb[$package]}" "$work/root"
done

# Built with Debian's hardening flags: position-independent, read-only relocations bound
# at start-up, the stack protector and fortified libc calls.
for program in "${packages[@]}"; do
  headers=$(readelf --file-header --program-headers --dynamic --dyn-syms --wide "$work/root/usr/games/$program" 2>&1)
  for feature in 'Type: +DYN' GNU_RELRO BIND_NOW __stack_chk_fail '__[a-z]+_chk@'; do
    grep -qE -- "$feature" <<<"$headers" || fail "$program is not hardened: readelf finds no '$feature'"
  done
done

# The README and the changelog where Debian keeps a package's documents.
for doc in ringmote/README.md.gz ringmote/changelog.gz ringmote/copyright ringmote-replay/changelog.gz \
  ringmote-replay/copyright ringmote-server/changelog.gz ringmote-server/copyright; do
  [ -s "$work/root/usr/share/doc/$doc" ] || fail "/usr/share/doc/$doc is missing"
done
# sed reads to the end: a reader that stops early would kill zcat with SIGPIPE under pipefail
first_line=$(zcat "$work/root/usr/share/doc/ringmote/README.md.gz" | sed -n 1p)
[ "$first_line" = '# Ringmote' ] ||
  fail "/usr/share/doc/ringmote/README.md.gz is not the README"
out=$(env -u DISPLAY "$work/root/usr/games/ringmote" --version 2>&1)
[ "$out" = "ringmote $version" ] || fail "the packaged ringmote --version says '$out'"
out=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$work/root/usr/games/ringmote-replay" --seed 1 --frames 3 --summary 2>&1)
grep -q '^f=3 s=1 ' <<<"$out" || fail "the packaged ringmote-replay printed '$out'"
out=$(env -u DISPLAY "$work/root/usr/games/ringmote-server" --version 2>&1)
[ "$out" = "ringmote-server $version" ] || fail "the packaged ringmote-server --version says '$out'"

[ "$failures" -eq 0 ] || exit 1
for package in "${packages[@]}"; do
  echo "PASS: package $(basename "${deb[$package]}"): Depends: $(field "$package" Depends)"
done
