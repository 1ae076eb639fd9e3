#!/usr/bin/env python3
"""Compares one decoded clip frame (raw RGB bytes) with a full-size PNG shrunk
by SCALE: each pixel the average of a SCALE x SCALE block, rounded to nearest,
halves up. Prints "same", or the first differing pixel and exits 1.
Given BOUND, for a lossy frame: every 8x8 block's mean absolute error (over its
pixels and channels) must be at most BOUND; prints the worst block, and exits 1
if it is above.
Usage: clip_frame.py PNG SCALE RAW [BOUND]"""
import sys

from png_summary import read_png


def shrink(rgb, width, height, scale):
    out = bytearray()
    area = scale * scale
    for y in range(0, height, scale):
        for x in range(0, width, scale):
            for channel in range(3):
                total = sum(rgb[((y + dy) * width + x + dx) * 3 + channel]
                            for dy in range(scale) for dx in range(scale))
                out.append((total + area // 2) // area)
    return bytes(out)


def worst_block(got, want, width, height):
    worst, at = 0.0, (0, 0)
    for top in range(0, height, 8):
        for left in range(0, width, 8):
            rows = range(top, min(top + 8, height))
            columns = range(left * 3, min(left + 8, width) * 3)
            total = sum(abs(got[y * width * 3 + x] - want[y * width * 3 + x]) for y in rows for x in columns)
            error = total / (len(rows) * len(columns))
            if error > worst:
                worst, at = error, (left, top)
    return worst, at


def main():
    png, scale, raw = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    bound = float(sys.argv[4]) if len(sys.argv) > 4 else None
    width, height, _, _, rgb = read_png(png)
    if rgb is None:
        sys.exit("clip_frame: the PNG is not 8-bit RGB")
    want = shrink(rgb, width, height, scale)
    got = open(raw, "rb").read()
    if len(got) != len(want):
        print(f"sizes differ: {len(got)} bytes decoded, {len(want)} expected")
        sys.exit(1)
    if bound is not None:
        worst, at = worst_block(got, want, width // scale, height // scale)
        print(f"worst 8x8 block at {at}: mean error {worst:.1f}, bound {bound}")
        sys.exit(0 if worst <= bound else 1)
    if got == want:
        print("same")
        return
    at = next(i for i in range(len(want)) if got[i] != want[i]) // 3
    small = width // scale
    print(f"first difference at ({at % small}, {at // small}): clip {tuple(got[3 * at:3 * at + 3])},"
          f" PNG shrunk {tuple(want[3 * at:3 * at + 3])}")
    sys.exit(1)


main()
