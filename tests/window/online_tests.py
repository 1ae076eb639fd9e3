"""A game over the network in a real window under Xvfb: what the window shows
while it waits and at the end of a match, and cancelling the wait. The other
side, where there is one, runs headless on SDL's dummy drivers; both talk over
loopback only.

Cases:
  waiting_cancel  a host shows that it waits; Escape, and then a close request,
                  cancel the wait with status 0 and one line, every file as it was
  other_leaves    a host with the overlay and the head markers plays a joiner who
                  presses Escape: P says that nothing pauses, the end is shown in
                  words for about 3 seconds before the line and status 0, and the
                  host's trace is the joiner's
  other_game_ends the joiner's game is stopped by SIGTERM mid-match: the host shows
                  the end for about 3 seconds, then says so, status 1

Usage: online_tests.py CASE PATH_TO_RINGMOTE
"""
import os
import signal
import socket
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep __pycache__ out of the source tree
from display_tests import count_colour, read
from window_harness import Session, describe_status, fail, run_case
from window_tests import wait_for_overlay

GAME = None
WHITE = (255, 255, 255)
# Where a notice's first line, drawn large in white, lies: "WAITING FOR A PLAYER", "MATCH OVER".
HEADLINE_BOX = (150, 318, 874, 372)
HEADLINE_MIN_WHITE = 2000  # "NO PAUSE" alone has about 3000; pickups in play a few dozen
CANCEL_LINE = "ringmote: cancelled before the match started"
OTHER_LEFT = "ringmote: the other player left"
OTHER_GAME_ENDED = "ringmote: the other player's game ended"


def free_port():
    """A UDP port on loopback that nobody holds, near one derived from our PID."""
    base = 20000 + (os.getpid() * 11) % 30000
    for port in range(base, base + 200):
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
            try:
                probe.bind(("127.0.0.1", port))
                return port
            except OSError:
                continue
    fail("no free UDP port")


def headline_white(session, window):
    return count_colour(session.screenshot(window), WHITE, HEADLINE_BOX)


def wait_for_headline(session, window, shown, limit, what):
    """Waits until a notice's large line is shown (or gone); returns the moment it was seen so."""
    deadline = time.monotonic() + limit
    while True:
        count = headline_white(session, window)
        if (count >= HEADLINE_MIN_WHITE) == shown:
            return time.monotonic()
        session.require_running("while waiting for %s" % what)
        if time.monotonic() > deadline:
            fail("%s: %d white pixels in %s after %.0f s, expected the notice %s\n%s"
                 % (what, count, HEADLINE_BOX, limit, "shown" if shown else "gone", session.game_output()))
        time.sleep(0.1)


def write(path, text):
    with open(path, "w") as f:
        f.write(text)
    return path


def case_waiting_cancel():
    for way in ("Escape", "close request"):
        with Session(GAME) as session:
            old = write(os.path.join(session.scratch, "old.rec"), "an older recording\n")
            new_trace = os.path.join(session.scratch, "new.trace")
            session.start_xvfb()
            session.start_game(["--host", str(free_port()), "--record", old, "--trace", new_trace])
            window = session.find_window()
            wait_for_headline(session, window, True, 10, "the waiting host's notice")
            if way == "Escape":
                session.hold_key("Escape", 0.15)
            else:
                session.request_close(window)
            code = session.wait_for_exit(5.0, "the wait was cancelled by " + way)
            lines = session.game_stderr_lines()
            if code != 0 or lines != [CANCEL_LINE]:
                fail("%s should cancel the wait with status 0 and %r, got %s\n%s"
                     % (way, CANCEL_LINE, describe_status(code), session.game_output()))
            if "waiting for a player on UDP port" not in session.game_stdout():
                fail("the host did not say on standard output that it waits\n" + session.game_output())
            if read(old) != b"an older recording\n" or os.path.exists(new_trace):
                fail("cancelling by %s changed the files: the old recording %r, the new trace %s"
                     % (way, read(old)[:40], "left" if os.path.exists(new_trace) else "gone"))
            print("%s cancelled the wait: status 0, %r, the files as they were" % (way, CANCEL_LINE))


