"""A tiny Standard MIDI File writer (format 1), enough for our tunes.

A song is a tempo and a list of parts; a part is a General MIDI program on
a channel with notes (start beat, length in beats, pitch, velocity).
"""
import struct

TICKS = 480
NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def pitch(name):
    """'C4' is 60, 'Bb3' 58, 'F#5' 78."""
    step = NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        step += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + step


def varlen(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


class Part:
    def __init__(self, name, channel, program, volume=100, pan=64, reverb=40, chorus=0):
        self.name, self.channel, self.program = name, channel, program
        self.volume, self.pan, self.reverb, self.chorus = volume, pan, reverb, chorus
        self.notes = []

    def note(self, start, length, p, vel):
        if isinstance(p, str):
            p = pitch(p)
        self.notes.append((start, length, p, vel))

    def line(self, start, tokens, vel, legato=0.95):
        """Plays 'C5:1 r:0.5 E5:0.5 ...' from start; returns the end beat."""
        t = start
        for tok in tokens.split():
            name, dur = tok.split(":")
            dur = float(dur)
            if name != "r":
                self.note(t, dur * legato, name, vel)
            t += dur
        return t

    def chord(self, start, length, names, vel):
        for n in names.split():
            self.note(start, length, n, vel)

    def track(self):
        ev = []
        ch = self.channel
        ev.append((0, 0, b"\xff\x03" + varlen(len(self.name)) + self.name.encode()))
        ev.append((0, 1, bytes((0xB0 | ch, 7, self.volume))))
        ev.append((0, 1, bytes((0xB0 | ch, 10, self.pan))))
        ev.append((0, 1, bytes((0xB0 | ch, 91, self.reverb))))
        ev.append((0, 1, bytes((0xB0 | ch, 93, self.chorus))))
        if ch != 9:
            ev.append((0, 2, bytes((0xC0 | ch, self.program))))
        for start, length, p, vel in self.notes:
            on = int(round(start * TICKS))
            off = max(on + 1, int(round((start + length) * TICKS)))
            ev.append((on, 4, bytes((0x90 | ch, p, vel))))
            ev.append((off, 3, bytes((0x80 | ch, p, 0))))
        ev.sort(key=lambda e: (e[0], e[1]))
        data = bytearray()
        now = 0
        for t, _, msg in ev:
            data += varlen(t - now) + msg
            now = t
        data += varlen(0) + b"\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def write(path, bpm, parts, end_beat):
    us = int(round(60_000_000 / bpm))
    tempo = bytearray()
    tempo += varlen(0) + b"\xff\x51\x03" + us.to_bytes(3, "big")
    tempo += varlen(0) + b"\xff\x58\x04\x04\x02\x18\x08"
    tempo += varlen(int(end_beat * TICKS)) + b"\xff\x2f\x00"
    tracks = [b"MTrk" + struct.pack(">I", len(tempo)) + bytes(tempo)]
    tracks += [p.track() for p in parts]
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TICKS))
        for t in tracks:
            f.write(t)
