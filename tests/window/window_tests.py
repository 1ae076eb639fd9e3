"""Real-window tests of the ringmote executable under Xvfb.

Usage: window_tests.py CASE PATH_TO_RINGMOTE
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep __pycache__ out of the source tree
from window_harness import Session, describe_status, fail, run_case, run_tool

GAME = None

# Where a match puts the two heads, and the colours a player sees them in.
HEADS = (
    {"name": "first player", "start": (100, 384), "rim": (100, 0, 0), "follower": (200, 0, 0)},
    {"name": "second player", "start": (924, 384), "rim": (0, 100, 0), "follower": (0, 200, 0)},
)
UNHURT_FILL = (200, 200, 200)  # the grey inside an undamaged head's ring
HEAD_REACH = 16        # a ring of radius 10 around a centre that may have drifted a few pixels
HEAD_MIN_RIM = 40      # an undisturbed ring of radius 10 has 254 rim pixels; followers cover some
HEAD_MAX_OFFSET = 8    # how far the rim's centre may lie from the start position
HEAD_MIN_FILL = 3      # the followers, born at the centre, hide all but the tips of the grey
FOLLOWER_REACH = 30
FOLLOWER_MIN_PIXELS = 10  # one follower disc has 27 pixels; neighbours' erase boxes bite into it
PICTURE_CHANGE = 20    # pixels; a moving follower alone changes more than this in a frame
DISPLAY_LOSS_LIMIT = 2.0  # seconds from the X server's end to the game's
DISPLAY_LOSS_LINE = "ringmote: lost the connection to the display"
TAP_ATTEMPTS = 5
# The status overlay's panel: 180 by 54 pixels from (8, 8), mostly this colour.
OVERLAY_PANEL = (16, 16, 16)
OVERLAY_MIDDLE = (98, 35)
OVERLAY_REACH = 25
OVERLAY_MIN_PIXELS = 1000  # of the 51 by 51 around the middle; bars and digits cover the rest
XLIB_NOTICES = ("X connection to ", "XIO:  fatal IO error", "      after ")


def rim_near_start(picture, head):
    """(found, centre, text): does this player's rim colour gather around its start position?"""
    rim = picture.pixels_near(head["start"], HEAD_REACH, head["rim"])
    if len(rim) < HEAD_MIN_RIM:
        return False, None, "%s: %d pixels of rim colour %s within %d px of %s (want >= %d)" % (
            head["name"], len(rim), head["rim"], HEAD_REACH, head["start"], HEAD_MIN_RIM)
    centre = (sum(p[0] for p in rim) / len(rim), sum(p[1] for p in rim) / len(rim))
    offset = max(abs(centre[0] - head["start"][0]), abs(centre[1] - head["start"][1]))
    found = offset <= HEAD_MAX_OFFSET
    return found, centre, "%s: %d rim pixels %s centred at (%.1f, %.1f), %.1f px from %s%s" % (
        head["name"], len(rim), head["rim"], centre[0], centre[1], offset, head["start"],
        "" if found else " (want <= %d)" % HEAD_MAX_OFFSET)


def head_report(picture, head):
    """(found, text): is this player's head, ring and fill, at its start position?"""
    found, centre, text = rim_near_start(picture, head)
    if centre is None:
        return False, text
    # The grey fill tells a ring from a patch of erased screen that happens to share its colour.
    fill = picture.pixels_near((round(centre[0]), round(centre[1])), 10, UNHURT_FILL)
    enough_fill = len(fill) >= HEAD_MIN_FILL
    return found and enough_fill, "%s; %d fill pixels %s%s" % (
        text, len(fill), UNHURT_FILL, "" if enough_fill else " (want >= %d)" % HEAD_MIN_FILL)


def both_heads_at_start(picture):
    reports = [head_report(picture, head) for head in HEADS]
    return all(found for found, _ in reports), "\n  ".join(text for _, text in reports)


