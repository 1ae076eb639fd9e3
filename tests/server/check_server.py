#!/usr/bin/env python3
"""ringmote-server as a program, with real games (SDL's dummy drivers, key
scripts) and plain WebSocket clients, all on loopback.

Cases:
  match     two games in one room, each through a relay that delays and loses
            datagrams: both exit 0, both traces identical, both recordings replay
            to them; a spectator that comes three seconds late shows the same
            trace; the page's files are served, and nothing outside their folder
  failures  every failure a player can meet gives one line and its exit status:
            no server, a wrong code, a full room, a match that has ended, an
            expired room, versions that differ, the other player gone, the
            server gone mid-match; recordings stay complete
  hostile   a table of hostile clients while a real match goes on: the match is
            undisturbed, every bad message counted, memory bounded
  soak      SECONDS of matches and hostile clients together (the sanitizer build)

Usage: check_server.py CASE SERVER GAME REPLAY WEB_DIR [SECONDS]
"""
import os
import random
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from server_harness import (Failures, PageClient, Program, Relay, Server, environment, free_port, greeting,
                            inputs_datagram, read, stop_every_program)

CASE, SERVER, GAME, REPLAY, WEB = sys.argv[1:6]
SOAK_SECONDS = int(sys.argv[6]) if len(sys.argv) > 6 else 60
failures = Failures()

FIRST_KEYS = "20 1\n60 -\n100 1\n170 -\n240 1\n300 E\n"
SECOND_KEYS = "40 1\n90 -\n150 1\n200 -\n250 1\n"


def write(work, name, text):
    path = os.path.join(work, name)
    with open(path, "w") as f:
        f.write(text)
    return path


def replay(recording, env):
    done = subprocess.run([REPLAY, "--keys", recording], env=env, capture_output=True, timeout=120)
    failures.check(done.returncode == 0, f"ringmote-replay refused {recording}: {done.stderr!r}")
    return done.stdout


def room_of(game):
    """The room code the game printed with its link."""
    if not game.wait_for_output("?room=", 15):
        failures.check(False, f"{game.name} printed no room link: {game.out()!r} {game.err()!r}")
        return None
    line = next(l for l in game.out().splitlines() if "?room=" in l)
    return line.split("?room=")[1].split()[0]


def start_game(work, env, name, args, keys=None, record=True, trace=True):
    extra = []
    if keys is not None:
        extra += ["--keys", write(work, name + ".keys", keys)]
    if record:
        extra += ["--record", os.path.join(work, name + ".rec")]
    if trace:
        extra += ["--trace", os.path.join(work, name + ".trace")]
    return Program([GAME, *args, *extra, "--low-cpu"], work, name, env)


def play_match(work, env, server, name, first_port, second_port, keys=(FIRST_KEYS, SECOND_KEYS), late=None,
               seconds=90):
    """Two games (and maybe a late spectator) in one room: their exit statuses, and their traces checked."""
    first = start_game(work, env, name + "-1", ["--online", f"127.0.0.1:{first_port}", "--seed", "9"], keys[0])
    code = room_of(first)
    if code is None:
        first.finish(5)
        return None
    second = start_game(work, env, name + "-2", ["--online", f"127.0.0.1:{second_port}", "--room", code.lower()],
                        keys[1])
    spectator = None
    if late is not None:
        time.sleep(late)
        spectator = start_game(work, env, name + "-watch",
                               ["--spectate", f"127.0.0.1:{server.port}", "--room", code], record=False)
    games = [first, second] + ([spectator] if spectator else [])
    for game in games:
        game.finish(seconds)
        print(f"{game.name}: status {game.status}; {game.err().strip()}", flush=True)
        failures.check(game.status == 0, f"{game.name}: exit status {game.status}: {game.err()!r}")
    traces = [read(os.path.join(work, g.name + ".trace")) for g in games]
    lines = traces[0].count(b"\n")
    last_frame = int(keys[0].strip().splitlines()[-1].split()[0])
    failures.check(lines == last_frame, f"{name}: the first player's trace has {lines} lines, not {last_frame}")
    failures.check(all(t == traces[0] for t in traces), f"{name}: the traces differ")
    for game in (first, second):
        failures.check(replay(os.path.join(work, game.name + ".rec"), env) == traces[0],
                       f"{name}: the replay of {game.name}'s recording differs from the trace")
    failures.check("the other player left" in second.err(), f"{name}: the second player was not told who left")
    return code


