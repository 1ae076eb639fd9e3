#!/usr/bin/env python3
"""Writes a random key script for ringmote-replay.

    gen_key_script.py SEED FRAMES [--quit-every N] [--escape] [-o FILE]

The same seed always gives the same script. The script alternates bursts of
the first player's key, of Return and of both, with idle stretches of
hundreds to thousands of frames: left alone the heads roam and speed up, so
they reach the edges and sample the field beyond them. Close requests come
now and then (or every N frames with --quit-every); with --escape the run
ends with Escape held in its last frames.
"""
import argparse
import random
import sys

LAST_FRAME = 2147483647


def build_entries(seed, frames, quit_every, escape):
    rng = random.Random(seed)
    entries = {}  # frame -> keys

    frame = 1 + rng.randrange(0, 40)
    while frame <= frames:
        roll = rng.random()
        if roll < 0.30:
            keys, length = "-", rng.randrange(200, 3000)     # long idle: heads roam and get fast
        elif roll < 0.55:
            keys, length = "-", rng.randrange(1, 60)          # short pause between bursts
        elif roll < 0.72:
            keys, length = "1", rng.randrange(1, 200)
        elif roll < 0.89:
            keys, length = "R", rng.randrange(1, 200)
        else:
            keys, length = "1R", rng.randrange(1, 150)
        entries[frame] = keys
        frame += length

    # Close requests: a held key carries on through the request's frame.
    if quit_every:
        quits = range(quit_every, frames + 1, quit_every)
    else:
        quits = [f for f in range(1, frames + 1) if rng.random() < 1.0 / 1500]
    held = "-"
    ordered = sorted(entries)
    index = 0
    for q in quits:
        while index < len(ordered) and ordered[index] <= q:
            held = entries[ordered[index]]
            index += 1
        keys = entries.get(q, held)
        entries[q] = (keys if keys != "-" else "") + "Q"
        # The request is for its own frame alone; the held keys carry on after it.
        if q + 1 <= frames and q + 1 not in entries:
            entries[q + 1] = keys

    if escape and frames > 1:
        start = max(frames - rng.randrange(1, 20), 1)
        for f in [f for f in entries if f >= start]:
            del entries[f]
        entries[start] = "E"

    return sorted(entries.items())


def main():
    parser = argparse.ArgumentParser(description="Random key script for ringmote-replay.")
    parser.add_argument("seed", type=int)
    parser.add_argument("frames", type=int)
    parser.add_argument("--quit-every", type=int, default=0, metavar="N",
                        help="a close request every N frames instead of now and then")
    parser.add_argument("--escape", action="store_true", help="hold Escape in the last frames")
    parser.add_argument("-o", "--output", help="file to write (default: standard output)")
    args = parser.parse_args()
    if not 1 <= args.frames <= LAST_FRAME or args.quit_every < 0:
        parser.error("frames must be 1 to 2147483647 and --quit-every 0 or more")

    lines = ["# random key script: seed %d, %d frames" % (args.seed, args.frames)]
    lines += ["%d %s" % (frame, keys) for frame, keys in build_entries(args.seed, args.frames,
                                                                       args.quit_every, args.escape)]
    text = "\n".join(lines) + "\n"
    if args.output:
        with open(args.output, "w") as out:
            out.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
