"""The tunes sound like music to a listener: no clipping, about equally loud,
centred on zero and tonal rather than noise. Each file is decoded with the
mpg123 command and measured with numpy.

    tune_sound.py MPG123 FILE.mp3...     exits non-zero when a tune fails
"""
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

PEAK_LIMIT = 0.98        # of full scale: above it the encoder's ripple clips
LOUDNESS_SPREAD_DB = 3.0  # from the tunes' median loudness
QUIETEST_DB = -30.0      # a tune quieter than this is as good as silent
DC_LIMIT = 0.01          # of full scale, per channel
FLATNESS_LIMIT = 0.2     # white noise measures about 0.56, pink 0.29, our tunes 0.001
FRAME = 4096


def decode(mpg123, path, tmp):
    out = os.path.join(tmp, os.path.basename(path) + ".wav")
    subprocess.run([mpg123, "-q", "-w", out, path], check=True)
    with wave.open(out, "rb") as w:
        assert w.getsampwidth() == 2, path
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
        return data.reshape(-1, w.getnchannels()).astype(np.float64) / 32768.0, w.getframerate()


def flatness(samples, rate):
    """The median spectral flatness of the frames that carry sound: the geometric over the
    arithmetic mean of the power spectrum from 60 Hz to 10 kHz (the encoder cuts the top); near 1 for noise."""
    mono = samples.mean(axis=1)
    frames = len(mono) // FRAME
    if frames == 0:
        return 1.0
    blocks = mono[:frames * FRAME].reshape(frames, FRAME) * np.hanning(FRAME)
    power = np.abs(np.fft.rfft(blocks, axis=1)) ** 2
    freqs = np.fft.rfftfreq(FRAME, 1.0 / rate)
    power = power[:, (freqs >= 60) & (freqs <= 10000)]
    loud = power.sum(axis=1) > 1e-6 * power.sum(axis=1).max()
    power = power[loud] + 1e-20
    values = np.exp(np.log(power).mean(axis=1)) / power.mean(axis=1)
    return float(np.median(values))


def measure(samples, rate):
    centred = samples - samples.mean(axis=0)
    return {
        "peak": float(np.abs(samples).max()),
        "loudness": float(20 * np.log10(max(centred.std(), 1e-9))),
        "offset": float(np.abs(samples.mean(axis=0)).max()),
        "flatness": flatness(samples, rate),
    }


def main(mpg123, paths):
    failures = []
    results = {}
    with tempfile.TemporaryDirectory() as tmp:
        for path in paths:
            samples, rate = decode(mpg123, path, tmp)
            results[path] = measure(samples, rate)
    median = float(np.median([m["loudness"] for m in results.values()]))
    for path, m in results.items():
        name = os.path.basename(path)
        print("%-10s peak %.3f  loudness %.1f dBFS  offset %.4f  flatness %.3f"
              % (name, m["peak"], m["loudness"], m["offset"], m["flatness"]))
        if m["peak"] >= PEAK_LIMIT:
            failures.append("%s clips: peak %.3f of full scale" % (name, m["peak"]))
        if m["loudness"] < QUIETEST_DB:
            failures.append("%s is nearly silent: %.1f dBFS" % (name, m["loudness"]))
        if abs(m["loudness"] - median) > LOUDNESS_SPREAD_DB:
            failures.append("%s is %.1f dB off the other tunes' loudness"
                            % (name, m["loudness"] - median))
        if m["offset"] >= DC_LIMIT:
            failures.append("%s sits off centre by %.3f of full scale" % (name, m["offset"]))
        if m["flatness"] >= FLATNESS_LIMIT:
            failures.append("%s sounds like noise: spectral flatness %.3f"
                            % (name, m["flatness"]))
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2:]))
