#!/usr/bin/env bash
# Whole-program checks of ringmote-replay --clip: the animated WebP decoded
# with libwebp's animation decoder (frame count, canvas, timing, and frames
# equal to the --png of the same frame shrunk the same way), and the refusals
# and failures, which leave no file behind.
# Usage: check-clip.sh REPLAY WEBP_FRAMES PYTHON
set -uo pipefail
replay=$1
webp_frames=$2
python=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/checks.sh"

# clip_info CLIP [K OUT]: "canvas W H frames N loop L" then the frames' end times.
clip_info() {
  "$webp_frames" "$@" >"$work/info" || fail "webp_frames could not decode $1"
}

# same_frame PNG SCALE RAW WHAT
same_frame() {
  local verdict
  verdict=$("$python" "$here/clip_frame.py" "$1" "$2" "$3") || fail "$4: $verdict"
}

# --- Frames, canvas, timing, pixels ------------------------------------------------
# Frames 10 to 30, every 4th: 10, 14, 18, 22, 26, 30, each shown 4 x 33 ms, at half size.
"$replay" --seed 3 --frames 40 --summary --clip "$work/every4.webp" --clip-from 10 --clip-to 30 --clip-every 4 \
  >/dev/null 2>"$work/err" || fail "--clip-every 4: exit status $?: $(cat "$work/err")"
clip_info "$work/every4.webp" 4 "$work/frame22.rgb"
[ "$(head -1 "$work/info")" = "canvas 512 384 frames 6 loop 0" ] || fail "every 4th frame: $(head -1 "$work/info")"
[ "$(sed -n 2p "$work/info")" = "132 264 396 528 660 792" ] || fail "every 4th frame, end times: $(sed -n 2p "$work/info")"
"$replay" --seed 3 --frames 22 --summary --png "$work/frame22.png" >/dev/null || fail "--png of frame 22 failed"
same_frame "$work/frame22.png" 2 "$work/frame22.rgb" "fourth clip frame against frame 22"

# The defaults take the whole run; the last frame is the --png of the same run.
for scale in 4 1; do
  "$replay" --seed 3 --frames 12 --summary --png "$work/last.png" --clip "$work/whole$scale.webp" --clip-scale "$scale" \
    >/dev/null 2>"$work/err" || fail "--clip-scale $scale: exit status $?: $(cat "$work/err")"
  clip_info "$work/whole$scale.webp" 12 "$work/last$scale.rgb"
  [ "$(head -1 "$work/info")" = "canvas $((1024 / scale)) $((768 / scale)) frames 12 loop 0" ] ||
    fail "--clip-scale $scale: $(head -1 "$work/info")"
  [ "$(sed -n 2p "$work/info")" = "$(seq -s ' ' 33 33 396)" ] || fail "--clip-scale $scale, end times: $(sed -n 2p "$work/info")"
  same_frame "$work/last.png" "$scale" "$work/last$scale.rgb" "last frame at scale $scale"
done

# A recording gives the run's length, and so the clip's.
printf '# ringmote recording\n# seed 3\n4 1\n# frames 8\n' >"$work/recording.keys"
"$replay" --keys "$work/recording.keys" --summary --clip "$work/recorded.webp" --clip-from 3 >/dev/null ||
  fail "clip of a recording: exit status $?"
clip_info "$work/recorded.webp"
[ "$(head -1 "$work/info")" = "canvas 512 384 frames 6 loop 0" ] || fail "clip of a recording: $(head -1 "$work/info")"

# Lossy: every frame near the --png of the same frame, shrunk the same way: no
# 8x8 block may be far off (a lossless frame is exact; a lossy one here stays
# under 16 at worst, while a block left over from older frames is off by 30 and more).
"$replay" --seed 3 --frames 150 --summary --clip "$work/lossy.webp" --clip-scale 4 --clip-quality 75 >/dev/null ||
  fail "--clip-quality 75: exit status $?"
