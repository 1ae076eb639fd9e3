"""The title screen in a real window under Xvfb: the menu drawn over the attract
game, a match against the computer chosen with the keys and kept as a recording
that replays, Escape back to the menu and Escape on it ending the program, the
pointer's hover and click, and the kept match watched from the menu.

Usage: title_tests.py CASE PATH_TO_RINGMOTE PATH_TO_RINGMOTE_REPLAY
"""
import os
import sys
import time

sys.dont_write_bytecode = True  # keep __pycache__ out of the source tree
from display_tests import caption_becomes
from window_harness import Session, describe_status, fail, run_named_case, run_tool
from window_tests import wait_for_first_frame

GAME = None
REPLAY = None

# Where the menu lies in the game's 1024x768 pixels (src/title/title_menu.cpp's layout):
# the panel's grey border down its left side (of the narrow panel of the menus, or of the wide
# one of the kept list), and the rows of the menu's seven items.
BORDER_X = 116
WIDE_BORDER_X = 16
BORDER_GREY = (110, 110, 110)
FIRST_ROW_TOP = 229
ROW_HEIGHT = 33
NEUTRAL = (20, 740)  # inside the window, off the panel


def row_centre(item):
    return FIRST_ROW_TOP + ROW_HEIGHT * item + ROW_HEIGHT // 2


def menu_shown(picture):
    """The panel's border runs down its left side."""
    return any(all(picture.pixel(x, y) == BORDER_GREY for y in range(120, 300, 10)) for x in (BORDER_X, WIDE_BORDER_X))


def focused_row(picture):
    """The item on the white bar of focus, or None."""
    for item in range(7):
        if picture.pixel(BORDER_X + 20, row_centre(item)) == (255, 255, 255):
            return item
    return None


def wait_for(session, window, test, what, limit=5.0):
    deadline = time.monotonic() + limit
    while True:
        session.require_running("while waiting for " + what)
        picture = session.screenshot(window)
        if test(picture):
            return picture
        if time.monotonic() > deadline:
            fail("%s did not show within %.0f s\n%s" % (what, limit, session.game_output()))
        time.sleep(0.1)


def caption_starts(session, window, start, what, limit=5.0):
    deadline = time.monotonic() + limit
    while not session.caption(window).startswith(start):
        if time.monotonic() > deadline:
            fail("%s: the caption should start %r, it is %r" % (what, start, session.caption(window)))
        time.sleep(0.05)


def press(session, *keys):
    """Each key pressed alone, a few frames apart."""
    for key in keys:
        session.hold_key(key, 0.08)
        time.sleep(0.08)


def point(session, window, x, y, click=False):
    args = ["xdotool", "mousemove", "--window", str(window), str(x), str(y)]
    if click:
        args += ["click", "1"]
    run_tool(args, session.env())
    time.sleep(0.2)


def start_title(session):
    """The title screen, its focus put on the first item by the pointer, the pointer then moved off."""
    session.start_xvfb()
    session.start_game(["--title"])
    window = session.find_window()
    wait_for_first_frame(session, window)
    wait_for(session, window, menu_shown, "the menu")
    point(session, window, 512, row_centre(0))
    point(session, window, *NEUTRAL)
    return window


def expect_exit_0(session, what):
    code = session.wait_for_exit(5.0, what)
    if code != 0:
        fail("%s should end the game with status 0, got %s\n%s" % (what, describe_status(code),
                                                                  session.game_output()))


def kept_matches(session):
    folder = os.path.join(session.scratch, "data", "ringmote", "matches")
    return sorted(os.path.join(folder, name) for name in os.listdir(folder)) if os.path.isdir(folder) else []


def read_lines(path):
    with open(path) as f:
        return f.read().split("\n")


def case_shows_over_the_attract_game():
    with Session(GAME) as session:
        window = start_title(session)
        first = session.screenshot(window)
        if focused_row(first) != 0:
            fail("the focus should be on the first item, it is on %s" % focused_row(first))
        time.sleep(2.0)
        second = session.screenshot(window)
        if not menu_shown(second):
            fail("the menu went away by itself")
        # The computer plays itself behind the menu: the heads start beside the panel, the field sweeps
        # in below it.
        around = [(x, y) for y in range(0, 768, 2) for x in range(0, 1024, 2) if x < BORDER_X or x > 1024 - BORDER_X or y > 540]
        changed = sum(1 for x, y in around if first.pixel(x, y) != second.pixel(x, y))
        if changed < 50:
            fail("the attract game behind the menu does not move (%d pixels changed below the panel)" % changed)
        if session.caption(window) != "Ringmote":
            fail("the caption is %r" % session.caption(window))
        press(session, "Escape")
        expect_exit_0(session, "Escape on the menu")
        if kept_matches(session):
            fail("the attract game was kept: %s" % kept_matches(session))
        print("the menu over a moving attract game; Escape ended it with status 0")


