"""The flow "startup_fade": the real program's start-up on a coloured desktop: the intro window
fades its picture in over the desktop that lies beneath it, from its first showing to the whole
picture. Run by e2e.py, on a 24-bit X screen (grabbed through Xlib) or under a compositor (sway,
grabbed with grim; GNOME's and KDE's, through their screenshot calls), which blends the window
over the live desktop.

The screen under the intro window is grabbed as fast as the display allows while the program
starts. Every grab must show, row by row, the picture blended over the desktop's colour by one
share (none before the fade, all of it at the end), and outside the window's outline the
desktop's own colour; a window that fades in over anything else (over black, when the start-up
took no picture of the screen, or drew its own pixels where a compositor shows the desktop)
fails. At least one grab must catch the fade half-way, or the start-up is tried again.
"""
import os
import time

import numpy as np
from PIL import Image, ImageDraw

import harness
from harness import INTRO_SIZE, Game, XServer, man, out_path

DESKTOP = (200, 120, 40)
TOLERANCE = 4           # levels a channel: the blend rounds to whole levels
TRIES = 3
# grim grabs more slowly than Xlib.
COMPOSITOR_TRIES = 6


def outline_masks(resources):
    """The pixels well inside and well outside the intro window's outline, as boolean arrays."""
    with open(os.path.join(resources, "data", "intromask.gx")) as f:
        numbers = [int("0" + line.strip()) for line in f]
    points = list(zip(numbers[0::2], numbers[1::2]))
    mask = Image.new("1", INTRO_SIZE, 0)
    ImageDraw.Draw(mask).polygon(points, fill=1)
    inside = np.array(mask, dtype=bool)

    def eroded(m):
        # Away from the edge, where rasterisers may differ by a pixel.
        out = m.copy()
        for dy in (-2, 0, 2):
            for dx in (-2, 0, 2):
                out &= np.roll(np.roll(m, dy, axis=0), dx, axis=1)
        return out

    return eroded(inside), eroded(~inside)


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


def watch_start_up(picture, masks, grab):
    """Starts the program and grabs the intro's rectangle until the picture is whole.
    Returns (the shares seen half-way, failure message or None)."""
    desktop = np.array(DESKTOP)
    inside, outside = masks
    game = Game(env={"PULSE_SERVER": "unix:/nonexistent/pulse/native"})
    halfway = []
    try:
        # Where the desktop puts the window, unless it comes up centred: asked as soon as it is
        # listed, before its fade begins.
        left, top = harness.intro_place()
        end = time.time() + 30
        while time.time() < end:
            frame = grab(left, top, *INTRO_SIZE)
            off = np.abs(frame[outside] - desktop).max()
            if off > 0:
                Image.fromarray(frame.astype(np.uint8)).save(out_path("wrong.png"))
                return halfway, ("outside its outline the intro window showed something other "
                                 "than the desktop: %d levels off (see %s)"
                                 % (off, out_path("wrong.png")))
            shares, misfits = fit_rows(frame, picture, desktop, inside)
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
                halfway.append(share)
            if shares.min() > 0.99:
                return halfway, None
        return halfway, "the intro picture never showed whole"
    finally:
        game.close()


def flow():
    x = None if harness.cfg.compositor else XServer()
    try:
        harness.paint_desktop(DESKTOP)
        grab = x.grab if x else harness.desktop.grab
        picture = np.array(man(), dtype=np.int32)
        masks = outline_masks(harness.cfg.res_dir)
        tries = COMPOSITOR_TRIES if harness.cfg.compositor else TRIES
        for attempt in range(1, tries + 1):
            halfway, failure = watch_start_up(picture, masks, grab)
            print("start-up %d: %d grabs caught the fade half-way, at %s" % (
                attempt, len(halfway), ", ".join("%.0f%%" % (100 * s) for s in halfway)))
            if failure:
                print("FAIL: " + failure)
                return 1
            if halfway:
                return 0
            time.sleep(1)  # the program's windows gone before the next start
        print("FAIL: no grab caught the fade half-way in %d start-ups" % tries)
        return 1
    finally:
        if x:
            x.close()
