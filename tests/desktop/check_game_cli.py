"""Whole-program checks of the game's command line that need no display.

- Refusals: exit status 2, one line on standard error, nothing on standard output,
  no window (run without a display, where opening one would fail with status 1),
  and every file left as it was.
- --help and --version with no display.
- Recording under SDL's dummy video driver, completed by SIGINT, SIGTERM and SIGHUP, and
  accepted unchanged by ringmote-replay, whose trace matches the game's --trace.
- --play of a recording reproduces ringmote-replay's trace, with and without --low-cpu
  and the status overlay (--hud).
- A file that fails while it is written: one line, exit status 1.

Usage: check_game_cli.py RINGMOTE RINGMOTE_REPLAY VERSION
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

GAME, REPLAY, VERSION = sys.argv[1:4]
failures = []


def fail(what):
    failures.append(what)
    print("FAIL:", what)


def environment(work, display):
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"):
        env.pop(name, None)
    env["XDG_RUNTIME_DIR"] = os.path.join(work, "runtime")
    # The game's settings and kept matches in the work folder, never the user's.
    env["XDG_CONFIG_HOME"] = os.path.join(work, "config")
    env["XDG_DATA_HOME"] = os.path.join(work, "data")
    if display:
        env["SDL_VIDEODRIVER"] = "dummy"
        env["SDL_AUDIODRIVER"] = "dummy"
    return env


def run(args, env, timeout=20, stdout=subprocess.PIPE):
    try:
        return subprocess.run([GAME] + args, env=env, stdin=subprocess.DEVNULL, stdout=stdout,
                              stderr=subprocess.PIPE, timeout=timeout)
    except subprocess.TimeoutExpired:
        fail("%s did not end within %d s" % (args, timeout))
        return None


def replay_trace(recording, env):
    done = subprocess.run([REPLAY, "--keys", recording], env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=120)
    if done.returncode != 0:
        fail("ringmote-replay refused %s: %s" % (recording, done.stderr.decode(errors="replace")))
    return done.stdout


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def one_line(err):
    return err.endswith(b"\n") and err.count(b"\n") == 1 and \
        all(b >= 0x20 and b != 0x7f for b in err[:-1])


def check_refusals(work, env):
    w = lambda name: os.path.join(work, name)
    write(w("ended.rec"), "# ringmote recording\n# seed 3\n10 1\n20 E\n# frames 20\n")
    write(w("bad.rec"), "# ringmote recording\n# seed 3\n10 1\n# seed 4\n")
    write(w("plain.keys"), "10 1\n20 E\n")
    kept = read(w("ended.rec"))
    cases = [
        (["--fast"], "unknown option '--fast'"),
        (["7"], "unknown option '7'"),
        (["--seed"], "--seed takes a whole number"),
        (["--seed", "x"], "not 'x'"),
        (["--seed", "1", "--seed", "2"], "--seed given twice"),
        (["--low-cpu", "--low-cpu"], "--low-cpu given twice"),
        (["--record"], "--record needs a file name"),
        (["--trace", w("t"), "--trace", w("t")], "--trace given twice"),
        (["--record", w("new.rec"), "--play", w("ended.rec")], "--record and --play"),
        (["--record", w("no-dir/a.rec")], "cannot write"),
        (["--record", work], "Is a directory"),
        (["--record", "/dev/full"], "No space left on device"),
        (["--trace", w("no-dir/t")], "cannot write"),
        (["--play", w("missing.rec")], "cannot read key script"),
        (["--play", work], "Is a directory"),
        (["--play", "/dev/zero"], "/dev/zero:1: line too long"),
        (["--play", w("bad.rec")], "bad.rec:4: repeated '# seed' line"),
        (["--play", w("plain.keys")], "names no seed"),
        (["--play", w("ended.rec"), "--trace", w("ended.rec")], "would overwrite"),
    ]
    for args, named in cases:
        done = run(args, env)
        if done is None:
            continue
        what = " ".join(args).replace(work, "W")
        if done.returncode != 2:
            fail("%s: exit status %d, expected 2 (stderr %r)" % (what, done.returncode, done.stderr))
        if done.stdout:
            fail("%s: wrote on standard output: %r" % (what, done.stdout[:200]))
        if not one_line(done.stderr) or not done.stderr.startswith(b"ringmote: "):
            fail("%s: expected one line 'ringmote: ...' on stderr, got %r" % (what, done.stderr))
        if named.encode() not in done.stderr:
            fail("%s: the message does not say %r: %r" % (what, named, done.stderr))
    if os.path.exists(w("new.rec")):
        fail("--record with --play created the recording")
    if read(w("ended.rec")) != kept:
        fail("--trace naming the played recording changed it")
    # Every check runs before any file is emptied or created: a refused run keeps an old recording.
    write(w("old.rec"), "# ringmote recording\n# seed 3\n10 1\n20 E\n# frames 20\n")
    old = read(w("old.rec"))
    os.symlink(w("old.rec"), w("link.rec"))
    for args in (["--record", w("old.rec"), "--trace", w("old.rec")],
                 ["--record", w("old.rec"), "--trace", w("link.rec")],
                 ["--record", w("old.rec"), "--trace", w("no-dir/t")],
                 ["--record", w("fresh.rec"), "--trace", w("fresh.rec")],
                 ["--record", w("fresh.rec"), "--trace", w("no-dir/t")]):
        what = " ".join(args).replace(work, "W")
        done = run(args, env)
        if done and (done.returncode != 2 or not one_line(done.stderr)):
            fail("%s: exit status %d, stderr %r; expected 2 and one line" % (what, done.returncode, done.stderr))
        if read(w("old.rec")) != old:
            fail("%s: the refused run changed old.rec to %r" % (what, read(w("old.rec"))))
        if os.path.exists(w("fresh.rec")):
            fail("%s: the refused run left fresh.rec behind" % what)
    # The game refuses a bad recording as the replay tool does.
    game = run(["--play", w("bad.rec")], env)
    tool = subprocess.run([REPLAY, "--keys", w("bad.rec")], env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=20)
    if game and game.stderr.split(b": ", 1)[1] != tool.stderr.split(b": ", 1)[1]:
        fail("the game and the replay tool refuse bad.rec differently: %r, %r" % (game.stderr, tool.stderr))


def check_help_and_version(env):
    done = run(["--help"], env)
    if done and (done.returncode != 0 or done.stderr):
        fail("--help: exit status %d, stderr %r" % (done.returncode, done.stderr))
    if done:
        for named in ("--seed N", "--record FILE", "--play FILE", "--trace FILE", "--low-cpu", "--hud",
                      "--help", "--version"):
            if named.encode() not in done.stdout:
                fail("--help does not mention %s" % named)
    done = run(["--version"], env)
    if done and (done.returncode != 0 or done.stdout != ("ringmote %s\n" % VERSION).encode()):
        fail("--version: exit status %d, printed %r, expected 'ringmote %s'"
             % (done.returncode, done.stdout, VERSION))
    with open("/dev/full", "wb") as full:
        done = run(["--help"], env, stdout=full)
    if done and (done.returncode != 1 or not one_line(done.stderr)):
        fail("--help into a full device: exit status %d, stderr %r" % (done.returncode, done.stderr))


def wait_for_lines(path, count, game, limit=20.0):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        if game.poll() is not None:
            return False
        if os.path.exists(path) and read(path).count(b"\n") >= count:
            return True
        time.sleep(0.05)
    return False


def check_stop_signals(work, env):
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, None):
        name = signal.Signals(number).name if number else "SIGTERM without --record"
        recording = os.path.join(work, "stopped.rec")
        trace = os.path.join(work, "stopped.trace")
        for path in (recording, trace):
            if os.path.exists(path):
                os.remove(path)
        args = ["--seed", "5", "--trace", trace] + (["--record", recording] if number else [])
        game = subprocess.Popen([GAME] + args, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            if not wait_for_lines(trace, 20, game):
                fail("%s: the game did not reach frame 20 (status %s)" % (name, game.poll()))
                continue
            game.send_signal(number or signal.SIGTERM)
            code = game.wait(timeout=5)
        except subprocess.TimeoutExpired:
            fail("%s: the game was still running 5 s after the signal" % name)
            continue
        finally:
            if game.poll() is None:
                game.kill()
                game.wait()
            game.stderr.close()
        if not number:
            if code != -signal.SIGTERM:
                fail("%s: expected the signal's default action, got status %d" % (name, code))
            continue
        if code != 128 + number:
            fail("%s: exit status %d, expected %d" % (name, code, 128 + number))
        lines = read(recording).decode().split("\n")
        frames = read(trace).count(b"\n")
        if lines[:2] != ["# ringmote recording", "# seed 5"] or lines[-2:] != ["# frames %d" % frames, ""]:
            fail("%s: the recording is not complete for %d frames: %r" % (name, frames, lines))
        if replay_trace(recording, env) != read(trace):
            fail("%s: ringmote-replay --keys REC does not print the game's trace" % name)


def check_playback(work, env):
    recording = os.path.join(work, "ended.rec")
    write(recording, "# ringmote recording\n# seed 11\n5 1\n12 R\n18 RQ\n25 1R\n30 -\n"
                     "# anything else is a comment\n41 E\n# frames 41\n")
    expected = replay_trace(recording, env)
    if expected.count(b"\n") != 41:
        fail("ringmote-replay printed %d lines for a recording of 41 frames" % expected.count(b"\n"))
    for extra in ([], ["--low-cpu"], ["--hud"]):
        trace = os.path.join(work, "played.trace")
        done = run(["--play", recording, "--trace", trace] + extra, env)
        if done is None:
            continue
        if done.returncode != 0 or done.stderr:
            fail("--play %s: exit status %d, stderr %r" % (extra, done.returncode, done.stderr))
        if read(trace) != expected:
            fail("--play %s: the trace differs from ringmote-replay's" % extra)
    done = run(["--play", recording, "--trace", "/dev/full"], env)
    if done and (done.returncode != 1 or not one_line(done.stderr) or b"/dev/full" not in done.stderr):
        fail("--trace /dev/full: exit status %d, stderr %r" % (done.returncode, done.stderr))


def main():
    work = tempfile.mkdtemp(prefix="ringmote-cli-")
    try:
        os.mkdir(os.path.join(work, "runtime"), 0o700)
        check_refusals(work, environment(work, display=False))
        check_help_and_version(environment(work, display=False))
        check_stop_signals(work, environment(work, display=True))
        check_playback(work, environment(work, display=True))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all game command-line checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
