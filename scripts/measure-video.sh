#!/usr/bin/env bash
# Measures ringmote-replay --video on a busy match of two players tapping:
# wall time, CPU time (user + system) and peak memory (/usr/bin/time), file size, and the PSNR of sampled
# decoded frames against --png pictures of the same frames (ffmpeg's psnr
# filter, RGB). Needs the ffmpeg program, for measuring only.
# Usage: measure-video.sh REPLAY [FRAMES [FILE.mp4|FILE.webm [EVERY]]]
set -euo pipefail
replay=$1
frames=${2:-1800}
name=${3:-busy.mp4}
every=${4:-90}  # a PSNR sample every this many frames
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Two players tapping for the whole match, the same script every time.
python3 - "$frames" >"$work/busy.keys" <<'PY'
import random, sys
draw = random.Random(5)
print("# two players tapping")
frame = 10
while frame < int(sys.argv[1]):
    print(frame, draw.choice(["1", "R", "1R", "-", "1", "R"]))
    frame += draw.randint(4, 20)
PY

video="$work/$name"
/usr/bin/time -f "%e %U %S %M" -o "$work/time" "$replay" --seed 7 --frames "$frames" --keys "$work/busy.keys" --summary \
  --video "$video" >/dev/null
read -r wall user system rss <"$work/time"
bytes=$(stat -c %s "$video")

# Decoded frame n (from 0) is frame n + 1 of the run.
ffmpeg -loglevel error -i "$video" -vf "select='not(mod(n+1\,$every))'" -vsync 0 -pix_fmt rgb24 "$work/decoded-%04d.png"
sum=0
count=0
for decoded in "$work"/decoded-*.png; do
  count=$((count + 1))
  frame=$((count * every))
  "$replay" --seed 7 --frames "$frame" --keys "$work/busy.keys" --summary --png "$work/ref.png" >/dev/null
  psnr=$(ffmpeg -loglevel info -i "$decoded" -i "$work/ref.png" -lavfi psnr -f null - 2>&1 |
    sed -n 's/.* average:\([0-9.inf]*\).*/\1/p')
  [ "$psnr" = inf ] && psnr=99
  [ -n "${VERBOSE:-}" ] && echo "frame $frame: $psnr dB" >&2
  sum=$(echo "$sum + $psnr" | bc -l)
done
printf 'frames %d  seconds of play %.1f  wall %.2f s (%.2fx real time)  CPU %.2f s  max RSS %d KB  size %.2f MB (%.2f MB a minute)  PSNR %.2f dB (mean of %d frames)\n' \
  "$frames" "$(echo "$frames / 30" | bc -l)" "$wall" "$(echo "$frames / 30 / $wall" | bc -l)" \
  "$(echo "$user + $system" | bc -l)" "$rss" \
  "$(echo "$bytes / 1000000" | bc -l)" "$(echo "$bytes / 1000000 * 1800 / $frames" | bc -l)" \
  "$(echo "$sum / $count" | bc -l)" "$count"
