"""The game's sound as it leaves SDL's disk audio driver, played by the live
window headless.

- A recorded match watched with --play: the file holds exactly the mix that
  sound_replica makes offline from the same recording, each frame's cues
  starting where the game's sound clock (RINGMOTE_SOUND_CLOCK) says the mixer
  took that frame in (the start of the first buffer mixed after the frame's
  flip, at most 1024 samples later: within one frame); so every sound of the
  match is there, in its voice, pan and order, and there is silence everywhere
  else. The clock itself runs in order, buffer by buffer, to the last frames.
  Sample positions come from frame numbers and the clock, never from the wall
  clock, so a busy machine cannot fail it.
- The trace is the replay tool's with sound on, muted (--mute: the card is never
  opened) or with no card to open (one line on standard error, once).

Usage: check_sound.py RINGMOTE RINGMOTE_REPLAY SOUND_REPLICA RECORDING
"""
import os
import shutil
import subprocess
import sys
import tempfile

GAME, REPLAY, REPLICA, RECORDING = sys.argv[1:5]
RATE = 48000
BUFFER = 1024
failures = []


def fail(what):
    failures.append(what)
    print("FAIL:", what)


def environment(work, disk_file):
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    env.update(SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=disk_file,
               XDG_RUNTIME_DIR=os.path.join(work, "runtime"), XDG_CONFIG_HOME=os.path.join(work, "config"),
               RINGMOTE_SOUND_CLOCK=os.path.join(work, "clock"))
    return env


def play(work, recording, disk_file, extra=()):
    trace = os.path.join(work, "played.trace")
    done = subprocess.run([GAME, "--play", recording, "--trace", trace] + list(extra),
                          env=environment(work, disk_file), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=120)
    with open(trace, "rb") as f:
        return done, f.read()


def replay_trace(recording):
    return subprocess.run([REPLAY, "--keys", recording], stdout=subprocess.PIPE, check=True, timeout=120,
                          env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")).stdout


def read_clock(path):
    marks = []
    with open(path) as f:
        for line in f:
            if not line.startswith("#"):
                sample, frame = line.split()
                marks.append((int(sample), int(frame)))
    return marks


def samples(raw):
    return [int.from_bytes(raw[i:i + 2], "little", signed=True) for i in range(0, len(raw), 2)]


def check_clock(marks, last_frame):
    # The card closes as the program ends: the last frame or two may find no buffer after them.
    if not marks or marks[-1][1] < last_frame - 2:
        fail("the clock does not reach the last frames before %d: %r" % (last_frame, marks[-3:]))
        return
    previous_sample, previous_frame = -1, -1
    for sample, frame in marks:
        if sample % BUFFER != 0 or sample <= previous_sample or frame <= previous_frame:
            fail("the clock goes wrong at sample %d, frame %d (after %d, %d)"
                 % (sample, frame, previous_sample, previous_frame))
            return
        previous_sample, previous_frame = sample, frame


def check_match(work, expected_trace):
    live = os.path.join(work, "live.raw")
    done, trace = play(work, RECORDING, live)
    if done.returncode != 0 or done.stderr:
        fail("--play with sound: exit status %d, stderr %r" % (done.returncode, done.stderr))
    if trace != expected_trace:
        fail("--play with sound: the trace differs from ringmote-replay's")
    last_frame = expected_trace.count(b"\n")
    marks = read_clock(os.path.join(work, "clock"))
    check_clock(marks, last_frame)
    with open(live, "rb") as f:
        raw = f.read()
    expected = os.path.join(work, "expected.raw")
    subprocess.run([REPLICA, RECORDING, os.path.join(work, "clock"), expected, str(len(raw) // 4)], check=True,
                   timeout=120, env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"))
    with open(expected, "rb") as f:
        wanted = f.read()
    loud = sum(1 for v in samples(wanted) if v != 0)
    if loud < RATE:
        fail("the replica holds only %d sounding samples: the match should sound for seconds" % loud)
    if raw != wanted:
        first = next(i for i in range(min(len(raw), len(wanted))) if raw[i] != wanted[i]) // 4
        frame = max((f for s, f in marks if s <= first), default=0)
        fail("the sound differs from the replica from sample %d on (frame %d): %d bytes against %d"
             % (first, frame, len(raw), len(wanted)))


def check_quiet_runs(work):
    short = os.path.join(work, "short.rec")
    with open(RECORDING) as f:
        lines = [line for line in f if line.startswith("#") and "frames" not in line or
                 not line.startswith("#") and int(line.split()[0]) < 30]
    with open(short, "w") as f:
        f.writelines(lines + ["30 E\n", "# frames 30\n"])
    expected = replay_trace(short)
    muted = os.path.join(work, "muted.raw")
    done, trace = play(work, short, muted, ["--mute"])
    if done.returncode != 0 or done.stderr or trace != expected:
        fail("--mute: exit status %d, stderr %r, trace %s" % (done.returncode, done.stderr,
                                                           "as replayed" if trace == expected else "different"))
    if os.path.exists(muted):
        fail("--mute opened the sound card")
    done, trace = play(work, short, os.path.join(work, "no-such-folder", "x.raw"))
    lines = done.stderr.decode(errors="replace").splitlines()
    if done.returncode != 0 or len(lines) != 1 or not lines[0].startswith("ringmote: no sound: "):
        fail("no sound card: expected exit status 0 and one line 'ringmote: no sound: ...', got %d and %r"
             % (done.returncode, done.stderr))
    if trace != expected:
        fail("no sound card: the trace differs from ringmote-replay's")


def main():
    work = tempfile.mkdtemp(prefix="ringmote-sound-")
    try:
        os.mkdir(os.path.join(work, "runtime"), 0o700)
        check_match(work, replay_trace(RECORDING))
        check_quiet_runs(work)
    finally:
        if not failures:
            shutil.rmtree(work, ignore_errors=True)
        else:
            print("files kept in", work)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all sound checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
