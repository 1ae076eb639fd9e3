#!/usr/bin/env python3
"""The game in a web page, driven in headless Chromium through its DevTools
protocol. Each case serves the built page (and the golden key scripts beside
it) over HTTP on a port of its own and runs a fresh browser.

Cases:
  golden  every golden key script in the page's test mode prints exactly the golden trace
  page    the page loads with both players at their places; keys pressed move the first
          player's head; "New match" starts a new match; Escape ends the game; the
          browser's recording replayed by ringmote-replay gives the browser's own trace
  watch   a recording made outside the browser, watched in the page, plays the same game; the
          window's controls work it (Space pauses, Right jumps 5 s, Up speeds up, Home goes back
          to the start, the last frame is held until Escape) and its trace stays the run's own;
          "Download recording" then offers that recording
  computer  the page's test mode with ?computer= gives ringmote-replay's trace with --computer, for
          several seeds, levels and sides; a live game against the computer records its keys
          and replays to its own trace
  taps    quick taps, each pressed and released between two frames, all reach the game
  touch   with touch emulation: two fingers on the two halves hold both players' keys; against
          the computer a finger anywhere is the person's key; the pause button, P and the page
          losing the focus pause the game, no frame running meanwhile, and the paused run's
          recording replays to its trace
  offline the page is installable (its manifest and icons, no installability error) and, after one
          visit, plays with the server gone (its service worker)
  title   the bare address opens the title screen with the computer playing itself behind it; the
          arrows and Return choose "against the computer, hard", whose game records the computer's
          keys; Escape comes back to the title screen, where the game is kept and listed, replays
          to its trace and can be watched; a click plays two players
  settings  a player's key chosen on the settings panel (P refused) is kept across visits and
          plays; faulty stored settings are named and the defaults used without rewriting them;
          a full storage or one that refuses leaves every kept match whole and says so
  look    the colour-blind palette and the head markers change the picture shown (orange and blue
          heads, no red or green) and not the game: the recording replays to the page's trace; the
          result screen holds a key pressed at the win for at least two seconds and past them,
          until a fresh press, and that run's recording replays to its trace
  layout  on a 390x844 phone and a 768x1024 tablet, upright and on their side, the whole screen
          shows inside the viewport, fitting its width (or height), and nothing scrolls sideways
  sound   the sound stays shut until a key is pressed, then plays through Web Audio; M and the
          Sound button mute and unmute alike, the page's settings keep the choice across visits,
          and the played game's recording replays to its trace with the sound on
  video   the default MP4 and WebM that ringmote-replay --video makes play to their end in a <video>
          element, at their size, with enough data and no error, their sound tracks decoded
  faults  every failure of the test mode (a script that cannot be fetched at all, a
          javascript: address, a bad seed) sets the title to "failed" and says why in #trace
          and the status alike; a bad seed's warning stays while the game plays; no page
          load asks for a file the site does not have (the icon among them)

Usage: web_tests.py CASE SITE_DIR SOURCE_DIR REPLAY_TOOL
"""
import base64
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request
import zlib
from pathlib import Path

import websocket

CHROMIUM_FLAGS = ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--window-size=1280,800"]
HEAD_START = [(100, 384), (924, 384)]  # the heads' first pixels on the 1024x768 screen


class Failure(Exception):
    pass


def check(condition, why):
    if not condition:
        raise Failure(why)


def free_port(offset):
    """A port derived from our PID, moved on until one is free."""
    base = 20000 + (os.getpid() * 7 + offset) % 30000
    for port in range(base, base + 200):
        with socket.socket() as probe:
            if probe.connect_ex(("127.0.0.1", port)) != 0:
                return port
    raise Failure("no free port")


def wait_until(what, condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise Failure(f"timed out after {seconds} s waiting for {what}")


class Browser:
    """One headless Chromium with one page, spoken to over the DevTools protocol."""

    def __init__(self, scratch):
        self.port = free_port(1)
        self.process = subprocess.Popen(
            ["chromium", *CHROMIUM_FLAGS, f"--user-data-dir={scratch / 'profile'}",
             f"--remote-debugging-port={self.port}", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=open(scratch / "chromium.log", "wb"))
        target = wait_until("Chromium's DevTools", self.page_target, 30)
        self.socket = websocket.create_connection(target["webSocketDebuggerUrl"], timeout=30,
                                                  suppress_origin=True)
        self.next_id = 0
        self.call("Page.enable")
        self.call("Runtime.enable")

    def page_target(self):
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list", timeout=2) as answer:
                targets = json.load(answer)
        except OSError:
            return None
        return next((t for t in targets if t.get("type") == "page"), None)

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise Failure(f"{method}: {message['error']}")
                return message.get("result", {})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise Failure(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def open(self, url):
        self.call("Page.navigate", url=url)
        wait_until("the page to load", lambda: self.evaluate("document.readyState") == "complete", 30)

    def touch(self, kind, points):
        """A touch event: kind is touchStart, touchMove or touchEnd; points are (x, y, id) in CSS pixels."""
        self.call("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": ident} for x, y, ident in points])

    def canvas_point(self, sx, sy):
        """Where the screen's pixel (sx, sy) is on the page, in CSS pixels."""
        left, top, width, height = self.evaluate(
            "(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")
        return left + sx * width / 1024, top + sy * height / 768

    def press(self, code, key, key_code, text=""):
        """A key pressed and let go, as a person types it: Return and Space also press the focused button."""
        self.call("Input.dispatchKeyEvent", type="keyDown" if text else "rawKeyDown", code=code, key=key,
                  text=text, windowsVirtualKeyCode=key_code, nativeVirtualKeyCode=key_code)
        self.call("Input.dispatchKeyEvent", type="keyUp", code=code, key=key, windowsVirtualKeyCode=key_code,
                  nativeVirtualKeyCode=key_code)

    def focused(self):
        return self.evaluate("document.activeElement.id || document.activeElement.name")

    def shown(self, element_id):
        return self.evaluate(f"document.getElementById('{element_id}').offsetParent !== null")

    def key(self, code, key, key_code, down):
        self.call("Input.dispatchKeyEvent", type="rawKeyDown" if down else "keyUp", code=code, key=key,
                  windowsVirtualKeyCode=key_code, nativeVirtualKeyCode=key_code)

    def panel(self):
        """The page's panel (see page.js), or fourteen zeros while the game is still loading."""
        return self.evaluate("Module.HEAP32 ? Array.from(panel()) : new Array(14).fill(0)")

    def close(self):
        try:
            self.socket.close()
        finally:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Server:
    """Python's http.server over a folder, on a port of its own."""

    def __init__(self, folder, scratch):
        self.port = free_port(2)
        self.process = subprocess.Popen(
            [sys.executable, "-m", "http.server", str(self.port), "--bind", "127.0.0.1", "--directory", folder],
            stdout=subprocess.DEVNULL, stderr=open(scratch / "http.log", "wb"))
        wait_until("the web server", self.answers, 20)

    def answers(self):
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/index.html", timeout=2):
                return True
        except OSError:
            return False

    def url(self, query):
        return f"http://127.0.0.1:{self.port}/index.html?{query}"

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)


