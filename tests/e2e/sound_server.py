"""The flow "sound_server": the tunes through a real sound server of the test's own with a null
sink, whose monitor parec records while the real program runs: a PulseAudio daemon, or PipeWire
with WirePlumber and its PulseAudio server (flow "sound_server_pipewire"). Run by e2e.py; it
skips (77) only where no such server can start.

What the server hears is compared with the mpg123 command's decode of the same file: the
intro at start-up; silence after the toolbar's sound switch goes off and the intro from its
beginning when it goes on again; "pause.mp3" from the pause command. Then the daemon is
killed while a tune plays: the program goes on without an error box and answers clicks, and
once a daemon runs again the next tune is heard.
"""
import os
import shutil
import signal
import subprocess
import tempfile
import time
import wave

import numpy as np

import harness
from harness import (APP_ID, MAIN_SIZE, PAUSE, SOUND, START, Game, XServer, centre, click,
                     out_path, park_pointer, wait_for)

RATE = 44100
SKIP = 77
MATCH = 0.95           # the least correlation with the decoded tune that counts as heard
PIECES = 6             # half seconds of a tune found one by one when the whole does not match
BROKEN_PIECES = 2      # of those, how many may hold a break of a busy machine's making
SILENT_RMS = 1e-4      # of full scale

# Client points of the main window's controls.
SOUND_SWITCH = centre(SOUND)
NEW_GAME = centre(START)
PAUSE_BUTTON = centre(PAUSE)


class SoundServer:
    """A private PulseAudio daemon: its own runtime folder, home and socket, one null sink."""

    name = "PulseAudio"
    programs = ("pulseaudio", "pactl", "parec")

    def __init__(self, root):
        self.root = root
        self.socket = os.path.join(root, "native")
        self.client_env = self._make_client_env()
        self.env = dict(os.environ)
        self.env.update(self.client_env)
        self.env.pop("DISPLAY", None)  # no X11 modules, no D-Bus launched on the display
        self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent/bus"
        self.proc = None
        self.starts = 0

    def _make_client_env(self):
        """What a client of this daemon and no other needs in its environment; also writes the
        client's configuration."""
        for name in ("runtime", "home"):
            os.makedirs(os.path.join(self.root, name), mode=0o700, exist_ok=True)
        env = {"XDG_RUNTIME_DIR": os.path.join(self.root, "runtime"),
               "HOME": os.path.join(self.root, "home"),
               "XDG_CONFIG_HOME": os.path.join(self.root, "home", ".config"),
               "PULSE_SERVER": "unix:" + self.socket}
        config = os.path.join(self.root, "home", ".config", "pulse")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "client.conf"), "w") as f:
            f.write("autospawn = no\n")
        return env

    def log(self, what):
        return open(out_path("%s-%d.log" % (what, self.starts)), "wb")

    def start(self):
        self.starts += 1
        # As root the daemon runs only with --system=no said aloud. Its blocks shared with a
        # client through memfd can go astray on a busy machine ("non-registered memfd ID"), and
        # then the daemon aborts: the sound goes through the socket.
        self.proc = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--system=no", "--exit-idle-time=-1",
             "--use-pid-file=no", "--log-target=stderr", "--disable-shm=yes",
             "--load=module-native-protocol-unix socket=" + self.socket,
             "--load=module-null-sink sink_name=gemstack rate=%d channels=2 format=s16le" % RATE],
            env=self.env, stdout=self.log("pulseaudio"), stderr=subprocess.STDOUT)
        if self.answers([self.proc]):
            return True
        self.kill()
        return False

    def answers(self, procs):
        """Waits until the server answers a client, while its processes run."""
        end = time.time() + 15
        while time.time() < end and all(p.poll() is None for p in procs):
            if subprocess.run(["pactl", "info"], env=self.env, capture_output=True).returncode == 0:
                return True
            time.sleep(0.1)
        return False

    def kill(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
        if self.proc:
            self.proc.wait()
        self.proc = None
        if os.path.exists(self.socket):
            os.remove(self.socket)

    def close(self):
        self.kill()


class PipeWireServer(SoundServer):
    """PipeWire of the test's own, as today's desktops run it: the daemon, its session manager
    WirePlumber and its PulseAudio server pipewire-pulse, on a session bus of their own, in a
    private runtime folder; the null sink is made through the PulseAudio protocol."""

    name = "PipeWire"
    programs = ("pipewire", "wireplumber", "pipewire-pulse", "dbus-daemon", "pactl", "parec")

    def __init__(self, root):
        super().__init__(root)
        # pipewire-pulse listens in the runtime folder's pulse/ folder.
        self.socket = os.path.join(self.client_env["XDG_RUNTIME_DIR"], "pulse", "native")
        self.client_env["PULSE_SERVER"] = "unix:" + self.socket
        self.env["PULSE_SERVER"] = self.client_env["PULSE_SERVER"]
        self.procs = []
        self.bus = None

    def start(self):
        self.starts += 1
        if self.bus is None:
            address = "unix:path=" + os.path.join(self.root, "bus")
            self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                         "--address=" + address],
                                        env=self.env, stdout=self.log("dbus"),
                                        stderr=subprocess.STDOUT)
            self.env["DBUS_SESSION_BUS_ADDRESS"] = address
            wait_for(lambda: os.path.exists(os.path.join(self.root, "bus")), 10,
                     "the session bus")
        socket = os.path.join(self.client_env["XDG_RUNTIME_DIR"], "pipewire-0")
        for program in ("pipewire", "wireplumber", "pipewire-pulse"):
            self.procs.append(subprocess.Popen([program], env=self.env,
                                               stdout=self.log(program),
                                               stderr=subprocess.STDOUT))
            if program == "pipewire":
                # Its clients give up at once when it is not there yet.
                end = time.time() + 15
                while not os.path.exists(socket) and self.procs[0].poll() is None \
                        and time.time() < end:
                    time.sleep(0.05)
        if self.answers(self.procs) and subprocess.run(
                ["pactl", "load-module", "module-null-sink", "sink_name=gemstack",
                 "rate=%d" % RATE, "channels=2", "format=s16le"],
                env=self.env, capture_output=True).returncode == 0:
            return True
        self.kill()
        return False

    def kill(self):
        for p in self.procs:
            if p.poll() is None:
                p.send_signal(signal.SIGKILL)
            p.wait()
        self.procs = []
        socket = os.path.join(self.client_env["XDG_RUNTIME_DIR"], "pipewire-0")
        for stale in (socket, socket + ".lock"):
            if os.path.exists(stale):
                os.remove(stale)

    def close(self):
        self.kill()
        if self.bus:
            self.bus.kill()
            self.bus.wait()
            self.bus = None


