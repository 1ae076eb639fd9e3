#!/usr/bin/env bash
# Times `ringmote-replay --video` (the whole run, drawing and its sound track
# included) against FFmpeg's own encoding of the same frames by x264 at its
# veryfast preset, at the same size, pixel format and CRF, from the raw RGB frames
# dumped once, with the same sound by its AAC encoder at the same bit rate (the
# sound decoded once from a quarter-size --video of the run: the same length and,
# to the encoder, the same work): the two alternately ROUNDS times, with the
# encoders' threads as they are by default and then pinned to two cores (taskset
# -c 0,1, or the two that PIN names); prints each time, the medians and their
# ratio. SOUND=off times both without the sound. Needs the ffmpeg program and
# about 4.3 GB of free space in TMPDIR for FRAMES 1800.
# Usage: measure-video-speed.sh REPLAY [ROUNDS [FRAMES]]
set -euo pipefail
replay=$1
rounds=${2:-3}
frames=${3:-1800}
# The default video's CRF, as src/media/video_writer.cpp sets it, and the sound's bit rate, as
# src/media/audio_track.cpp does.
crf=34.5
sound_rate=128k
sound=${SOUND:-on}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$(dirname "$0")/busy-keys.py" "$frames" >"$work/busy.keys"
run=(--seed 7 --frames "$frames" --keys "$work/busy.keys" --summary)
"$replay" "${run[@]}" --video "$work/frames.rgb" >/dev/null
# The default video doubles every pixel each way; FFmpeg does it with its nearest-neighbour scaler.
"$replay" --seed 7 --frames 2 --summary --video "$work/probe.mp4" >/dev/null
IFS=, read -r width height < <(ffprobe -v error -select_streams v -show_entries stream=width,height -of csv=p=0 \
  "$work/probe.mp4")
reference=(ffmpeg -v error -y -f rawvideo -pix_fmt rgb24 -s 1024x768 -r 30 -i "$work/frames.rgb")
if [ "$sound" = on ]; then
  "$replay" "${run[@]}" --video "$work/quarter.mp4" --clip-scale 4 >/dev/null
  ffmpeg -v error -i "$work/quarter.mp4" -map 0:a -f s16le -acodec pcm_s16le "$work/sound.raw"
  reference+=(-f s16le -ar 48000 -ac 2 -i "$work/sound.raw" -c:a aac -b:a "$sound_rate")
fi
reference+=(-vf "scale=$width:$height:flags=neighbor" -c:v libx264 -preset veryfast -crf "$crf" -pix_fmt yuv420p
  "$work/reference.mp4")
ours=("$replay" "${run[@]}" --video "$work/ours.mp4" --video-sound "$sound")

seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

measure() {
  local label=$1
  shift
  local ref=() own=()
  for round in $(seq "$rounds"); do
    ref+=("$(seconds "$@" "${reference[@]}")")
    own+=("$(seconds "$@" "${ours[@]}")")
    printf '  %s round %d: ffmpeg %.2f s, --video %.2f s\n' "$label" "$round" "${ref[-1]}" "${own[-1]}"
  done
  local ref_median own_median
  ref_median=$(printf '%s\n' "${ref[@]}" | median)
  own_median=$(printf '%s\n' "${own[@]}" | median)
  printf '%s: ffmpeg %.2f s, --video %.2f s (medians of %d): --video takes %.2fx the time\n' "$label" \
    "$ref_median" "$own_median" "$rounds" "$(echo "$own_median / $ref_median" | bc -l)"
}

echo "$frames frames at ${width}x$height, CRF $crf, sound $sound, on $(nproc) cores (load $(cut -d' ' -f1-3 /proc/loadavg))"
measure "default threads" env
pin=${PIN:-0,1}
measure "2 cores ($pin)" taskset -c "$pin"
