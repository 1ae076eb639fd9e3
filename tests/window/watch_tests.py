"""Watching a recording with the control keys, in a real window under Xvfb.

The viewer pauses, jumps forward and back, goes back to the start and changes the
speed with real key presses; after every jump the window's caption names a frame,
and the window's pixels must equal `ringmote-replay --keys REC --frames N --png`
of that frame, pixel for pixel.

Usage: watch_tests.py CASE PATH_TO_RINGMOTE PATH_TO_RINGMOTE_REPLAY
"""
import os
import re
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep __pycache__ out of the source tree
from window_harness import Picture, Session, describe_status, fail, run_case, run_tool
from window_tests import wait_for_first_frame

GAME = None
REPLAY = None
CAPTION = re.compile(r"^Ringmote - frame ([0-9]+)((?: - paused)?)((?: - [0-9/]+x)?)$")

# A run stopped by a signal at frame 2400: the keys of both players in bursts.
RECORDING = """# ringmote recording
# seed 29
40 1
90 -
130 R
170 1R
200 -
320 1
345 R
420 -
560 Q
600 1R
640 -
# frames 2400
"""


def wait_for_caption(session, window, wanted, limit=5.0):
    """Waits until the caption matches `wanted` (a function of the parsed caption); returns it."""
    deadline = time.monotonic() + limit
    while True:
        session.require_running("while its caption was read")
        text = session.caption(window)
        parsed = CAPTION.match(text or "")
        if parsed and wanted(int(parsed.group(1)), parsed.group(2), parsed.group(3)):
            return int(parsed.group(1)), parsed.group(2), parsed.group(3)
        if time.monotonic() > deadline:
            fail("the caption reads %r after %.0f s" % (text, limit))
        time.sleep(0.05)


def replay_picture(session, recording, frame):
    base = os.path.join(session.scratch, "replay-%d" % frame)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    done = run_tool([REPLAY, "--keys", recording, "--frames", str(frame), "--summary", "--png", base + ".png"],
                    env, timeout=60)
    if done.returncode != 0:
        fail("ringmote-replay failed: %s" % done.stderr.decode(errors="replace"))
    converted = run_tool(["/usr/bin/convert", base + ".png", "ppm:" + base + ".ppm"], env)
    if converted.returncode != 0:
        fail("convert failed: %s" % converted.stderr.decode(errors="replace").strip())
    with open(base + ".ppm", "rb") as f:
        return Picture.from_ppm(f.read(), base + ".ppm")


def expect_window_shows(session, window, recording, frame, what):
    shot = session.snapshot(window)
    want = replay_picture(session, recording, frame)
    if (shot.width, shot.height) != (want.width, want.height):
        fail("%s: the window is %dx%d" % (what, shot.width, shot.height))
    changed = shot.changed_pixels(want, 1)
    if changed:
        fail("%s: the window differs from ringmote-replay --frames %d (first row that differs: %d)"
             % (what, frame, next(y for y in range(want.height)
                                  if shot.rgb[y * want.width * 3:(y + 1) * want.width * 3]
                                  != want.rgb[y * want.width * 3:(y + 1) * want.width * 3])))
    print("%s: frame %d, pixel for pixel" % (what, frame))


def press(session, key):
    session.hold_key(key, 0.12)


def case_controls():
    with Session(GAME) as session:
        session.start_xvfb()
        recording = os.path.join(session.scratch, "watched.rec")
        with open(recording, "w") as f:
            f.write(RECORDING)
        session.start_game(["--play", recording])
        window = session.find_window(caption=r"^Ringmote - frame [0-9]+$")
        wait_for_first_frame(session, window)
        time.sleep(0.5)

        press(session, "space")
        paused, _, _ = wait_for_caption(session, window, lambda n, p, s: p and not s)
        time.sleep(0.4)
        still, _, _ = wait_for_caption(session, window, lambda n, p, s: p)
        if still != paused:
            fail("paused at frame %d, the caption went on to frame %d" % (paused, still))
        expect_window_shows(session, window, recording, paused, "paused")

        # Forward three jumps, then one back: the jump back restores a snapshot and replays on.
        for jump in range(1, 4):
            press(session, "Right")
            wait_for_caption(session, window, lambda n, p, s, j=jump: n == paused + 150 * j and p)
        press(session, "Left")
        wait_for_caption(session, window, lambda n, p, s: n == paused + 300 and p)
        expect_window_shows(session, window, recording, paused + 300, "Right three times, then Left")

        press(session, "Home")
        wait_for_caption(session, window, lambda n, p, s: n == 1 and p)
        expect_window_shows(session, window, recording, 1, "Home")

        # Resumed at twice the speed, then at half: the caption says so, and the frames move on.
        press(session, "space")
        press(session, "Up")
        fast, _, _ = wait_for_caption(session, window, lambda n, p, s: not p and s == " - 2x" and n > 1)
        press(session, "Down")
        press(session, "Down")
        slow, _, _ = wait_for_caption(session, window, lambda n, p, s: s == " - 1/2x" and n > fast)
        # Paused again at the slow speed: the window still shows what the caption names.
        press(session, "space")
        frame, _, _ = wait_for_caption(session, window, lambda n, p, s: p and s == " - 1/2x")
        expect_window_shows(session, window, recording, frame, "paused at 1/2x")

        session.hold_key("Escape", 0.15)
        code = session.wait_for_exit(5.0, "Escape was held")
        if code != 0:
            fail("Escape should end the playback with status 0, got %s\n%s"
                 % (describe_status(code), session.game_output()))


CASES = {
    "controls": case_controls,
}

if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in CASES:
        sys.exit("usage: watch_tests.py {%s} PATH_TO_RINGMOTE PATH_TO_RINGMOTE_REPLAY" % ",".join(CASES))
    GAME, REPLAY = sys.argv[2], sys.argv[3]
    sys.exit(run_case(CASES[sys.argv[1]]))