class Recording:
    """parec on the null sink's monitor for the daemon's whole life, raw 16-bit stereo at the
    tunes' rate. A new recording of an idle null sink starts delivering only after a while, so
    one runs all along, and moments are marked by how much it has written."""

    def __init__(self, server, path):
        self.path = path
        self.file = open(path, "wb")
        self.proc = subprocess.Popen(
            ["parec", "-d", "gemstack.monitor", "--format=s16le", "--rate=%d" % RATE,
             "--channels=2", "--raw", "--latency-msec=20"],
            env=server.env, stdout=self.file, stderr=subprocess.DEVNULL)
        start = wait_for(lambda: self.mark(), 10, "the recording to start")
        wait_for(lambda: self.mark() > start + RATE // 4, 10, "the recording to flow")

    def mark(self):
        """The number of samples recorded so far."""
        return os.path.getsize(self.path) // 4

    def hold(self, seconds):
        """Waits until the recording holds that many seconds more than now: on a busy machine
        the server's sound, and parec's, may come later than the clock's seconds."""
        since = self.mark()
        wait_for(lambda: self.mark() >= since + int(seconds * RATE), seconds + 20,
                 "%g s of recording" % seconds)

    def stop(self):
        """The samples heard, as an array of (left, right) in full-scale units."""
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGINT)
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.file.close()
        raw = np.fromfile(self.path, dtype="<i2")
        raw = raw[:len(raw) - len(raw) % 2]
        return raw.reshape(-1, 2).astype(np.float64) / 32768.0


def stream_properties(server):
    """The properties of the one stream playing on the server, as pactl lists them."""
    out = subprocess.run(["pactl", "list", "sink-inputs"], env=server.env, capture_output=True,
                         text=True).stdout
    print(out, flush=True)
    props = {}
    for line in out.splitlines():
        key, eq, value = line.strip().partition(" = ")
        if eq and value.startswith('"'):
            props[key] = value.strip('"')
    return props


def decode(mp3, tmp):
    """The mpg123 command's decode of a tune, as recorded samples are."""
    wav = os.path.join(tmp, os.path.basename(mp3) + ".wav")
    subprocess.run(["mpg123", "-q", "-w", wav, mp3], check=True)
    with wave.open(wav, "rb") as w:
        assert w.getframerate() == RATE and w.getnchannels() == 2 and w.getsampwidth() == 2
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
    return data.reshape(-1, 2).astype(np.float64) / 32768.0