def golden_runs(source):
    for line in (source / "tests/golden/runs.txt").read_text().splitlines():
        if line.strip() and not line.startswith("#"):
            name, seed, frames, keys, mode = line.split()
            yield name, seed, frames, keys, mode


def run_test_mode(browser, server, query, seconds):
    browser.open(server.url(query))
    title = wait_until("the test run", lambda: browser.evaluate("document.title") in ("done", "failed") and
                       browser.evaluate("document.title"), seconds)
    trace = browser.evaluate("document.getElementById('trace').textContent")
    check(title == "done", f"{query}: {trace}")
    return trace


def case_golden(browser, server, source, replay_tool, scratch):
    for name, seed, frames, keys, mode in golden_runs(source):
        summary = "&summary=1" if mode == "summary" else ""
        started = time.monotonic()
        trace = run_test_mode(browser, server, f"seed={seed}&frames={frames}&script=keys/{keys}{summary}", 240)
        expected = (source / f"tests/golden/expected/{name}.trace").read_text()
        if trace != expected:
            got, want = trace.splitlines(), expected.splitlines()
            first = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
            raise Failure(f"{name}: the page's trace differs from line {first + 1} "
                          f"({len(got)} lines, {len(want)} expected)\n page: "
                          f"{got[first] if first < len(got) else '(none)'}\n gold: "
                          f"{want[first] if first < len(want) else '(none)'}")
        print(f"{name}: {len(expected.splitlines())} lines equal ({time.monotonic() - started:.1f} s)")


def decode_png(data):
    """(width, height, rows of RGB) of an 8-bit RGB or RGBA PNG."""
    sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "golden"))
    import png_summary
    header, compressed = None, b""
    for kind, body in png_summary.chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
    width, height, depth, colour, _, _, interlace = header
    check(depth == 8 and colour in (2, 6) and interlace == 0, f"unexpected screenshot format {header}")
    channels = 3 if colour == 2 else 4
    pixels = png_summary.unfilter(zlib.decompress(compressed), width, height, channels)
    return width, height, channels, pixels


def screenshot_counts(browser, boxes):
    """For each (x0, y0, x1, y1) box of screen pixels, the screenshot's pixels in the players' colours
    (100, 0, 0) and (0, 100, 0), give or take what scaling does; the field's shades start far darker."""
    rect = browser.evaluate("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                            " return [r.left, r.top, r.width / 1024, window.devicePixelRatio]; })()")
    left, top, scale, ratio = rect
    shot = base64.b64decode(browser.call("Page.captureScreenshot", format="png")["data"])
    width, _, channels, pixels = decode_png(shot)
    counts = []
    for x0, y0, x1, y1 in boxes:
        red = green = 0
        for sy in range(int((top + y0 * scale) * ratio), int((top + y1 * scale) * ratio)):
            for sx in range(int((left + x0 * scale) * ratio), int((left + x1 * scale) * ratio)):
                at = (sy * width + sx) * channels
                r, g, b = pixels[at], pixels[at + 1], pixels[at + 2]
                red += r >= 90 and g < 30 and b < 30
                green += g >= 90 and r < 30 and b < 30
        counts.append((red, green))
    return counts


def near(place, reach=90):
    x, y = place
    return (x - reach, y - reach, x + reach, y + reach)


def replay_trace(replay_tool, recording, scratch):
    path = scratch / "browser.rec"
    path.write_text(recording)
    result = subprocess.run([replay_tool, "--keys", str(path)], capture_output=True, text=True, timeout=120)
    check(result.returncode == 0, f"ringmote-replay refused the browser's recording: {result.stderr}")
    return result.stdout


def case_page(browser, server, source, replay_tool, scratch):
    # Seed 5's first match sweeps in blue: nothing but the players is drawn in their colours,
    # while a red or green sweep erases in (100, 0, 0) or (0, 100, 0).
    seed = 5
    browser.open(server.url(f"seed={seed}&trace=1"))
    wait_until("the first frame", lambda: browser.panel()[3] > 0, 30)
    time.sleep(1)
    (left_red, left_green), (right_red, right_green) = screenshot_counts(browser, [near(p) for p in HEAD_START])
    check(left_red > 20 and left_green == 0, f"first player not at its place: {left_red} red, {left_green} green")
    check(right_green > 20 and right_red == 0,
          f"second player not at its place: {right_green} green, {right_red} red")
    check(browser.panel()[6:8] == [10, 10], f"followers in the panel: {browser.panel()[6:8]}")

    # The first player's key, held for about a second.
    held_from = browser.panel()[3]
    browser.key("Digit1", "1", 49, True)
    time.sleep(1)
    browser.key("Digit1", "1", 49, False)
    held_to = browser.panel()[3]
    check(held_to > held_from, "the frames stopped")
    # The page keeps its place: the key did not scroll it.
    check(browser.evaluate("window.scrollY + document.scrollingElement.scrollTop") == 0, "the page scrolled")

    # "New match" ends this match and starts another.
    browser.evaluate("document.getElementById('new-match').click()")
    frame_of_click = browser.panel()[3]
    wait_until("the new match", lambda: browser.panel()[3] > frame_of_click + 10, 10)
    check(browser.evaluate("document.activeElement.id") != "new-match", "the button kept the focus")

    browser.key("Escape", "Escape", 27, True)
    wait_until("the end of the game", lambda: browser.panel()[0] == 4, 10)
    browser.key("Escape", "Escape", 27, False)
    status = browser.evaluate("document.getElementById('status').textContent")
    check("ended" in status and not browser.evaluate("document.getElementById('play-again').hidden"),
          f"after Escape the page says: {status}")

    recording = browser.evaluate("text(Module._ringmote_recording())")
    live_trace = browser.evaluate("text(Module._ringmote_run_trace())")
    lines = recording.splitlines()
    check(lines[:2] == ["# ringmote recording", f"# seed {seed}"], f"recording starts {lines[:2]}")
    check(any(line.endswith(" 1") for line in lines), f"no first-player key in the recording: {lines}")
    check(any(line.endswith("Q") for line in lines), f"no close request in the recording: {lines}")
    check(lines[-1].startswith("# frames "), f"recording ends {lines[-1]}")

    # The live trace: the key moved the first player's head away from where it goes untouched.
    untouched = subprocess.run([replay_tool, "--seed", str(seed), "--frames", str(held_to)],
                               capture_output=True, text=True, timeout=120).stdout.splitlines()
    live = live_trace.splitlines()
    moved = [i for i in range(held_from, held_to) if live[i].split()[3] != untouched[i].split()[3]]
    check(moved, "the first player's key changed nothing")
    new_match = [line for line in live if line.split()[1] == "s=0"]
    check(new_match, "no frame ended a match")
    # The native replay of the browser's recording gives the browser's own trace.
    check(replay_trace(replay_tool, recording, scratch) == live_trace,
          "ringmote-replay of the browser's recording differs from the browser's trace")
    print(f"seed {seed}: key held frames {held_from}-{held_to}, head moved in {len(moved)} frames, "
          f"{len(live)} traced frames equal to ringmote-replay's")


