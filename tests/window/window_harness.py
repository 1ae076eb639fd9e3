"""Runs the real game in a window of its own Xvfb and looks at what a player would see.

Every wait is bounded, every child dies with this script (PR_SET_PDEATHSIG), and the
game is stopped before its X server (except where a test takes the display away on
purpose, with a bounded wait for the game to end).
"""
import ctypes
import fcntl
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

try:
    from Xlib import X, display as xdisplay, error as xerror, protocol
except ImportError:
    sys.exit("FAIL: python3-xlib is missing (run scripts/install-deps.sh)")

SCREEN_WIDTH = 1024
SCREEN_HEIGHT = 768
FIRST_DISPLAY = 91
LAST_DISPLAY = 190
TOOL_TIMEOUT = 10  # seconds for any one xdotool, xwd, convert, xprop or xwininfo call

_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


class TestFailure(Exception):
    pass


def fail(reason):
    raise TestFailure(reason)


def _die_with_parent(sig):
    def hook():
        _libc.prctl(_PR_SET_PDEATHSIG, sig, 0, 0, 0)
    return hook


def require_tools():
    missing = [t for t in ("Xvfb", "xdotool", "xwd", "xprop", "xwininfo") if shutil.which(t) is None]
    if not os.access("/usr/bin/convert", os.X_OK):
        missing.append("/usr/bin/convert")
    if missing:
        fail("missing tools: %s (run scripts/install-deps.sh)" % ", ".join(missing))


def run_tool(args, env, timeout=TOOL_TIMEOUT, stdout=subprocess.PIPE):
    try:
        return subprocess.run(args, env=env, stdout=stdout, stderr=subprocess.PIPE,
                              timeout=timeout, check=False)
    except subprocess.TimeoutExpired:
        fail("%s did not finish within %d s" % (" ".join(args), timeout))