def rms(samples):
    return float(np.sqrt(np.mean(samples ** 2))) if len(samples) else 0.0


def correlate_start(heard, tune):
    """How well the recording holds the tune from its beginning: where the tune's first second
    fits the recording best, and the normalised correlation of the two from there on, over up
    to 3 s; 0 when less than a second of the recording is left from there."""
    first = tune[:RATE].mean(axis=1)
    rec = heard.mean(axis=1)
    if len(rec) < 2 * RATE:
        return 0.0, -1
    size = 1 << int(np.ceil(np.log2(len(rec) + len(first))))
    lags = np.fft.irfft(np.fft.rfft(rec, size) * np.conj(np.fft.rfft(first, size)), size)
    lag = int(np.argmax(lags[:len(rec) - RATE + 1]))
    n = min(len(rec) - lag, 3 * RATE, len(tune))
    a, b = heard[lag:lag + n].ravel(), tune[:n].ravel()
    denominator = np.linalg.norm(a) * np.linalg.norm(b)
    return (float(a @ b / denominator) if denominator else 0.0), lag


def correlate_pieces(heard, tune, lag, piece=RATE // 2, pieces=PIECES, slack=RATE // 5):
    """The tune's first pieces of half a second, each found on its own in the recording, in
    order, from where the whole fits best: a server that ran short of sound for a moment (a busy
    machine) leaves a short break that puts the rest of the tune later, and the whole then
    correlates badly with it. The pieces' correlations, as far as the recording goes."""
    rec = heard.mean(axis=1)
    tun = tune.mean(axis=1)
    at, found = lag, []
    for k in range(pieces):
        want = tun[k * piece:(k + 1) * piece]
        lo, hi = max(0, at - slack), at + slack + len(want)
        window = rec[lo:hi]
        if len(want) < piece or len(window) < len(want) + 1:
            break
        # The piece's best place in the window, by correlation over every offset.
        size = 1 << int(np.ceil(np.log2(len(window) + len(want))))
        scores = np.fft.irfft(np.fft.rfft(window, size) * np.conj(np.fft.rfft(want, size)),
                              size)[:len(window) - len(want) + 1]
        best = int(np.argmax(scores))
        got = window[best:best + len(want)]
        denominator = np.linalg.norm(got) * np.linalg.norm(want)
        found.append(float(got @ want / denominator) if denominator else 0.0)
        at = lo + best + len(want)
    return found


class Check:
    def __init__(self):
        self.failures = []
        self.measured = []

    def heard(self, what, heard, tune):
        corr, lag = correlate_start(heard, tune)
        self.measured.append("%s: correlation %.4f at %.2f s of the recording"
                             % (what, corr, lag / RATE))
        if corr < MATCH and lag >= 0:
            # Heard with a short break or two the tune is still heard: nearly every half second
            # of it, in order. Another tune, or none, matches in none of them.
            pieces = correlate_pieces(heard, tune, lag)
            matched = sum(c >= MATCH for c in pieces)
            self.measured[-1] += "; %d of its first %d half seconds found on their own (%s)" % (
                matched, PIECES, ", ".join("%.3f" % c for c in pieces))
            if matched >= PIECES - BROKEN_PIECES:
                corr = MATCH
        print(self.measured[-1], flush=True)
        if corr < MATCH:
            path = out_path("heard-%d.wav" % (len(self.failures) + 1))
            with wave.open(path, "wb") as w:
                w.setnchannels(2)
                w.setsampwidth(2)
                w.setframerate(RATE)
                w.writeframes((np.clip(heard, -1, 1) * 32767).astype("<i2").tobytes())
            self.failures.append("%s: the server did not hear it (correlation %.3f, loudness "
                                 "%.4f; the recording is %s)" % (what, corr, rms(heard), path))

    def that(self, ok, message):
        if not ok:
            self.failures.append(message)


def flow(kind=SoundServer):
    game_dir = harness.cfg.game_dir
    tmp = tempfile.mkdtemp(prefix="gemstack-sound-")
    server = kind(tmp)
    game = None
    x = XServer()
    check = Check()
    try:
        missing = [p for p in server.programs if not shutil.which(p)]
        if missing:
            print("SKIP: no %s server can start here: %s not installed"
                  % (server.name, ", ".join(missing)))
            return SKIP
        if not server.start():
            print("SKIP: no %s server could start here (see the logs in %s)"
                  % (server.name, harness.cfg.out_dir))
            return SKIP
        intro = decode(os.path.join(game_dir, "intro.mp3"), tmp)
        pause = decode(os.path.join(game_dir, "pause.mp3"), tmp)

        # Start-up: the intro fades in with its tune.
        rec = Recording(server, os.path.join(tmp, "first.raw"))
        marks = {"start": rec.mark()}
        game = Game(env=server.client_env)
        time.sleep(6)
        # The mixer lists the tune under the game's name and icon, apart from other players.
        stream = stream_properties(server)
        for key, want in (("application.name", "Gemstack"), ("application.id", APP_ID),
                          ("application.icon_name", APP_ID)):
            check.that(stream.get(key) == want,
                       "the stream's %s is %r, not %r" % (key, stream.get(key), want))

        # A click closes the intro; the main window shows.
        sw, sh_ = x.size()
        click(sw // 2, sh_ // 2, settle=False)
        main = wait_for(lambda: game.windows("Gemstack"), 15, "the main window")[0]
        left, top = main[2], main[3]

        def press(point):
            click(left + point[0], top + point[1], settle=False)
            park_pointer()

        def sound_icon():
            return x.grab(left + SOUND[0], top + SOUND[1], SOUND[2] - SOUND[0],
                          SOUND[3] - SOUND[1])

        # The sound switch: off is silence, on plays the intro again from its beginning. The
        # icon under the pointer shows the new state in its own colours.
        marks["intro heard"] = rec.mark()
        press(SOUND_SWITCH)
        time.sleep(0.3)
        icon_off = sound_icon()
        marks["off"] = rec.mark()
        rec.hold(1.0)
        marks["on"] = rec.mark()
        press(SOUND_SWITCH)
        time.sleep(4)
        rec.hold(3.0)
        icon_on = sound_icon()
        check.that(not np.array_equal(icon_off, icon_on), "the sound switch's icon never changed")

        # A new game leaves the intro playing; the pause command plays "pause.mp3". The pause
        # command waits until the game has begun: its first piece shows in the glass.
        def glass():
            return x.grab(left + 14, top + 21, 186, 479)

        before = glass()
        press(NEW_GAME)
        wait_for(lambda: not np.array_equal(glass(), before), 15, "the new game")
        marks["pause"] = rec.mark()
        press(PAUSE_BUTTON)
        time.sleep(1.0)
        rec.hold(4.0)
        marks["pause heard"] = rec.mark()

        # The server dies while "pause.mp3" plays: no error box, no hang, no sound.
        server.kill()
        heard = rec.stop()

        def between(a, b):
            return heard[marks[a]:marks[b]]

        check.heard("intro at start-up", between("start", "intro heard"), intro)
        off = between("off", "on")
        check.that(len(off) > RATE // 2, "the recording stalled while the sound was off")
        check.that(rms(off) < SILENT_RMS, "sound off, yet the server heard %.4f" % rms(off))
        check.heard("intro after the sound switch went on", between("on", "pause"), intro)
        check.heard("pause.mp3 from the pause command", between("pause", "pause heard"), pause)

        time.sleep(1.0)
        press(SOUND_SWITCH)  # off
        time.sleep(0.5)
        answered_off = np.array_equal(sound_icon(), icon_off)
        press(SOUND_SWITCH)  # on: the intro finds no server
        time.sleep(1.0)
        check.that(game.alive(), "the program ended when the sound server died")
        check.that(answered_off and np.array_equal(sound_icon(), icon_on),
                   "the sound switch no longer answers after the server died")
        boxes = [w for w in game.windows() if w[4:] != MAIN_SIZE and w[1] == "Gemstack"]
        check.that(not boxes, "a box showed after the server died: %s" % (boxes,))

        # A server again: the next tune the game starts is heard.
        check.that(server.start(), "the daemon did not start again")
        rec = Recording(server, os.path.join(tmp, "again.raw"))
        start = rec.mark()
        press(PAUSE_BUTTON)  # continue
        time.sleep(0.3)
        press(PAUSE_BUTTON)  # pause again: "pause.mp3"
        time.sleep(1.0)
        rec.hold(4.0)
        check.heard("pause.mp3 once the server is back", rec.stop()[start:], pause)
        check.that(game.alive(), "the program ended")
    finally:
        if game:
            game.close()
        server.close()
        x.close()
        shutil.rmtree(tmp, ignore_errors=True)
    with open(out_path("measured.txt"), "w") as f:
        f.write("\n".join(check.measured + ["FAIL: " + m for m in check.failures]) + "\n")
    for m in check.failures:
        print("FAIL: " + m)
    return 1 if check.failures else 0

