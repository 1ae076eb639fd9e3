#!/usr/bin/env python3
"""Compares one decoded clip frame (raw RGB bytes) with a full-size PNG shrunk
by SCALE: each pixel the average of a SCALE x SCALE block, rounded to nearest,
halves up. Prints "same", or the first differing pixel and exits 1.
Usage: clip_frame.py PNG SCALE RAW"""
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


def main():
    png, scale, raw = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    width, height, _, _, rgb = read_png(png)
    if rgb is None:
        sys.exit("clip_frame: the PNG is not 8-bit RGB")
    want = shrink(rgb, width, height, scale)
    got = open(raw, "rb").read()
    if len(got) != len(want):
        print(f"sizes differ: {len(got)} bytes decoded, {len(want)} expected")
        sys.exit(1)
    if got == want:
        print("same")
        return
    at = next(i for i in range(len(want)) if got[i] != want[i]) // 3
    small = width // scale
    print(f"first difference at ({at % small}, {at // small}): clip {tuple(got[3 * at:3 * at + 3])},"
          f" PNG shrunk {tuple(want[3 * at:3 * at + 3])}")
    sys.exit(1)


main()
