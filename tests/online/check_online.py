#!/usr/bin/env python3
"""Two games on one machine, playing each other over UDP on loopback: each
plays its side from a key script (--keys) under SDL's dummy video driver.

- Through a relay that delays every datagram by 60 to 120 ms and loses 5% of
  them, and through a clean connection: both exit 0, the player who did not
  press Escape is told that the other left, both --trace files are identical,
  and equal to ringmote-replay's trace of either side's recording and of the
  match each side kept (as online-host and online-guest). On the clean one the
  host shows the overlay, the head markers and a palette and plays its sound
  into SDL's disk driver, and its trace is still the joiner's; the sound card
  took the frames in up to the last ones, and the match sounded.
- A third game that tries to join is turned away.
- One side killed midway: the other ends within the silence limit with exit
  status 1 and one line, its recording complete and replayable.
- One side stopped by SIGTERM without --record or --trace says goodbye: the
  other says at once that the other player's game ended.
- Against a rogue peer (rogue_peer): junk or packets that tell nothing new end
  the game 5 seconds after the last real news, however long they go on; a
  connection that never says hello is dropped after a few seconds and the next
  joiner plays, while one who comes meanwhile is told that another is joining;
  an extreme lead claimed in every packet does not slow the host down; a peer
  that closes the connection without the goodbye is reported as such at once.

Usage: check_online.py RINGMOTE RINGMOTE_REPLAY ROGUE_PEER
"""
import heapq
import os
import random
import select
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

GAME, REPLAY, ROGUE = sys.argv[1:4]
failures = []

HOST_KEYS = "20 1\n60 -\n100 1\n170 -\n240 1\n300 E\n"
JOIN_KEYS = "40 1\n90 -\n150 1\n200 -\n250 1\n"
LAST_FRAME = 300


def fail(what):
    failures.append(what)
    print("FAIL:", what)


def free_port(start):
    """A UDP port near `start` (derived from the PID, so that parallel runs differ) that nobody holds."""
    for port in range(start, start + 200):
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
            try:
                probe.bind(("127.0.0.1", port))
                return port
            except OSError:
                continue
    raise RuntimeError("no free UDP port")


class Relay(threading.Thread):
    """Forwards datagrams between the joiner and the host, each late by 60-120 ms, 5% of them lost."""

    def __init__(self, listen_port, host_port, seed):
        super().__init__(daemon=True)
        self.front = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.front.bind(("127.0.0.1", listen_port))
        self.back = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.back.bind(("127.0.0.1", 0))
        self.host = ("127.0.0.1", host_port)
        self.joiner = None
        self.random = random.Random(seed)
        self.queue = []
        self.stopping = False
        self.forwarded = self.lost = 0

    def run(self):
        while not self.stopping:
            now = time.monotonic()
            while self.queue and self.queue[0][0] <= now:
                _, _, sock, data, to = heapq.heappop(self.queue)
                sock.sendto(data, to)
            wait = max(0.0, min(0.005, self.queue[0][0] - now)) if self.queue else 0.005
            ready, _, _ = select.select([self.front, self.back], [], [], wait)
            for sock in ready:
                data, sender = sock.recvfrom(65536)
                if sock is self.front:
                    self.joiner = sender
                    out, to = self.back, self.host
                else:
                    out, to = self.front, self.joiner
                if to is None:
                    continue
                if self.random.random() < 0.05:
                    self.lost += 1
                    continue
                self.forwarded += 1
                due = time.monotonic() + self.random.uniform(0.060, 0.120)
                heapq.heappush(self.queue, (due, self.forwarded, out, data, to))

    def stop(self):
        self.stopping = True
        self.join(2)
        self.front.close()
        self.back.close()


def environment(work):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env["SDL_VIDEODRIVER"] = "dummy"
    env["SDL_AUDIODRIVER"] = "dummy"
    env["XDG_RUNTIME_DIR"] = work
    env["RINGMOTE_ONLINE_STATS"] = "1"
    # The games' settings and kept matches in the work folder, never the user's.
    env["XDG_CONFIG_HOME"] = os.path.join(work, "config")
    env["XDG_DATA_HOME"] = os.path.join(work, "data")
    return env


def start(args, env, work, name):
    err = open(os.path.join(work, name + ".err"), "w+b")
    out = open(os.path.join(work, name + ".out"), "w+b")
    return subprocess.Popen([GAME] + args, env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=err), out, err


def finish(process, timeout, what):
    """Exit status, CPU seconds and standard error of a game, killing it after `timeout` seconds."""
    game, out, err = process
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        pid, status, usage = os.wait4(game.pid, os.WNOHANG)
        if pid != 0:
            game.returncode = os.waitstatus_to_exitcode(status)
            err.seek(0)
            return game.returncode, usage.ru_utime + usage.ru_stime, err.read().decode(errors="replace")
        time.sleep(0.05)
    game.kill()
    game.wait()
    fail("%s did not end within %d s" % (what, timeout))
    err.seek(0)
    return None, 0.0, err.read().decode(errors="replace")


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return b""