def case_watch(browser, server, source, replay_tool, scratch):
    # A recording as the game in a window writes it, made from a golden script's first frames.
    name, seed, _, keys, _ = next(run for run in golden_runs(source) if run[0] == "second-holds")
    frames = 150
    entries = [line for line in (source / f"tests/golden/keys/{keys}").read_text().splitlines()
               if line.strip() and not line.startswith("#") and int(line.split()[0]) <= frames]
    recording = "\n".join(["# ringmote recording", f"# seed {seed}", *entries, f"# frames {frames}"]) + "\n"
    (Path(server_folder(server)) / "native.rec").write_text(recording)
    browser.open(server.url("watch=native.rec&trace=1"))
    wait_until("the end of the recording", lambda: browser.panel()[0] == 4, frames * 0.2 + 30)
    watched = browser.evaluate("text(Module._ringmote_run_trace())")
    expected = replay_trace(replay_tool, recording, scratch)
    check(watched == expected, "the watched recording's trace differs from ringmote-replay's")
    status = browser.evaluate("document.getElementById('status').textContent")
    check("has ended" in status, f"after the recording the page says: {status}")
    offered = browser.evaluate("(() => { const o = recordingToOffer();"
                               " return o && [o.name, new TextDecoder().decode(o.contents)]; })()")
    check(offered == ["native.rec", recording], f"after watching, the download offers {offered!r}")
    print(f"{frames} watched frames equal to ringmote-replay's; the download offers the watched recording")

    # The controls, on a longer recording.
    frames = 700
    entries = [line for line in (source / f"tests/golden/keys/{keys}").read_text().splitlines()
               if line.strip() and not line.startswith("#") and int(line.split()[0]) <= frames]
    recording = "\n".join(["# ringmote recording", f"# seed {seed}", *entries, f"# frames {frames}"]) + "\n"
    (Path(server_folder(server)) / "long.rec").write_text(recording)
    browser.open(server.url("watch=long.rec&trace=1"))
    wait_until("30 frames", lambda: browser.panel()[3] >= 30, 30)
    space = ("Space", " ", 32)
    browser.press(*space)
    wait_until("the pause", lambda: "paused" in browser.evaluate("text(Module._ringmote_caption())"), 10)
    check(frames_stand_still(browser, 0.5), "frames ran while the watching was paused")
    paused_at = browser.panel()[3]
    browser.press("ArrowRight", "ArrowRight", 39)
    wait_until("the jump", lambda: browser.panel()[3] == paused_at + 150, 10)
    check(frames_stand_still(browser, 0.3), "the jump resumed the playing")
    browser.press(*space)
    for _ in range(3):  # a press a period: presses of one key between two periods count once
        browser.press("ArrowUp", "ArrowUp", 38)
        time.sleep(0.1)
    wait_until("8x", lambda: "8x" in browser.evaluate("text(Module._ringmote_caption())"), 10)
    before, started = browser.panel()[3], time.monotonic()
    wait_until("the end of the recording", lambda: browser.panel()[0] == 4 and browser.panel()[16] == 1, 30)
    rate = (frames - before) / (time.monotonic() - started)
    check(rate > 60, f"at 8x only {rate:.0f} frames a second")
    check(frames_stand_still(browser, 0.3) and browser.panel()[3] == frames, "the last frame is not held")
    browser.press("Home", "Home", 36)
    wait_until("the start again", lambda: browser.panel()[3] < 20 and browser.panel()[0] == 2, 10)
    browser.press(*ESCAPE)
    wait_until("the end of watching", lambda: browser.panel()[0] == 4 and browser.panel()[16] == 0, 10)
    watched = browser.evaluate("text(Module._ringmote_run_trace())")
    check(watched == replay_trace(replay_tool, recording, scratch),
          "after the jumps the watched trace differs from ringmote-replay's")
    print(f"controls: paused, jumped {paused_at} -> {paused_at + 150}, 8x at {rate:.0f} frames a second, "
          f"held the end, back to the start; the trace is the run's own")


def case_faults(browser, server, source, replay_tool, scratch):
    closed = free_port(3)  # nothing listens there
    for query, reason in ((f"frames=5&seed=1&script=http://127.0.0.1:{closed}/x.keys", "cannot fetch"),
                          ("frames=5&seed=1&script=javascript:alert(1)", "cannot fetch javascript:"),
                          ("frames=5&seed=1&script=missing.keys", "cannot fetch missing.keys: 404"),
                          ("frames=5&seed=x", "seed must be a number"),
                          ("frames=5&seed=-1", "seed must be a number"),
                          ("frames=x&seed=1", "frames must be a number")):
        browser.open(server.url(query))
        title = wait_until(f"{query} to fail", lambda: browser.evaluate("document.title") in ("done", "failed")
                           and browser.evaluate("document.title"), 30)
        trace = browser.evaluate("document.getElementById('trace').textContent")
        status = browser.evaluate("document.getElementById('status').textContent")
        check(title == "failed" and reason in trace, f"{query}: title {title!r}, trace {trace!r}")
        check("failed" in status and trace.removeprefix("error: ") in status,
              f"{query}: the status {status!r} does not say what #trace says, {trace!r}")
    for seed in ("abc", "4294967296", ""):
        browser.open(server.url(f"seed={seed}"))
        wait_until("the game to play", lambda: browser.panel()[3] > 30, 30)
        status = browser.evaluate("document.getElementById('status').textContent")
        check("must be a number" in status and "from the clock" in status,
              f"seed={seed!r}: a second in, the status says {status!r}")
    missing = [line for line in (scratch / "http.log").read_text(errors="replace").splitlines()
               if " 404 " in line and "missing.keys" not in line]
    check(not missing, f"page loads asked for files the site does not have: {missing}")
    print("every test-mode failure says why; the seed warning stays; no request went unanswered")


