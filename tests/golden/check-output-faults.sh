#!/usr/bin/env bash
# Whole-program checks of what happens when output cannot go where it should:
# a trace or picture that cannot be written, closed standard descriptors, an
# empty SDL_VIDEODRIVER. Each row runs one shell command and names the exit
# status and the one line expected from the program.
# Usage: check-output-faults.sh REPLAY GAME
set -uo pipefail
export R=$1 G=$2
export W
W=$(mktemp -d)
full=$W/full  # a tiny file system, when we may mount one
cleanup() {
  mountpoint -q "$full" 2>/dev/null && umount "$full"
  rm -rf "$W"
}
trap cleanup EXIT
export LC_ALL=C  # error texts as the C library words them
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_AUDIODRIVER
export XDG_RUNTIME_DIR=$W/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
# The game's settings and kept matches in the scratch folder, never the user's.
export XDG_CONFIG_HOME=$W/config XDG_DATA_HOME=$W/data

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# expect NAME STATUS WHERE LINE COMMAND
# Runs COMMAND with bash (bounded to 60 s) and requires exit status STATUS and:
#   WHERE=err   LINE alone on stderr, stdout empty
#   WHERE=out   LINE alone on stdout, stderr empty
#   WHERE=none  nothing on either
#   WHERE=trace LINE trace lines on stdout, stderr empty
expect() {
  local name=$1 want=$2 where=$3 line=$4 command=$5
  timeout -s KILL 60 bash -c "$command" >"$W/out" 2>"$W/err"
  local status=$?
  [ "$status" -eq "$want" ] || fail "$name: exit status $status, expected $want; stderr: $(head -c 300 "$W/err")"
  case $where in
    err | out)
      local other=err
      [ "$where" = err ] && other=out
      [ "$(cat "$W/$where")" = "$line" ] && [ "$(wc -l <"$W/$where")" -eq 1 ] ||
        fail "$name: expected exactly '$line' on std$where, got: $(head -c 300 "$W/$where" | od -c | head -4)"
      [ ! -s "$W/$other" ] || fail "$name: std$other should be empty: $(head -c 300 "$W/$other")"
      ;;
    none)
      [ ! -s "$W/out" ] && [ ! -s "$W/err" ] || fail "$name: expected no output: $(head -c 300 "$W/out" "$W/err")"
      ;;
    trace)
      [ "$(grep -c '^f=[0-9]* s=' "$W/out")" -eq "$line" ] && [ "$(wc -l <"$W/out")" -eq "$line" ] ||
        fail "$name: expected $line trace lines, got $(wc -l <"$W/out"): $(head -c 200 "$W/out")"
      [ ! -s "$W/err" ] || fail "$name: stderr should be empty: $(head -c 300 "$W/err")"
      ;;
  esac
}

# left_behind FOLDER: temporary files an interrupted or failed picture left in FOLDER.
left_behind() {
  find "$1" -maxdepth 1 -name '.ringmote-*' | head -3
}

# Whether FILE is a whole PNG: its signature first, its end chunk last.
is_png() {
  [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] &&
    [ "$(tail -c 12 "$1" | od -An -tx1 | tr -d ' \n')" = 0000000049454e44ae426082 ]
}

# The link behind descriptor 0 of a program that runs until it is killed, once
# it has settled (the loader lends descriptor 0 to the libraries it maps).
stdin_of() {
  local command=$1 pid target=""
  bash -c "exec $command" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1 40); do
    sleep 0.05
    target=$(readlink "/proc/$pid/fd/0" 2>/dev/null)
    [ "$target" = /dev/null ] && [ "$(readlink "/proc/$pid/exe")" != "$(readlink -f "$BASH")" ] && break
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  echo "$target"
}

printf '2 1\n3 R\n' >"$W/two.keys"
nospace="No space left on device"
display_hint="no display available (set DISPLAY, or name a video driver in SDL_VIDEODRIVER)"

# --- a trace that cannot be written ------------------------------------------------
expect "trace to a full device" 1 err "ringmote-replay: cannot write the trace: $nospace" \
  '$R --seed 1 --frames 30 >/dev/full'
expect "summary to a full device (the last flush)" 1 err "ringmote-replay: cannot write the trace: $nospace" \
  '$R --seed 1 --frames 30 --summary >/dev/full'
# With SIGPIPE ignored, a reader that has gone is EPIPE: the run stops at once
# instead of playing all 10^5 frames (several minutes) into the void.
expect "reader gone, SIGPIPE ignored" 1 err "ringmote-replay: cannot write the trace: Broken pipe" \
  'trap "" PIPE; $R --seed 1 --frames 100000 | head -c 1 >/dev/null; exit ${PIPESTATUS[0]}'