def replay(recording, env):
    done = subprocess.run([REPLAY, "--keys", recording], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=120)
    if done.returncode != 0:
        fail("ringmote-replay refused %s: %s" % (recording, done.stderr.decode(errors="replace")))
    return done.stdout


def kept_matches(data_home):
    """The matches kept under XDG_DATA_HOME, by the mode each names."""
    folder = os.path.join(data_home, "ringmote", "matches")
    kept = {}
    for entry in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        path = os.path.join(folder, entry)
        modes = [line.split()[2] for line in read(path).decode().splitlines() if line.startswith("# mode ")]
        kept.setdefault(modes[0] if modes else entry, []).append(path)
    return kept


def play_match(work, env, name, host_port, join_port, check_busy=False, shown_over=(), heard=False):
    """A match of the two key scripts; the host may show things over its picture (`shown_over`)
    and play its sound (`heard`, into SDL's disk driver), which must change nothing of the match.
    Each side keeps the match, in a folder of the match's own."""
    env = dict(env, XDG_DATA_HOME=os.path.join(work, name + "-data"))
    host_env = env
    sound_file, sound_clock = os.path.join(work, name + "-sound.raw"), os.path.join(work, name + "-sound.clock")
    if heard:
        host_env = dict(env, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=sound_file, RINGMOTE_SOUND_CLOCK=sound_clock)
    keys = {}
    for side, text in (("host", HOST_KEYS), ("join", JOIN_KEYS)):
        keys[side] = os.path.join(work, "%s-%s.keys" % (name, side))
        with open(keys[side], "w") as f:
            f.write(text)
    paths = {side: (os.path.join(work, "%s-%s.rec" % (name, side)), os.path.join(work, "%s-%s.trace" % (name, side)))
             for side in ("host", "join")}
    host = start(["--host", str(host_port), "--seed", "9", "--keys", keys["host"], "--record", paths["host"][0],
                  "--trace", paths["host"][1], "--low-cpu", *shown_over], host_env, work, name + "-host")
    time.sleep(0.3)
    joiner = start(["--join", "127.0.0.1:%d" % join_port, "--keys", keys["join"], "--record", paths["join"][0],
                    "--trace", paths["join"][1], "--low-cpu"], env, work, name + "-join")
    if check_busy:
        time.sleep(2)
        third = start(["--join", "127.0.0.1:%d" % host_port, "--low-cpu"], env, work, name + "-third")
        status, _, err = finish(third, 15, "a third game")
        if status != 1 or "already has two players" not in err:
            fail("%s: a third game was not turned away: status %s, %r" % (name, status, err))
    results = {"host": finish(host, 60, name + " host"), "join": finish(joiner, 60, name + " joiner")}
    for side, (status, cpu, err) in results.items():
        print("%s %s: status %s, CPU %.2f s; %s" % (name, side, status, cpu, err.strip().replace("\n", " | ")))
        if status != 0:
            fail("%s %s: exit status %s" % (name, side, status))
    if "the other player left" not in results["join"][2] or "the other player left" in results["host"][2]:
        fail("%s: only the joiner should be told that the other player left" % name)
    host_trace, join_trace = read(paths["host"][1]), read(paths["join"][1])
    lines = host_trace.count(b"\n")
    if lines != LAST_FRAME:
        fail("%s: the host's trace has %d lines, not %d" % (name, lines, LAST_FRAME))
    if host_trace != join_trace:
        fail("%s: the two traces differ" % name)
    for side in ("host", "join"):
        if replay(paths[side][0], env) != host_trace:
            fail("%s: the replay of the %s's recording differs from the trace" % (name, side))
    kept = kept_matches(env["XDG_DATA_HOME"])
    if sorted(kept) != ["online-guest", "online-host"] or any(len(files) != 1 for files in kept.values()):
        fail("%s: each side should keep the match once, as online-host and online-guest: %s" % (name, kept))
    for mode, files in kept.items():
        if replay(files[0], env) != host_trace:
            fail("%s: the replay of the match kept as %s differs from the trace" % (name, mode))
    if heard:
        check_heard(name, sound_file, sound_clock)