def server_folder(server):
    return server.folder


def replay_with(replay_tool, arguments):
    result = subprocess.run([replay_tool, *arguments], capture_output=True, text=True, timeout=300)
    check(result.returncode == 0, f"ringmote-replay {' '.join(arguments)}: {result.stderr}")
    return result.stdout


def first_difference(name, got, want):
    got, want = got.splitlines(), want.splitlines()
    first = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
    return (f"{name}: the page's trace differs from line {first + 1} ({len(got)} lines, {len(want)} expected)"
            f"\n page: {got[first] if first < len(got) else '(none)'}"
            f"\n tool: {want[first] if first < len(want) else '(none)'}")


def keys_held(recording, key):
    """How many entries of a recording hold the key ('1' or 'R')."""
    return sum(1 for line in recording.splitlines()
               if line and not line.startswith("#") and key in line.split()[1])


def case_computer(browser, server, source, replay_tool, scratch):
    # Seeds, frame counts, sides and levels; the scripts give the people's keys beside the computer's.
    runs = [(5, 900, ["2:hard"], "first-holds.keys"),
            (11, 700, ["1:easy", "2:normal"], "bursts-close.keys"),
            (4294967295, 800, ["both:hard"], None),
            (6, 820, ["1:normal"], "second-holds.keys")]
    for seed, frames, sides, keys in runs:
        query = f"seed={seed}&frames={frames}" + "".join(f"&computer={side}" for side in sides)
        arguments = ["--seed", str(seed), "--frames", str(frames)]
        for side in sides:
            arguments += ["--computer", side]
        if keys:
            query += f"&script=keys/{keys}"
            arguments += ["--keys", str(source / "tests/golden/keys" / keys)]
        trace = run_test_mode(browser, server, query, 240)
        expected = replay_with(replay_tool, arguments)
        check(trace == expected, first_difference(query, trace, expected))
        print(f"{query}: {len(expected.splitlines())} lines equal to ringmote-replay's")
    # A value --computer refuses fails the test run, saying why.
    browser.open(server.url("seed=1&frames=10&computer=3:hard"))
    wait_until("the refusal", lambda: browser.evaluate("document.title") == "failed", 30)
    check("computer" in browser.evaluate("document.getElementById('trace').textContent"), "no reason given")

    # A live game against the computer at hard: nobody touches a key, the computer plays the second player.
    seed = 7
    browser.open(server.url(f"seed={seed}&computer=2:hard&trace=1"))
    wait_until("the first frame", lambda: browser.panel()[3] > 0, 30)
    check(browser.panel()[14] == 2, f"the panel says the computer plays {browser.panel()[14]}")
    wait_until("200 frames", lambda: browser.panel()[3] >= 200, 60)
    browser.key("Escape", "Escape", 27, True)
    wait_until("the end of the game", lambda: browser.panel()[0] == 4, 10)
    recording = browser.evaluate("text(Module._ringmote_recording())")
    live_trace = browser.evaluate("text(Module._ringmote_run_trace())")
    check(keys_held(recording, "R") > 0 and keys_held(recording, "1") == 0,
          f"the recording holds {keys_held(recording, 'R')} computer keys and "
          f"{keys_held(recording, '1')} first-player keys")
    check(replay_trace(replay_tool, recording, scratch) == live_trace,
          "ringmote-replay of the recording against the computer differs from the page's trace")
    timing = browser.evaluate("Object.assign({}, document.getElementById('timing').dataset)")
    print(f"live against hard: {len(live_trace.splitlines())} frames, the computer's key in "
          f"{keys_held(recording, 'R')} entries; a frame's work: median {float(timing['median']):.2f} ms, "
          f"99th percentile {float(timing['p99']):.2f} ms")


def case_taps(browser, server, source, replay_tool, scratch):
    # Each tap is a key-down and a key-up sent at once, far shorter than a frame.
    browser.open(server.url("seed=5&trace=1"))
    wait_until("the first frame", lambda: browser.panel()[3] > 0, 30)
    taps = 5
    for _ in range(taps):
        time.sleep(0.25)
        browser.key("Digit1", "1", 49, True)
        browser.key("Digit1", "1", 49, False)
    time.sleep(0.25)
    browser.key("Escape", "Escape", 27, True)
    wait_until("the end of the game", lambda: browser.panel()[0] == 4, 10)
    recording = browser.evaluate("text(Module._ringmote_recording())")
    check(keys_held(recording, "1") == taps, f"{keys_held(recording, '1')} of {taps} taps reached the game:\n"
          + recording)
    check(replay_trace(replay_tool, recording, scratch) == browser.evaluate("text(Module._ringmote_run_trace())"),
          "ringmote-replay of the tapped recording differs from the page's trace")
    print(f"{taps} of {taps} taps in the recording")


def finish_and_replay(browser, replay_tool, scratch, what):
    """Ends the game with Escape; returns its recording after checking that it replays to the page's trace."""
    browser.key("Escape", "Escape", 27, True)
    wait_until("the end of the game", lambda: browser.panel()[0] == 4, 10)
    browser.key("Escape", "Escape", 27, False)
    recording = browser.evaluate("text(Module._ringmote_recording())")
    live = browser.evaluate("text(Module._ringmote_run_trace())")
    frames = [int(line.split()[0][2:]) for line in live.splitlines()]
    check(frames == list(range(1, len(frames) + 1)), f"{what}: the trace's frames are not 1 to {len(frames)}")
    check(replay_trace(replay_tool, recording, scratch) == live,
          f"{what}: ringmote-replay of the recording differs from the page's trace")
    return recording


def frames_stand_still(browser, seconds):
    before = browser.panel()[3]
    time.sleep(seconds)
    return browser.panel()[3] == before


