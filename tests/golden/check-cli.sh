#!/usr/bin/env bash
# Whole-program checks of ringmote-replay: refusals, --summary, --png, Escape
# and close requests as seen in the trace.
# Usage: check-cli.sh REPLAY PYTHON
set -uo pipefail
replay=$1
python=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/checks.sh"

# Runs the replay, leaving $work/out, $work/err and $status.
run() {
  "$replay" "$@" >"$work/out" 2>"$work/err"
  status=$?
}

# A refusal: status 2, exactly one line on stderr, nothing on stdout.
expect_refused() {
  local what=$1
  shift
  run "$@"
  [ "$status" -eq 2 ] || fail "$what: exit status $status, expected 2"
  [ ! -s "$work/out" ] || fail "$what: printed a trace: $(head -c 200 "$work/out")"
  local lines
  lines=$(wc -l <"$work/err")
  if [ "$lines" -ne 1 ] || [ "$(tail -c 1 "$work/err" | od -An -c | tr -d ' ')" != '\n' ]; then
    fail "$what: expected one line on stderr, got $lines: $(head -c 300 "$work/err" | od -c | head -5)"
  fi
  if LC_ALL=C grep -q '[[:cntrl:]]' <(tr -d '\n' <"$work/err"); then
    fail "$what: control characters in the message: $(od -c "$work/err" | head -5)"
  fi
}

# field NAME LINE: the value of one field of a trace line.
field() {
  tr ' ' '\n' <<<"$2" | sed -n "s/^$1=//p"
}

# --- Refusals -----------------------------------------------------------------
expect_refused "no arguments"
expect_refused "no --frames" --seed 1
expect_refused "no --seed" --frames 5
expect_refused "zero frames" --seed 1 --frames 0
expect_refused "unknown option" --seed 1 --frames 5 --fast
expect_refused "stray argument" --seed 1 --frames 5 7
expect_refused "seed twice" --seed 1 --frames 5 --seed 2
expect_refused "summary twice" --seed 1 --frames 5 --summary --summary
expect_refused "summary with a value" --seed 1 --frames 5 --summary yes
expect_refused "seed too large" --seed 4294967296 --frames 5
expect_refused "negative seed" --seed -1 --frames 5
expect_refused "hexadecimal frames" --seed 1 --frames 0x10
expect_refused "keys without a file" --seed 1 --frames 5 --keys
expect_refused "control characters in an argument" --seed 1 --frames 5 $'--x\n\r\e[2J'

printf '# a script\n\n10 1\n10 R\n' >"$work/equal.keys"
expect_refused "frame that does not rise" --seed 1 --frames 5 --keys "$work/equal.keys"
message=$(cat "$work/err")
[[ $message == *"$work/equal.keys"* ]] || fail "script error does not name the file: $message"
grep -Eq '(^|[^0-9])4([^0-9]|$)' <<<"${message//$work\/equal.keys/}" ||
  fail "script error does not name line 4: $message"

printf '1 1\n2 \x00\x1b[2J\r\x7f\xff\n' >"$work/binary.keys"
expect_refused "binary script" --seed 1 --frames 5 --keys "$work/binary.keys"
printf '5 1 R\n' >"$work/extra.keys"
expect_refused "field after the keys" --seed 1 --frames 5 --keys "$work/extra.keys"

# A script is read line by line: an endless line is refused at once, not read into memory.
expect_refused "endless line" --seed 1 --frames 4 --keys /dev/zero
grep -q '^ringmote-replay: /dev/zero:1: line too long$' "$work/err" || fail "endless line: $(head -c 200 "$work/err")"
expect_refused "missing key file" --seed 1 --frames 5 --keys "$work/no-such.keys"
expect_refused "key file that is a directory" --seed 1 --frames 5 --keys "$work"
expect_refused "PNG in a missing directory" --seed 1 --frames 5 --png "$work/no-such-dir/out.png"
expect_refused "PNG path that is a directory" --seed 1 --frames 5 --png "$work"

# --- Frame count and --summary ---------------------------------------------------
run --seed 3 --frames 30
[ "$status" -eq 0 ] || fail "plain run: exit status $status"
cp "$work/out" "$work/full"
[ "$(wc -l <"$work/full")" -eq 30 ] || fail "--frames 30 printed $(wc -l <"$work/full") lines"
[ "$(cut -d' ' -f1 "$work/full" | tr '\n' ' ')" = "$(seq -f 'f=%g' 1 30 | tr '\n' ' ')" ] ||
  fail "frames are not numbered 1 to 30"
