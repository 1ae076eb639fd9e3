"""The window as a player sees it, under Xvfb: the size it opens at on small and
large screens, fullscreen with F11 and Alt+Return (kept when the title screen
changes another setting), the pause, and the palette and head markers, which
change what is shown but never the game's trace.

Usage: display_tests.py CASE PATH_TO_RINGMOTE PATH_TO_RINGMOTE_REPLAY
"""
import os
import re
import select
import sys
import threading
import time

sys.dont_write_bytecode = True  # keep __pycache__ out of the source tree
from window_harness import Session, describe_status, fail, run_case, run_tool
from window_tests import wait_for_first_frame
from Xlib import X, Xatom, display as xdisplay, error as xerror

GAME = None
REPLAY = None


def read(path):
    with open(path, "rb") as f:
        return f.read()


def geometry(session, window):
    """(x, y, width, height) of the window on the screen."""
    info = run_tool(["xwininfo", "-id", str(window)], session.env()).stdout.decode()
    values = []
    for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
        found = re.search(r"^\s*%s:\s*(-?\d+)" % re.escape(key), info, re.M)
        if found is None:
            fail("xwininfo gave no %s:\n%s" % (key, info))
        values.append(int(found.group(1)))
    return tuple(values)


def wait_for_geometry(session, window, wanted, limit, what):
    """Waits until the window's size is `wanted` (width, height); returns its geometry."""
    deadline = time.monotonic() + limit
    while True:
        got = geometry(session, window)
        if got[2:] == wanted:
            return got
        if time.monotonic() > deadline:
            fail("%s: the window should be %dx%d, it is %dx%d at (%d, %d)" % ((what,) + wanted + got[2:] + got[:2]))
        time.sleep(0.05)


def caption_becomes(session, window, wanted, limit, what):
    deadline = time.monotonic() + limit
    while session.caption(window) != wanted:
        if time.monotonic() > deadline:
            fail("%s: the caption should be %r, it is %r" % (what, wanted, session.caption(window)))
        time.sleep(0.05)


def expect_escape_and_replay(session, recording, trace):
    """Escape ends the game; its recording, replayed headless, gives its trace byte for byte."""
    session.hold_key("Escape", 0.15)
    code = session.wait_for_exit(5.0, "Escape was held")
    if code != 0:
        fail("Escape should end the game with status 0, got %s\n%s" % (describe_status(code), session.game_output()))
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    done = run_tool([REPLAY, "--keys", recording], env, timeout=120)
    if done.returncode != 0:
        fail("ringmote-replay refused the recording: %s" % done.stderr.decode(errors="replace"))
    live = read(trace)
    if done.stdout != live:
        fail("the replayed recording's trace differs from the live one (%d and %d lines)"
             % (done.stdout.count(b"\n"), live.count(b"\n")))
    return live