def case_keys_choose_the_computer_and_the_match_is_kept():
    with Session(GAME) as session:
        window = start_title(session)
        # AGAINST THE COMPUTER..., the level one up to HARD, down twice to PLAY AGAINST THE COMPUTER.
        press(session, "Down", "Return", "Right", "Down", "Down", "Return")
        wait_for(session, window, lambda p: not menu_shown(p), "the match")
        session.hold_key("1", 0.5)
        time.sleep(2.0)
        press(session, "Escape")
        wait_for(session, window, menu_shown, "the menu again after Escape in the match")
        session.require_running("after Escape in the match")
        kept = kept_matches(session)
        if len(kept) != 1 or os.path.basename(kept[0]).startswith("."):
            fail("expected one kept match, found %s" % kept)
        lines = read_lines(kept[0])
        if "# mode computer-2-hard" not in lines:
            fail("the kept match is not of the computer, hard, as player 2: %r" % lines[:4])
        # The computer's keys are in it: Return (player 2's) held though nobody pressed it.
        entries = [line.split() for line in lines if line and not line.startswith("#")]
        if not any("R" in keys for _, keys in entries):
            fail("the kept match holds none of the computer's presses: %r" % lines)
        if not any("1" in keys for _, keys in entries) or "E" not in entries[-1][1]:
            fail("the kept match lacks the person's key or the Escape that ended it: %r" % lines)
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        done = run_tool([REPLAY, "--keys", kept[0], "--summary"], env, timeout=120)
        frames = int(lines[-2].split()[-1])
        if done.returncode != 0 or not done.stdout.startswith(b"f=%d s=-1 " % frames):
            fail("the kept match does not replay to its Escape at frame %d: %r %r"
                 % (frames, done.stdout, done.stderr))
        # Back on the menu, WATCH A KEPT MATCH... plays it with the watching controls.
        press(session, "Escape", "Down", "Down", "Return", "Return")
        caption_starts(session, window, "Ringmote - frame ", "watching the kept match")
        press(session, "space")
        time.sleep(0.3)
        if not session.caption(window).endswith(" - paused"):
            fail("Space did not pause the kept match: the caption is %r" % session.caption(window))
        press(session, "Escape")
        caption_becomes(session, window, "Ringmote", 5.0, "after watching")
        wait_for(session, window, menu_shown, "the menu after watching")
        press(session, "Escape", "Escape")
        expect_exit_0(session, "Escape on the kept list, then on the menu")
        print("the computer (hard) chosen with the keys; its match kept (%d frames) and replayed; "
              "watched from the menu" % frames)


def case_the_pointer_highlights_and_a_click_chooses():
    with Session(GAME) as session:
        window = start_title(session)
        point(session, window, 512, row_centre(5))
        picture = session.screenshot(window)
        if focused_row(picture) != 5:
            fail("the pointer over SETTINGS... should highlight it; the bar is on %s" % focused_row(picture))
        # A click on TWO PLAYERS starts a match; Escape in it comes back.
        point(session, window, 512, row_centre(0), click=True)
        wait_for(session, window, lambda p: not menu_shown(p), "the match after a click on TWO PLAYERS")
        point(session, window, *NEUTRAL)
        time.sleep(0.5)
        press(session, "Escape")
        wait_for(session, window, menu_shown, "the menu after Escape in the match")
        kept = kept_matches(session)
        if len(kept) != 1 or "# mode two-players" not in read_lines(kept[0]):
            fail("the match of two players was not kept: %s" % kept)
        point(session, window, 512, row_centre(6), click=True)
        expect_exit_0(session, "a click on QUIT")
        print("hover highlighted, a click played two players, a click on QUIT ended it")


