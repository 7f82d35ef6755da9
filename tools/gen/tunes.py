"""The game's three tunes, written out note by note.

    intro: bright and inviting, F major, 128 beats a minute, 16 bars (30 s)
    pause: calm music box over a soft pad, A minor, 80 a minute, 5 bars (15 s)
    top:   a small fanfare for the best ten, C major, 126 a minute, 10 bars (19 s)

    python3 tunes.py OUTDIR      writes intro.mid, pause.mid, top.mid
"""
import os
import sys

from midi import Part, write

# General MIDI programs (numbered from 0)
EPIANO, CELESTA, MUSICBOX, VIBES = 4, 8, 10, 11
FINGER_BASS, ACOUSTIC_BASS, STRINGS, SLOW_STRINGS = 33, 32, 48, 49
HARP, TIMPANI, TRUMPET, TUBA, BRASS = 46, 47, 56, 58, 61
FLUTE, WARM_PAD = 73, 89
KICK, SNARE_SIDE, CLAP, HAT, OPEN_HAT, CRASH, RIDE = 36, 37, 39, 42, 46, 49, 51

VOICINGS = {
    "F": "F4 A4 C5", "Dm": "F4 A4 D5", "Bb": "F4 Bb4 D5", "C": "E4 G4 C5",
    "Am": "E4 A4 C5", "C7": "E4 G4 Bb4 C5", "G": "D4 G4 B4", "G/B": "D4 G4 B4",
    "Fmaj7": "E4 A4 C5", "Em": "E4 G4 B4",
}
ROOTS = {"F": "F2", "Dm": "D2", "Bb": "Bb1", "C": "C2", "Am": "A1", "C7": "C2",
         "G": "G1", "G/B": "B1", "Fmaj7": "F2", "Em": "E2"}
FIFTHS = {"F": "C3", "Dm": "A2", "Bb": "F2", "C": "G2", "Am": "E2", "C7": "G2",
          "G": "D2", "G/B": "D2", "Fmaj7": "C3", "Em": "B2"}
ARPS = {"F": "F5 A5 C6 A5", "Dm": "D5 F5 A5 F5", "Bb": "D5 F5 Bb5 F5", "C": "E5 G5 C6 G5",
        "Am": "E5 A5 C6 A5", "C7": "E5 G5 Bb5 G5"}


def up(names, octaves=1):
    """The same notes some octaves higher or lower."""
    out = []
    for n in names.split():
        i = len(n) - 1
        while n[i - 1].isdigit() or n[i - 1] == "-":
            i -= 1
        out.append(n[:i] + str(int(n[i:]) + octaves))
    return " ".join(out)