head -1 "$work/full" | grep -Eq '^f=1 s=1 w=0 p0=(-?[0-9]+,){11}[0-9a-f]{16} p1=(-?[0-9]+,){11}[0-9a-f]{16} pk=[0-9]+,[0-9a-f]{16} scr=[0-9a-f]{16}$' ||
  fail "first line is not a trace line: $(head -1 "$work/full")"
run --seed 3 --frames 30 --summary
[ "$status" -eq 0 ] || fail "--summary: exit status $status"
[ "$(wc -l <"$work/out")" -eq 1 ] || fail "--summary printed $(wc -l <"$work/out") lines"
[ "$(cat "$work/out")" = "$(tail -1 "$work/full")" ] ||
  fail "--summary line differs from the last line of the full trace"

# An empty driver variable names no driver: still headless, with no display, and the same trace.
env -u DISPLAY SDL_VIDEODRIVER= SDL_AUDIODRIVER= "$replay" --seed 3 --frames 30 >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 0 ] || fail "empty SDL_VIDEODRIVER: exit status $status: $(head -c 200 "$work/err")"
cmp -s "$work/out" "$work/full" || fail "empty SDL_VIDEODRIVER: the trace differs from the headless one"

# --- --png ------------------------------------------------------------------------
# The picture is the screen of the last frame: its pixels hash to that frame's scr=.
run --seed 3 --frames 40 --summary --png "$work/play.png"
[ "$status" -eq 0 ] || fail "--png: exit status $status"
read -r width height depth colour hash first distinct < <("$python" "$here/png_summary.py" "$work/play.png")
[ "$width $height $depth $colour" = "1024 768 8 2" ] ||
  fail "--png wrote ${width}x$height, depth $depth, colour type $colour; expected 1024x768 8-bit RGB"
[ "$hash" = "$(field scr "$(cat "$work/out")")" ] || fail "PNG pixels hash to $hash, trace says $(cat "$work/out")"
[ "${distinct:-0}" -gt 2 ] || fail "PNG of a frame of play shows only $distinct colours"

# --- Escape ends the run after its frame's line --------------------------------------
printf '3 1\n5 E\n' >"$work/escape.keys"
run --seed 3 --frames 100 --keys "$work/escape.keys"
[ "$status" -eq 0 ] || fail "Escape: exit status $status"
[ "$(wc -l <"$work/out")" -eq 5 ] || fail "Escape at frame 5 printed $(wc -l <"$work/out") lines"
tail -1 "$work/out" | grep -q '^f=5 s=-1 ' || fail "Escape frame line: $(tail -1 "$work/out" | cut -c1-80)"
head -4 "$work/out" | grep -vq ' s=1 ' && fail "frames before Escape are not Playing"
run --seed 3 --frames 100 --keys "$work/escape.keys" --summary
grep -q '^f=5 s=-1 ' "$work/out" || fail "--summary with Escape: $(cut -c1-80 "$work/out")"

# --- A close request ends the match in its own frame ----------------------------------
start0='800,3072,0,0,81,1,1,0,0,1,10,'
start1='7392,3072,0,0,81,1,1,0,0,1,10,'
printf '50 Q\n' >"$work/close.keys"
run --seed 3 --frames 60 --keys "$work/close.keys"
[ "$status" -eq 0 ] || fail "close request: exit status $status"
[ "$(wc -l <"$work/out")" -eq 60 ] || fail "a close request ended the run: $(wc -l <"$work/out") lines"
before=$(sed -n 49p "$work/out")
closed=$(sed -n 50p "$work/out")
fresh=$(sed -n 51p "$work/out")
[ "$(field s "$closed")" = 0 ] || fail "close frame: s=$(field s "$closed"), expected 0"
# That frame does no play work and draws nothing: the old match stands as it was.
[ "${closed#* s=0 }" = "${before#* s=1 }" ] || fail "close frame changed the match:
  $before
  $closed"
[ "$(field f "$fresh")" = 51 ] || fail "frame count restarted: $(cut -c1-20 <<<"$fresh")"
[ "$(field s "$fresh")" = 1 ] || fail "frame after the close request: s=$(field s "$fresh")"
[[ $(field p0 "$fresh") == "$start0"* ]] || fail "fresh match p0=$(field p0 "$fresh"), expected $start0..."
[[ $(field p1 "$fresh") == "$start1"* ]] || fail "fresh match p1=$(field p1 "$fresh"), expected $start1..."
[ "$(field pk "$fresh")" = 0,cbf29ce484222325 ] || fail "fresh match pk=$(field pk "$fresh")"
[ "$(field s "$(sed -n 52p "$work/out")")" = 1 ] || fail "the close request acted on frame 52 too"
# The fresh match looks like the first one did, apart from the follower and
# pickup draws that the first frames take: heads stay still until frame 60 roams.
[ "$(field p0 "$(sed -n 59p "$work/out")" | cut -d, -f1-4)" = 800,3072,0,0 ] ||
  fail "head moved before its first roaming frame: $(sed -n 59p "$work/out" | cut -c1-80)"