def case_match(work, env):
    port = free_port(1)
    server = Server(SERVER, work, env, port, ["--web", WEB])
    relays = [Relay(port, seed=os.getpid() + i) for i in range(2)]
    for relay in relays:
        relay.start()
    try:
        play_match(work, env, server, "relayed", relays[0].port, relays[1].port, late=3)
    finally:
        for relay in relays:
            relay.stop()
    print("relays: %s" % ", ".join(f"{r.forwarded} forwarded, {r.lost} lost" for r in relays))
    page = urllib.request.urlopen(f"http://127.0.0.1:{port}/", timeout=5)
    failures.check(page.status == 200 and b"<canvas" in page.read(), "the page is not served at /")
    sock = socket.create_connection(("127.0.0.1", port), timeout=5)
    sock.sendall(b"GET /../../../../etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n")
    answer = sock.recv(4096)
    sock.close()
    failures.check(b"root:" not in answer and not answer.startswith(b"HTTP/1.1 200"),
                   f"a path outside the page's folder was served: {answer[:60]!r}")
    counts = server.counts()
    failures.check(counts.get("matches") == 1 and counts.get("spectators") == 1, f"the server counted {counts}")
    failures.check(server.stop() == 0, "the server did not stop with status 0 on SIGINT")


def expect_failure(game, status, words, what, seconds=30):
    game.finish(seconds)
    err = game.err().strip()
    print(f"{what}: status {game.status}; {err}", flush=True)
    failures.check(game.status == status and words in err and len(err.splitlines()) == 1,
                   f"{what}: expected status {status} and one line with {words!r}, got {game.status}: {err!r}")


def complete_recording(work, env, name):
    text = read(os.path.join(work, name + ".rec")).decode()
    if not failures.check(text.rstrip().splitlines()[-1:] and text.rstrip().splitlines()[-1].startswith("# frames "),
                          f"{name}: the recording is not complete: {text[-80:]!r}"):
        return
    failures.check(len(replay(os.path.join(work, name + ".rec"), env)) > 0, f"{name}: the recording does not replay")


def case_failures(work, env):
    # Only the one line that says why: no counts at the end.
    env = {key: value for key, value in env.items() if key != "RINGMOTE_ONLINE_STATS"}
    port = free_port(2)
    nobody = free_port(3)
    server = Server(SERVER, work, env, port, ["--keep-rooms", "2"])
    where = f"127.0.0.1:{port}"
    expect_failure(start_game(work, env, "unreachable", ["--online", f"127.0.0.1:{nobody}"], record=False,
                              trace=False), 1, "no server answered at", "no server")
    expect_failure(start_game(work, env, "wrong-code", ["--online", where, "--room", "7K3M9QXZ"], record=False,
                              trace=False), 1, "there is no room 7K3M9QXZ", "a wrong code")
    expect_failure(start_game(work, env, "wrong-watch", ["--spectate", where, "--room", "7K3M9QXZ"], record=False,
                              trace=False), 1, "there is no room 7K3M9QXZ", "watching a wrong code")

    # A room with two players: a third is turned away; the second is killed and the first is told.
    first = start_game(work, env, "gone-1", ["--online", where], "30 1\n80 -\n")
    code = room_of(first)
    second = start_game(work, env, "gone-2", ["--online", where, "--room", code], record=False, trace=False)
    time.sleep(2)
    expect_failure(start_game(work, env, "third", ["--online", where, "--room", code], record=False, trace=False), 1,
                   "already has two players", "a full room")
    second.process.send_signal(signal.SIGKILL)
    second.finish(5)
    expect_failure(first, 1, "the other player has not been heard from", "the other player gone")
    complete_recording(work, env, "gone-1")
    expect_failure(start_game(work, env, "over", ["--online", where, "--room", code], record=False, trace=False), 1,
                   "has ended", "a match that has ended")
    # Two seconds after the last player is gone (the killed one once the server stops hearing it), no room.
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        page = PageClient(port, "127.0.0.20")
        page.send(greeting("join", code=code))
        answer = page.receive(5)
        page.close()
        if answer is not None and answer[0] == 42 and answer[1] == 1:
            break
        time.sleep(1)
    expect_failure(start_game(work, env, "expired", ["--online", where, "--room", code], record=False, trace=False),
                   1, "or the room has expired", "an expired room")

    # Versions that differ are refused with the server's own, by the server.
    page = PageClient(port)
    page.send(greeting("create", version="0.9.9"))
    refusal = page.receive_kind("refused")
    failures.check(refusal is not None and refusal[1] == 3 and b"1.0.0" in refusal,
                   f"a page of other versions was not refused with the server's: {refusal!r}")
    failures.check(page.closed_within(5), "the refused page was not closed")

    # The server killed mid-match: both players say so in one line, their recordings complete.
    first = start_game(work, env, "lost-1", ["--online", where], "30 1\n80 -\n")
    code = room_of(first)
    second = start_game(work, env, "lost-2", ["--online", where, "--room", code], "50 1\n")
    time.sleep(3)
    server.process.send_signal(signal.SIGKILL)
    server.finish(5)
    for game in (first, second):
        expect_failure(game, 1, "lost the server at " + where, "the server gone: " + game.name)
        complete_recording(work, env, game.name)


