#!/usr/bin/env python3
"""Prints the key script of a busy match: two players tapping until FRAMES, the
same script every time (the video measurements' match).

Usage: busy-keys.py FRAMES
"""
import random
import sys

draw = random.Random(5)
print("# two players tapping")
frame = 10
while frame < int(sys.argv[1]):
    print(frame, draw.choice(["1", "R", "1R", "-", "1", "R"]))
    frame += draw.randint(4, 20)