def case_touch(browser, server, source, replay_tool, scratch):
    browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    browser.open(server.url("seed=5&trace=1"))
    wait_until("the first frame", lambda: browser.panel()[3] > 0, 30)
    left, right = browser.canvas_point(256, 600), browser.canvas_point(768, 600)
    # Both halves at once, then the left finger lifts while the right one stays.
    browser.touch("touchStart", [(*left, 1), (*right, 2)])
    time.sleep(0.5)
    browser.touch("touchEnd", [(*left, 1)])
    time.sleep(0.5)
    browser.touch("touchEnd", [(*right, 2)])
    time.sleep(0.3)
    # The pause button, touched: no frame runs until it is touched again.
    button = browser.evaluate("(() => { const r = document.getElementById('pause').getBoundingClientRect();"
                              " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
    browser.touch("touchStart", [(*button, 3)])
    browser.touch("touchEnd", [])
    wait_until("the pause", lambda: browser.panel()[15] == 1, 10)
    check(frames_stand_still(browser, 1.0), "frames ran while paused")
    check(not browser.evaluate("document.getElementById('paused').hidden"), "no paused notice")
    check("Paused" in browser.evaluate("document.getElementById('status').textContent"), "the status does not say so")
    # A finger on the screen while paused plays nobody.
    browser.touch("touchStart", [(*left, 4)])
    browser.touch("touchEnd", [])
    browser.evaluate("document.getElementById('resume').click()")
    wait_until("the game to go on", lambda: browser.panel()[15] == 0 and not frames_stand_still(browser, 0.3), 10)
    # P pauses and resumes; so does the page losing the focus.
    browser.key("KeyP", "p", 80, True)
    browser.key("KeyP", "p", 80, False)
    wait_until("the pause by P", lambda: browser.panel()[15] == 1, 10)
    check(frames_stand_still(browser, 0.5), "frames ran while paused by P")
    browser.key("KeyP", "p", 80, True)
    browser.key("KeyP", "p", 80, False)
    wait_until("P to resume", lambda: browser.panel()[15] == 0, 10)
    browser.evaluate("window.dispatchEvent(new Event('blur'))")
    wait_until("the pause on losing the focus", lambda: browser.panel()[15] == 1, 10)
    recording = finish_and_replay(browser, replay_tool, scratch, "two fingers")
    entries = [line.split()[1] for line in recording.splitlines() if line and not line.startswith("#")]
    check("1R" in entries and "R" in entries, f"the fingers gave the entries {entries}")
    check(entries.count("1R") == 1 and not any("1" in keys for keys in entries[entries.index("R"):]),
          f"a finger on the paused screen, or a lifted one, played: {entries}")

    # Against the computer the person's finger plays the first player wherever it lands.
    browser.open(server.url("seed=5&computer=2:easy&trace=1"))
    wait_until("the first frame", lambda: browser.panel()[3] > 0, 30)
    browser.touch("touchStart", [(*browser.canvas_point(900, 100), 1)])
    time.sleep(0.5)
    browser.touch("touchEnd", [])
    time.sleep(0.2)
    recording = finish_and_replay(browser, replay_tool, scratch, "against the computer")
    check(keys_held(recording, "1") > 0, f"the finger on the right half did not play the first player:\n{recording}")
    print(f"two fingers gave {entries}; against the computer the finger held the first player's key")


def colour_counts(browser, boxes, colours, tolerance=12):
    """For each box of screen pixels, how many pixels of the screenshot are within tolerance of each colour."""
    left, top, scale, ratio = browser.evaluate(
        "(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
        " return [r.left, r.top, r.width / 1024, window.devicePixelRatio]; })()")
    shot = base64.b64decode(browser.call("Page.captureScreenshot", format="png")["data"])
    width, _, channels, pixels = decode_png(shot)
    counts = []
    for x0, y0, x1, y1 in boxes:
        found = [0] * len(colours)
        for sy in range(int((top + y0 * scale) * ratio), int((top + y1 * scale) * ratio)):
            for sx in range(int((left + x0 * scale) * ratio), int((left + x1 * scale) * ratio)):
                at = (sy * width + sx) * channels
                pixel = pixels[at:at + 3]
                for i, colour in enumerate(colours):
                    found[i] += all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))
        counts.append(found)
    return counts


def case_look(browser, server, source, replay_tool, scratch):
    # Seed 5's first match sweeps in blue, so its field has no orange, red or green.
    browser.open(server.url("seed=5&trace=1&palette=colour-blind&markers=1&result-screen=1"))
    wait_until("the first frame", lambda: browser.panel()[3] > 0, 30)
    time.sleep(1)
    orange, blue, red, green, white = (215, 125, 0), (20, 60, 170), (100, 0, 0), (0, 100, 0), (255, 255, 255)
    (first, second) = colour_counts(browser, [near(p) for p in HEAD_START], [orange, blue, red, green, white], 6)
    check(first[0] > 20 and second[1] > 20, f"the heads are not orange and blue: {first} {second}")
    check(first[2] == first[3] == second[2] == second[3] == 0, f"red or green still shows: {first} {second}")
    check(first[4] > 10 and second[4] > 10, f"no white of the markers near the heads: {first} {second}")
    browser.key("Digit1", "1", 49, True)
    time.sleep(0.5)
    browser.key("Digit1", "1", 49, False)
    finish_and_replay(browser, replay_tool, scratch, "the colour-blind palette with markers")

    # Seed 1 with no key: the first player wins in frame 614, as it does with Return held from any
    # frame of 605 to 613. Return held through the win, and for three seconds, starts nothing; a
    # fresh press after it does.
    browser.open(server.url("seed=1&trace=1&result-screen=1"))
    wait_until("frame 606", lambda: browser.panel()[3] >= 606, 60)
    browser.key("Enter", "Enter", 13, True)
    pressed_at = browser.panel()[3]
    check(pressed_at <= 612, f"Return came too late, at frame {pressed_at}: the machine is too slow for this check")
    wait_until("the win", lambda: browser.panel()[1] == 2, 10)
    won_at = browser.panel()[3]
    time.sleep(3)
    values = browser.panel()
    check(values[1] == 2 and values[3] - won_at >= 66,
          f"the result screen went by frame {values[3]} (won at {won_at}), Return held through the win")
    browser.key("Enter", "Enter", 13, False)
    time.sleep(0.2)
    browser.key("Enter", "Enter", 13, True)
    time.sleep(0.1)
    browser.key("Enter", "Enter", 13, False)
    wait_until("the next match", lambda: browser.panel()[1] == 1, 10)
    shown = browser.panel()[3] - won_at
    recording = finish_and_replay(browser, replay_tool, scratch, "the result screen")
    entries = [line.split() for line in recording.splitlines() if line and not line.startswith("#")]
    held = [int(frame) for frame, keys in entries if "R" in keys]
    check(len(held) == 2 and held[0] < 614 and held[1] > 614 + 66,
          f"the recording should hold Return before the win and the fresh press after it:\n{recording}")
    print(f"colour-blind heads shown orange and blue with markers, the game unchanged; the result screen "
          f"lasted {shown} frames with Return held through the win")


