#!/usr/bin/env python3
"""Reads a PNG with nothing but the standard library and prints one line:
WIDTH HEIGHT BIT_DEPTH COLOUR_TYPE FNV1A_OF_RGB FIRST_PIXEL DISTINCT_COLOURS
where the hash runs over the red, green and blue bytes of every pixel, row by
row, just as the replay's scr= field does; then R,G,B of each pixel X,Y named
after the file. Exits 1 on anything malformed.
Usage: png_summary.py FILE [X,Y ...]"""
import struct
import sys
import zlib


def fail(why):
    print(f"png_summary: {why}", file=sys.stderr)
    sys.exit(1)


def chunks(data):
    pos = 8
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc, = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(kind + body) != crc:
            fail(f"bad CRC in {kind!r} chunk")
        yield kind, body
        pos += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(raw, width, height, bpp):
    stride = width * bpp
    rows = []
    prev = bytearray(stride)
    pos = 0
    for _ in range(height):
        kind = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif kind == 2:
            line = bytearray((x + y) & 255 for x, y in zip(line, prev))
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                upleft = prev[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + paeth(left, prev[i], upleft)) & 255
        elif kind != 0:
            fail(f"unknown filter {kind}")
        rows.append(bytes(line))
        prev = line
    return b"".join(rows)


def fnv1a(data):
    h = 0xcbf29ce484222325
    for b in data:
        h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return h


def read_png(path):
    """(width, height, depth, colour type, pixel bytes row by row: RGB for colour type 2,
    RGBA for colour type 6, None for anything else)."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("no PNG signature")
    header = None
    compressed = b""
    ended = False
    for kind, body in chunks(data):
        if header is None and kind != b"IHDR":
            fail("first chunk is not IHDR")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            ended = True
    if header is None or not ended:
        fail("IHDR or IEND missing")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        return width, height, depth, colour, None
    channels = 4 if colour == 6 else 3
    pixels = unfilter(zlib.decompress(compressed), width, height, channels)
    if len(pixels) != width * height * channels:
        fail("pixel data is short")
    return width, height, depth, colour, pixels


def main():
    width, height, depth, colour, rgb = read_png(sys.argv[1])
    if rgb is None:
        print(width, height, depth, colour, "-", "-", "-")
        return
    n = 4 if colour == 6 else 3
    distinct = len({rgb[i:i + n] for i in range(0, len(rgb), n)})
    first = ",".join(str(b) for b in rgb[:n])
    picked = []
    for spot in sys.argv[2:]:
        x, y = (int(v) for v in spot.split(","))
        at = (y * width + x) * n
        picked.append(",".join(str(b) for b in rgb[at:at + n]))
    if n == 4:
        rgb = b"".join(rgb[i:i + 3] for i in range(0, len(rgb), 4))
    print(width, height, depth, colour, f"{fnv1a(rgb):016x}", first, distinct, *picked)


if __name__ == "__main__":
    main()
