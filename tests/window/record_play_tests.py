"""The live game and its replay agree: real-window tests under Xvfb.

The game runs with --seed, --record and --trace and is played with real key presses
(each held for 100 ms or more) and window close requests; then ringmote-replay
--keys REC must print the game's trace byte for byte, screen hashes included, and
--play REC in a window must write the same trace again.

Usage: record_play_tests.py CASE PATH_TO_RINGMOTE PATH_TO_RINGMOTE_REPLAY
"""
import os
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep __pycache__ out of the source tree
from window_harness import Session, describe_status, fail, run_case, run_tool
from window_tests import wait_for_first_frame

GAME = None
REPLAY = None
FRAME_SECONDS = 0.033


def read(path):
    with open(path, "rb") as f:
        return f.read()


def line_count(path):
    return read(path).count(b"\n") if os.path.exists(path) else 0


def start(session, args):
    if session.game is not None:
        session.game_out.close()
        session.game_err.close()
    session.start_game(args)
    # A playback's caption names the frame it shows.
    window = session.find_window(caption="^Ringmote - frame [0-9]+$" if "--play" in args else "^Ringmote$")
    wait_for_first_frame(session, window)
    return window


def play(session, window, steps):
    """Each step: ("keys", [keys], seconds), ("close",) or ("pause", seconds)."""
    for step in steps:
        session.require_running("while it was played")
        if step[0] == "keys":
            session.hold_keys(step[1], step[2])
        elif step[0] == "close":
            session.request_close(window)
        else:
            time.sleep(step[1])


def expect_exit(session, status, limit, what):
    code = session.wait_for_exit(limit, what)
    if code != status:
        fail("after %s the game should exit with status %d, got %s\n%s"
             % (what, status, describe_status(code), session.game_output()))


def check_recording(recording, trace, seed):
    """The recording is complete, and it holds what the test did; returns its text."""
    lines = read(recording).decode().split("\n")
    frames = line_count(trace)
    if lines[:2] != ["# ringmote recording", "# seed %d" % seed] or lines[-2:] != ["# frames %d" % frames, ""]:
        fail("the recording of %d frames is not complete:\n%s" % (frames, "\n".join(lines)))
    entries = [line.split() for line in lines[2:-2]]
    keys = "".join(entry[1] for entry in entries)
    if "1" not in keys or "R" not in keys or keys.count("Q") < 2:
        fail("the recording misses key presses or close requests:\n%s" % "\n".join(lines))
    print("recording of %d frames, %d entries: %s" % (frames, len(entries), " | ".join(lines[2:-2])))


def expect_replay_equals(recording, trace):
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    done = run_tool([REPLAY, "--keys", recording], env, timeout=120)
    if done.returncode != 0:
        fail("ringmote-replay refused the recording: %s" % done.stderr.decode(errors="replace"))
    expect_same_trace(done.stdout, read(trace), "ringmote-replay --keys REC")


def expect_same_trace(got, want, what):
    if got == want:
        return
    got_lines, want_lines = got.split(b"\n"), want.split(b"\n")
    for i, (a, b) in enumerate(zip(got_lines, want_lines)):
        if a != b:
            fail("%s: line %d differs from the live trace:\n  %s\n  %s"
                 % (what, i + 1, a.decode()[:160], b.decode()[:160]))
    fail("%s: %d lines, the live trace has %d" % (what, len(got_lines) - 1, len(want_lines) - 1))


def record_live_run(session, seed, steps, ending):
    """Plays a recorded, traced run; returns (recording, trace, window)."""
    recording = os.path.join(session.scratch, "run.rec")
    trace = os.path.join(session.scratch, "live.trace")
    window = start(session, ["--seed", str(seed), "--record", recording, "--trace", trace])
    play(session, window, steps)
    if ending == "escape":
        session.hold_key("Escape", 0.15)
        expect_exit(session, 0, 5.0, "Escape was held")
    else:
        # Killed with the first player's key down: the recording keeps it to the end.
        run_tool(["xdotool", "keydown", "1"], session.env())
        time.sleep(0.3)
        session.game.send_signal(signal.SIGTERM)
        expect_exit(session, 128 + signal.SIGTERM, 5.0, "SIGTERM")
        run_tool(["xdotool", "keyup", "1"], session.env())
    check_recording(recording, trace, seed)
    expect_replay_equals(recording, trace)
    return recording, trace