def wait_for_heads_at_start(session, window, budget, when):
    """Snapshots until one shows both heads at their start, allowing the game `budget`
    seconds of play; heads drift a few pixels a frame, so look early and often."""
    began = session.play_time()
    first = last = None
    while True:
        picture = session.snapshot(window)
        if not picture.is_blank():
            ok, last = both_heads_at_start(picture)
            first = first or last
            if ok:
                print("%s, after %.2f s of play:\n  %s" % (when, session.play_time() - began, last))
                return picture
        if session.play_time() - began > budget:
            if first is None:
                fail("%s, the window stayed black for %.1f s of play" % (when, budget))
            fail("%s, no screenshot within %.1f s of play showed both heads at their start.\n"
                 "first one:\n  %s\nlast one:\n  %s" % (when, budget, first, last))
        time.sleep(0.02)


def wait_for_first_frame(session, window, limit=10.0):
    deadline = time.monotonic() + limit
    while not session.drawn_yet(window):
        session.require_running("before it drew its first frame")
        if time.monotonic() > deadline:
            fail("the window stayed black for %.0f s: no frame was drawn" % limit)
        time.sleep(0.01)


def start_game_window(session):
    session.start_xvfb()
    session.start_game()
    return session.find_window()


def expect_escape_ends_with_status_0(session):
    session.hold_key("Escape", 0.15)
    code = session.wait_for_exit(5.0, "Escape was held")
    if code != 0:
        fail("Escape should end the game with exit status 0, got %s\n%s"
             % (describe_status(code), session.game_output()))
    if session.game_stdout():
        fail("a normal run should write nothing on standard output\n" + session.game_output())


def menu_entry_wm_class():
    """StartupWMClass of the menu entry: the installed one beside the game, else the source's."""
    name = "io.github.ringmote.Ringmote.desktop"
    here = os.path.dirname(os.path.abspath(__file__))
    for path in (os.path.join(os.path.dirname(GAME), "..", "share", "applications", name),
                 os.path.join(here, "..", "..", "packaging", name)):
        if os.path.exists(path):
            with open(path) as entry:
                for line in entry:
                    if line.startswith("StartupWMClass="):
                        return line.strip().split("=", 1)[1]
            return None
    return None


def check_class_and_icon(session, window):
    """The window's class is the menu entry's StartupWMClass, and it has the game's icon:
    transparent corners, both players' colours."""
    wm_class = run_tool(["xprop", "-id", str(window), "WM_CLASS"], session.env()).stdout.decode().strip()
    match = re.match(r'WM_CLASS\([^)]*\) = "(.*)", "(.*)"$', wm_class)
    wanted = menu_entry_wm_class()
    if not match or wanted is None or match.group(2) != wanted:
        fail("the window's class should be the menu entry's StartupWMClass %r, xprop says: %s" % (wanted, wm_class))
    icon = run_tool(["xprop", "-id", str(window), "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"],
                    session.env()).stdout.decode()
    values = [int(v) for v in re.findall(r"\d+", icon.split("=", 1)[-1])] if "=" in icon else []
    if len(values) < 2 or values[0] * values[1] != len(values) - 2:
        fail("the window has no icon (_NET_WM_ICON): %s" % icon[:200])
    pixels = values[2:]
    # ARGB words: the corner transparent, the first player's red and the second's green rims there.
    if pixels[0] >> 24 != 0 or 0xff640000 not in pixels or 0xff006400 not in pixels:
        fail("the window's icon should show both players on a transparent ground: corner %08x, %d colours"
             % (pixels[0], len(set(pixels))))


# --- cases -------------------------------------------------------------------


def case_startup_close_escape():
    with Session(GAME) as session:
        window = start_game_window(session)

        name = run_tool(["xprop", "-id", str(window), "WM_NAME"], session.env()).stdout.decode()
        match = re.match(r'WM_NAME\([^)]*\) = "(.*)"$', name.strip())
        if not match or match.group(1) != "Ringmote":
            fail("window caption should be exactly 'Ringmote', xprop says: %s" % name.strip())

        check_class_and_icon(session, window)

        info = run_tool(["xwininfo", "-id", str(window)], session.env()).stdout.decode()
        size = [re.search(r"^\s*%s:\s*(\d+)" % key, info, re.M) for key in ("Width", "Height")]
        if None in size or (int(size[0].group(1)), int(size[1].group(1))) != (1024, 768):
            fail("window should be 1024x768, xwininfo says:\n%s" % info)

        wait_for_first_frame(session, window)
        session.request_close(window)
        time.sleep(1.0)
        session.require_running("after a close request (closing should only start a new match)")
        if session.find_window(limit=2.0) != window:
            fail("the window changed after a close request")

        expect_escape_ends_with_status_0(session)


