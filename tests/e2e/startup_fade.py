"""The flow "startup_fade": the real program's start-up on a coloured desktop: the intro window
fades its picture in over the desktop that lay beneath it, from its first showing to the whole
picture. Run by e2e.py, on a 24-bit screen.

The screen under the intro window is grabbed as fast as Xlib allows while the program starts.
Every grab must show, row by row, the picture blended over the desktop's colour by one share
(none before the fade, all of it at the end); a window that fades in over anything else (over
black, when the start-up took no picture of the screen) fails. At least one grab must catch
the fade half-way, or the start-up is tried again.
"""
import os
import time

import numpy as np
from PIL import Image, ImageDraw

import harness
from harness import INTRO_SIZE, Game, XServer, centred, man, out_path

DESKTOP = (200, 120, 40)
TOLERANCE = 4           # levels a channel: the blend rounds to whole levels
TRIES = 3


def inside_outline(resources):
    """The pixels well inside the intro window's outline, as a boolean array."""
    with open(os.path.join(resources, "data", "intromask.gx")) as f:
        numbers = [int("0" + line.strip()) for line in f]
    points = list(zip(numbers[0::2], numbers[1::2]))
    mask = Image.new("1", INTRO_SIZE, 0)
    ImageDraw.Draw(mask).polygon(points, fill=1)
    inside = np.array(mask, dtype=bool)
    # Away from the edge, where rasterisers may differ by a pixel.
    eroded = inside.copy()
    for dy in (-2, 0, 2):
        for dx in (-2, 0, 2):
            eroded &= np.roll(np.roll(inside, dy, axis=0), dx, axis=1)
    return eroded


def fit_rows(frame, picture, desktop, mask):
    """For each row with enough pixels inside the outline: the share of the picture that the
    row shows over the desktop, and how far the worst pixel lies from that blend."""
    shares, misfits = [], []
    for y in range(frame.shape[0]):
        cols = mask[y]
        if cols.sum() < 20:
            continue
        seen = frame[y, cols] - desktop
        full = picture[y, cols] - desktop
        share = float((seen * full).sum() / max((full * full).sum(), 1))
        shares.append(share)
        misfits.append(float(np.abs(seen - share * full).max()))
    return np.array(shares), np.array(misfits)


def watch_start_up(picture, mask, x):
    """Starts the program and grabs the intro's rectangle until the picture is whole.
    Returns (frames seen half-way, failure message or None)."""
    left, top = centred(INTRO_SIZE)
    desktop = np.array(DESKTOP)
    game = Game(env={"PULSE_SERVER": "unix:/nonexistent/pulse/native"})
    halfway = 0
    try:
        end = time.time() + 30
        while time.time() < end:
            frame = x.grab(left, top, *INTRO_SIZE)
            shares, misfits = fit_rows(frame, picture, desktop, mask)
            worst = int(np.argmax(misfits))
            if misfits[worst] > TOLERANCE:
                Image.fromarray(frame.astype(np.uint8)).save(out_path("wrong.png"))
                return halfway, ("the intro showed something other than its picture over the "
                                 "desktop: a row %.0f%% faded in lies %d levels off (see %s)"
                                 % (100 * shares[worst], misfits[worst], out_path("wrong.png")))
            share = float(np.median(shares))
            if 0.05 < share < 0.95:
                if not halfway:
                    Image.fromarray(frame.astype(np.uint8)).save(out_path("halfway.png"))
                halfway += 1
            if shares.min() > 0.99:
                return halfway, None
        return halfway, "the intro picture never showed whole"
    finally:
        game.close()


def flow():
    x = XServer()
    try:
        x.paint_desktop(DESKTOP)
        picture = np.array(man(), dtype=np.int32)
        mask = inside_outline(harness.cfg.res_dir)
        for attempt in range(1, TRIES + 1):
            halfway, failure = watch_start_up(picture, mask, x)
            print("start-up %d: %d grabs caught the fade half-way" % (attempt, halfway))
            if failure:
                print("FAIL: " + failure)
                return 1
            if halfway:
                return 0
            time.sleep(1)  # the program's windows gone before the next start
        print("FAIL: no grab caught the fade half-way in %d start-ups" % TRIES)
        return 1
    finally:
        x.close()