def check_heard(name, sound_file, sound_clock):
    """The card took the match's frames in up to its last ones, and the match sounded."""
    frames = [int(line.split()[1]) for line in read(sound_clock).decode().splitlines() if not line.startswith("#")]
    if not frames or max(frames) < LAST_FRAME - 2:
        fail("%s: the sound card took frames in only up to %s of %d" % (name, max(frames, default=None), LAST_FRAME))
    raw = read(sound_file)
    sounding = sum(1 for i in range(0, len(raw) - 1, 2) if raw[i] or raw[i + 1])
    # The new match's sound alone lasts a good fraction of a second of 48000 stereo samples.
    if sounding < 4800:
        fail("%s: the match sounded in only %d samples of %d" % (name, sounding, len(raw) // 2))


def killed_midway(work, env, port):
    keys = os.path.join(work, "killed.keys")
    with open(keys, "w") as f:
        f.write("30 1\n80 -\n")
    recording = os.path.join(work, "killed-host.rec")
    host = start(["--host", str(port), "--seed", "4", "--keys", keys, "--record", recording, "--low-cpu"], env, work,
                 "killed-host")
    time.sleep(0.3)
    joiner = start(["--join", "127.0.0.1:%d" % port, "--low-cpu"], env, work, "killed-join")
    time.sleep(4)
    joiner[0].send_signal(signal.SIGKILL)
    joiner[0].wait()
    killed_at = time.monotonic()
    status, cpu, err = finish(host, 20, "the host of a killed joiner")
    took = time.monotonic() - killed_at
    print("killed: host status %s after %.1f s, CPU %.2f s; %s" % (status, took, cpu, err.strip()))
    if status != 1 or "not been heard from for 5 seconds" not in err:
        fail("killed: the host should end with status 1 and one line: %s, %r" % (status, err))
    text = read(recording).decode()
    if not text.rstrip().splitlines()[-1].startswith("# frames "):
        fail("killed: the host's recording is not complete: %r" % text[-80:])
    elif not replay(recording, env):
        fail("killed: the host's recording does not replay")


def stopped_while_waiting(work, env, port):
    """A host stopped before anyone joins leaves every file as it was: a new one gone, an old one untouched."""
    old = os.path.join(work, "waiting-old.rec")
    with open(old, "w") as f:
        f.write("an older recording\n")
    new_trace = os.path.join(work, "waiting-new.trace")
    for stop in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        host = start(["--host", str(port), "--record", old, "--trace", new_trace], env, work, "waiting")
        deadline = time.monotonic() + 10
        while b"waiting for a player" not in read(os.path.join(work, "waiting.out")) and time.monotonic() < deadline:
            time.sleep(0.05)
        host[0].send_signal(stop)
        status, _, err = finish(host, 10, "a waiting host")
        if status != 128 + stop:
            fail("waiting: %s should end the host with status %d, got %s: %r" % (stop.name, 128 + stop, status, err))
        if read(old) != b"an older recording\n":
            fail("waiting: %s changed the old recording: %r" % (stop.name, read(old)[:80]))
        if os.path.exists(new_trace):
            fail("waiting: %s left the trace file that the run created" % stop.name)


def stopped_without_files(work, env, port):
    """SIGTERM on a side that writes no file still ends its game with the goodbye."""
    keys = os.path.join(work, "term.keys")
    with open(keys, "w") as f:
        f.write("30 1\n80 -\n")
    host = start(["--host", str(port), "--seed", "4", "--keys", keys, "--low-cpu"], env, work, "term-host")
    time.sleep(0.3)
    joiner = start(["--join", "127.0.0.1:%d" % port, "--low-cpu"], env, work, "term-join")
    time.sleep(3)
    joiner[0].send_signal(signal.SIGTERM)
    stopped_at = time.monotonic()
    status, _, err = finish(joiner, 10, "a joiner stopped by SIGTERM")
    if status != 128 + signal.SIGTERM:
        fail("SIGTERM: the joiner should end with status %d, got %s: %r" % (128 + signal.SIGTERM, status, err))
    status, _, err = finish(host, 20, "the host of a stopped joiner")
    took = time.monotonic() - stopped_at
    print("SIGTERM: host status %s after %.1f s; %s" % (status, took, err.strip()))
    if status != 1 or "the other player's game ended" not in err or took > 3:
        fail("SIGTERM: the host should say at once that the other game ended: %s after %.1f s, %r"
             % (status, took, err))


def rogue(mode, port, count, work, name):
    out = open(os.path.join(work, name + ".rogue"), "w+b")
    return subprocess.Popen([ROGUE, mode, str(port), str(count)], stdin=subprocess.DEVNULL, stdout=out,
                            stderr=subprocess.STDOUT), out


def wait_for_text(out, text, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        out.seek(0)
        if text in out.read():
            return True
        time.sleep(0.05)
    return False


def stop_rogue(peer):
    process, out = peer
    if process.poll() is None:
        process.kill()
    process.wait()
    out.close()


def against_rogue(work, env, port, mode, count, check):
    """A host with a key script of no Escape against a rogue peer; check(status, seconds after the
    handshake, stderr, rogue still running) says what is wrong, or None."""
    host = start(["--host", str(port), "--seed", "6", "--low-cpu"], env, work, "rogue-" + mode)
    time.sleep(0.3)
    peer = rogue(mode, port, count, work, "rogue-" + mode)
    try:
        if not wait_for_text(peer[1], b"welcomed", 10):
            fail("%s: the rogue peer got no welcome" % mode)
            finish(host, 1, "the host of a rogue peer")
            return
        welcomed = time.monotonic()
        status, _, err = finish(host, count + 30, "the host of a rogue peer (%s)" % mode)
        took = time.monotonic() - welcomed
        still = peer[0].poll() is None
        print("rogue %s: host status %s after %.1f s (rogue %s); %s"
              % (mode, status, took, "still sending" if still else "gone", err.strip().replace("\n", " | ")))
        problem = check(status, took, err, still)
        if problem:
            fail("rogue %s: %s (status %s after %.1f s: %r)" % (mode, problem, status, took, err))
    finally:
        stop_rogue(peer)


def silence_check(status, took, err, still):
    if status != 1 or "not been heard from for 5 seconds" not in err:
        return "the host should end on the silence limit"
    if took > 9:
        return "the host waited for the datagrams to stop"
    return None


def lead_check(status, took, err, still):
    # 180 frames of 33 ms: about 6 s at the game's pace, 12 s at half of it.
    if status != 0 or "the other player left" not in err:
        return "the match should end on the rogue's Escape"
    return "the host was slowed down" if took > 10 else None


def vanish_check(status, took, err, still):
    if status != 1 or "closed the connection without ending the match" not in err:
        return "the host should say that the other game closed the connection"
    return "the host took too long to notice" if took > 6 + 3 else None


def silent_connection(work, env, port):
    """A connection that never says hello: a joiner meanwhile is told that another is joining; once it
    is dropped, the next joiner plays a whole match."""
    keys = os.path.join(work, "after-silent.keys")
    with open(keys, "w") as f:
        f.write("20 1\n60 E\n")
    host = start(["--host", str(port), "--seed", "2", "--keys", keys, "--low-cpu"], env, work, "silent-host")
    time.sleep(0.3)
    peer = rogue("silent", port, 30, work, "silent")
    try:
        if not wait_for_text(peer[1], b"connected", 10):
            fail("silent: the rogue peer could not connect")
        connected = time.monotonic()
        early = start(["--join", "127.0.0.1:%d" % port, "--low-cpu"], env, work, "silent-early")
        status, _, err = finish(early, 15, "a joiner while another is joining")
        if status != 1 or "another player is joining" not in err:
            fail("silent: a joiner meanwhile should be told that another is joining: %s, %r" % (status, err))
        time.sleep(max(0.0, connected + 4 - time.monotonic()))
        joiner = start(["--join", "127.0.0.1:%d" % port, "--low-cpu"], env, work, "silent-late")
        results = [finish(joiner, 30, "the joiner after a silent connection"),
                   finish(host, 30, "the host after a silent connection")]
        print("silent: joiner %s, host %s; %s" % (results[0][0], results[1][0],
                                                  " | ".join(r[2].strip() for r in results)))
        if any(r[0] != 0 for r in results):
            fail("silent: the joiner after the silent connection should play the match to its end")
    finally:
        stop_rogue(peer)


def main():
    base = 20000 + (os.getpid() * 7) % 30000
    with tempfile.TemporaryDirectory() as work:
        env = environment(work)
        host_port = free_port(base)
        relay_port = free_port(host_port + 1)
        relay = Relay(relay_port, host_port, seed=os.getpid())
        relay.start()
        try:
            play_match(work, env, "relayed", host_port, relay_port)
        finally:
            relay.stop()
        print("relay: %d datagrams forwarded, %d lost" % (relay.forwarded, relay.lost))
        clean_port = free_port(relay_port + 1)
        play_match(work, env, "clean", clean_port, clean_port, check_busy=True,
                   shown_over=("--hud", "--markers", "--palette", "colour-blind"), heard=True)
        killed_port = free_port(clean_port + 1)
        killed_midway(work, env, killed_port)
        waiting_port = free_port(killed_port + 1)
        stopped_while_waiting(work, env, waiting_port)
        port = free_port(waiting_port + 1)
        stopped_without_files(work, env, port)
        for mode, count, check in (("junk", 15, silence_check), ("useless", 15, silence_check),
                                   ("lead", 180, lead_check), ("vanish", 90, vanish_check)):
            port = free_port(port + 1)
            against_rogue(work, env, port, mode, count, check)
        silent_connection(work, env, free_port(port + 1))
    print("%d failures" % len(failures) if failures else "online: both sides agree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
