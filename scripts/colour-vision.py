#!/usr/bin/python3
"""Draws the two players of each palette as they look to normal colour vision and,
simulated, to a deuteranope, a protanope and a tritanope; prints how far apart the
two players' colours lie in each case.

The simulation is Machado, Oliveira and Fernandes (2009), at severity 1.0 (the
full dichromacy), applied to linear RGB. The palettes' colours must match
src/hud/palette.cpp.

Usage: scripts/colour-vision.py [OUT.png]   (default docs/images/palettes.png)
"""
import math
import os
import struct
import sys
import zlib

# (head ring and winner screen, followers) for each player, as in src/hud/palette.cpp.
PALETTES = {
    "classic": (((100, 0, 0), (200, 0, 0)), ((0, 100, 0), (0, 200, 0))),
    "colour-blind": (((215, 125, 0), (255, 175, 40)), ((20, 60, 170), (50, 110, 235))),
}

# Machado et al. 2009, severity 1.0, linear RGB.
VISIONS = {
    "normal": None,
    "deuteranope": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413),
                    (-0.011820, 0.042940, 0.968881)),
    "protanope": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216),
                  (-0.003882, -0.048116, 1.051998)),
    "tritanope": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602),
                  (0.004733, 0.691367, 0.303900)),
}

CELL_W, CELL_H, GAP = 180, 120, 6
GREY = (200, 200, 200)  # an unhurt head's fill


def to_linear(c):
    c /= 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def to_srgb(c):
    c = min(max(c, 0.0), 1.0)
    c = c * 12.92 if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055
    return int(round(c * 255))


def seen(colour, vision):
    matrix = VISIONS[vision]
    if matrix is None:
        return colour
    linear = [to_linear(c) for c in colour]
    return tuple(to_srgb(sum(m * v for m, v in zip(row, linear))) for row in matrix)


def lab(colour):
    r, g, b = (to_linear(c) for c in colour)
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883
    f = lambda t: t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116
    return 116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))


def delta_e(a, b):
    return math.dist(lab(a), lab(b))


def draw(pixels, width, palette, vision, left, top):
    def put(x, y, colour):
        pixels[(top + y) * width + left + x] = seen(colour, vision)

    players = PALETTES[palette]
    for index, (head, swarm) in enumerate(players):
        cx, cy = 50 + index * 80, 45
        for y in range(-16, 17):
            for x in range(-16, 17):
                d = math.hypot(x, y)
                if d <= 14:
                    put(cx + x, cy + y, head if d > 10 else GREY)
        for fx, fy in ((-26, 18), (22, 20), (-20, -22), (25, -15), (0, 26)):
            for y in range(-3, 3):
                for x in range(-3, 3):
                    if abs(x + 0.5) + abs(y + 0.5) <= 4:
                        put(cx + fx + x, cy + fy + y, swarm)
        for y in range(85, 112):
            for x in range(8 + index * 84, 88 + index * 84):
                put(x, y, head)  # the winner screen


def write_png(path, width, height, pixels):
    raw = b"".join(b"\0" + bytes(c for p in pixels[y * width:(y + 1) * width] for c in p) for y in range(height))
    chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(
        ">I", zlib.crc32(kind + data) & 0xffffffff)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "docs", "images",
                                                              "palettes.png")
    visions = list(VISIONS)
    width = len(visions) * (CELL_W + GAP) - GAP
    height = len(PALETTES) * (CELL_H + GAP) - GAP
    pixels = [(255, 255, 255)] * (width * height)
    for row, palette in enumerate(PALETTES):
        for column, vision in enumerate(visions):
            left, top = column * (CELL_W + GAP), row * (CELL_H + GAP)
            for y in range(CELL_H):
                for x in range(CELL_W):
                    pixels[(top + y) * width + left + x] = (0, 0, 0)
            draw(pixels, width, palette, vision, left, top)
    write_png(out, width, height, pixels)
    print("wrote %s (%dx%d): columns %s, rows %s" % (out, width, height, ", ".join(visions), ", ".join(PALETTES)))
    print("colour difference between the two players (CIE76 delta E; about 2.3 is just noticeable):")
    print("%-14s %-12s %8s %8s" % ("palette", "vision", "heads", "swarms"))
    for palette, players in PALETTES.items():
        for vision in visions:
            heads = delta_e(seen(players[0][0], vision), seen(players[1][0], vision))
            swarms = delta_e(seen(players[0][1], vision), seen(players[1][1], vision))
            print("%-14s %-12s %8.1f %8.1f" % (palette, vision, heads, swarms))


if __name__ == "__main__":
    main()
