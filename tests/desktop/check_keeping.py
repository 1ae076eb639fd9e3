"""The settings file and the kept matches as the whole program meets them, without
a display (SDL's dummy drivers):

- a bad or unreadable settings file is named in one line on standard error, the
  defaults are used (a match is kept though the file said not to) and the file is
  left byte for byte as it was; a good one is honoured (keep-matches = no);
- a match is kept complete when a stop signal ends a recorded run, and replays to
  the run's own trace; --no-keep keeps nothing;
- a full disk (a file-size limit) or a folder that cannot be made: one line, the
  game plays on, and no kept match is damaged or left half written;
- the title screen ends on a stop signal with its status, its attract game not kept.

Usage: check_keeping.py RINGMOTE RINGMOTE_REPLAY
"""
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

GAME, REPLAY = sys.argv[1:3]
failures = []

COMPLETE = b"# ringmote recording\n# seed 9\n# mode two-players\n40 1\n# score 1 0\n# frames 90\n"
KEPT_NAME = "2026-01-01-000000.rec"


def fail(what):
    failures.append(what)
    print("FAIL:", what)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


class Home:
    """A scratch home: the settings file's folder and the kept matches' folder."""

    def __init__(self, root, name):
        self.root = os.path.join(root, name)
        os.makedirs(os.path.join(self.root, "runtime"), mode=0o700)
        self.settings = os.path.join(self.root, "config", "ringmote", "settings")
        self.matches = os.path.join(self.root, "data", "ringmote", "matches")

    def env(self, data=None):
        env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        env.update(SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", XDG_RUNTIME_DIR=os.path.join(self.root, "runtime"),
                   XDG_CONFIG_HOME=os.path.join(self.root, "config"),
                   XDG_DATA_HOME=data or os.path.join(self.root, "data"))
        return env

    def kept(self):
        return sorted(os.listdir(self.matches)) if os.path.isdir(self.matches) else []


def run_until(home, args, ready, env=None, file_limit=None):
    """Starts the game, waits until ready(game, stderr so far) holds, then sends SIGTERM.
    Returns (exit status, standard error) or None when it never got ready."""
    limit = None
    if file_limit is not None:
        limit = lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (file_limit, file_limit))
    err_path = os.path.join(home.root, "game.err")
    with open(err_path, "wb") as err:
        game = subprocess.Popen([GAME] + args, env=env or home.env(), stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=err, preexec_fn=limit)
    try:
        deadline = time.monotonic() + 20
        while not ready(game, read(err_path)):
            if game.poll() is not None or time.monotonic() > deadline:
                fail("%s: the game ended or never got ready (status %s): %r" % (args, game.poll(), read(err_path)))
                return None
            time.sleep(0.05)
        game.send_signal(signal.SIGTERM)
        return game.wait(timeout=10), read(err_path)
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()


def traced(path, frames):
    return lambda game, err: os.path.exists(path) and read(path).count(b"\n") >= frames


def said(line):
    return lambda game, err: line in err


def check_bad_settings_files(root):
    binary = bytes(range(256))
    cases = [
        ("empty", b"", "empty"),
        ("binary", binary, "line 1: not text (a byte that is neither a letter, a digit, a sign nor a space)"),
        ("unknown key", b"keep-matches = no\nloudness = 11\n", "line 2: unknown setting 'loudness'"),
        ("duplicate keys", b"keep-matches = no\nkeep-matches = no\n", "line 2: 'keep-matches' given twice"),
        ("unreadable", None, "cannot read it: Is a directory"),
    ]
    for name, text, why in cases:
        home = Home(root, "bad-" + name.replace(" ", "-"))
        if text is None:
            os.makedirs(home.settings)  # a folder where the file should be: unreadable, even for root
        else:
            write(home.settings, text)
        trace = os.path.join(home.root, "run.trace")
        done = run_until(home, ["--seed", "4", "--record", os.path.join(home.root, "run.rec"), "--trace", trace],
                         traced(trace, 20))
        if done is None:
            continue
        code, err = done
        # The file's name (shortened when long), then why, alone on a line.
        ending = ("': %s; using the defaults, the file left as it is\n" % why).encode()
        if code != 128 + signal.SIGTERM or not err.startswith(b"ringmote: settings file '") or \
                not err.endswith(ending) or err.count(b"\n") != 1:
            fail("%s settings file: status %d, stderr %r; expected %d and a line ending %r"
                 % (name, code, err, 128 + signal.SIGTERM, ending))
        if text is not None and read(home.settings) != text:
            fail("%s settings file: the file was changed" % name)
        if text is None and not os.path.isdir(home.settings):
            fail("unreadable settings file: the folder in its place was changed")
        # The defaults keep the match, whatever the bad file said.
        if len(home.kept()) != 1:
            fail("%s settings file: the defaults should keep the match; kept %s" % (name, home.kept()))
    # A good file is honoured, quietly.
    home = Home(root, "good")
    write(home.settings, b"keep-matches = no\npalette = colour-blind\n")
    trace = os.path.join(home.root, "run.trace")
    done = run_until(home, ["--seed", "4", "--record", os.path.join(home.root, "run.rec"), "--trace", trace],
                     traced(trace, 20))
    if done and (done[1] or home.kept()):
        fail("keep-matches = no: stderr %r, kept %s" % (done[1], home.kept()))