def case_sigterm():
    with Session(GAME) as session:
        window = start_game_window(session)
        wait_for_first_frame(session, window)
        session.game.send_signal(signal.SIGTERM)
        code = session.wait_for_exit(5.0, "SIGTERM")
        if code != -signal.SIGTERM:
            fail("SIGTERM should end the game by the signal, got %s\n%s"
                 % (describe_status(code), session.game_output()))


def case_no_display():
    runtime = tempfile.mkdtemp(prefix="ringmote-window-")
    try:
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
        began = time.monotonic()
        done = subprocess.run(
            ["timeout", "-s", "KILL", "10", "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
             "-u", "SDL_VIDEODRIVER", GAME],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=20)
        took = time.monotonic() - began
    finally:
        shutil.rmtree(runtime, ignore_errors=True)
    out = done.stdout.decode(errors="replace")
    shown = "stdout: %r\nstderr: %r" % (out, done.stderr.decode(errors="replace"))
    if done.returncode == 128 + signal.SIGKILL:  # timeout's report that it had to kill the game
        fail("with no display the game was still running after 10 s (a window-less game?)\n" + shown)
    if done.returncode != 1:
        fail("with no display the game should exit with status 1, got %s\n%s"
             % (describe_status(done.returncode), shown))
    first_line = out.split("\n", 1)[0]
    if not first_line.startswith(("Unable to init SDL: ", "Unable to set video mode: ")):
        fail("with no display stdout should start with 'Unable to init SDL: ' or "
             "'Unable to set video mode: '\n" + shown)
    if took > 8.0:
        fail("with no display the game took %.1f s to give up" % took)


def case_first_frames():
    with Session(GAME) as session:
        window = start_game_window(session)
        wait_for_first_frame(session, window)
        picture = wait_for_heads_at_start(session, window, 1.0, "from the first frame on")
        for head in HEADS:
            followers = picture.pixels_near(head["start"], FOLLOWER_REACH, head["follower"])
            if len(followers) < FOLLOWER_MIN_PIXELS:
                fail("%s: %d pixels of follower colour %s within %d px of %s (want >= %d)"
                     % (head["name"], len(followers), head["follower"], FOLLOWER_REACH,
                        head["start"], FOLLOWER_MIN_PIXELS))
        expect_escape_ends_with_status_0(session)


def case_keys_and_close():
    with Session(GAME) as session:
        window = start_game_window(session)
        wait_for_first_frame(session, window)

        before = session.snapshot(window)
        for keys in (["1"], ["Return"], ["1", "Return"]):
            held = " and ".join(keys)
            session.hold_keys(keys, 0.3)
            session.require_running("while %s was held" % held)
            # A frozen game changes no pixel at all; on a busy machine it may only manage a
            # frame or two in the time the key was down, so give it a little longer.
            deadline = time.monotonic() + 3.0
            while True:
                after = session.snapshot(window)
                changed = before.changed_pixels(after, enough=PICTURE_CHANGE)
                if changed >= PICTURE_CHANGE:
                    break
                if time.monotonic() > deadline:
                    fail("only %d pixels changed in the 3 s after %s was held: the game stopped drawing"
                         % (changed, held))
                time.sleep(0.1)
            before = after

        # Let both heads roam off their start, so that seeing them there again means a new match.
        began = session.play_time()
        while True:
            reports = [rim_near_start(session.snapshot(window), head) for head in HEADS]
            if not any(found for found, _, _ in reports):
                break
            if session.play_time() - began > 10.0:
                fail("the heads did not leave their start within 10 s of play:\n  "
                     + "\n  ".join(text for _, _, text in reports))
            time.sleep(0.5)

        session.request_close(window)
        wait_for_heads_at_start(session, window, 1.0, "after a close request")
        session.require_running("after a close request")
        expect_escape_ends_with_status_0(session)


