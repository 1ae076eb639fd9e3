#!/usr/bin/env python3
"""The game in a web page, driven in headless Chromium through its DevTools
protocol. Each case serves the built page (and the golden key scripts beside
it) over HTTP on a port of its own and runs a fresh browser.

Cases:
  golden  every golden key script in the page's test mode prints exactly the golden trace
  page    the page loads with both players at their places; keys pressed move the first
          player's head; "New match" starts a new match; Escape ends the game; the
          browser's recording replayed by ringmote-replay gives the browser's own trace
  watch   a recording made outside the browser, watched in the page, plays the same game;
          "Download recording" then offers that recording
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


CASES = {"golden": case_golden, "page": case_page, "watch": case_watch, "faults": case_faults}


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
