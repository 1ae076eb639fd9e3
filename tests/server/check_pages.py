#!/usr/bin/env python3
"""The page in a room of ringmote-server, in headless Chromium (driven as
tests/web/web_tests.py drives it), the server serving the built page itself.

Cases:
  desktop-page  a game in a window makes a room and a page joins it from the room's
                link, each playing its side from a key script: both traces identical,
                both recordings replay to them
  two-pages     one page makes a room (?room=new), another joins it; a page that
                watches (&watch=1) and a game that watches (--spectate), both late,
                show the same trace
  failures      a wrong code, and a server that is gone, each give the page a message

Usage: check_pages.py CASE SERVER GAME REPLAY SITE_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "web"))
from server_harness import Failures, Program, Server, environment, free_port, read, stop_every_program  # noqa: E402
from web_tests import Browser, Failure, wait_until  # noqa: E402

CASE, SERVER, GAME, REPLAY, SITE = sys.argv[1:6]
failures = Failures()
FIRST_KEYS = "20 1\n60 -\n100 1\n170 -\n240 1\n300 E\n"
SECOND_KEYS = "40 1\n90 -\n150 1\n200 -\n250 1\n"


def page_result(browser, seconds=90):
    """The page's trace once its online test run is done, or the reason it failed."""
    title = wait_until("the page's online run", lambda: browser.evaluate("document.title") in ("done", "failed") and
                       browser.evaluate("document.title"), seconds)
    trace = browser.evaluate("document.getElementById('trace').textContent")
    return title, trace


def page_code(browser):
    return wait_until("the page's room code", lambda: browser.evaluate(
        "document.getElementById('room').dataset.code || ''"), 30)


def replay(recording_text, work, name, env):
    path = os.path.join(work, name)
    with open(path, "w") as f:
        f.write(recording_text)
    done = subprocess.run([REPLAY, "--keys", path], env=env, capture_output=True, timeout=120)
    failures.check(done.returncode == 0, f"ringmote-replay refused {name}: {done.stderr!r}")
    return done.stdout.decode()


def case_desktop_page(work, env, server, browsers):
    first = Program([GAME, "--online", f"127.0.0.1:{server.port}", "--seed", "9", "--keys",
                     os.path.join(work, "site", "first.keys"), "--trace", os.path.join(work, "first.trace"),
                     "--record", os.path.join(work, "first.rec"), "--low-cpu"], work, "first", env)
    if not failures.check(first.wait_for_output("?room=", 15), f"the game printed no room: {first.err()}"):
        return
    code = first.out().split("?room=")[1].split()[0]
    browser = browsers(1)[0]
    # Typed from the window, which shows the link in capitals.
    browser.open(f"http://127.0.0.1:{server.port}/?ROOM={code.upper()}&script=second.keys&frames=300")
    title, trace = page_result(browser)
    first.finish(60)
    desktop_trace = read(os.path.join(work, "first.trace")).decode()
    print(f"desktop: status {first.status}; page: {title}, {trace.count(chr(10))} lines", flush=True)
    failures.check(first.status == 0, f"the desktop game ended with {first.status}: {first.err()!r}")
    failures.check(title == "done", f"the page failed: {trace}")
    failures.check(desktop_trace.count("\n") == 300 and trace == desktop_trace, "the page's and the game's traces differ")
    recording = browser.evaluate("Module.UTF8ToString(Module._ringmote_recording())")
    failures.check(replay(recording, work, "page.rec", env) == desktop_trace, "the page's recording replays otherwise")
    failures.check(replay(read(os.path.join(work, "first.rec")).decode(), work, "first-again.rec", env) ==
                   desktop_trace, "the game's recording replays otherwise")
    status = browser.evaluate("document.getElementById('status').textContent")
    failures.check("other player left" in status, f"the page does not say the other player left: {status!r}")


def case_two_pages(work, env, server, browsers):
    maker, joiner, watcher = browsers(3)
    base = f"http://127.0.0.1:{server.port}/"
    maker.open(base + "?room=new&script=first.keys&frames=300&seed=9")
    code = page_code(maker)
    link = maker.evaluate("document.getElementById('room-link').href")
    failures.check(link == base + "?room=" + code, f"the page's link is {link!r}")
    joiner.open(base + f"?room={code}&script=second.keys&frames=300")
    time.sleep(3)
    watcher.open(base + f"?room={code}&watch=1&frames=0")
    spectator = Program([GAME, "--spectate", f"127.0.0.1:{server.port}", "--room", code, "--trace",
                         os.path.join(work, "spectator.trace"), "--low-cpu"], work, "spectator", env)
    results = [page_result(b) for b in (maker, joiner, watcher)]
    spectator.finish(60)
    traces = [trace for _, trace in results] + [read(os.path.join(work, "spectator.trace")).decode()]
    print("pages: " + ", ".join(f"{t} ({tr.count(chr(10))} lines)" for t, tr in results) +
          f"; spectator: status {spectator.status}", flush=True)
    failures.check(all(title == "done" for title, _ in results), f"a page failed: {[r[1][:200] for r in results]}")
    failures.check(traces[0].count("\n") == 300 and all(t == traces[0] for t in traces),
                   "the traces of the two pages, the watching page and the spectator differ")
    failures.check(spectator.status == 0, f"the spectator ended with {spectator.status}: {spectator.err()!r}")
    status = maker.evaluate("document.getElementById('watchers').textContent")
    failures.check("watching" in status, f"the page does not show who watches: {status!r}")


def case_failures(work, env, server, browsers):
    browser = browsers(1)[0]
    browser.open(f"http://127.0.0.1:{server.port}/?room=7K3M9QXZ&frames=100")
    title, trace = page_result(browser, 30)
    failures.check(title == "failed" and "no room 7K3M9QXZ" in trace, f"a wrong code: {title}: {trace!r}")
    browser.open(f"http://127.0.0.1:{server.port}/?room=new&frames=100")
    page_code(browser)
    server.stop()
    title, trace = page_result(browser, 60)
    failures.check(title == "failed" and "server" in trace, f"the server gone: {title}: {trace!r}")
    status = browser.evaluate("document.getElementById('status').textContent")
    failures.check("server" in status, f"the page does not say the server is gone: {status!r}")


CASES = {"desktop-page": case_desktop_page, "two-pages": case_two_pages, "failures": case_failures}


def main():
    if not (Path(SITE) / "ringmote.wasm").exists():
        print(f"no web build in {SITE}: run scripts/build-web.sh", file=sys.stderr)
        return 1
    work = tempfile.mkdtemp(prefix=f"ringmote-pages-{CASE}-")
    site = Path(work) / "site"
    site.mkdir()
    for item in Path(SITE).iterdir():
        if item.is_file():
            (site / item.name).symlink_to(item.resolve())
    (site / "first.keys").write_text(FIRST_KEYS)
    (site / "second.keys").write_text(SECOND_KEYS)
    env = environment(work)
    opened = []

    def browsers(count):
        for i in range(count):
            scratch = Path(work) / f"browser{len(opened)}"
            scratch.mkdir()
            opened.append(Browser(scratch))
        return opened[-count:]

    server = Server(SERVER, work, env, free_port(7), ["--web", str(site)])
    try:
        CASES[CASE](work, env, server, browsers)
    except Failure as failure:
        failures.check(False, str(failure))
    finally:
        for browser in opened:
            browser.close()
        server.stop()
        stop_every_program()
        shutil.rmtree(work, ignore_errors=True)
    print(f"{len(failures.items)} failures" if failures.items else f"pages {CASE}: as it should be")
    return 1 if failures.items else 0


if __name__ == "__main__":
    sys.exit(main())
