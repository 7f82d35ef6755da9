"""Renders the tunes: note tables (tunes.py) -> MIDI -> fluidsynth with the
General MIDI sound font -> any steady offset filtered out -> one gain for all
three so they sound equally loud -> lame -> decoded again to prove nothing
clips.

    python3 make_tunes.py ROOT        writes ROOT/resources/data/{intro,pause,top}.mp3
"""
import array
import math
import os
import subprocess
import sys
import tempfile
import wave

import tunes

SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RATE = 44100
PEAK = 0.84            # of full scale, before encoding: headroom for the codec
BITRATE = "96"         # kbit/s: 30 s stays well under 400 KB
MAX_BYTES = 400 * 1024
# Some of the sound font's samples sit off centre (the warm pad by about 1% of
# full scale, 5% after the gain): a speaker cone pushed out for the whole tune,
# and headroom lost. An offset above this share of full scale is filtered out;
# smaller ones are left, so that tunes without one render exactly as before.
DC_LIMIT = 0.005
DC_CUTOFF = 10.0       # Hz: the high-pass that takes it out, far below any note


def read(path):
    with wave.open(path, "rb") as w:
        assert w.getsampwidth() == 2, path
        ch, rate = w.getnchannels(), w.getframerate()
        data = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        data.byteswap()
    return data, ch, rate


def write(path, data, ch):
    out = array.array("h", data)
    if sys.byteorder == "big":
        out.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(ch)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(out.tobytes())


def level(data):
    peak = max(max(data), -min(data)) / 32768.0
    rms = math.sqrt(sum(v * v for v in data) / len(data)) / 32768.0
    return peak, rms


def offsets(data, ch):
    """The mean of each channel, as a share of full scale."""
    return [sum(data[c::ch]) / (len(data) // ch) / 32768.0 for c in range(ch)]


def remove_offset(data, ch):
    """A one-pole high-pass on each channel: the offset goes, the music stays."""
    if max(abs(m) for m in offsets(data, ch)) <= DC_LIMIT:
        return data
    a = 1.0 / (1.0 + 2.0 * math.pi * DC_CUTOFF / RATE)
    out = array.array("h", data)
    for c in range(ch):
        x_prev = y = 0.0
        for k in range(c, len(data), ch):
            x = data[k]
            y = a * (y + x - x_prev)
            x_prev = x
            out[k] = max(-32768, min(32767, int(round(y))))
    return out


def trim_tail(data, ch, floor=0.002):
    """Cuts the reverb's last whisper and fades the cut."""
    limit = int(floor * 32768)
    end = len(data)
    while end > 0 and abs(data[end - 1]) < limit:
        end -= 1
    end = min(len(data), end + ch * int(0.05 * RATE))
    end -= end % ch
    data = data[:end]
    fade = min(len(data) // ch, int(0.25 * RATE))
    for i in range(fade):
        g = (fade - i) / fade
        for c in range(ch):
            k = len(data) - ch * (i + 1) + c
            data[k] = int(data[k] * g)
    return data


def main(root):
    data_dir = os.path.join(root, "resources", "data")
    os.makedirs(data_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        tunes.main(tmp)
        raw = {}
        for name in tunes.SONGS:
            wav = os.path.join(tmp, name + ".wav")
            subprocess.run(["fluidsynth", "-ni", "-g", "0.5", "-r", str(RATE), "-O", "s16",
                            "-T", "wav", "-F", wav, SOUNDFONT, os.path.join(tmp, name + ".mid")],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            data, ch, rate = read(wav)
            assert rate == RATE
            raw[name] = (trim_tail(remove_offset(data, ch), ch), ch)

        # One loudness for all: the loudest level every tune reaches with its
        # peak kept under PEAK.
        levels = {n: level(d) for n, (d, _) in raw.items()}
        target = min(PEAK / p * r for p, r in levels.values())
        for name, (data, ch) in raw.items():
            peak, rms = levels[name]
            gain = target / rms
            for attempt in range(6):
                scaled = array.array("h", (max(-32768, min(32767, int(v * gain))) for v in data))
                wav = os.path.join(tmp, name + ".norm.wav")
                write(wav, scaled, ch)
                mp3 = os.path.join(data_dir, name + ".mp3")
                subprocess.run(["lame", "--quiet", "-b", BITRATE, "-q", "2", "--noreplaygain",
                                "--resample", "44.1", wav, mp3], check=True)
                back = os.path.join(tmp, name + ".back.wav")
                subprocess.run(["mpg123", "-q", "-w", back, mp3], check=True)
                dec, dch, drate = read(back)
                dpeak, drms = level(dec)
                if dpeak < 0.97:
                    break
                gain *= 0.95
            else:
                raise SystemExit("%s still clips after encoding" % name)
            size = os.path.getsize(mp3)
            secs = len(dec) / dch / drate
            dc = max(abs(m) for m in offsets(dec, dch))
            print("%-6s %5.1f s  %6d bytes  peak %.3f  rms %.3f (%.1f dBFS)  offset %.4f  %d Hz"
                  % (name, secs, size, dpeak, drms, 20 * math.log10(drms), dc, drate))
            if size >= MAX_BYTES or drate != RATE:
                raise SystemExit("%s: %d bytes at %d Hz" % (name, size, drate))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
