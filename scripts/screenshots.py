#!/usr/bin/python3
"""Makes the screenshots of docs/images/ that the AppStream metadata shows: the game in
a window of its own Xvfb (the window tests' harness), each picture taken while the
game is held still, written as PNG.

  scripts/screenshots.py [RINGMOTE] [FOLDER]   (default: build/ringmote, docs/images)

- title-screen.png: the title screen over the computer playing itself;
- paused.png: a match of the computer against itself, with the head markers, paused;
- colour-blind.png: the same seed in the colour-blind palette, with the status overlay.

The attract game behind the title screen is seeded from the clock, so that picture
differs from run to run; the others are of seed 1.
"""
import os
import subprocess
import sys
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "window"))
sys.dont_write_bytecode = True
from window_harness import Session, run_case  # noqa: E402

GAME = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "ringmote")
FOLDER = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "docs", "images")


def save(picture, name):
    header = b"P6\n%d %d\n255\n" % (picture.width, picture.height)
    target = os.path.join(FOLDER, name)
    subprocess.run(["/usr/bin/convert", "ppm:-", "-strip", "png:" + target], input=header + picture.rgb,
                   check=True, timeout=30)
    print("wrote", target)


def shot(args, name, seconds, keys=()):
    with Session(GAME) as session:
        session.start_xvfb()
        session.start_game(args)
        window = session.find_window(caption="^Ringmote")
        time.sleep(seconds)
        for key in keys:
            session.hold_key(key, 0.1)
            time.sleep(0.5)
        session.require_running("before its picture was taken")
        save(session.snapshot(window), name)


def make_all():
    shot(["--title"], "title-screen.png", 6.0)
    shot(["--seed", "1", "--computer", "both", "--markers"], "paused.png", 10.0, keys=["p"])
    shot(["--seed", "1", "--computer", "both", "--palette", "colour-blind", "--markers", "--hud"],
         "colour-blind.png", 10.0)


if __name__ == "__main__":
    if not os.access(GAME, os.X_OK):
        sys.exit("no game at %s: build it first (cmake --build --preset plain)" % GAME)
    sys.exit(run_case(make_all))
