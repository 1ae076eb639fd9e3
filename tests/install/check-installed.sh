#!/usr/bin/env bash
# Checks an installed tree as a user's desktop, software centre and man would read it.
# Usage: check-installed.sh CASE PREFIX VERSION PYTHON
#   layout         exactly the expected files, programs executable, icons RGBA PNGs of their sizes
#   version        both programs' --version and --help answer without a display; every file names one release
#   desktop_entry  desktop-file-validate, and the entry's Exec and Icon are installed
#   metainfo       appstreamcli validate --no-net, and the launchable is the installed entry
#   manpages       groff -man -ww -z warns of nothing, lexgrog reads NAME, every option documented
set -uo pipefail
case_name=$1
prefix=$2
version=$3
python=$4
here=$(cd "$(dirname "$0")" && pwd)
app_id=io.github.ringmote.Ringmote
desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The value of KEY in the desktop entry's main group.
desktop_value() {
  awk -F= -v key="$1" '/^\[/ { group = $0 } group == "[Desktop Entry]" && $1 == key { sub(/^[^=]*=/, ""); print; exit }' "$desktop"
}

check_layout() {
  local expected actual
  expected=$(grep -v '^#' "$here/expected-files.txt" | awk '{ print $2 }' | sort)
  actual=$(cd "$prefix" && find . -type f -printf '%P\n' | sort)
  [ "$expected" = "$actual" ] ||
    fail "installed files differ from expected-files.txt (< expected, > installed):
$(diff <(echo "$expected") <(echo "$actual") | grep '^[<>]')"
  for program in ringmote ringmote-replay; do
    [ -x "$prefix/games/$program" ] || fail "games/$program is not executable"
  done
  # The size an icon declares by its folder must be the size in its PNG header.
  local icon folder size summary found=0
  for icon in "$prefix"/share/icons/hicolor/*/apps/ringmote.png; do
    [ -f "$icon" ] || continue
    found=$((found + 1))
    folder=$(basename "$(dirname "$(dirname "$icon")")")
    size=${folder%%x*}
    # Spots on the icon's 48-pixel grid: a corner, each head's grey core and rim, a follower of each.
    local spots=() spot
    for spot in 0,0 15,15 15,7 33,25 33,9 15,39; do
      spots+=("$((${spot%,*} * size / 48)),$((${spot#*,} * size / 48))")
    done
    summary=$("$python" "$here/../golden/png_summary.py" "$icon" "${spots[@]}") ||
      { fail "$folder icon: not a readable PNG"; continue; }
    read -r width height depth colour _ _ distinct corner core rim rival follower rival_follower <<<"$summary"
    [ "${width}x$height" = "$folder" ] || fail "icon in $folder/ is ${width}x$height by its PNG header"
    [ "$depth $colour" = "8 6" ] || fail "$folder icon: bit depth $depth, colour type $colour; expected 8-bit RGBA"
    [ "$corner $core $rim $rival $follower $rival_follower" = \
      "0,0,0,0 200,200,200,255 100,0,0,255 0,100,0,255 200,0,0,255 0,200,0,255" ] ||
      fail "$folder icon: corner $corner, head core $core, rims $rim and $rival, followers $follower and" \
        "$rival_follower; expected a transparent corner, the grey 200 core, both players' rims and followers"
    [ "${distinct:-0}" -eq 6 ] ||
      fail "$folder icon: $distinct colours; expected the transparent ground, the grey and both players' two"
  done
  [ "$found" -ge 3 ] || fail "only $found hicolor icons installed"
}

check_version() {
  local out status program
  # With no display and the X11 driver named, starting SDL would fail: these must not start it.
  for program in ringmote ringmote-replay; do
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$prefix/games/$program" --version 2>&1)
    status=$?
    [ "$status" -eq 0 ] && [ "$out" = "$program $version" ] ||
      fail "$program --version: status $status, output '$out'; expected '$program $version'"
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$prefix/games/$program" --help 2>&1)
    status=$?
    [ "$status" -eq 0 ] && grep -q -- '--version' <<<"$out" ||
      fail "$program --help: status $status, output '$out'; expected a usage naming --version"
  done
  # The replay tool's usage says when a recording supplies --seed and --frames.
  grep -q 'supplies --seed and --frames' <<<"$out" || fail "ringmote-replay --help does not say what a recording supplies"
  # A release bumped in one place must be bumped in all of them.
  local changelog metainfo_release page
  changelog=$(zcat "$prefix/share/doc/ringmote/changelog.gz" | sed -n '1s/^ringmote (\([^)]*\)).*/\1/p')
  [ "$changelog" = "$version" ] || fail "the changelog's newest entry is '$changelog', the program says $version"
  metainfo_release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
  [ "$metainfo_release" = "$version" ] || fail "the metainfo's newest release is '$metainfo_release', the program says $version"
  for page in "$prefix"/share/man/man6/*.6.gz; do
    grep -q "^\.TH .* \"Ringmote $version\"" <(zcat "$page") || fail "$(basename "$page") does not name Ringmote $version"
  done
}

check_desktop_entry() {
  local report
  report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
  [ -z "$report" ] || fail "desktop-file-validate reports: $report"
  local key want got
  for key in Type=Application Name=Ringmote Categories='Game;ArcadeGame;'; do
    want=${key#*=}
    got=$(desktop_value "${key%%=*}")
    [ "$got" = "$want" ] || fail "desktop entry: ${key%%=*} is '$got', expected '$want'"
  done
  [ -n "$(desktop_value Comment)" ] || fail "desktop entry: no Comment"
  local exec icon
  exec=$(desktop_value Exec)
  [ -x "$prefix/games/${exec%% *}" ] || fail "desktop entry: Exec=$exec does not name an installed program in games/"
  # The menu entry opens the title screen, from which every game is chosen.
  [ "$exec" = "${exec%% *} --title" ] || fail "desktop entry: Exec=$exec does not start the title screen"
  # A desktop matches the running window to this entry by the window's class.
  [ "$(desktop_value StartupWMClass)" = ringmote ] ||
    fail "desktop entry: StartupWMClass is '$(desktop_value StartupWMClass)', the window's class is ringmote"
  icon=$(desktop_value Icon)
  compgen -G "$prefix/share/icons/hicolor/*/apps/$icon.png" >/dev/null ||
    fail "desktop entry: Icon=$icon has no PNG in the hicolor theme"
}