def case_escape_tap():
    """A tap of Escape shorter than a frame (key-down and key-up sent together) still
    ends the game, every time."""
    with Session(GAME) as session:
        session.start_xvfb()
        for attempt in range(1, TAP_ATTEMPTS + 1):
            session.start_game()
            window = session.find_window()
            wait_for_first_frame(session, window)
            run_tool(["xdotool", "keydown", "Escape", "keyup", "Escape"], session.env())
            code = session.wait_for_exit(5.0, "tap %d of Escape" % attempt)
            if code != 0:
                fail("tap %d of Escape: exit status %s, expected 0\n%s"
                     % (attempt, describe_status(code), session.game_output()))
        print("%d taps of Escape, each ended the game with status 0" % TAP_ATTEMPTS)


def overlay_pixels(session, window):
    """How many pixels around the middle of the status overlay's panel have its colour."""
    return len(session.snapshot(window).pixels_near(OVERLAY_MIDDLE, OVERLAY_REACH, OVERLAY_PANEL))


def wait_for_overlay(session, window, shown, when):
    deadline = time.monotonic() + 3.0
    while True:
        count = overlay_pixels(session, window)
        if (count >= OVERLAY_MIN_PIXELS) == shown:
            return
        if time.monotonic() > deadline:
            fail("%s: %d pixels of the overlay's colour %s near %s, expected the overlay %s"
                 % (when, count, OVERLAY_PANEL, OVERLAY_MIDDLE, "shown" if shown else "hidden"))
        time.sleep(0.1)


def case_hud_toggle():
    """--hud shows the status overlay from the first frames; each tap of H hides or shows it."""
    with Session(GAME) as session:
        session.start_xvfb()
        session.start_game(["--hud"])
        window = session.find_window()
        wait_for_first_frame(session, window)
        wait_for_overlay(session, window, True, "with --hud")
        for shown in (False, True):
            run_tool(["xdotool", "keydown", "h", "keyup", "h"], session.env())
            wait_for_overlay(session, window, shown, "after a tap of H")
        session.require_running("after taps of H")
        expect_escape_ends_with_status_0(session)


def case_display_lost():
    """The X server goes away under a running game: Xlib gives up with exit(1), and the
    game must then end promptly instead of spinning in SDL's clean-up."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        with Session(GAME) as session:
            window = start_game_window(session)
            wait_for_first_frame(session, window)
            session.require_running("before its display was killed")
            gone = session.kill_display(sig)
            code = session.wait_for_exit(DISPLAY_LOSS_LIMIT, "Xvfb was ended with %s" % signal.Signals(sig).name)
            took = time.monotonic() - gone
            if code <= 0:
                fail("after its display went away the game should exit with a non-zero status, got %s\n%s"
                     % (describe_status(code), session.game_output()))
            # Xlib's own notice may come first; what the game says itself is one line.
            own = [line for line in session.game_stderr_lines() if not line.startswith(XLIB_NOTICES)]
            if own != [DISPLAY_LOSS_LINE]:
                fail("after its display went away the game should print exactly %r on stderr\n%s"
                     % (DISPLAY_LOSS_LINE, session.game_output()))
            left = [path for path in session.display_files() if os.path.exists(path)]
            if left:
                fail("Xvfb ended by %s left %s behind" % (signal.Signals(sig).name, " and ".join(left)))
            print("%s to Xvfb: the game ended in %.2f s, %s" % (signal.Signals(sig).name, took, describe_status(code)))


CASES = {
    "escape_tap": case_escape_tap,
    "hud_toggle": case_hud_toggle,
    "startup_close_escape": case_startup_close_escape,
    "sigterm": case_sigterm,
    "no_display": case_no_display,
    "first_frames": case_first_frames,
    "keys_and_close": case_keys_and_close,
    "display_lost": case_display_lost,
}

if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in CASES:
        sys.exit("usage: window_tests.py {%s} PATH_TO_RINGMOTE" % ",".join(CASES))
    GAME = sys.argv[2]
    sys.exit(run_case(CASES[sys.argv[1]]))