def other_player_goes(stopped):
    """A host in the window (--hud, --markers) plays a headless joiner who presses Escape at
    frame 200, or whose game is stopped by SIGTERM two seconds into the match; the host shows
    the end in words before it says its line. Returns the host's and the joiner's traces."""
    with Session(GAME) as session:
        port = free_port()
        scratch = session.scratch
        traces = {side: os.path.join(scratch, side + ".trace") for side in ("host", "join")}
        session.start_xvfb()
        session.start_game(["--host", str(port), "--seed", "5", "--hud", "--markers", "--low-cpu",
                            "--keys", write(os.path.join(scratch, "host.keys"), "20 1\n60 -\n100 1\n"),
                            "--trace", traces["host"]])
        window = session.find_window()
        wait_for_headline(session, window, True, 10, "the waiting host's notice")
        env = dict(session.env(), SDL_VIDEODRIVER="dummy")
        env.pop("DISPLAY")
        join_keys = "40 1\n90 -\n" + ("" if stopped else "200 E\n")
        with open(os.path.join(scratch, "join.err"), "w+b") as join_err:
            joiner = subprocess.Popen(
                [GAME, "--join", "127.0.0.1:%d" % port, "--low-cpu", "--trace", traces["join"],
                 "--keys", write(os.path.join(scratch, "join.keys"), join_keys)],
                env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=join_err)
            try:
                # --hud: the overlay shows once the match has started.
                wait_for_overlay(session, window, True, "once the match started, with --hud")
                wait_for_headline(session, window, False, 3, "the start of the match")
                if stopped:
                    time.sleep(2)
                    joiner.send_signal(signal.SIGTERM)
                else:
                    session.hold_key("p", 0.1)
                    wait_for_headline(session, window, True, 2, "the notice after P")
                    wait_for_headline(session, window, False, 4, "the end of the notice after P")
                seen = wait_for_headline(session, window, True, 15, "the end of the match")
                time.sleep(1.0)
                session.require_running("a second into showing the end")
                if session.game_stderr_lines():
                    fail("a line was said before the end had been shown\n" + session.game_output())
                code = session.wait_for_exit(6.0, "the end of the match was shown")
                shown_for = time.monotonic() - seen
                joined = joiner.wait(timeout=10)
            finally:
                if joiner.poll() is None:
                    joiner.kill()
                    joiner.wait()
            join_err.seek(0)
            joiner_said = join_err.read().decode(errors="replace").strip()
        line, status = (OTHER_GAME_ENDED, 1) if stopped else (OTHER_LEFT, 0)
        if code != status or session.game_stderr_lines() != [line]:
            fail("the host should end with status %d and %r, got %s\n%s"
                 % (status, line, describe_status(code), session.game_output()))
        if not 2.0 <= shown_for <= 5.0:
            fail("the end was shown for %.1f s, not about 3" % shown_for)
        if joined != (128 + signal.SIGTERM if stopped else 0):
            fail("the joiner ended with %s: %s" % (describe_status(joined), joiner_said))
        print("the end shown for %.1f s, then %r" % (shown_for, line))
        return read(traces["host"]), read(traces["join"])


def case_other_leaves():
    host_trace, join_trace = other_player_goes(stopped=False)
    if host_trace.count(b"\n") != 200 or host_trace != join_trace:
        fail("the host's trace (%d lines, with the overlay and the markers) is not the joiner's (%d lines)"
             % (host_trace.count(b"\n"), join_trace.count(b"\n")))
    print("the traces agree over 200 frames")


def case_other_game_ends():
    other_player_goes(stopped=True)


CASES = {"waiting_cancel": case_waiting_cancel, "other_leaves": case_other_leaves,
         "other_game_ends": case_other_game_ends}

if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in CASES:
        sys.exit("usage: online_tests.py {%s} PATH_TO_RINGMOTE" % ",".join(CASES))
    GAME = sys.argv[2]
    sys.exit(run_case(CASES[sys.argv[1]]))