def case_layout(browser, server, source, replay_tool, scratch):
    browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    for width, height, what in [(390, 844, "phone upright"), (844, 390, "phone on its side"),
                                (768, 1024, "tablet upright"), (1024, 768, "tablet on its side")]:
        browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=2,
                     mobile=True)
        browser.open(server.url("seed=5"))
        wait_until("the first frame", lambda: browser.panel()[3] > 0, 30)
        box = browser.evaluate(
            "(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
            " const p = document.getElementById('pause').getBoundingClientRect();"
            " return [r.left, r.top, r.right, r.bottom, document.scrollingElement.scrollWidth,"
            " window.innerWidth, window.innerHeight, p.top, p.bottom]; })()")
        left, top, right, bottom, scroll_width, inner_width, inner_height, pause_top, pause_bottom = box
        check(inner_width == width, f"{what}: the page is {inner_width} wide, not {width}: it would need zooming")
        check(left >= 0 and top >= 0 and right <= width + 0.5 and bottom <= height + 0.5,
              f"{what}: the screen lies at {box[:4]}, outside {width}x{height}")
        check(abs((right - left) / (bottom - top) - 4 / 3) < 0.01, f"{what}: the screen is not 4:3")
        # Upright the screen takes the whole width; on its side, the whole height or most of the width.
        if width < height:
            fits = right - left >= width - 1
        else:
            fits = bottom - top >= height - 1 or right - left >= width * 0.6
        check(fits, f"{what}: the screen is only {right - left:.0f}x{bottom - top:.0f}")
        check(scroll_width <= width, f"{what}: the page scrolls sideways ({scroll_width} wide)")
        check(pause_top >= top and pause_bottom <= bottom, f"{what}: the pause button is off the screen")
        print(f"{what} {width}x{height}: the screen is {right - left:.0f}x{bottom - top:.0f} at ({left:.0f}, {top:.0f})")


def case_offline(browser, server, source, replay_tool, scratch):
    browser.open(server.url("seed=5"))
    wait_until("the first frame", lambda: browser.panel()[3] > 0, 30)
    manifest = browser.call("Page.getAppManifest")
    check(manifest.get("url", "").endswith("manifest.webmanifest") and not manifest.get("errors"),
          f"the manifest: {manifest}")
    # The page's files kept by its service worker.
    kept = wait_until("the service worker's copy", lambda: browser.evaluate(
        "navigator.serviceWorker.ready.then(() => caches.open('ringmote-page')).then((c) => c.keys())"
        ".then((k) => k.length >= 10 && k.map((r) => r.url.split('/').pop()))"), 30)
    errors = wait_until("the installability check", lambda: browser.call("Page.getInstallabilityErrors"), 30)
    check(errors.get("installabilityErrors") == [], f"not installable: {errors}")
    check(browser.evaluate("navigator.serviceWorker.controller !== null"), "the page is not under its service worker")
    # The server gone, the page loads and plays from the copy.
    server.close()
    check(browser.evaluate("fetch('index.html').then(() => 'reached', () => 'unreachable')") == "reached",
          "the page's own file is not answered by the copy")
    check(browser.evaluate("fetch('keys/first-holds.keys').then(() => 'reached', () => 'unreachable')")
          == "unreachable", "a file beside the page was answered although the server is gone")
    browser.open(server.url("seed=6"))
    wait_until("the first frame offline", lambda: browser.panel()[3] > 30, 30)
    status = browser.evaluate("document.getElementById('status').textContent")
    check("Playing" in status, f"offline the page says: {status}")
    print(f"offline after one visit: {len(kept)} files kept ({', '.join(sorted(kept))}); "
          f"frame {browser.panel()[3]} reached; installable")


PLAY_VIDEO = """new Promise((resolve) => {
  const video = document.createElement('video');
  let enough = false;
  const done = (event) => resolve({event, enough, width: video.videoWidth, height: video.videoHeight,
                                   error: video.error && video.error.code,
                                   sound: video.webkitAudioDecodedByteCount});
  video.muted = true;
  video.addEventListener('canplaythrough', () => { enough = video.readyState === video.HAVE_ENOUGH_DATA; });
  for (const event of ['ended', 'error']) video.addEventListener(event, () => done(event));
  setTimeout(() => done('timeout'), 30000);
  video.src = NAME;
  document.body.appendChild(video);
  video.play().catch((refused) => done('play refused: ' + refused));
})"""


def case_video(browser, server, source, replay_tool, scratch):
    folder = server_folder(server)
    (folder / "videos.html").write_text("<!doctype html><title>videos</title><body></body>\n")
    browser.open(f"http://127.0.0.1:{server.port}/videos.html")
    for name in ("match.mp4", "match.webm"):
        replay_with(replay_tool, ["--seed", "5", "--frames", "60", "--summary", "--video", str(folder / name)])
        played = browser.evaluate(PLAY_VIDEO.replace("NAME", json.dumps(name)))
        check(played["event"] == "ended" and played["error"] is None and played["enough"],
              f"{name} in a <video>: {played}")
        check((played["width"], played["height"]) == (2048, 1536), f"{name}: {played['width']}x{played['height']}")
        check(played["sound"] > 0, f"{name}: no sound decoded: {played}")
        print(f"{name}: played to its end at {played['width']}x{played['height']}, with enough data, no error, "
              f"{played['sound']} bytes of sound decoded")


DOWN = ("ArrowDown", "ArrowDown", 40)
RIGHT = ("ArrowRight", "ArrowRight", 39)
RETURN = ("Enter", "Enter", 13, "\r")
ESCAPE = ("Escape", "Escape", 27)


def kept_matches(browser):
    """The kept matches as the title screen lists them: [date, mode, winner, length] per row."""
    return browser.evaluate("Array.from(document.querySelectorAll('#kept tbody tr'))"
                            ".map((row) => Array.from(row.cells).slice(0, 4).map((cell) => cell.textContent))")


def stored_matches(browser):
    return browser.evaluate("listKeptMatches(localStorage).matches")