clip_info "$work/lossy.webp"
for frame in 90 120 150; do
  # The decoded frame that shows this one: the first to end at or after it.
  index=$(sed -n 2p "$work/info" | tr ' ' '\n' | awk -v end=$((frame * 33)) '$1 >= end { print NR; exit }')
  clip_info "$work/lossy.webp" "$index" "$work/lossy.rgb"
  "$replay" --seed 3 --frames "$frame" --summary --png "$work/lossy.png" >/dev/null || fail "--png of frame $frame failed"
  verdict=$("$python" "$here/clip_frame.py" "$work/lossy.png" 4 "$work/lossy.rgb" 24) ||
    fail "lossy frame $frame against its --png: $verdict"
done

# Lossy: still every frame and its timing.
"$replay" --seed 3 --frames 40 --summary --clip "$work/lossy.webp" --clip-from 31 --clip-quality 40 >/dev/null ||
  fail "--clip-quality 40: exit status $?"
clip_info "$work/lossy.webp"
[ "$(cat "$work/info")" = "canvas 512 384 frames 10 loop 0
$(seq -s ' ' 33 33 330)" ] || fail "lossy clip: $(cat "$work/info")"

# --- Refusals before the run, failures after it ---------------------------------------
mkdir "$work/out"
printf 'an older clip\n' >"$work/out/kept.webp"
printf '5 E\n' >"$work/escape.keys"
# what | status | arguments after --seed 3 (the run's own, then the clip's)
cases=(
  "folder that does not exist|2|--frames 5 --clip $work/out/no-such-dir/c.webp"
  "path that is a folder|2|--frames 5 --clip $work/out"
  "scale 3|2|--frames 5 --clip $work/out/c.webp --clip-scale 3"
  "quality above 100|2|--frames 5 --clip $work/out/c.webp --clip-quality 101"
  "every 0|2|--frames 5 --clip $work/out/c.webp --clip-every 0"
  "from 0|2|--frames 5 --clip $work/out/c.webp --clip-from 0"
  "to before from|2|--frames 9 --clip $work/out/c.webp --clip-from 6 --clip-to 5"
  "from after the last frame|2|--frames 5 --clip $work/out/c.webp --clip-from 6"
  "a clip option without --clip|2|--frames 5 --clip-every 2"
  "--clip twice|2|--frames 5 --clip $work/out/c.webp --clip $work/out/d.webp"
  "from after the last frame of a recording|2|--keys $work/recording.keys --clip $work/out/c.webp --clip-from 9"
  "no frame in the clip (Escape first)|1|--frames 20 --keys $work/escape.keys --clip $work/out/c.webp --clip-from 8"
  "write fails (file size limit)|1|--frames 5 --clip $work/out/kept.webp --clip-scale 1"
  "write fails for a video (file size limit)|1|--frames 5 --video $work/out/new.mp4"
  "name too long for the folder|2|--frames 5 --clip $work/out/$(printf 'n%.0s' {1..300}).webp"
  "picture's name too long for the folder|2|--frames 5 --png $work/out/$(printf 'n%.0s' {1..300}).png"
  "video's name too long for the folder|2|--frames 5 --video $work/out/$(printf 'n%.0s' {1..300}).mp4"
  "video of another kind|2|--frames 5 --video $work/out/v.avi"
  "clip onto the picture|2|--frames 5 --clip $work/out/same.out --png $work/out/same.out"
  "video onto the clip, by another name|2|--frames 5 --clip $work/out/same.out --video $work/out/../out/same.out"
  "clip onto an existing file twice|2|--frames 5 --clip $work/out/kept.webp --png $work/out/kept.webp"
  "clip quality for a video|2|--frames 5 --video $work/out/v.mp4 --clip-quality 50"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r what want args <<<"$entry"
  # A 1 KiB file size limit makes the clip's write fail; the trace lines still fit.
  (
    trap '' XFSZ
    [[ $what == write* ]] && ulimit -f 1
    # shellcheck disable=SC2086
    exec "$replay" --seed 3 $args
  ) >"$work/stdout" 2>"$work/err"
  status=$?
  [ "$status" -eq "$want" ] || fail "$what: exit status $status, expected $want"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$what: expected one line on stderr: $(head -c 300 "$work/err")"
  if [ "$want" -eq 2 ] && [ -s "$work/stdout" ]; then
    fail "$what: refused, yet printed a trace"
  fi
  if [ "$want" -eq 1 ] && [ ! -s "$work/stdout" ]; then
    fail "$what: the run should have printed its trace before failing"
  fi
  # Nothing new in the folder, no temporary file left, the older clip untouched.
  [ "$(ls -A "$work/out")" = kept.webp ] || fail "$what: left $(ls -A "$work/out" | tr '\n' ' ')"
  [ "$(cat "$work/out/kept.webp")" = "an older clip" ] || fail "$what: the older clip was changed"
done

# No output may overwrite the key script, by its own name or through a link.
printf '# ringmote recording\n# seed 3\n4 1\n# frames 8\n' >"$work/out/k.rec"
ln -s k.rec "$work/out/k.link"
for output in "--png $work/out/k.rec" "--clip $work/out/k.rec" "--video $work/out/k.link" "--png $work/out/./k.link"; do
  # shellcheck disable=SC2086
  "$replay" --keys "$work/out/k.rec" --summary $output >"$work/stdout" 2>"$work/err"
  status=$?
  [ "$status" -eq 2 ] || fail "$output onto the key script: exit status $status"
  grep -q "would overwrite --keys" "$work/err" || fail "$output onto the key script: $(cat "$work/err")"
  [ "$(cat "$work/out/k.rec")" = "$(printf '# ringmote recording\n# seed 3\n4 1\n# frames 8')" ] ||
    fail "$output onto the key script: the script was changed"
done
rm "$work/out/k.rec" "$work/out/k.link"

# A run stopped by a signal, or by a reader gone, leaves no temporary file behind.
for signal in INT TERM HUP; do
  # A background job of a script starts with SIGINT ignored: the run gets it back as a terminal would give it.
  "$python" -c 'import os, signal, sys; signal.signal(signal.SIGINT, signal.SIG_DFL); os.execv(sys.argv[1], sys.argv[1:])' \
    "$replay" --seed 3 --frames 100000 --summary --clip "$work/out/c.webp" --clip-scale 4 --video "$work/out/v.mp4" \
    --png "$work/out/p.png" >/dev/null 2>&1 &
  pid=$!
  # Until both temporary files are there and a few frames are in.
  for _ in $(seq 100); do
    [ "$(find "$work/out" -name '.ringmote-*' | wc -l)" -ge 2 ] && break
    sleep 0.05
  done
  sleep 0.3
  kill -"$signal" "$pid"
  wait "$pid"
  status=$?
  [ "$status" -eq $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal: exit status $status"
  [ "$(ls -A "$work/out")" = kept.webp ] || fail "SIG$signal: left $(ls -A "$work/out" | tr '\n' ' ')"
done
# The reader of the trace goes away at its first byte: SIGPIPE ends the run.
(
  trap - PIPE
  "$replay" --seed 3 --frames 2000 --clip "$work/out/c.webp" --clip-scale 4 2>/dev/null | head -c 1 >/dev/null
  exit "${PIPESTATUS[0]}"
)
status=$?
[ "$status" -eq 141 ] || fail "SIGPIPE: exit status $status"
[ "$(ls -A "$work/out")" = kept.webp ] || fail "SIGPIPE: left $(ls -A "$work/out" | tr '\n' ' ')"

# A start-up failure exits from inside the game: the clip's temporary file goes too.
SDL_VIDEODRIVER=no-such-driver "$replay" --seed 3 --frames 5 --clip "$work/out/c.webp" >"$work/stdout" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "no such video driver: exit status $status: $(head -c 200 "$work/stdout")"
[ "$(ls -A "$work/out")" = kept.webp ] || fail "no such video driver: left $(ls -A "$work/out" | tr '\n' ' ')"

finish "replay clip checks"
