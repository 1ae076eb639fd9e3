#!/usr/bin/env bash
# Whole-program checks of ringmote-replay --video, each video read by ffprobe as
# a player reads it: the codec and profile, the pixel format, the range and the
# colour tags, the size, the frame count, and in an MP4 the index (moov) before
# the media data (mdat); the raw frames are the --png of the same frame, byte for
# byte.
# Usage: check-video.sh REPLAY PYTHON
set -uo pipefail
replay=$1
python=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/checks.sh"

# probe VIDEO: "codec,profile,width,height,pix_fmt,range,space,transfer,primaries,frames" of its video stream.
probe() {
  ffprobe -v error -count_frames -select_streams v \
    -show_entries stream=codec_name,profile,pix_fmt,width,height,color_range,color_space,color_transfer,color_primaries,nb_read_frames \
    -of csv=p=0 "$1"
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
  rm -f "$work/$name"
  # shellcheck disable=SC2086
  "$replay" --seed 3 --frames 12 --summary --video "$work/$name" $options >/dev/null 2>"$work/err" ||
    fail "$what: exit status $?: $(cat "$work/err")"
  got=$(probe "$work/$name")
  [ "$got" = "$want" ] || fail "$what: ffprobe says $got, expected $want"
  if [[ $name == *.mp4 ]]; then
    boxes=$(top_level_boxes "$work/$name")
    [[ $boxes == *moov*mdat* ]] || fail "$what: the index is not before the media data: $boxes"
  fi
done

# The raw frames: 12 frames of the screen's RGB bytes, the last the --png of frame 12.
"$replay" --seed 3 --frames 12 --summary --video "$work/v.rgb" --png "$work/last.png" >/dev/null 2>"$work/err" ||
  fail "raw frames: exit status $?: $(cat "$work/err")"
frame_bytes=$((1024 * 768 * 3))
[ "$(stat -c %s "$work/v.rgb")" -eq $((12 * frame_bytes)) ] || fail "raw frames: $(stat -c %s "$work/v.rgb") bytes"
tail -c "$frame_bytes" "$work/v.rgb" >"$work/last.rgb"
verdict=$("$python" "$here/clip_frame.py" "$work/last.png" 1 "$work/last.rgb") || fail "raw frames: $verdict"

finish "video checks"