def case_title(browser, server, source, replay_tool, scratch):
    browser.open(server.url("trace=1"))
    wait_until("the attract mode", lambda: browser.panel()[3] > 30, 30)
    values = browser.panel()
    check(values[0] == 5 and values[14] == 3, f"behind the title screen the panel reads {values}")
    check(browser.shown("menu") and not browser.shown("game") and not browser.shown("pause"),
          "the title screen is not what shows")
    check(browser.focused() == "menu-two", f"the focus starts on {browser.focused()}")
    # Escape on the menu leaves it where it is.
    browser.press(*ESCAPE)
    check(browser.shown("menu") and browser.panel()[0] == 5, "Escape on the menu left it")

    # The keys alone: down to "Against the computer", in, level hard, down to the start, Return.
    browser.press(*DOWN)
    check(browser.focused() == "menu-computer", f"Down went to {browser.focused()}")
    browser.press(*RETURN)
    wait_until("the computer's panel", lambda: browser.shown("computer-panel"), 10)
    check(browser.focused() == "level", f"the panel's focus is on {browser.focused()}")
    browser.press(*RIGHT)
    check(browser.evaluate("document.querySelector('input[name=level]:checked').value") == "hard", "Right did not choose hard")
    browser.press(*DOWN)
    browser.press(*DOWN)
    check(browser.focused() == "start-computer", f"two Downs went to {browser.focused()}")
    browser.press(*RETURN)
    wait_until("the game against the computer", lambda: browser.panel()[0] == 1, 10)
    check(browser.panel()[14] == 2 and browser.shown("game") and not browser.shown("title"),
          f"the game against the computer: panel {browser.panel()}")
    wait_until("150 frames", lambda: browser.panel()[3] >= 150, 60)
    browser.press(*ESCAPE)
    wait_until("the title screen again", lambda: browser.shown("menu") and browser.panel()[0] == 5, 20)
    check("kept" in browser.evaluate("document.getElementById('title-status').textContent"),
          "the title screen does not say the game was kept")
    live_trace = browser.evaluate("text(Module._ringmote_run_trace())")

    # Kept: listed with its mode, and its recording (the computer's keys in it) replays to the game's trace.
    browser.evaluate("document.getElementById('menu-kept').click()")
    rows = kept_matches(browser)
    check(len(rows) == 1 and rows[0][1] == "Against the computer (hard), you player 1" and rows[0][3].startswith("0:"),
          f"the kept matches: {rows}")
    recording = stored_matches(browser)[0]["recording"]
    check(keys_held(recording, "R") > 0 and "E" in recording.splitlines()[-2],
          f"the kept recording lacks the computer's keys or the Escape:\n{recording}")
    check(replay_trace(replay_tool, recording, scratch) == live_trace,
          "ringmote-replay of the kept match differs from the game's trace")
    # Watched from the list, then Escape: back to the title screen.
    browser.evaluate("document.querySelector('#kept tbody button').click()")
    wait_until("the kept match watched", lambda: browser.panel()[0] == 2 and browser.panel()[3] > 10, 20)
    browser.press(*ESCAPE)
    wait_until("the title screen after watching", lambda: browser.shown("title") and browser.panel()[0] == 5, 20)

    # A click on "Two players" plays two people.
    browser.evaluate("document.getElementById('menu-two').click()")
    wait_until("the game of two", lambda: browser.panel()[0] == 1, 10)
    check(browser.panel()[14] == 0, f"the game of two has the computer playing {browser.panel()[14]}")
    browser.evaluate("document.getElementById('to-title').click()")
    wait_until("the title screen from its button", lambda: browser.shown("title") and browser.panel()[0] == 5, 20)
    # A game left by closing the page is kept as far as it went.
    kept_before = len(stored_matches(browser))
    browser.evaluate("document.getElementById('menu-two').click()")
    wait_until("60 frames", lambda: browser.panel()[3] >= 60, 30)
    browser.open(server.url(""))
    wait_until("the title screen", lambda: browser.shown("menu"), 30)
    kept = stored_matches(browser)
    check(len(kept) == kept_before + 1 and kept[0]["frames"] >= 60 and kept[0]["computer"] == [],
          f"the game left by closing the page was not kept: {[(m['frames'], m['computer']) for m in kept]}")
    print(f"title screen: against hard by the keys ({len(live_trace.splitlines())} frames, kept and replayed), "
          f"watched, two players by a click; kept list {kept_matches(browser)}")