class WindowManager:
    """Just enough of a window manager, in a thread of its own: it maps and configures
    windows as asked, offers a work area (the screen less a panel) and takes windows
    to fullscreen and back when they ask through _NET_WM_STATE."""

    def __init__(self, name, workarea=None):
        self.display = xdisplay.Display(name)
        self.root = self.display.screen().root
        self.width = self.display.screen().width_in_pixels
        self.height = self.display.screen().height_in_pixels
        atom = self.display.intern_atom
        self.wm_state = atom("_NET_WM_STATE")
        self.fullscreen = atom("_NET_WM_STATE_FULLSCREEN")
        self.requests = []  # (add, remove) fullscreen requests seen, in order
        self.saved = {}
        self.root.change_attributes(event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        check = self.root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent)
        for target in (self.root, check):
            target.change_property(atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW, 32, [check.id])
        check.change_property(atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, b"test-wm")
        self.root.change_property(atom("_NET_SUPPORTED"), Xatom.ATOM, 32, [self.wm_state, self.fullscreen])
        if workarea is not None:
            self.root.change_property(atom("_NET_WORKAREA"), Xatom.CARDINAL, 32, list(workarea))
        self.display.sync()
        self.stopping = False
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while not self.stopping:
            if self.display.pending_events() == 0:
                select.select([self.display], [], [], 0.05)
                continue
            event = self.display.next_event()
            try:
                self.handle(event)
            except xerror.XError:
                pass  # a window gone meanwhile
            self.display.flush()

    def handle(self, event):
        if event.type == X.MapRequest:
            event.window.map()
        elif event.type == X.ConfigureRequest:
            values = {}
            for name, flag in (("x", X.CWX), ("y", X.CWY), ("width", X.CWWidth), ("height", X.CWHeight)):
                if event.value_mask & flag:
                    values[name] = getattr(event, name)
            if values:
                event.window.configure(**values)
        elif event.type == X.ClientMessage and event.client_type == self.wm_state:
            action, first, second = event.data[1][:3]
            if self.fullscreen not in (first, second):
                return
            window = event.window
            going = action == 1 or (action == 2 and window.id not in self.saved)
            self.requests.append("add" if going else "remove")
            if going and window.id not in self.saved:
                g = window.get_geometry()
                self.saved[window.id] = (g.x, g.y, g.width, g.height)
                window.configure(x=0, y=0, width=self.width, height=self.height)
                window.change_property(self.wm_state, Xatom.ATOM, 32, [self.fullscreen])
            elif not going and window.id in self.saved:
                x, y, width, height = self.saved.pop(window.id)
                window.configure(x=x, y=y, width=width, height=height)
                window.change_property(self.wm_state, Xatom.ATOM, 32, [])

    def close(self):
        self.stopping = True
        self.thread.join(timeout=5)
        self.display.close()


def start_with(session, args, screen="1280x1024", workarea=None):
    session.start_xvfb(screen)
    manager = WindowManager(session.display_name, workarea)
    session.start_game(args)
    window = session.find_window()
    wait_for_first_frame_anywhere(session, window)
    return window, manager


def wait_for_first_frame_anywhere(session, window, limit=10.0):
    """Like wait_for_first_frame, for a window of any size."""
    deadline = time.monotonic() + limit
    while True:
        picture = session.screenshot(window)
        if not picture.is_blank():
            return picture
        session.require_running("before it drew its first frame")
        if time.monotonic() > deadline:
            fail("the window stayed black for %.0f s" % limit)
        time.sleep(0.1)


def count_colour(picture, colour, box=None):
    x0, y0, x1, y1 = box or (0, 0, picture.width, picture.height)
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if picture.pixel(x, y) == colour)


# --- cases -------------------------------------------------------------------


def fits(screen, workarea, wanted):
    with Session(GAME) as session:
        width, height = (int(v) for v in screen.split("x"))
        window, manager = start_with(session, [], screen, workarea)
        try:
            x, y, w, h = wait_for_geometry(session, window, wanted, 5.0, "on a %s screen" % screen)
            area = workarea or (0, 0, width, height)
            if x < area[0] or y < area[1] or x + w > area[0] + area[2] or y + h > area[1] + area[3]:
                fail("the %dx%d window at (%d, %d) leaves the usable area %s" % (w, h, x, y, area))
            print("on a %s screen (usable %s) the window is %dx%d at (%d, %d)" % (screen, area, w, h, x, y))
            # The whole game is in the window, scaled: both heads' rims near their places.
            picture = session.snapshot(window)
            scale = w / 1024.0
            for start, rim in (((100, 384), (100, 0, 0)), ((924, 384), (0, 100, 0))):
                centre = (int(start[0] * scale), int(start[1] * scale))
                if not picture.pixels_near(centre, int(20 * scale) + 2, rim):
                    fail("no rim colour %s near %s in the %dx%d window" % (rim, centre, w, h))
        finally:
            manager.close()
        session.hold_key("Escape", 0.15)
        session.wait_for_exit(5.0, "Escape was held")


def case_fits_laptop_screen():
    fits("1366x768", None, (1024, 768))


def case_fits_laptop_screen_with_panel():
    # 1024x768 no longer fits above a 40-pixel panel: the largest half scale that does is 0.5.
    fits("1366x768", (0, 0, 1366, 728), (512, 384))


def case_fits_4k_screen():
    fits("3840x2160", None, (2560, 1920))


