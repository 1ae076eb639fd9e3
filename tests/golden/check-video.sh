#!/usr/bin/env bash
# Whole-program checks of ringmote-replay --video, each video read by ffprobe as
# a player reads it: the codec and profile, the pixel format, the range and the
# colour tags, the size, the frame count, and in an MP4 the index (moov) before
# the media data (mdat); its sound track's codec, rate and channels, ending with
# the picture; without the sound, no sound track and the very same picture. The
# sound decoded is the run's mix (as the sound replica renders it) in sync with
# the picture, and the trace the same as without a video. The raw frames are the
# --png of the same frame, byte for byte.
# Usage: check-video.sh REPLAY PYTHON SOUND_REPLICA
set -uo pipefail
replay=$1
python=$2
replica=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/checks.sh"

# probe VIDEO: "codec,profile,width,height,pix_fmt,range,space,transfer,primaries,frames" of its video stream.
probe() {
  ffprobe -v error -count_frames -select_streams v \
    -show_entries stream=codec_name,profile,pix_fmt,width,height,color_range,color_space,color_transfer,color_primaries,nb_read_frames \
    -of csv=p=0 "$1"
}

# probe_sound VIDEO: "codec,rate,channels,layout" of its sound stream; nothing without one.
probe_sound() {
  ffprobe -v error -select_streams a -show_entries stream=codec_name,sample_rate,channels,channel_layout \
    -of csv=p=0 "$1"
}

# sound_end VIDEO: when its decoded sound ends, in seconds.
sound_end() {
  ffprobe -v error -select_streams a -show_frames -show_entries frame=best_effort_timestamp_time,nb_samples \
    -of csv=p=0 "$1" | awk -F, '$1 + $2 / 48000 > end { end = $1 + $2 / 48000 } END { print end + 0 }'
}

# picture_hash VIDEO: a hash of its video stream's packets.
picture_hash() {
  ffmpeg -v error -i "$1" -map 0:v -c copy -f streamhash -hash md5 -
}

# top_level_boxes MP4: the kinds of its top-level boxes, in order, on one line.
top_level_boxes() {
  "$python" - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
at, kinds = 0, []
while at + 8 <= len(data):
    size, kind = struct.unpack(">I4s", data[at:at + 8])
    if size == 1:
        size = struct.unpack(">Q", data[at + 8:at + 16])[0]
    kinds.append(kind.decode("latin-1"))
    if size < 8:
        break
    at += size
print(" ".join(kinds))
PY
}

everywhere="2048,1536,yuv420p,tv,bt709,bt709,bt709,12"
cases=(
  "default MP4|v.mp4||h264,High,$everywhere"
  "default WebM|v.webm||vp9,Profile 0,$everywhere"
  "exact MP4|v.mp4|--video-colours exact|h264,High 4:4:4 Predictive,1024,768,yuvj444p,pc,bt470bg,iec61966-2-1,bt470bg,12"
  "exact WebM|v.webm|--video-colours exact|vp9,Profile 1,1024,768,yuv444p,pc,bt470bg,iec61966-2-1,bt470bg,12"
  "default MP4 at a quarter|v.mp4|--clip-scale 4|h264,High,512,384,yuv420p,tv,bt709,bt709,bt709,12"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r what name options want <<<"$entry"
  rm -f "$work/$name" "$work/silent-$name"
  # shellcheck disable=SC2086
  "$replay" --seed 3 --frames 12 --summary --video "$work/$name" $options >/dev/null 2>"$work/err" ||
    fail "$what: exit status $?: $(cat "$work/err")"
  got=$(probe "$work/$name")
  [ "$got" = "$want" ] || fail "$what: ffprobe says $got, expected $want"
  if [[ $name == *.mp4 ]]; then
    boxes=$(top_level_boxes "$work/$name")
    [[ $boxes == *moov*mdat* ]] || fail "$what: the index is not before the media data: $boxes"
    want_sound=aac,48000,2,stereo
  else
    want_sound=opus,48000,2,stereo
  fi
  got=$(probe_sound "$work/$name")
  [ "$got" = "$want_sound" ] || fail "$what: ffprobe says its sound is '$got', expected $want_sound"
  # 12 frames: the sound ends with the picture at 0.4 s, within a frame.
  end=$(sound_end "$work/$name")
  awk -v end="$end" 'BEGIN { exit !(end > 0.4 - 1 / 30 && end < 0.4 + 1 / 30) }' ||
    fail "$what: the sound ends at $end s, the picture at 0.4 s"
  # shellcheck disable=SC2086
  "$replay" --seed 3 --frames 12 --summary --video "$work/silent-$name" --video-sound off $options >/dev/null \
    2>"$work/err" || fail "$what without sound: exit status $?: $(cat "$work/err")"
  got=$(probe_sound "$work/silent-$name")
  [ -z "$got" ] || fail "$what without sound: a sound track '$got'"
  [ "$(picture_hash "$work/$name")" = "$(picture_hash "$work/silent-$name")" ] ||
    fail "$what: the picture differs with the sound and without"
done

# The sound of a match of the computer against itself (hits, a player out, the
# winner and a new match), from frame 100 on: the mix as the replica renders it
# with frame N's sounds from sample 1600 (N - 1), against each container's track.
recording=$here/../sound/computer-match.rec
awk 'BEGIN { for (f = 1; f <= 300; ++f) print 1600 * (f - 1), f }' >"$work/clock"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$replica" "$recording" "$work/clock" "$work/mix.raw" $((300 * 1600)) ||
  fail "the sound replica failed"
"$replay" --keys "$recording" >"$work/plain.trace"
for name in sync.mp4 sync.webm; do
  "$replay" --keys "$recording" --clip-from 100 --clip-scale 4 --video "$work/$name" >"$work/video.trace" \
    2>"$work/err" || fail "$name: exit status $?: $(cat "$work/err")"
  cmp -s "$work/video.trace" "$work/plain.trace" || fail "$name: the trace differs from the one without a video"
  "$python" "$here/sound_track.py" "$work/$name" "$work/mix.raw" 100 || fail "$name: its sound is not the mix's"
done

# The raw frames: 12 frames of the screen's RGB bytes, the last the --png of frame 12.
"$replay" --seed 3 --frames 12 --summary --video "$work/v.rgb" --png "$work/last.png" >/dev/null 2>"$work/err" ||
  fail "raw frames: exit status $?: $(cat "$work/err")"
frame_bytes=$((1024 * 768 * 3))
[ "$(stat -c %s "$work/v.rgb")" -eq $((12 * frame_bytes)) ] || fail "raw frames: $(stat -c %s "$work/v.rgb") bytes"
tail -c "$frame_bytes" "$work/v.rgb" >"$work/last.rgb"
verdict=$("$python" "$here/clip_frame.py" "$work/last.png" 1 "$work/last.rgb") || fail "raw frames: $verdict"

finish "video checks"