def case_settings(browser, server, source, replay_tool, scratch):
    browser.open(server.url(""))
    wait_until("the title screen", lambda: browser.shown("menu"), 30)
    browser.evaluate("document.getElementById('menu-settings').click()")
    browser.evaluate("document.getElementById('key-0').click()")
    browser.press("KeyP", "p", 80)
    note = browser.evaluate("document.getElementById('settings-note').textContent")
    check("cannot be player 1's key" in note, f"P was not refused: {note}")
    browser.press("Enter", "Enter", 13)
    check("player 2's" in browser.evaluate("document.getElementById('settings-note').textContent"),
          "player 2's key was taken for player 1")
    browser.press("KeyA", "a", 65)
    browser.evaluate("document.querySelector('input[name=palette][value=colour-blind]').click()")
    stored = browser.evaluate("localStorage.getItem('ringmote.settings')")
    check("player-1-key KeyA" in stored and "palette colour-blind" in stored, f"stored: {stored}")

    # Kept across visits, and the key plays.
    browser.open(server.url("seed=5&trace=1"))
    wait_until("the first frame", lambda: browser.panel()[3] > 0, 30)
    check("A" in browser.evaluate("document.querySelector('#keys .key-0').textContent"), "the panel does not name A")
    browser.key("KeyA", "a", 65, True)
    time.sleep(0.4)
    browser.key("KeyA", "a", 65, False)
    browser.key("Digit1", "1", 49, True)
    time.sleep(0.2)
    browser.key("Digit1", "1", 49, False)
    recording = finish_and_replay(browser, replay_tool, scratch, "player 1 on A")
    check(keys_held(recording, "1") == 1, f"A should play the first player, and 1 nobody:\n{recording}")

    # Faulty stored settings: named in one line, the defaults used, the item left as it was.
    for text, why in [("", "empty"), ("palette sepia\n", "palette is one of"),
                      ("player-1-key KeyA\nplayer-2-key KeyA\n", "both players"),
                      ("keep-matches yes\nkeep-matches no\n", "given twice"), ("\u0001\u0002", "not text")]:
        browser.evaluate(f"localStorage.setItem('ringmote.settings', {json.dumps(text)})")
        browser.open(server.url("seed=5"))
        wait_until("the first frame", lambda: browser.panel()[3] > 0, 30)
        notice = browser.evaluate("document.getElementById('notice').textContent")
        check(why in notice and "defaults" in notice, f"{text!r}: the notice says {notice!r}")
        check(browser.evaluate("document.querySelector('#keys .key-0').textContent") == "1", "not the default keys")
        check(browser.evaluate("localStorage.getItem('ringmote.settings')") == text, f"{text!r} was rewritten")
    browser.evaluate("localStorage.removeItem('ringmote.settings')")

    # Two games kept; then the storage is full: the third is not, and says so; the two stay whole.
    for _ in range(2):
        browser.open(server.url(""))
        wait_until("the title screen", lambda: browser.shown("menu"), 30)
        browser.evaluate("document.getElementById('menu-two').click()")
        wait_until("40 frames", lambda: browser.panel()[3] >= 40, 30)
        browser.press(*ESCAPE)
        wait_until("the title screen again", lambda: browser.shown("menu") and browser.panel()[0] == 5, 20)
    kept = stored_matches(browser)
    check(len(kept) == 2, f"{len(kept)} games kept, not 2")
    # Filled to the last character, in ever smaller items.
    browser.evaluate("""(() => { let n = 0;
        for (const size of [262144, 16384, 1024, 64, 4, 1]) {
          const chunk = 'x'.repeat(size);
          for (let i = 0; i < 400; ++i) { try { localStorage.setItem('f' + n++, chunk); } catch (e) { break; } } } })()""")
    browser.evaluate("document.getElementById('menu-two').click()")
    wait_until("40 frames", lambda: browser.panel()[3] >= 40, 30)
    browser.press(*ESCAPE)
    wait_until("the title screen again", lambda: browser.shown("menu") and browser.panel()[0] == 5, 20)
    notice = browser.evaluate("document.getElementById('notice').textContent")
    check("full" in notice, f"the full storage was not named: {notice!r}")
    check(stored_matches(browser) == kept, "the kept matches changed when the storage was full")
    browser.evaluate("localStorage.clear()")

    # A browser that keeps nothing: the game plays from the title screen all the same, and says so.
    browser.call("Page.addScriptToEvaluateOnNewDocument", source=(
        "Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('no', 'SecurityError'); } });"))
    browser.open(server.url(""))
    wait_until("the title screen", lambda: browser.shown("menu"), 30)
    notice = browser.evaluate("document.getElementById('notice').textContent")
    check("keeps nothing" in notice, f"the refused storage was not named: {notice!r}")
    browser.evaluate("document.getElementById('menu-two').click()")
    wait_until("40 frames", lambda: browser.panel()[3] >= 40, 30)
    browser.press(*ESCAPE)
    wait_until("the title screen again", lambda: browser.shown("menu") and browser.panel()[0] == 5, 20)
    print("settings: A kept and played, P and a taken key refused; 5 faulty settings named; full and refused "
          "storage named, kept matches whole")


def case_sound(browser, server, source, replay_tool, scratch):
    muted = lambda: browser.panel()[17] == 1
    button = lambda: browser.evaluate("document.getElementById('mute').textContent")
    # Emscripten's SDL keeps its audio state in SDL.audio, and its one Web Audio context in SDL.audioContext.
    opened = lambda: browser.evaluate("typeof SDL !== 'undefined' && !!SDL.audio && SDL.audioContext.state")
    browser.open(server.url("seed=5&trace=1"))
    wait_until("the first frame", lambda: browser.panel()[3] > 0, 30)
    time.sleep(0.5)
    check(not opened(), "the sound started before any key or touch")
    check(not muted() and button() == "Sound on", f"the sound should start on: {button()}")
    browser.key("Digit1", "1", 49, True)
    time.sleep(0.3)
    browser.key("Digit1", "1", 49, False)
    wait_until("Web Audio running", lambda: opened() == "running", 10)
    browser.press("KeyM", "m", 77)
    wait_until("M to mute", muted, 5)
    check(button() == "Sound off", f"the button after M says {button()}")
    check("sound no" in browser.evaluate("localStorage.getItem('ringmote.settings')"), "M's choice not kept")
    browser.evaluate("document.getElementById('mute').click()")
    check(not muted() and button() == "Sound on", "the button did not unmute")
    check(browser.focused() != "mute", "the Sound button kept the focus")
    browser.press("KeyM", "m", 77)
    wait_until("M to mute again", muted, 5)
    recording = finish_and_replay(browser, replay_tool, scratch, "a game with sound")
    check("1" in [line.split()[1] for line in recording.splitlines() if not line.startswith("#")],
          "the first player's key is not in the recording")
    # The next visit starts muted, as the settings say, and the button says so.
    browser.open(server.url("seed=5"))
    wait_until("the first frame", lambda: browser.panel()[3] > 0, 30)
    check(muted() and button() == "Sound off", f"the next visit is not muted: {button()}")
    browser.evaluate("localStorage.clear()")
    print("sound: shut until a key, Web Audio running after it; M and the button mute alike, kept across visits")


CASES = {"golden": case_golden, "page": case_page, "watch": case_watch, "computer": case_computer,
         "taps": case_taps, "touch": case_touch, "layout": case_layout,
         "offline": case_offline, "title": case_title, "settings": case_settings, "look": case_look,
         "faults": case_faults, "sound": case_sound,
         "video": case_video}


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    case, site, source, replay_tool = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3]), sys.argv[4]
    if not (site / "ringmote.wasm").exists():
        print(f"no web build in {site}: run scripts/build-web.sh", file=sys.stderr)
        return 1
    scratch = Path(tempfile.mkdtemp(prefix=f"ringmote-web-{case}-"))
    folder = scratch / "site"
    folder.mkdir()
    for item in site.iterdir():
        if item.is_file():
            (folder / item.name).symlink_to(item.resolve())
    (folder / "keys").symlink_to((source / "tests/golden/keys").resolve())
    server = browser = None
    try:
        server = Server(folder, scratch)
        server.folder = folder
        browser = Browser(scratch)
        CASES[case](browser, server, source, replay_tool, scratch)
        return 0
    except Failure as failure:
        print(f"FAIL {case}: {failure}", file=sys.stderr)
        log = scratch / "chromium.log"
        if log.exists():
            print(log.read_text(errors="replace")[-2000:], file=sys.stderr)
        return 1
    finally:
        if browser:
            browser.close()
        if server:
            server.close()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