# --- closed standard descriptors -------------------------------------------------------
expect "replay, standard output closed" 2 err "ringmote-replay: standard output is closed" \
  '$R --seed 1 --frames 3 --png $W/closed.png >&-'
[ ! -e "$W/closed.png" ] || fail "replay with standard output closed wrote $(head -c 80 "$W/closed.png")"
expect "replay, standard error closed" 2 out "ringmote-replay: standard error is closed" \
  '$R --seed 1 --frames 3 --png $W/closed.png 2>&-'
expect "replay, both closed" 2 none "" '$R --seed 1 --frames 3 --png $W/closed.png >&- 2>&-'
[ ! -e "$W/closed.png" ] || fail "replay with standard error closed wrote a picture"
expect "replay, standard input closed" 0 trace 3 '$R --seed 1 --frames 3 --keys $W/two.keys --png $W/stdin.png <&-'
is_png "$W/stdin.png" || fail "replay with standard input closed: no whole picture"
[ "$(stdin_of '$R --seed 1 --frames 100000 --summary <&-')" = /dev/null ] ||
  fail "replay: a closed standard input is not reopened on /dev/null"
expect "game, standard output closed" 2 err "ringmote: standard output is closed" '$G >&-'
expect "game, standard error closed" 2 out "ringmote: standard error is closed" '$G 2>&-'
# Past the check, the game goes on to look for a display.
expect "game, standard input closed" 1 out "Unable to init SDL: $display_hint" '$G <&-'
[ "$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy stdin_of '$G <&-')" = /dev/null ] ||
  fail "game: a closed standard input is not reopened on /dev/null"

# --- the video driver named in the environment --------------------------------------------
"$R" --seed 1 --frames 2 >"$W/dummy.trace" 2>/dev/null
expect "replay, empty SDL_VIDEODRIVER" 0 trace 2 'SDL_VIDEODRIVER= SDL_AUDIODRIVER= $R --seed 1 --frames 2'
cmp -s "$W/out" "$W/dummy.trace" || fail "an empty SDL_VIDEODRIVER changed the trace"
expect "replay, empty SDL_VIDEODRIVER with a display named" 0 trace 2 \
  'DISPLAY=:59999 SDL_VIDEODRIVER= $R --seed 1 --frames 2'
expect "replay, unknown video driver" 1 err "Unable to init SDL: nosuch not available" \
  'SDL_VIDEODRIVER=nosuch $R --seed 1 --frames 2'
expect "game, empty SDL_VIDEODRIVER" 1 out "Unable to init SDL: $display_hint" 'SDL_VIDEODRIVER= $G'

# --- pictures: the old one stays until the new one is whole --------------------------------
echo "old picture" >"$W/keep.png"
expect "interrupted --png run" 124 none "" 'timeout -s TERM 1 $R --seed 1 --frames 100000 --summary --png $W/keep.png'
[ "$(cat "$W/keep.png")" = "old picture" ] || fail "an interrupted run changed the existing picture"
[ -z "$(left_behind "$W")" ] || fail "an interrupted run left $(left_behind "$W")"
expect "--png onto a device" 2 err "ringmote-replay: cannot write '/dev/full': not a regular file" \
  '$R --seed 1 --frames 3 --png /dev/full'
[ -c /dev/full ] || fail "/dev/full is no longer a device"
chmod 0640 "$W/keep.png"
expect "--png replacing a picture" 0 trace 3 '$R --seed 1 --frames 3 --png $W/keep.png'
is_png "$W/keep.png" || fail "the replaced picture is not a whole PNG"
[ "$(stat -c %a "$W/keep.png")" = 640 ] || fail "the replaced picture's mode became $(stat -c %a "$W/keep.png")"

# --- a full file system: a small tmpfs where we may mount one, else a file size limit -----------
mkdir "$full"
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=16k,mode=0755 ringmote-test "$full" 2>/dev/null; then
  "$R" --seed 1 --frames 200 >"$W/whole.trace"
  expect "trace onto a full file system" 1 err "ringmote-replay: cannot write the trace: $nospace" \
    '$R --seed 1 --frames 200 >$W/full/cut.trace'
  cut_size=$(stat -c %s "$full/cut.trace")
  cmp -s -n "$cut_size" "$full/cut.trace" "$W/whole.trace" || fail "the cut trace is not the start of the whole one"
  rm "$full/cut.trace"

  echo "old picture" >"$full/keep.png"
  cat /dev/zero >"$full/filler" 2>/dev/null
  expect "--png onto a full file system" 1 err "ringmote-replay: cannot write '$full/keep.png': $nospace" \
    '$R --seed 1 --frames 3 --summary --png $W/full/keep.png >/dev/null'
  [ "$(cat "$full/keep.png")" = "old picture" ] || fail "a failed picture changed the existing one"
  [ -z "$(left_behind "$full")" ] || fail "a failed picture left $(left_behind "$full")"

  mount -o remount,ro "$full"
  expect "--png onto a read-only file system" 2 err "ringmote-replay: cannot write '$full/keep.png': Read-only file system" \
    '$R --seed 1 --frames 3 --png $W/full/keep.png'
  umount "$full"