class Session:
    """A private Xvfb, a private XDG_RUNTIME_DIR and scratch space; the game runs inside it."""

    def __init__(self, game_path):
        require_tools()
        self.game_path = game_path
        self.scratch = tempfile.mkdtemp(prefix="ringmote-window-")  # mode 0700
        self.runtime_dir = os.path.join(self.scratch, "runtime")
        os.mkdir(self.runtime_dir, 0o700)
        self.xvfb = None
        self.display_name = None
        self.display_claim = None
        self.xlib = None
        self.game = None
        self.shot_count = 0
        self.keep_files = bool(os.environ.get("RINGMOTE_KEEP_WINDOW_FILES"))

    # --- X server ---------------------------------------------------------

    def start_xvfb(self, screen="1280x1024"):
        # A display number is ours while we hold its flock, which settles races between
        # tests that run in parallel; an X lock file or socket means someone else's server.
        for number in range(FIRST_DISPLAY, LAST_DISPLAY + 1):
            claim = open("/tmp/ringmote-window-display-%d.lock" % number, "a")
            try:
                fcntl.flock(claim, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except OSError:
                claim.close()
                continue
            if os.path.exists("/tmp/.X%d-lock" % number) or os.path.exists("/tmp/.X11-unix/X%d" % number):
                claim.close()
                continue
            log = open(os.path.join(self.scratch, "xvfb-%d.log" % number), "wb")
            # -noreset: the readiness probe's disconnect must not send the server into a
            # reset just as the game tries to connect.
            xvfb = subprocess.Popen(
                ["Xvfb", ":%d" % number, "-screen", "0", screen + "x24", "-nolisten", "tcp",
                 "-noreset"],
                stdout=log, stderr=log, stdin=subprocess.DEVNULL,
                preexec_fn=_die_with_parent(signal.SIGTERM))
            log.close()
            if self._wait_for_server(xvfb, ":%d" % number):
                self.xvfb = xvfb
                self.display_name = ":%d" % number
                self.display_claim = claim
                return
            if xvfb.poll() is None:
                xvfb.kill()
            xvfb.wait(timeout=5)
            claim.close()
        fail("could not start Xvfb on any display from :%d to :%d" % (FIRST_DISPLAY, LAST_DISPLAY))

    def _wait_for_server(self, xvfb, name, limit=10.0):
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            if xvfb.poll() is not None:
                return False
            try:
                xdisplay.Display(name).close()
                return xvfb.poll() is None
            except (xerror.DisplayError, xerror.ConnectionClosedError, OSError):
                time.sleep(0.05)
        return False

    def env(self):
        env = dict(os.environ)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("SDL_VIDEODRIVER", None)
        env["DISPLAY"] = self.display_name
        env["XDG_RUNTIME_DIR"] = self.runtime_dir
        # The game makes no sound; keep the host's sound setup out of the picture.
        env["SDL_AUDIODRIVER"] = "dummy"
        # Settings and kept matches of the test's own, never the user's.
        env["XDG_CONFIG_HOME"] = os.path.join(self.scratch, "config")
        env["XDG_DATA_HOME"] = os.path.join(self.scratch, "data")
        for name in ("SDL12COMPAT_WINDOW_SCALING", "SDL12COMPAT_SCALE_METHOD"):
            env.pop(name, None)
        return env

    # --- the game ---------------------------------------------------------

    def write_settings(self, text):
        """The game's settings file in this session's own config folder; returns its path."""
        path = os.path.join(self.scratch, "config", "ringmote", "settings")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        return path

    def start_game(self, args=()):
        self.game_out = open(os.path.join(self.scratch, "game.out"), "wb+")
        self.game_err = open(os.path.join(self.scratch, "game.err"), "wb+")
        self.game = subprocess.Popen([self.game_path, *args], env=self.env(), stdin=subprocess.DEVNULL,
                                     stdout=self.game_out, stderr=self.game_err,
                                     preexec_fn=_die_with_parent(signal.SIGKILL))
        # Seconds the game has been free to run, leaving out the time it was held for snapshots.
        self.played = 0.0
        self.resumed = time.monotonic()

    def play_time(self):
        return self.played + time.monotonic() - self.resumed

    @staticmethod
    def _read_all(f):
        f.flush()
        f.seek(0)
        return f.read().decode(errors="replace").strip()

    def game_stdout(self):
        return self._read_all(self.game_out)

    def game_output(self):
        return "\n".join("game %s: %s" % (name, self._read_all(f) or "(empty)")
                         for name, f in (("stdout", self.game_out), ("stderr", self.game_err)))

    def require_running(self, when):
        code = self.game.poll()
        if code is not None:
            fail("the game ended %s (%s)\n%s" % (when, describe_status(code), self.game_output()))

    def wait_for_exit(self, limit, what):
        try:
            return self.game.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            fail("the game was still running %.1f s after %s" % (limit, what))

    def find_window(self, limit=10.0, caption="^Ringmote$"):
        """The game's window, by its caption (a regular expression); waits for it to appear."""
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            self.require_running("before its window appeared")
            found = run_tool(["xdotool", "search", "--name", caption], self.env())
            ids = found.stdout.split()
            if ids:
                if len(ids) != 1:
                    fail("expected one window captioned %r, found %d: %s" % (caption, len(ids), ids))
                return int(ids[0])
            time.sleep(0.05)
        fail("no window captioned %r appeared within %.0f s (captions on the display: %s)\n%s"
             % (caption, limit, self.window_captions(), self.game_output()))

    def caption(self, window):
        """The window's caption as it stands."""
        d = xdisplay.Display(self.display_name)
        try:
            return d.create_resource_object("window", window).get_wm_name()
        finally:
            d.close()

    def window_captions(self):
        d = xdisplay.Display(self.display_name)
        try:
            names = [w.get_wm_name() for w in d.screen().root.query_tree().children]
            return ", ".join(repr(n) for n in names if n) or "none"
        finally:
            d.close()

    # --- input ------------------------------------------------------------

    def hold_key(self, key, seconds):
        # The game samples the key state once per 33 ms frame, so a tap can fall between samples.
        run_tool(["xdotool", "keydown", key, "sleep", "%.2f" % seconds, "keyup", key], self.env())

    def hold_keys(self, keys, seconds):
        args = ["xdotool"]
        for key in keys:
            args += ["keydown", key]
        args += ["sleep", "%.2f" % seconds]
        for key in keys:
            args += ["keyup", key]
        run_tool(args, self.env())

    def request_close(self, window):
        """What a window manager sends when the user closes the window."""
        d = xdisplay.Display(self.display_name)
        try:
            target = d.create_resource_object("window", window)
            wm_protocols = d.intern_atom("WM_PROTOCOLS")
            wm_delete = d.intern_atom("WM_DELETE_WINDOW")
            offered = target.get_full_property(wm_protocols, X.AnyPropertyType)
            if offered is None or wm_delete not in offered.value:
                fail("the window does not take WM_DELETE_WINDOW close requests (WM_PROTOCOLS: %s)"
                     % (None if offered is None else list(offered.value)))
            event = protocol.event.ClientMessage(window=target, client_type=wm_protocols,
                                                 data=(32, [wm_delete, X.CurrentTime, 0, 0, 0]))
            target.send_event(event, event_mask=X.NoEventMask)
            d.sync()
        finally:
            d.close()

    # --- pictures ---------------------------------------------------------

    def drawn_yet(self, window):
        """A quick look, without a screenshot, at whether a frame has reached the window."""
        if self.xlib is None:
            self.xlib = xdisplay.Display(self.display_name)
        try:
            strip = self.xlib.create_resource_object("window", window).get_image(
                0, SCREEN_HEIGHT // 2 - 16, SCREEN_WIDTH, 32, X.ZPixmap, 0xFFFFFFFF)
        except xerror.XError as problem:
            self.require_running("while its window was read")
            fail("could not read the window: %s" % problem)
        return strip.data.count(0) != len(strip.data)

    def snapshot(self, window):
        """A screenshot of the game held still: on a busy machine grabbing and converting
        can take longer than a second, and the heads must not wander off meanwhile."""
        self.game.send_signal(signal.SIGSTOP)
        self.played += time.monotonic() - self.resumed
        try:
            return self.screenshot(window)
        finally:
            self.game.send_signal(signal.SIGCONT)
            self.resumed = time.monotonic()

    def screenshot(self, window):
        self.shot_count += 1
        base = os.path.join(self.scratch, "shot%03d" % self.shot_count)
        with open(base + ".xwd", "wb") as out:
            grabbed = run_tool(["xwd", "-id", str(window), "-silent"], self.env(), stdout=out)
        if grabbed.returncode != 0:
            # Most likely the window went away because the game is ending: say so if it is.
            self.game.send_signal(signal.SIGCONT)
            try:
                self.game.wait(timeout=2)
            except subprocess.TimeoutExpired:
                pass
            self.require_running("while a screenshot was taken")
            fail("xwd failed: %s" % grabbed.stderr.decode(errors="replace").strip())
        converted = run_tool(["/usr/bin/convert", "xwd:" + base + ".xwd", "ppm:" + base + ".ppm"], self.env())
        if converted.returncode != 0:
            fail("convert failed: %s" % converted.stderr.decode(errors="replace").strip())
        with open(base + ".ppm", "rb") as f:
            picture = Picture.from_ppm(f.read(), base + ".ppm")
        os.remove(base + ".xwd")
        if not self.keep_files:
            os.remove(base + ".ppm")
        return picture

    def kill_display(self, sig):
        """Ends the X server under the running game; returns the moment it was gone."""
        if self.xlib is not None:
            self.xlib.close()
            self.xlib = None
        self.xvfb.send_signal(sig)
        try:
            self.xvfb.wait(timeout=5)
        except subprocess.TimeoutExpired:
            fail("Xvfb was still running 5 s after %s" % signal.Signals(sig).name)
        self.remove_stale_display_files()
        return time.monotonic()

    def display_files(self):
        """The lock file and the socket of our display number."""
        number = int(self.display_name.lstrip(":"))
        return "/tmp/.X%d-lock" % number, "/tmp/.X11-unix/X%d" % number

    def remove_stale_display_files(self):
        """An X server ended by SIGKILL leaves its lock file and socket behind, and the next
        test would take its display number for someone else's: remove them, but only while
        the lock still names our own server, which has ended."""
        if self.xvfb is None or self.xvfb.poll() is None:
            return
        lock, socket_path = self.display_files()
        try:
            with open(lock) as f:
                owner = int(f.read().strip() or 0)
        except (OSError, ValueError):
            return
        if owner != self.xvfb.pid:
            return
        for path in (socket_path, lock):
            try:
                os.remove(path)
            except FileNotFoundError:
                pass

    def game_stderr_lines(self):
        return [line.rstrip("\r") for line in self._read_all(self.game_err).split("\n") if line.strip()]

    # --- teardown ---------------------------------------------------------

    def close(self):
        if self.xlib is not None:
            self.xlib.close()
        if self.game is not None:
            if self.game.poll() is None:
                self.game.kill()
            try:
                self.game.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass
            self.game_out.close()
            self.game_err.close()
        if self.xvfb is not None:
            if self.xvfb.poll() is None:
                self.xvfb.terminate()
            try:
                self.xvfb.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait(timeout=5)
            self.remove_stale_display_files()
        if self.display_claim is not None:
            self.display_claim.close()
        if self.keep_files:
            print("kept screenshots and logs in", self.scratch)
        else:
            shutil.rmtree(self.scratch, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False


def describe_status(code):
    if code < 0:
        return "killed by signal %s" % signal.Signals(-code).name
    return "exit status %d" % code


class Picture:
    def __init__(self, width, height, rgb, path):
        self.width, self.height, self.rgb, self.path = width, height, rgb, path

    @staticmethod
    def from_ppm(data, path):
        # P6 header: magic, width, height, maxval, with '#' comments allowed between fields.
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos) + 1
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        pos += 1
        if fields[0] != b"P6" or fields[3] != b"255":
            fail("unexpected picture format from convert: %r" % fields)
        width, height = int(fields[1]), int(fields[2])
        return Picture(width, height, data[pos:pos + width * height * 3], path)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def is_blank(self):
        return self.rgb.count(0) == len(self.rgb)

    def pixels_near(self, centre, reach, colour):
        """Positions of the pixels of exactly this colour within `reach` pixels on both axes."""
        cx, cy = centre
        found = []
        for y in range(max(0, cy - reach), min(self.height, cy + reach + 1)):
            for x in range(max(0, cx - reach), min(self.width, cx + reach + 1)):
                if self.pixel(x, y) == colour:
                    found.append((x, y))
        return found

    def changed_pixels(self, other, enough):
        """How many pixels differ from `other`, counting no further than `enough`."""
        changed = 0
        row = self.width * 3
        for start in range(0, len(self.rgb), row):
            a, b = self.rgb[start:start + row], other.rgb[start:start + row]
            if a != b:
                changed += sum(1 for i in range(0, row, 3) if a[i:i + 3] != b[i:i + 3])
                if changed >= enough:
                    break
        return changed


def run_case(case):
    """Runs one test case function; prints PASS or the reason of the failure."""
    try:
        case()
    except TestFailure as failure:
        print("FAIL:", failure)
        return 1
    print("PASS")
    return 0


def run_named_case(doc, namespace):
    """The command line of a test script, CASE RINGMOTE [RINGMOTE_REPLAY]: sets the script's
    GAME (and REPLAY) and runs its case_CASE; exits with its status."""
    if len(sys.argv) != 4:
        sys.exit(doc)
    case, namespace["GAME"], namespace["REPLAY"] = sys.argv[1:4]
    function = namespace.get("case_" + case)
    if function is None:
        sys.exit("unknown case %r" % case)
    sys.exit(run_case(function))