# The hostile clients, each from an address of its own: what it does, and what the server must count for it.
def garbage(port, code):
    page = PageClient(port, "127.0.0.2")
    rng = random.Random(1)
    for _ in range(50):
        page.send(bytes(rng.randrange(256) for _ in range(rng.randrange(1, 300))))
    page.close()


def too_large(port, code):
    page = PageClient(port, "127.0.0.3")
    for size in (300, 2000, 70000):
        page.send(bytes([4]) * size)
    page.close()


def wrong_kind(port, code):
    page = PageClient(port, "127.0.0.4")
    page.send(bytes([KIND_MATCH_START, 0, 1, 0, 0, 0]))  # the server's own message, before any room
    page.send(greeting("create"))
    page.receive_kind("roomMade")
    page.send(bytes([44, 1, 0, 0, 0, 1, 0]))  # spectators' inputs, from a player
    page.send(bytes([1, 1, 0, 5]) + b"1.0.0" + bytes(5))  # a game's hello, mid-room
    page.close()


def stranger_inputs(port, code):
    page = PageClient(port, "127.0.0.5")
    for frame in range(1, 40):
        page.send(inputs_datagram(frame, [1]))
    page.close()


def spectator_inputs(port, code):
    page = PageClient(port, "127.0.0.6")
    page.send(greeting("watch", code=code))
    page.receive_kind("watchStart")
    for frame in range(1, 40):
        page.send(inputs_datagram(frame, [1, 0, 1]))
    page.close()


def flood(port, code):
    page = PageClient(port, "127.0.0.7")
    page.send(greeting("create"))
    try:
        for _ in range(3000):
            page.send(inputs_datagram(1, [1]))
    except OSError:
        pass
    failures.check(page.closed_within(5), "a flooding page was not closed")
    page.close()


def slow_handshake(port, code):
    page = PageClient(port, "127.0.0.8", timeout=10)
    started = time.monotonic()
    closed = page.closed_within(10)
    failures.check(closed and time.monotonic() - started < 8,
                   f"a silent page was not closed after the handshake time ({time.monotonic() - started:.1f} s)")


def thousand_rooms(port, code):
    """A thousand tries at a room from one address, keeping every room made: a handful at most are made."""
    kept = []
    for _ in range(1000):
        try:
            page = PageClient(port, "127.0.0.9", timeout=2)
        except Exception:  # noqa: BLE001 - refused at the door, as it should be
            continue
        try:
            page.send(greeting("create"))
            if page.receive_kind("roomMade", 2) is not None:
                kept.append(page)
                continue
        except OSError:
            pass
        page.close()
    failures.check(len(kept) <= 8, f"one address made {len(kept)} rooms")
    for page in kept:
        page.close()


def udp_garbage(port, code):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.10", 0))
    rng = random.Random(2)
    for _ in range(2000):
        sock.sendto(bytes(rng.randrange(256) for _ in range(rng.randrange(1, 1400))), ("127.0.0.1", port))
    sock.close()