else
  echo "note: no tmpfs (not root, or mount refused): the trace's full disk is /dev/full only, the picture's a file size limit"
  echo "old picture" >"$full/keep.png"
  expect "--png beyond the file size limit" 1 err "ringmote-replay: cannot write '$full/keep.png': File too large" \
    'trap "" XFSZ; ulimit -f 4; $R --seed 1 --frames 3 --summary --png $W/full/keep.png >/dev/null'
  [ "$(cat "$full/keep.png")" = "old picture" ] || fail "a failed picture changed the existing one"
  [ -z "$(left_behind "$full")" ] || fail "a failed picture left $(left_behind "$full")"
fi

# --- a file-size limit, as ulimit -f sets one: met like a full disk, not by SIGXFSZ -------------
# (no `trap "" XFSZ` here: the programs must ignore the signal themselves)
limited=$W/limited
mkdir "$limited"
for output in "--video $limited/new.mp4" "--video $limited/new.webm" "--clip $limited/new.webp" \
  "--png $limited/new.png"; do
  target=${output#* }
  expect "$output beyond the file size limit" 1 err "ringmote-replay: cannot write '$target': File too large" \
    "ulimit -f 20; exec \$R --seed 1 --frames 60 --summary $output >/dev/null"
  [ ! -e "$target" ] || fail "$output beyond the file size limit left the target behind"
  [ -z "$(left_behind "$limited")" ] || fail "$output beyond the file size limit left $(left_behind "$limited")"
done
"$R" --seed 1 --frames 300 >"$W/whole300.trace"
expect "trace beyond the file size limit" 1 err "ringmote-replay: cannot write the trace: File too large" \
  'ulimit -f 20; exec $R --seed 1 --frames 300 >$W/limited/cut.trace'
cut_size=$(stat -c %s "$limited/cut.trace")
[ "$cut_size" -gt 0 ] && cmp -s -n "$cut_size" "$limited/cut.trace" "$W/whole300.trace" ||
  fail "the trace cut by the file size limit is not the start of the whole one"
[ "$(tail -c 1 "$limited/cut.trace" | od -An -c | tr -d ' ')" = '\n' ] ||
  fail "the trace cut by the file size limit does not end on a whole line"
# The game: its trace crosses the limit first; both logs end on whole lines, the recording complete.
expect "game's trace beyond the file size limit" 1 err "ringmote: cannot write '$limited/game.trace': File too large" \
  "ulimit -f 2; SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec \$G --no-keep --seed 3 --record $limited/game.rec --trace $limited/game.trace"
[ "$(tail -c 1 "$limited/game.trace" | od -An -c | tr -d ' ')" = '\n' ] ||
  fail "the game's trace cut by the file size limit does not end on a whole line"
# The frame whose trace line failed was played, and the recording holds it.
frames=$(($(grep -c '^f=' "$limited/game.trace") + 1))
[ "$(tail -n 1 "$limited/game.rec")" = "# frames $frames" ] ||
  fail "the recording beside the cut trace is not complete: $(tail -n 2 "$limited/game.rec")"
# A recording crossing the limit itself (the computer presses keys at once; a limit of 120 bytes,
# which prlimit sets where ulimit counts in kilobytes): cut back to whole lines.
expect "recording beyond the file size limit" 1 err "ringmote: cannot write '$limited/cut.rec': File too large" \
  "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec prlimit --fsize=120 \$G --no-keep --seed 3 --computer both:easy --record $limited/cut.rec"
[ "$(tail -c 1 "$limited/cut.rec" | od -An -c | tr -d ' ')" = '\n' ] && [ "$(stat -c %s "$limited/cut.rec")" -gt 100 ] ||
  fail "the recording cut by the file size limit does not end on a whole line near the limit"
"$R" --keys "$limited/cut.rec" --frames 5 >/dev/null || fail "the recording cut by the file size limit does not replay"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all output fault checks passed"