def intro():
    bars = ["F", "Dm", "Bb", "C", "F", "Am", "Bb", "C",
            "Dm", "Bb", "F", "C7", "Bb", "C", "F", "F"]
    melody = [
        "A4:1 C5:0.5 F5:1.5 E5:0.5 F5:0.5",
        "D5:1.5 A4:0.5 F5:1 D5:1",
        "Bb4:0.5 D5:0.5 F5:1 G5:1 F5:1",
        "E5:1.5 C5:0.5 G5:2",
        "A5:1 G5:0.5 F5:0.5 C5:1 F5:1",
        "E5:1.5 C5:0.5 A4:1 E5:1",
        "D5:1 F5:0.5 Bb5:1.5 A5:0.5 G5:0.5",
        "G5:1.5 E5:0.5 C5:2",
        "F5:1 E5:0.5 D5:0.5 A5:1.5 F5:0.5",
        "F5:1 D5:0.5 Bb4:0.5 D5:1 F5:1",
        "C6:1.5 A5:0.5 F5:1 C5:1",
        "E5:1 G5:1 C6:1 Bb5:1",
        "A5:1 Bb5:0.5 A5:0.5 F5:1 D5:1",
        "G5:1 A5:0.5 G5:0.5 E5:1 C5:1",
        "F5:1.5 C5:0.5 A4:0.5 C5:0.5 F5:1",
        "F5:4",
    ]
    lead = Part("vibraphone", 0, VIBES, volume=112, pan=58, reverb=60)
    flute = Part("flute", 1, FLUTE, volume=70, pan=76, reverb=70)
    keys = Part("electric piano", 2, EPIANO, volume=84, pan=44, reverb=50, chorus=40)
    pad = Part("strings", 3, SLOW_STRINGS, volume=64, pan=84, reverb=80)
    bass = Part("bass", 4, FINGER_BASS, volume=104, pan=64, reverb=20)
    sparkle = Part("celesta", 5, CELESTA, volume=62, pan=90, reverb=80)
    drums = Part("drums", 9, 0, volume=80, pan=64, reverb=30)

    for b, chord in enumerate(bars):
        t = 4 * b
        lead.line(t, melody[b], 92 if b % 4 == 0 else 84)
        if 8 <= b < 15:
            flute.line(t, melody[b], 58)
        last = b == len(bars) - 1
        v = VOICINGS[chord]
        if last:
            keys.chord(t, 3.5, v, 70)
            pad.chord(t, 4, up(v, -1), 60)
            bass.note(t, 3.5, ROOTS[chord], 96)
            drums.note(t, 1, CRASH, 84)
            drums.note(t, 1, KICK, 96)
            sparkle.line(t, "F6:0.5 A6:0.5 C7:3", 52)
            continue
        for s, l in ((0, 1.0), (1.5, 1.0), (3, 0.9)):
            keys.chord(t + s, l * 0.9, v, 66 if s else 74)
        pad.chord(t, 4, up(v, -1), 52)
        r, f = ROOTS[chord], FIFTHS[chord]
        bass.line(t, "%s:1 %s:0.5 %s:1 %s:0.5 %s:0.5 %s:0.5" % (r, r, f, up(r), f, r), 96, legato=0.85)
        if b >= 8:
            for i, n in enumerate(ARPS[chord].split() * 2):
                sparkle.note(t + 0.5 * i, 0.45, n, 44 if i % 2 else 52)
        if b >= 2:
            for i in range(8):
                drums.note(t + 0.5 * i, 0.25, HAT, 60 if i % 2 == 0 else 40)
            drums.note(t, 0.5, KICK, 96)
            drums.note(t + 2, 0.5, KICK, 88)
            drums.note(t + 2.5, 0.5, KICK, 62)
            drums.note(t + 1, 0.5, CLAP, 60)
            drums.note(t + 3, 0.5, CLAP, 64)
        if b in (3, 7, 11):
            drums.note(t + 3.5, 0.5, OPEN_HAT, 56)
        if b in (4, 8, 12):
            drums.note(t, 1, CRASH, 62)
    return 128, [lead, flute, keys, pad, bass, sparkle, drums], 64 + 3


def pause():
    bars = ["Am", "Fmaj7", "C", "G", "Am"]
    melody = [
        "E5:1 A5:1 C6:1.5 B5:0.5",
        "A5:1 F5:1 C5:1 E5:1",
        "G5:1.5 E5:0.5 C5:1 D5:1",
        "B4:1 D5:1 G5:1.5 B5:0.5",
        "A5:4",
    ]
    harp_notes = {"Am": "A3 E4 A4 C5 E5 C5 A4 E4", "Fmaj7": "F3 C4 F4 A4 E5 A4 F4 C4",
                  "C": "C3 G3 C4 E4 G4 E4 C4 G3", "G": "G2 D3 G3 B3 D4 B3 G3 D3"}
    box = Part("music box", 0, MUSICBOX, volume=110, pan=60, reverb=90)
    harp = Part("harp", 1, HARP, volume=80, pan=80, reverb=80)
    pad = Part("pad", 2, WARM_PAD, volume=74, pan=48, reverb=90)
    bass = Part("bass", 3, ACOUSTIC_BASS, volume=90, pan=64, reverb=40)
    for b, chord in enumerate(bars):
        t = 4 * b
        box.line(t, melody[b], 84 if b < 4 else 72, legato=1.0)
        if b < 4:
            for i, n in enumerate(harp_notes[chord].split()):
                harp.note(t + 0.5 * i, 0.9, n, 60 if i % 4 == 0 else 48)
            pad.chord(t, 4, up(VOICINGS[chord], -1), 58)
            bass.note(t, 3.8, ROOTS[chord] if chord != "G" else "G1", 80)
        else:
            harp.line(t, "A3:0.25 E4:0.25 A4:0.25 C5:0.25 E5:3", 54, legato=3.0)
            pad.chord(t, 4, "A3 C4 E4", 54)
            bass.note(t, 4, "A1", 72)
    return 80, [box, harp, pad, bass], 20 + 2