KIND_MATCH_START = 41
HOSTILE = [
    ("garbage", garbage, "malformed"),
    ("too large", too_large, "malformed"),
    ("wrong kind", wrong_kind, "of a wrong kind"),
    ("inputs from a stranger", stranger_inputs, "not from a player"),
    ("inputs from a spectator", spectator_inputs, "not from a player"),
    ("flood", flood, "too fast"),
    ("slow handshake", slow_handshake, "silent"),
    ("a thousand rooms from one address", thousand_rooms, "refused"),
    ("UDP garbage", udp_garbage, None),
]


def hostile_wave(port, code, rows=HOSTILE):
    threads = []
    for name, action, _ in rows:
        def run(action=action, name=name):
            try:
                action(port, code)
            except Exception as error:  # noqa: BLE001 - a client's failure is the test's, not the server's
                failures.check(False, f"hostile client {name!r} failed: {error!r}")
        thread = threading.Thread(target=run, daemon=True)
        thread.start()
        threads.append(thread)
    for thread in threads:
        thread.join(60)


def wait_for_code(work, name):
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        out = read(os.path.join(work, name + ".out")).decode()
        if "?room=" in out:
            return out.split("?room=")[1].split()[0]
        time.sleep(0.1)
    failures.check(False, f"{name} printed no room")
    return "00000000"


def case_hostile(work, env):
    port = free_port(4)
    server = Server(SERVER, work, env, port)
    time.sleep(0.5)
    rss_before = server.rss_kib()
    long_keys = ("20 1\n60 -\n100 1\n170 -\n240 1\n400 -\n500 1\n600 E\n", "40 1\n90 -\n150 1\n200 -\n250 1\n")
    result = {}
    match = threading.Thread(target=lambda: result.setdefault(
        "code", play_match(work, env, server, "alongside", port, port, keys=long_keys)), daemon=True)
    match.start()
    # The hostile clients come once the room exists, and watch it where they can.
    code = wait_for_code(work, "alongside-1")
    before = server.counts()
    hostile_wave(port, code or "00000000")
    match.join(120)
    after = server.counts()
    for name, _, counted in HOSTILE:
        if counted is not None:
            failures.check(after.get(counted, 0) > before.get(counted, 0), f"{name}: nothing counted as {counted!r}")
    rss_after = server.rss_kib()
    print(f"server memory: {rss_before} KiB before, {rss_after} KiB after the hostile clients; counts {after}")
    failures.check(rss_after - rss_before < 32 * 1024, f"the server grew by {rss_after - rss_before} KiB")
    # Still serving: a new room is made at once.
    page = PageClient(port, "127.0.0.11")
    page.send(greeting("create"))
    failures.check(page.receive_kind("roomMade") is not None, "the server no longer makes rooms")
    page.close()
    failures.check(server.stop() == 0, "the server did not stop with status 0")


def case_soak(work, env):
    port = free_port(5)
    server = Server(SERVER, work, env, port)
    deadline = time.monotonic() + SOAK_SECONDS
    rounds = 0
    while time.monotonic() < deadline:
        match = threading.Thread(target=play_match, args=(work, env, server, f"soak{rounds}", port, port),
                                 kwargs={"late": 2}, daemon=True)
        match.start()
        code = wait_for_code(work, f"soak{rounds}-1")
        time.sleep(1)
        hostile_wave(port, code, [row for row in HOSTILE if row[0] != "a thousand rooms from one address"])
        match.join(120)
        rounds += 1
    print(f"soak: {rounds} rounds of a match, a spectator and the hostile clients; counts {server.counts()}")
    failures.check(server.stop() == 0, f"the server did not stop cleanly: {server.err()[-2000:]}")
    failures.check("ERROR: AddressSanitizer" not in server.err() and "runtime error" not in server.err(),
                   "the sanitizers found a fault in the server: " + server.err()[-2000:])


def main():
    with tempfile.TemporaryDirectory() as work:
        env = environment(work)
        try:
            {"match": case_match, "failures": case_failures, "hostile": case_hostile, "soak": case_soak}[CASE](work, env)
        finally:
            stop_every_program()
    print(f"{len(failures.items)} failures" if failures.items else f"server {CASE}: as it should be")
    return 1 if failures.items else 0


if __name__ == "__main__":
    sys.exit(main())