check_metainfo() {
  local report
  report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate --no-net: $report"
  local id launchable
  id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
  [ "$id" = "$app_id" ] || fail "metainfo: id '$id', expected the file's own name '$app_id'"
  launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
  [ -f "$prefix/share/applications/$launchable" ] || fail "metainfo: launchable '$launchable' is not installed"
  grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "metainfo: no OARS content rating"
}

# Every --option that a program's own usage text names.
options_of() {
  grep -o -- '--[a-z][a-z-]*' | sort -u
}

check_manpages() {
  local page text warnings whatis option
  for page in "$prefix"/share/man/man6/ringmote.6.gz "$prefix"/share/man/man6/ringmote-replay.6.gz; do
    warnings=$(zcat "$page" | groff -man -ww -z 2>&1)
    [ $? -eq 0 ] && [ -z "$warnings" ] || fail "groff -man -ww -z on $(basename "$page"): $warnings"
    whatis=$(lexgrog "$page" 2>&1)
    [ $? -eq 0 ] && grep -q ": \"$(basename "$page" .6.gz) - " <<<"$whatis" ||
      fail "lexgrog cannot read the NAME section of $(basename "$page"): $whatis"
  done
  # Every option a program offers is in its page; hyphens in the page's source are \-.
  text=$(zcat "$prefix/share/man/man6/ringmote.6.gz" | sed 's/\\-/-/g')
  for option in $("$prefix/games/ringmote" --help | options_of); do
    grep -q -- "$option\b" <<<"$text" || fail "ringmote --help names $option, ringmote.6 does not"
  done
  text=$(zcat "$prefix/share/man/man6/ringmote-replay.6.gz" | sed 's/\\-/-/g')
  for option in $("$prefix/games/ringmote-replay" --help | options_of); do
    grep -q -- "$option\b" <<<"$text" || fail "ringmote-replay's usage names $option, ringmote-replay.6 does not"
  done
}

case "$case_name" in
  layout | version | desktop_entry | metainfo | manpages) "check_$case_name" ;;
  *) echo "usage: check-installed.sh {layout|version|desktop_entry|metainfo|manpages} PREFIX VERSION PYTHON"; exit 2 ;;
esac
[ "$failures" -eq 0 ] || exit 1
echo "PASS: $case_name"