def check_kept_and_no_keep(root):
    home = Home(root, "kept")
    recording = os.path.join(home.root, "run.rec")
    trace = os.path.join(home.root, "run.trace")
    done = run_until(home, ["--seed", "6", "--computer", "both:hard", "--record", recording, "--trace", trace],
                     traced(trace, 60))
    if done is None:
        return
    if done != (128 + signal.SIGTERM, b""):
        fail("a kept run stopped by SIGTERM: %r" % (done,))
    kept = home.kept()
    if len(kept) != 1 or kept[0].startswith("."):
        fail("expected one kept match, the folder holds %s" % kept)
        return
    lines = read(os.path.join(home.matches, kept[0])).decode().split("\n")
    if lines[:3] != ["# ringmote recording", "# seed 6", "# mode computer-both-hard"] or \
            lines[-2] != "# frames %d" % read(trace).count(b"\n"):
        fail("the kept match is not complete: %r" % lines)
    replayed = subprocess.run([REPLAY, "--keys", os.path.join(home.matches, kept[0])], env=home.env(),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    if replayed.returncode != 0 or replayed.stdout != read(trace):
        fail("the kept match does not replay to the run's trace: %r" % replayed.stderr)
    home = Home(root, "no-keep")
    trace = os.path.join(home.root, "run.trace")
    done = run_until(home, ["--no-keep", "--seed", "6", "--record", recording, "--trace", trace], traced(trace, 20))
    if done and home.kept():
        fail("--no-keep kept %s" % home.kept())


def check_storage_faults(root):
    # A full disk: the file-size limit is crossed by the kept match, which the computer's presses
    # fill quickly; an old kept match stays whole and listed.
    home = Home(root, "full")
    old = os.path.join(home.matches, KEPT_NAME)
    write(old, COMPLETE)
    done = run_until(home, ["--computer", "both:easy"], said(b"\n"), file_limit=300)
    if done:
        code, err = done
        if not err.startswith(b"ringmote: this match is not kept: cannot write") or err.count(b"\n") != 1:
            fail("a full disk: expected one line that the match is not kept, got %r" % err)
        if code != -signal.SIGTERM:
            fail("a full disk: the game should play on until SIGTERM, status %d" % code)
        if home.kept() != [KEPT_NAME] or read(old) != COMPLETE:
            fail("a full disk: the folder holds %s, the old match %s" %
                 (home.kept(), "whole" if read(old) == COMPLETE else "changed"))
    # A file where the kept matches' folder should be made.
    home = Home(root, "blocked")
    blocked = os.path.join(home.root, "data-file")
    write(blocked, b"not a folder")
    started = time.monotonic()
    done = run_until(home, ["--seed", "2"], lambda game, err: b"\n" in err and time.monotonic() > started + 1,
                     env=home.env(data=blocked))
    if done:
        code, err = done
        if not err.startswith(b"ringmote: cannot keep the match: cannot make the folder") or err.count(b"\n") != 1:
            fail("an unusable folder: expected one line that the match cannot be kept, got %r" % err)
        if code != -signal.SIGTERM:
            fail("an unusable folder: the game should play on until SIGTERM, status %d" % code)
        if read(blocked) != b"not a folder":
            fail("an unusable folder: the file in its way was changed")


def check_title_screen(root):
    # The title screen under the dummy driver: a stop signal ends it on a whole frame, with the
    # signal's status; its attract game is neither recorded nor kept.
    home = Home(root, "title")
    started = time.monotonic()
    done = run_until(home, ["--title"], lambda game, err: time.monotonic() > started + 1.5)
    if done and done != (128 + signal.SIGTERM, b""):
        fail("the title screen stopped by SIGTERM: %r, expected status %d and nothing said"
             % (done, 128 + signal.SIGTERM))
    if home.kept():
        fail("the title screen's attract game was kept: %s" % home.kept())


def main():
    root = tempfile.mkdtemp(prefix="ringmote-keeping-")
    try:
        check_bad_settings_files(root)
        check_kept_and_no_keep(root)
        check_storage_faults(root)
        check_title_screen(root)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all settings and kept-match checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