def case_fullscreen_toggle():
    with Session(GAME) as session:
        recording = os.path.join(session.scratch, "run.rec")
        trace = os.path.join(session.scratch, "run.trace")
        window, manager = start_with(session, ["--record", recording, "--trace", trace])
        try:
            before = geometry(session, window)
            for keys in (["F11"], ["alt+Return"]):
                for turn, wanted in (("to fullscreen", (1280, 1024)), ("back", before[2:])):
                    run_tool(["xdotool", "key", "--delay", "120"] + keys, session.env())
                    wait_for_geometry(session, window, wanted, 5.0, "%s %s" % (keys[0], turn))
                    if turn == "to fullscreen":
                        # The game's 4:3 picture fills the width, with black bars above and below.
                        time.sleep(0.3)
                        picture = session.snapshot(window)
                        bars = [picture.pixel(x, y) for x in range(0, 1280, 37) for y in (2, 29, 995, 1021)]
                        if any(p != (0, 0, 0) for p in bars):
                            fail("fullscreen should show black bars above and below the picture")
                        middle = [picture.pixel(x, 512) for x in range(0, 1280, 16)]
                        if all(p == (0, 0, 0) for p in middle):
                            fail("fullscreen shows nothing between the bars")
            if manager.requests != ["add", "remove", "add", "remove"]:
                fail("the window manager saw these fullscreen requests: %s" % manager.requests)
        finally:
            manager.close()
        expect_escape_and_replay(session, recording, trace)
        # Alt+Return switched the window: it never played as the second player's key.
        entries = [line for line in read(recording).decode().split("\n") if line and not line.startswith("#")]
        if any("R" in line.split()[1] for line in entries):
            fail("Alt+Return played as the second player's key: %s" % entries)


def case_fullscreen_from_the_settings():
    with Session(GAME) as session:
        settings = session.write_settings("fullscreen = yes\n")
        window, manager = start_with(session, [])
        try:
            wait_for_geometry(session, window, (1280, 1024), 5.0, "with fullscreen = yes in the settings")
            # F11 still switches back, and the settings stay as they were.
            run_tool(["xdotool", "key", "F11"], session.env())
            wait_for_geometry(session, window, (1024, 768), 5.0, "F11 from the fullscreen of the settings")
            if manager.requests != ["add", "remove"]:
                fail("the window manager saw these fullscreen requests: %s" % manager.requests)
        finally:
            manager.close()
        with open(settings) as f:
            if f.read() != "fullscreen = yes\n":
                fail("F11 changed the settings file")
        session.hold_key("Escape", 0.15)
        code = session.wait_for_exit(5.0, "Escape was held")
        if code != 0:
            fail("Escape should end the game with status 0, got %s" % describe_status(code))


def case_fullscreen_outlasts_another_setting():
    with Session(GAME) as session:
        window, manager = start_with(session, ["--title"])
        settings = os.path.join(session.scratch, "config", "ringmote", "settings")
        try:
            # The pointer low on the left, off the menu in the window and in fullscreen alike.
            run_tool(["xdotool", "mousemove", "--window", str(window), "20", "740"], session.env())
            run_tool(["xdotool", "key", "F11"], session.env())
            wait_for_geometry(session, window, (1280, 1024), 5.0, "F11 on the title screen")
            time.sleep(0.3)
            # SETTINGS..., down to COLOURS, changed: a setting other than fullscreen, saved at once.
            run_tool(["xdotool", "key", "--delay", "150"] + ["Down"] * 5 + ["Return", "Down", "Down", "Right"],
                     session.env())
            deadline = time.monotonic() + 5.0
            while not (os.path.exists(settings) and "palette = colour-blind" in read(settings).decode()):
                session.require_running("while changing the colours")
                if time.monotonic() > deadline:
                    fail("the colours' change was not saved in %s" % settings)
                time.sleep(0.1)
            time.sleep(0.5)
            if geometry(session, window)[2:] != (1280, 1024) or manager.requests != ["add"]:
                fail("changing the colours took the window out of F11's fullscreen: %s, requests %s"
                     % (geometry(session, window), manager.requests))
        finally:
            manager.close()
        run_tool(["xdotool", "key", "--delay", "150", "Escape", "Escape"], session.env())
        code = session.wait_for_exit(5.0, "Escape on the settings and on the menu")
        if code != 0:
            fail("Escape should end the game with status 0, got %s" % describe_status(code))