# Keys held with Q carry on after its frame; Q itself does not.
printf '50 1Q\n' >"$work/close-held.keys"
run --seed 3 --frames 53 --keys "$work/close-held.keys"
[ "$(field s "$(sed -n 50p "$work/out")")" = 0 ] || fail "1Q frame: not MatchOver"
[ "$(field s "$(sed -n 52p "$work/out")")" = 1 ] || fail "1Q: the close request repeated"
[ "$(field p0 "$(sed -n 52p "$work/out")" | cut -d, -f3-4)" != 0,0 ] ||
  fail "key 1 held from a 1Q entry did not steer the fresh head"

# --- The winner screen and a key to restart -------------------------------------------------
# Seed 1 without keys: player 1 loses its swarm in frame 613; player 0 alone takes
# its turn in frame 614, which makes it the winner.
printf '620 1\n621 -\n' >"$work/restart.keys"
run --seed 1 --frames 621 --keys "$work/restart.keys" --summary --png "$work/fresh.png"
fresh=$(cat "$work/out")
[ "$(field f "$fresh") $(field s "$fresh")" = "621 1" ] || fail "after the restart key: $(cut -c1-40 <<<"$fresh")"
[[ $(field p0 "$fresh") == "$start0"* && $(field p1 "$fresh") == "$start1"* ]] ||
  fail "key 1 on the winner screen did not start a fresh match: $(cut -c1-120 <<<"$fresh")"
run --seed 1 --frames 619 --keys "$work/restart.keys" --summary --png "$work/winner.png"
won=$(cat "$work/out")
[ "$(field s "$won") $(field w "$won")" = "2 0" ] || fail "seed 1, frame 619: $(cut -c1-40 <<<"$won")"
read -r width height depth colour hash first distinct < <("$python" "$here/png_summary.py" "$work/winner.png")
[ "$first $distinct" = "100,0,0 1" ] || fail "winner screen: first pixel $first, $distinct colours; expected all 100,0,0"
[ "$hash" = "$(field scr "$won")" ] || fail "winner PNG hashes to $hash, trace says $(field scr "$won")"
# The new match erases with the old mask, but column 1023 and row 767 keep the winner's colour.
read -r width height depth colour hash first distinct right bottom corner < <(
  "$python" "$here/png_summary.py" "$work/fresh.png" 1023,0 512,767 1023,767)
[ "$hash" = "$(field scr "$fresh")" ] || fail "fresh-match PNG hashes to $hash, trace says $(field scr "$fresh")"
[ "$right $bottom $corner" = "100,0,0 100,0,0 100,0,0" ] ||
  fail "fresh match: (1023,0) $right, (512,767) $bottom, (1023,767) $corner; expected the winner's 100,0,0"
# Escape with a player's key on the winner screen starts a new match instead of exiting.
printf '616 E1\n617 -\n' >"$work/escape-key.keys"
run --seed 1 --frames 617 --keys "$work/escape-key.keys" --summary
[ "$(cut -d' ' -f1-2 "$work/out")" = "f=617 s=1" ] || fail "Escape+1 on the winner screen: $(cut -c1-40 "$work/out")"
# Escape held as the winner test succeeds: the frame still ends as Winner, the next one exits.
printf '614 E\n' >"$work/escape-at-win.keys"
run --seed 1 --frames 614 --keys "$work/escape-at-win.keys" --summary
[ "$(cut -d' ' -f1-3 "$work/out")" = "f=614 s=2 w=0" ] || fail "Escape in the winning frame: $(cut -c1-30 "$work/out")"
run --seed 1 --frames 700 --keys "$work/escape-at-win.keys" --summary
[ "$(cut -d' ' -f1-3 "$work/out")" = "f=615 s=-1 w=0" ] || fail "Escape after the winning frame: $(cut -c1-30 "$work/out")"
printf '616 E\n' >"$work/escape-win.keys"
run --seed 1 --frames 700 --keys "$work/escape-win.keys" --summary
[ "$(cut -d' ' -f1-2 "$work/out")" = "f=616 s=-1" ] || fail "Escape on the winner screen: $(cut -c1-40 "$work/out")"

finish "replay command-line checks"
