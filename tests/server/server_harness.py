"""Helpers for the tests of ringmote-server as a program: a server on a port of
its own, games started with key scripts under SDL's dummy drivers, a late and
lossy UDP relay, and plain WebSocket clients (bound to a loopback address of
their choice, so that an address's limits can be met without touching others').
Every socket is on 127.0.0.0/8; every wait is bounded."""
import heapq
import os
import random
import select
import signal
import socket
import subprocess
import threading
import time

import websocket

VERSION_PROTOCOL = 1
KIND = {"create": 32, "join": 33, "anyone": 34, "watch": 35, "roomMade": 40, "matchStart": 41, "refused": 42,
        "watchStart": 43, "watchInputs": 44, "matchEnded": 45, "playerGone": 46, "watchers": 47}


class Failures:
    def __init__(self):
        self.items = []

    def check(self, condition, what):
        if not condition:
            self.items.append(what)
            print("FAIL:", what, flush=True)
        return condition


def free_port(offset):
    """A port free for both UDP and TCP on 127.0.0.1, near one derived from our PID."""
    base = 20000 + (os.getpid() * 13 + offset * 211) % 30000
    for port in range(base, base + 400):
        udp, tcp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM), socket.socket()
        try:
            udp.bind(("127.0.0.1", port))
            tcp.bind(("127.0.0.1", port))
            return port
        except OSError:
            continue
        finally:
            udp.close()
            tcp.close()
    raise RuntimeError("no free port")


def environment(work):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    # The games' settings and the matches they keep in the test's own folder, never the user's.
    env.update(SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", XDG_RUNTIME_DIR=work,
               XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_DATA_HOME=os.path.join(work, "data"),
               RINGMOTE_ONLINE_STATS="1")
    return env


class Program:
    """A program started with its output in files of the work folder."""

    started = []  # every program started, so that a failing test leaves none behind

    def __init__(self, args, work, name, env):
        self.name = name
        self.out_path = os.path.join(work, name + ".out")
        self.err_path = os.path.join(work, name + ".err")
        self.process = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL, stdout=open(self.out_path, "wb"),
                                        stderr=open(self.err_path, "wb"))
        Program.started.append(self.process)
        self.status = None

    def out(self):
        with open(self.out_path, "rb") as f:
            return f.read().decode(errors="replace")

    def err(self):
        with open(self.err_path, "rb") as f:
            return f.read().decode(errors="replace")

    def wait_for_output(self, text, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if text in self.out():
                return True
            if self.process.poll() is not None:
                return text in self.out()
            time.sleep(0.05)
        return False

    def finish(self, seconds):
        """The exit status, killing the program after `seconds`; None when it had to be killed."""
        try:
            self.status = self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            self.status = None
        return self.status

    def signal(self, number):
        if self.process.poll() is None:
            self.process.send_signal(number)

    def rss_kib(self):
        with open(f"/proc/{self.process.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0


class Server(Program):
    def __init__(self, binary, work, env, port, extra=(), name="server"):
        super().__init__([binary, "--port", str(port), *extra], work, name, env)
        self.port = port
        if not self.wait_for_output("serving rooms", 20):
            raise RuntimeError("the server did not start: " + self.err())

    def counts(self):
        """The server's counts, as SIGUSR1 prints them: {'malformed': 3, ...}."""
        before = self.out().count("connections (")
        self.signal(signal.SIGUSR1)
        deadline = time.monotonic() + 5
        while self.out().count("connections (") == before and time.monotonic() < deadline:
            time.sleep(0.05)
        line = self.out().strip().splitlines()[-1]
        counts = {}
        for words in ("malformed", "of a wrong kind", "not from a player", "contradicting", "too fast", "refused",
                      "silent", "flooding", "datagrams relayed", "matches", "spectators", "expired"):
            marker = " " + words
            at = line.find(marker)
            if at > 0:
                counts[words] = int(line[:at].split()[-1].lstrip("("))
        return counts

    def stop(self):
        self.signal(signal.SIGINT)
        return self.finish(10)


class Relay(threading.Thread):
    """Forwards datagrams between one game and the server, each late by 60-120 ms, 5% of them lost."""

    def __init__(self, server_port, seed):
        super().__init__(daemon=True)
        self.front = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.front.bind(("127.0.0.1", 0))
        self.port = self.front.getsockname()[1]
        self.back = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.back.bind(("127.0.0.1", 0))
        self.server = ("127.0.0.1", server_port)
        self.game = None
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
                    self.game = sender
                    out, to = self.back, self.server
                else:
                    out, to = self.front, self.game
                if to is None:
                    continue
                if self.random.random() < 0.05:
                    self.lost += 1
                    continue
                self.forwarded += 1
                heapq.heappush(self.queue, (time.monotonic() + self.random.uniform(0.060, 0.120), self.forwarded,
                                            out, data, to))

    def stop(self):
        self.stopping = True
        self.join(2)
        self.front.close()
        self.back.close()


def greeting(kind, code=None, seed=None, version="1.0.0", protocol=VERSION_PROTOCOL):
    data = bytes([KIND[kind]]) + protocol.to_bytes(2, "little") + bytes([len(version)]) + version.encode()
    if code is not None:
        data += code.encode()
    if kind != "watch":
        data += bytes([1 if seed is not None else 0]) + (seed or 0).to_bytes(4, "little")
    return data


def inputs_datagram(first, bits, ack=0, lead=0):
    return (bytes([4]) + ack.to_bytes(4, "little") + lead.to_bytes(4, "little", signed=True) +
            first.to_bytes(4, "little") + bytes([len(bits)]) + bytes(bits))


class PageClient:
    """A WebSocket client speaking the room protocol, from a loopback address of its choice."""

    def __init__(self, port, source="127.0.0.1", timeout=5):
        sock = socket.socket()
        sock.bind((source, 0))
        sock.settimeout(timeout)
        sock.connect(("127.0.0.1", port))
        self.ws = websocket.create_connection(f"ws://127.0.0.1:{port}/", subprotocols=["ringmote"], socket=sock,
                                              timeout=timeout)

    def send(self, data):
        self.ws.send_binary(data)

    def receive(self, seconds=5):
        """The next message, None once the server has closed the connection or said nothing for `seconds`."""
        self.ws.settimeout(seconds)
        try:
            opcode, data = self.ws.recv_data()
        except (websocket.WebSocketException, OSError):
            return None
        return data if opcode == websocket.ABNF.OPCODE_BINARY else None

    def receive_kind(self, kind, seconds=5):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            data = self.receive(max(0.1, deadline - time.monotonic()))
            if data is None:
                return None
            if data and data[0] == KIND[kind]:
                return data
        return None

    def closed_within(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                self.ws.settimeout(max(0.1, deadline - time.monotonic()))
                self.ws.recv_data()
            except websocket.WebSocketTimeoutException:
                return False
            except (websocket.WebSocketException, OSError):
                return True
        return False

    def close(self):
        try:
            self.ws.close()
        except (websocket.WebSocketException, OSError):
            pass


def stop_every_program():
    for process in Program.started:
        if process.poll() is None:
            process.kill()
            process.wait()


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return b""
