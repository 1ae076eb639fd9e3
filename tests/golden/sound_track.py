#!/usr/bin/env python3
"""Compares a video's decoded sound track with the mix it should hold: the run's
sound as the sound replica renders it (16-bit stereo at 48000 Hz, frame N's
sounds from sample 1600 (N - 1)), from the video's first frame, FIRST, on.

- In sync: each sound that starts after a silence of a frame or more starts in
  the decoded track, on the file's own clock (the first picture at the time
  ffprobe gives it), within one frame (1/30 s) of its frame's time. A sound's
  start is where it first reaches a quarter of its peak over the next 20 ms,
  found alike in the mix and in the decoded track.
- The same sound: the loudness of each frame's 1600 samples follows the mix's,
  left and right apart (correlation 0.95 or more), and the whole is about as loud.
Prints the figures; exits 1 if any check fails.
Usage: sound_track.py VIDEO EXPECTED.raw FIRST"""
import array
import math
import subprocess
import sys

RATE = 48000
PER_FRAME = RATE // 30


def run(command):
    return subprocess.run(command, stdout=subprocess.PIPE, check=True, timeout=120).stdout


def first_time(video, stream):
    """When the stream's first decoded frame is shown, in seconds."""
    out = run(["ffprobe", "-v", "error", "-select_streams", stream, "-show_frames",
               "-show_entries", "frame=best_effort_timestamp_time", "-of", "csv=p=0", video])
    # Side data a frame carries follows its time on the line.
    return min(float(line.split(",")[0]) for line in out.decode().split("\n") if line)


def stereo(raw):
    samples = array.array("h")
    samples.frombytes(raw[:len(raw) // 4 * 4])
    if sys.byteorder != "little":
        samples.byteswap()
    return samples[0::2], samples[1::2]


def onsets(left, right):
    """The first sample of each sound that follows a frame or more of silence."""
    found, quiet = [], PER_FRAME
    for i in range(len(left)):
        if left[i] == 0 and right[i] == 0:
            quiet += 1
            continue
        if quiet >= PER_FRAME:
            found.append(i)
        quiet = 0
    return found


def rise(left, right, start, end, level):
    """The first sample in [start, end) where either channel reaches level, or None."""
    for i in range(max(start, 0), min(end, len(left))):
        if abs(left[i]) >= level or abs(right[i]) >= level:
            return i
    return None


def loudness(channel, blocks, offset):
    """The root mean square of each block of a frame's samples, the first from sample offset."""
    out = []
    for block in range(blocks):
        at = offset + block * PER_FRAME
        part = channel[max(at, 0):max(at + PER_FRAME, 0)]
        out.append(math.sqrt(sum(v * v for v in part) / PER_FRAME))
    return out


def correlation(a, b):
    mean_a, mean_b = sum(a) / len(a), sum(b) / len(b)
    cov = sum((x - mean_a) * (y - mean_b) for x, y in zip(a, b))
    spread = math.sqrt(sum((x - mean_a) ** 2 for x in a) * sum((y - mean_b) ** 2 for y in b))
    return cov / spread if spread else 0.0


def main():
    video, expected_path, first = sys.argv[1], sys.argv[2], int(sys.argv[3])
    failures = []
    with open(expected_path, "rb") as f:
        f.seek(4 * PER_FRAME * (first - 1))
        want_left, want_right = stereo(f.read())
    got_left, got_right = stereo(run(["ffmpeg", "-v", "error", "-i", video, "-map", "0:a:0", "-f", "s16le",
                                      "-acodec", "pcm_s16le", "-"]))
    # Decoded sample j plays at sound_start + j / RATE; the mix's sample i belongs at picture_start + i / RATE.
    picture_start, sound_start = first_time(video, "v"), first_time(video, "a")
    shift = round((picture_start - sound_start) * RATE)

    starts = onsets(want_left, want_right)
    worst = 0
    for start in starts:
        peak = max(max(abs(v) for v in want_left[start:start + 960]), max(abs(v) for v in want_right[start:start + 960]))
        level = peak // 4
        wanted = rise(want_left, want_right, start, start + 960, level)
        got = rise(got_left, got_right, wanted + shift - PER_FRAME, wanted + shift + 3 * PER_FRAME, level)
        if got is None:
            failures.append("the sound of frame %d is not in the track within a frame of its time"
                            % (first + start // PER_FRAME))
            continue
        offset = got - shift - wanted
        worst = max(worst, abs(offset))
        if abs(offset) >= PER_FRAME:
            failures.append("the sound of frame %d starts %.1f ms from its frame's time"
                            % (first + start // PER_FRAME, 1000 * offset / RATE))
    if len(starts) < 3:
        failures.append("only %d sounds start after a silence: the run should have more" % len(starts))

    blocks = len(want_left) // PER_FRAME
    loud = []
    for side, want, got in (("left", want_left, got_left), ("right", want_right, got_right)):
        wanted, heard = loudness(want, blocks, 0), loudness(got, blocks, shift)
        match = correlation(wanted, heard)
        ratio = sum(heard) / max(sum(wanted), 1)
        loud.append("%s %.3f, %.2f as loud" % (side, match, ratio))
        if match < 0.95 or not 0.8 <= ratio <= 1.25:
            failures.append("the %s channel's loudness frame by frame is not the mix's: correlation %.3f, "
                            "%.2f times as loud" % (side, match, ratio))
    print("%s: %d sounds, the worst %.2f ms from its frame's time (sound from %.4f s, picture from %.4f s); "
          "loudness frame by frame against the mix: %s" % (video.rsplit("/", 1)[-1], len(starts),
                                                            1000 * worst / RATE, sound_start, picture_start,
                                                            "; ".join(loud)))
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
