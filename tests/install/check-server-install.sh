#!/usr/bin/env bash
# The server's component as `cmake --install --component server` lays it out: exactly its
# files, the program runs and answers --version and --help without a display, its manual
# page reads cleanly and documents every option, and its systemd unit names the program.
# Usage: check-server-install.sh BUILD PREFIX VERSION
set -uo pipefail
build=$1
prefix=$2
version=$3
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
rm -rf "$prefix"
mkdir -p "$prefix"
cmake --install "$build" --prefix "$prefix" --component server >/dev/null || fail "cmake --install --component server"
expected="games/ringmote-server
lib/systemd/system/ringmote-server.service
share/doc/ringmote-server/changelog.gz
share/doc/ringmote-server/copyright
share/doc/ringmote-server/examples/nginx-ringmote-server.conf
share/man/man6/ringmote-server.6.gz"
actual=$(cd "$prefix" && find . -type f -printf '%P\n' | sort)
[ "$expected" = "$actual" ] || fail "the server's files differ (< expected, > installed):
$(diff <(echo "$expected") <(echo "$actual") | grep '^[<>]')"
server="$prefix/games/ringmote-server"
[ -x "$server" ] || fail "games/ringmote-server is not executable"
[ "$(env -u DISPLAY "$server" --version)" = "ringmote-server $version" ] || fail "ringmote-server --version"
page="$prefix/share/man/man6/ringmote-server.6.gz"
warnings=$(zcat "$page" | groff -man -ww -z 2>&1)
[ $? -eq 0 ] && [ -z "$warnings" ] || fail "groff -man -ww -z on ringmote-server.6.gz: $warnings"
lexgrog "$page" 2>&1 | grep -q ': "ringmote-server - ' || fail "lexgrog cannot read the NAME section of ringmote-server.6.gz"
text=$(zcat "$page" | sed 's/\\-/-/g')
for option in $("$server" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  grep -q -- "$option\b" <<<"$text" || fail "ringmote-server --help names $option, ringmote-server.6 does not"
done
unit="$prefix/lib/systemd/system/ringmote-server.service"
grep -q "^ExecStart=/usr/games/ringmote-server " "$unit" || fail "the unit does not run the packaged program"
grep -q "^DynamicUser=yes" "$unit" || fail "the unit does not run as a user of its own"
# The server needs no window: no SDL among the libraries it loads.
ldd "$server" | grep -qi sdl && fail "ringmote-server links SDL"
[ "$failures" -eq 0 ] || exit 1
echo "PASS: the server's component"