def play_back(session, recording, live_trace):
    """--play REC --trace T2; returns T2's path once the playback has drawn every frame."""
    trace = os.path.join(session.scratch, "played.trace")
    frames = line_count(live_trace)
    window = start(session, ["--play", recording, "--trace", trace])
    # The viewer's own keys do nothing to a playback.
    session.hold_keys(["1", "Return"], 0.3)
    deadline = time.monotonic() + frames * FRAME_SECONDS * 3 + 10
    while line_count(trace) < frames and session.game.poll() is None:
        if time.monotonic() > deadline:
            fail("the playback drew %d of %d frames in time" % (line_count(trace), frames))
        time.sleep(0.05)
    return window, trace


def live_and_played(seed, steps, ending):
    with Session(GAME) as session:
        session.start_xvfb()
        recording, live_trace = record_live_run(session, seed, steps, ending)
        window, played = play_back(session, recording, live_trace)
        if ending == "escape":
            # The recording's own Escape ends the playback as it ended the run.
            expect_exit(session, 0, 5.0, "the recording's Escape")
        else:
            # Cut short by a signal: the last frame stays on screen until the viewer closes the window.
            time.sleep(1.0)
            session.require_running("at the end of a recording cut short (it should hold the last frame)")
            if line_count(played) != line_count(live_trace):
                fail("the held playback went on drawing frames: %d lines, the recording has %d"
                     % (line_count(played), line_count(live_trace)))
            session.request_close(window)
            expect_exit(session, 0, 5.0, "a close request on the held last frame")
        expect_same_trace(read(played), read(live_trace), "--play REC --trace")


# --- cases -------------------------------------------------------------------


def case_escape_seed_11():
    live_and_played(11, [
        ("keys", ["1"], 0.3), ("pause", 0.3), ("keys", ["Return"], 0.2), ("close",), ("pause", 0.3),
        ("keys", ["1", "Return"], 0.4), ("close",), ("pause", 0.2), ("keys", ["1"], 0.15),
    ], "escape")


def case_escape_seed_23_viewer_escape():
    steps = [
        ("keys", ["Return"], 0.5), ("close",), ("keys", ["1"], 0.12), ("pause", 0.5), ("close",),
        ("keys", ["1", "Return"], 0.25), ("pause", 0.4), ("keys", ["Return"], 0.15),
    ]
    with Session(GAME) as session:
        session.start_xvfb()
        recording, live_trace = record_live_run(session, 23, steps, "escape")
        # The viewer's Escape ends a playback early, after a frame the run had too.
        played = os.path.join(session.scratch, "played.trace")
        start(session, ["--play", recording, "--trace", played])
        time.sleep(1.0)
        session.hold_key("Escape", 0.15)
        expect_exit(session, 0, 5.0, "the viewer held Escape")
        got, want = read(played), read(live_trace)
        if not got or not want.startswith(got) or len(got) >= len(want):
            fail("after the viewer's Escape the trace should be a shorter start of the live one: "
                 "%d of %d lines" % (got.count(b"\n"), want.count(b"\n")))


def case_sigterm_seed_37():
    live_and_played(37, [
        ("keys", ["1", "Return"], 0.3), ("close",), ("pause", 0.2), ("keys", ["1"], 0.2),
        ("keys", ["Return"], 0.2), ("close",), ("pause", 0.3),
    ], "sigterm")


CASES = {
    "escape_seed_11": case_escape_seed_11,
    "escape_seed_23_viewer_escape": case_escape_seed_23_viewer_escape,
    "sigterm_seed_37": case_sigterm_seed_37,
}

if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in CASES:
        sys.exit("usage: record_play_tests.py {%s} PATH_TO_RINGMOTE PATH_TO_RINGMOTE_REPLAY" % ",".join(CASES))
    GAME, REPLAY = sys.argv[2], sys.argv[3]
    sys.exit(run_case(CASES[sys.argv[1]]))
