#!/usr/bin/env bash
# Measures ringmote-replay --video on a busy match of two players tapping:
# wall time, CPU time (user + system) and peak memory (/usr/bin/time), file size, and the PSNR
# over RGB of sampled decoded frames against --png pictures of the same frames (ffmpeg's psnr
# filter), the worst of them and their mean. A video larger than the screen (every pixel a
# 2x2 block) is compared at its own size with the picture enlarged the same way, nearest
# neighbour, as a viewer sees it full size. Its 4:2:0 chroma is brought back to full
# resolution two ways: bilinear, each sample at the centre of its block, as a GPU does it in
# most players, and nearest (each sample repeated), as FFmpeg's and most software converters
# do it. Needs the ffmpeg program, for measuring only; extra ringmote-replay options (such as
# --video-colours exact) follow the others.
# Usage: measure-video.sh REPLAY [FRAMES [FILE.mp4|FILE.webm [EVERY [OPTION...]]]]
set -euo pipefail
replay=$1
frames=${2:-1800}
name=${3:-busy.mp4}
every=${4:-90}  # a PSNR sample every this many frames
shift $(($# < 4 ? $# : 4))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$(dirname "$0")/busy-keys.py" "$frames" >"$work/busy.keys"
video="$work/$name"
/usr/bin/time -f "%e %U %S %M" -o "$work/time" "$replay" --seed 7 --frames "$frames" --keys "$work/busy.keys" --summary \
  --video "$video" "$@" >/dev/null
read -r wall user system rss <"$work/time"
bytes=$(stat -c %s "$video")
IFS=, read -r width pixels < <(ffprobe -v error -select_streams v -show_entries stream=width,pix_fmt -of csv=p=0 "$video")
growth=$((width / 1024))

for n in $(seq "$every" "$every" "$frames"); do
  "$replay" --seed 7 --frames "$n" --keys "$work/busy.keys" --summary --png "$work/ref-$n.png" >/dev/null
done
# psnr_of KIND SCALE-FLAGS: "worst mean" over the sampled frames, decoded frame n (from 0) being frame n + 1.
psnr_of() {
  ffmpeg -loglevel error -i "$video" -vf "select='not(mod(n+1\,$every))',scale=flags=$2,format=rgb24" -vsync 0 \
    "$work/$1-%04d.png"
  local count=0 worst=99 sum=0 psnr
  for decoded in "$work/$1"-*.png; do
    count=$((count + 1))
    psnr=$(ffmpeg -loglevel info -i "$decoded" -i "$work/ref-$((count * every)).png" \
      -lavfi "[1]scale=iw*$growth:ih*$growth:flags=neighbor[ref];[0][ref]psnr" -f null - 2>&1 |
      sed -n 's/.* average:\([0-9.inf]*\).*/\1/p')
    [ "$psnr" = inf ] && psnr=99
    [ -n "${VERBOSE:-}" ] && echo "$1 frame $((count * every)): $psnr dB" >&2
    sum=$(echo "$sum + $psnr" | bc -l)
    worst=$(echo "if ($psnr < $worst) $psnr else $worst" | bc -l)
  done
  printf '%.2f dB worst, %.2f dB mean' "$worst" "$(echo "$sum / $count" | bc -l)"
}
if [[ $pixels == *420* ]]; then
  bilinear=$(psnr_of bilinear "bilinear+full_chroma_int+accurate_rnd:in_h_chr_pos=128:in_v_chr_pos=128")
  nearest=$(psnr_of nearest "neighbor")
  quality="PSNR $bilinear (chroma bilinear), $nearest (chroma nearest)"
else
  quality="PSNR $(psnr_of full "neighbor")"
fi
printf 'frames %d  seconds of play %.1f  wall %.2f s (%.2fx real time)  CPU %.2f s  max RSS %d KB  size %.2f MB (%.2f MB a minute)  %s over %d frames\n' \
  "$frames" "$(echo "$frames / 30" | bc -l)" "$wall" "$(echo "$frames / 30 / $wall" | bc -l)" \
  "$(echo "$user + $system" | bc -l)" "$rss" \
  "$(echo "$bytes / 1000000" | bc -l)" "$(echo "$bytes / 1000000 * 1800 / $frames" | bc -l)" \
  "$quality" "$((frames / every))"