def case_settings_saved_and_a_bad_file_kept_aside():
    with Session(GAME) as session:
        settings = session.write_settings("loudness = 11\n")
        window = start_title(session)
        said = session.game_stderr_lines()
        if len(said) != 1 or "unknown setting 'loudness'; using the defaults" not in said[0]:
            fail("the bad settings file should be named in one line: %r" % said)
        # SETTINGS..., then COLOURS: CLASSIC changed to colour-blind.
        press(session, "Up", "Up", "Return", "Down", "Down", "Return")
        deadline = time.monotonic() + 5.0
        while not os.path.exists(settings + ".bad"):
            if time.monotonic() > deadline:
                fail("the changed settings were not saved beside the bad file\n%s" % session.game_output())
            time.sleep(0.05)
        with open(settings + ".bad") as f:
            if f.read() != "loudness = 11\n":
                fail("the bad file was not kept as it was")
        with open(settings) as f:
            saved = f.read().split("\n")
        if "palette = colour-blind" not in saved or "keep-matches = yes" not in saved:
            fail("the saved settings are not the defaults with the colours changed: %r" % saved)
        press(session, "Escape", "Escape")
        expect_exit_0(session, "Escape on the settings, then on the menu")
        print("a bad settings file named, the defaults used, a change saved and the bad file kept aside")


def case_m_is_kept_in_the_settings():
    """M in a game turns the sound off or on for the next runs too; --mute is for its run alone."""
    with Session(GAME) as session:
        settings = os.path.join(session.scratch, "config", "ringmote", "settings")
        session.start_xvfb()
        session.start_game(["--mute"])
        window = session.find_window()
        wait_for_first_frame(session, window)
        press(session, "Escape")
        expect_exit_0(session, "Escape after --mute")
        if os.path.exists(settings):
            fail("--mute alone wrote the settings: %r" % read_lines(settings))
        session.start_game([])
        window = session.find_window()
        wait_for_first_frame(session, window)
        press(session, "m", "Escape")
        expect_exit_0(session, "M, then Escape")
        if not os.path.exists(settings) or "sound = no" not in read_lines(settings):
            fail("M did not keep the sound off in the settings\n%s" % session.game_output())
        # From the title screen: a game of two players, M turns the sound on again, Escape back to the menu.
        session.start_game(["--title"])
        window = session.find_window()
        wait_for(session, window, menu_shown, "the menu")
        press(session, "Return")
        wait_for(session, window, lambda picture: not menu_shown(picture), "the game of two players")
        press(session, "m", "Escape")
        wait_for(session, window, menu_shown, "the menu after the game")
        deadline = time.monotonic() + 5.0
        while "sound = yes" not in read_lines(settings):
            if time.monotonic() > deadline:
                fail("M in a game from the title screen was not kept: %r" % read_lines(settings))
            time.sleep(0.05)
        press(session, "Escape")
        expect_exit_0(session, "Escape on the menu")
        print("M kept in the settings from a game and from the title screen; --mute alone wrote nothing")


def case_hosting_from_the_title_plays_and_comes_back():
    import online_tests
    with Session(GAME) as session:
        window = start_title(session)
        port = online_tests.free_port()
        # PLAY ONLINE..., HOST A GAME HERE..., the port typed in place of the usual one.
        press(session, "Down", "Down", "Return", "Down", "Down", "Down", "Down", "Return")
        press(session, *["BackSpace"] * 5)
        run_tool(["xdotool", "type", "--delay", "100", str(port)], session.env())
        press(session, "Return")
        online_tests.wait_for_headline(session, window, True, 10, "the waiting host's notice")
        join_home = os.path.join(session.scratch, "joiner")
        env = dict(session.env(), SDL_VIDEODRIVER="dummy", XDG_DATA_HOME=join_home, XDG_CONFIG_HOME=join_home)
        env.pop("DISPLAY")
        keys = os.path.join(session.scratch, "join.keys")
        with open(keys, "w") as f:
            f.write("40 1\n90 -\n150 E\n")
        done = run_tool([GAME, "--join", "127.0.0.1:%d" % port, "--low-cpu", "--keys", keys], env, timeout=60)
        if done.returncode != 0:
            fail("the joiner ended with status %d: %s" % (done.returncode, done.stderr.decode(errors="replace")))
        # The end shown in words, then the title screen again, on the form it left.
        wait_for(session, window, menu_shown, "the title screen after the match", limit=15.0)
        session.require_running("back on the title screen")
        if session.game_stderr_lines() != [online_tests.OTHER_LEFT]:
            fail("the host should say %r once: %r" % (online_tests.OTHER_LEFT, session.game_stderr_lines()))
        kept = kept_matches(session)
        if len(kept) != 1 or "# mode online-host" not in read_lines(kept[0]):
            fail("the hosted match was not kept as online-host: %s" % kept)
        press(session, "Escape", "Escape", "Escape")
        expect_exit_0(session, "Escape on the form, the online list and the menu")
        print("a game hosted on port %d from the title screen, played, kept, and back to the menu" % port)


if __name__ == "__main__":
    run_named_case(__doc__, globals())