def case_pause():
    with Session(GAME) as session:
        recording = os.path.join(session.scratch, "run.rec")
        trace = os.path.join(session.scratch, "run.trace")
        session.start_xvfb()
        session.start_game(["--record", recording, "--trace", trace])
        window = session.find_window()
        wait_for_first_frame(session, window)
        session.hold_keys(["1"], 0.3)
        session.hold_key("p", 0.1)
        caption_becomes(session, window, "Ringmote - paused", 3.0, "after P")
        time.sleep(0.3)  # the caption changes just before the paused picture is first shown
        frames = read(trace).count(b"\n")
        first = session.screenshot(window)
        time.sleep(0.7)
        second = session.screenshot(window)
        if read(trace).count(b"\n") != frames:
            fail("frames ran while paused: the trace grew from %d lines" % frames)
        if first.rgb != second.rgb:
            fail("the picture changed while paused")
        # "PAUSED" in white on its panel in the middle.
        if count_colour(first, (255, 255, 255), (400, 300, 624, 420)) < 200:
            fail("the paused picture shows no 'PAUSED' in the middle")
        # The players' keys do nothing while paused.
        session.hold_keys(["1", "Return"], 0.3)
        session.hold_key("p", 0.1)
        caption_becomes(session, window, "Ringmote", 3.0, "after P again")
        time.sleep(0.3)
        if read(trace).count(b"\n") <= frames:
            fail("the game did not play on after P")
        # Losing the keyboard to another window pauses too.
        d = xdisplay.Display(session.display_name)
        try:
            other = d.screen().root.create_window(0, 0, 50, 50, 0, X.CopyFromParent)
            other.map()
            d.sync()
            time.sleep(0.2)
            other.set_input_focus(X.RevertToParent, X.CurrentTime)
            d.sync()
            caption_becomes(session, window, "Ringmote - paused", 3.0, "after the focus went to another window")
            d.create_resource_object("window", window).set_input_focus(X.RevertToParent, X.CurrentTime)
            d.sync()
        finally:
            d.close()
        session.hold_key("p", 0.1)
        caption_becomes(session, window, "Ringmote", 3.0, "after P with the focus back")
        session.hold_keys(["Return"], 0.2)
        live = expect_escape_and_replay(session, recording, trace)
        print("paused twice; %d frames, the same trace replayed" % live.count(b"\n"))


def case_palette_and_markers():
    with Session(GAME) as session:
        recording = os.path.join(session.scratch, "run.rec")
        trace = os.path.join(session.scratch, "run.trace")
        session.start_xvfb()
        session.start_game(["--palette", "colour-blind", "--markers", "--record", recording, "--trace", trace])
        window = session.find_window()
        wait_for_first_frame(session, window)
        time.sleep(0.3)
        picture = session.snapshot(window)
        # The game's red and green followers are shown in the palette's orange and blue, by each head.
        checks = (("first", (100, 384), (255, 175, 40), (200, 0, 0)),
                  ("second", (924, 384), (50, 110, 235), (0, 200, 0)))
        for name, start, shown, own in checks:
            if len(picture.pixels_near(start, 40, shown)) < 10:
                fail("the %s player's followers are not shown in %s" % (name, shown))
            if picture.pixels_near(start, 40, own):
                fail("the %s player's own colour %s still shows by its head" % (name, own))
            # The marker's white ring around the head.
            if len(picture.pixels_near(start, 30, (255, 255, 255))) < 20:
                fail("no white marker ring near the %s player's head" % name)
        session.hold_keys(["1", "Return"], 0.4)
        expect_escape_and_replay(session, recording, trace)


def main():
    global GAME, REPLAY
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    case, GAME, REPLAY = sys.argv[1:4]
    function = globals().get("case_" + case)
    if function is None:
        sys.exit("unknown case %r" % case)
    sys.exit(run_case(function))


if __name__ == "__main__":
    main()
