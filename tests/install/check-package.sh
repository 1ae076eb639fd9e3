#!/usr/bin/env bash
# Builds the Debian package from the build tree with CPack into a scratch folder and
# checks it as a packager would: its files, its control fields, lintian, and the game
# unpacked from it. Nothing is installed on the machine.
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
debs=("$work"/ringmote_"$version"_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  ls -l "$work"
  echo "FAIL: expected one ringmote_${version}_ARCH.deb"
  exit 1
fi
deb=${debs[0]}
echo "built $(basename "$deb"), $(stat -c %s "$deb") bytes"

# --- files: exactly the install tree's, under /usr, owned by root ----------------------
expected=$(grep -v '^#' "$here/expected-files.txt" | sed 's:^:./usr/:' | sort)
listing=$(dpkg-deb --contents "$deb")
actual=$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | sort)
[ "$expected" = "$actual" ] ||
  fail "package files differ from expected-files.txt (< expected, > packaged):
$(diff <(echo "$expected") <(echo "$actual") | grep '^[<>]')"
for program in ringmote ringmote-replay; do
  grep -qE "^-rwxr-xr-x root/root .* \./usr/games/$program$" <<<"$listing" ||
    fail "usr/games/$program is not an executable owned by root: $(grep "/$program$" <<<"$listing")"
done

# --- control fields ----------------------------------------------------------------------
field() {
  dpkg-deb --field "$deb" "$1"
}
[ "$(field Package) $(field Version) $(field Section)" = "ringmote $version games" ] ||
  fail "Package, Version, Section are '$(field Package) $(field Version) $(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# dpkg-shlibdeps names the SDL run-time package the game links, with its least version:
# sdl12-compat, which the game is built and tested with, first; the classic library after it.
depends=$(field Depends)
grep -qE '(^|, )libsdl1\.2-compat-shim \(>= [0-9.]+\) \| libsdl1\.2debian \(>= 1\.2\.15\)(,|$)' <<<"$depends" ||
  fail "Depends does not name sdl12-compat (libsdl1.2-compat-shim) first, then libsdl1.2debian: '$depends'"
grep -qE '(^|, )libc6 \(>= [0-9]' <<<"$depends" || fail "Depends lacks libc6 with a version: '$depends'"
grep -qE '(^|, )libenet7(,| |$)' <<<"$depends" || fail "Depends lacks the ENet run-time package: '$depends'"
[ "$(field Description | sed -n '2,$p' | grep -c .)" -ge 2 ] || fail "the extended description is empty"

# --- lintian: no errors and no warnings, and none of its hardening tags ------------------------
if ! lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1; then
  fail "lintian reports errors or warnings:
$(grep -v 'running with root privileges' "$work/lintian.log")"
fi
if grep -q 'hardening-' "$work/lintian.log"; then
  fail "lintian finds hardening missing: $(grep 'hardening-' "$work/lintian.log")"
fi

# --- the game as unpacked from the package ------------------------------------------------------
dpkg -x "$deb" "$work/root"

# Built with Debian's hardening flags: position-independent, read-only relocations bound
# at start-up, the stack protector and fortified libc calls.
for program in ringmote ringmote-replay; do
  headers=$(readelf --file-header --program-headers --dynamic --dyn-syms --wide "$work/root/usr/games/$program" 2>&1)
  for feature in 'Type: +DYN' GNU_RELRO BIND_NOW __stack_chk_fail '__[a-z]+_chk@'; do
    grep -qE -- "$feature" <<<"$headers" || fail "$program is not hardened: readelf finds no '$feature'"
  done
done

# The README and the changelog where Debian keeps a package's documents.
for doc in README.md.gz changelog.gz copyright; do
  [ -s "$work/root/usr/share/doc/ringmote/$doc" ] || fail "/usr/share/doc/ringmote/$doc is missing"
done
# sed reads to the end: a reader that stops early would kill zcat with SIGPIPE under pipefail
first_line=$(zcat "$work/root/usr/share/doc/ringmote/README.md.gz" | sed -n 1p)
[ "$first_line" = '# Ringmote' ] ||
  fail "/usr/share/doc/ringmote/README.md.gz is not the README"
out=$(env -u DISPLAY "$work/root/usr/games/ringmote" --version 2>&1)
[ "$out" = "ringmote $version" ] || fail "the packaged ringmote --version says '$out'"
out=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$work/root/usr/games/ringmote-replay" --seed 1 --frames 3 --summary 2>&1)
grep -q '^f=3 s=1 ' <<<"$out" || fail "the packaged ringmote-replay printed '$out'"

[ "$failures" -eq 0 ] || exit 1
echo "PASS: package $(basename "$deb"): Depends: $depends"