def top():
    bars = ["C", "G/B", "Am", "F", "C", ("F", "G"), "C", "F", "G", "C"]
    melody = [
        "C5:0.75 C5:0.25 C5:0.5 E5:0.5 G5:2",
        "F5:0.75 E5:0.25 D5:0.5 B4:0.5 G4:2",
        "A4:0.75 B4:0.25 C5:0.5 E5:0.5 A5:2",
        "A5:0.75 G5:0.25 F5:0.5 C5:0.5 F5:2",
        "E5:0.75 F5:0.25 G5:0.5 C6:0.5 G5:1 E5:1",
        "A5:1 F5:1 G5:1 D5:1",
        "E5:1.5 D5:0.5 C5:1 G4:1",
        "A4:1 C5:0.5 F5:0.5 A5:1 G5:0.5 F5:0.5",
        "G5:1 D5:0.5 G5:0.5 B5:1 D6:1",
        "C6:4",
    ]
    trumpet = Part("trumpet", 0, TRUMPET, volume=100, pan=60, reverb=60)
    brass = Part("brass", 1, BRASS, volume=78, pan=76, reverb=60)
    strings = Part("strings", 2, STRINGS, volume=70, pan=44, reverb=80)
    tuba = Part("tuba", 3, TUBA, volume=90, pan=64, reverb=40)
    timp = Part("timpani", 4, TIMPANI, volume=96, pan=64, reverb=60)
    drums = Part("cymbals", 9, 0, volume=70, pan=64, reverb=60)
    for b, chord in enumerate(bars):
        t = 4 * b
        trumpet.line(t, melody[b], 96 if b % 2 == 0 else 88, legato=0.9)
        halves = chord if isinstance(chord, tuple) else (chord, chord)
        last = b == len(bars) - 1
        for h, c in enumerate(halves):
            s = t + 2 * h
            v = VOICINGS[c]
            if last:
                continue
            strings.chord(s, 2, up(v, -1) + " " + v.split()[-1], 58)
            tuba.note(s, 1.8, ROOTS[c] if h == 0 else FIFTHS[c], 84)
        stab = VOICINGS[halves[0]]
        if last:
            brass.chord(t, 3.8, "E4 G4 C5 E5", 92)
            strings.chord(t, 4, "C3 G3 E4 C5", 68)
            tuba.note(t, 3.8, "C2", 96)
            timp.line(t, "C3:0.25 C3:0.25 C3:0.25 C3:0.25 G2:0.5 C3:2.5", 90, legato=1.0)
            drums.note(t, 2, CRASH, 96)
            continue
        brass.chord(t, 0.9, stab, 80)
        brass.chord(t + 2.5, 0.4, VOICINGS[halves[1]], 70)
        brass.chord(t + 3, 0.9, VOICINGS[halves[1]], 76)
        timp.note(t, 0.9, "C3" if halves[0] in ("C", "Am", "F") else "G2", 84)
        if b % 2 == 1:
            timp.line(t + 3, "G2:0.25 G2:0.25 G2:0.25 G2:0.25", 62, legato=1.0)
        if b in (0, 4):
            drums.note(t, 2, CRASH, 80)
    return 126, [trumpet, brass, strings, tuba, timp, drums], 40 + 3


SONGS = {"intro": intro, "pause": pause, "top": top}


def main(out):
    os.makedirs(out, exist_ok=True)
    for name, song in SONGS.items():
        bpm, parts, end = song()
        write(os.path.join(out, name + ".mid"), bpm, parts, end)


if __name__ == "__main__":
    main(sys.argv[1])
