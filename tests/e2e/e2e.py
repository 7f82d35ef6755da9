#!/usr/bin/env python3
"""End-to-end flows of the real program on a real X server (run under xvfb-run).

Usage: e2e.py FLOW GAME_DIR RESOURCES_DIR SHOT_DIR
Each flow starts the program in a fresh temporary folder holding its data files, drives it with
xdotool and checks screenshots taken with ImageMagick's import.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

from PIL import Image

FLOW, GAME_DIR, RES_DIR, SHOT_DIR = sys.argv[1:5]
W, H = 359, 500


def sh(*args, check=True):
    return subprocess.run(args, check=check, capture_output=True, text=True).stdout


def shot(name):
    path = os.path.join(SHOT_DIR, f"{FLOW}-{name}.png")
    sh("import", "-window", "root", path)
    return Image.open(path).convert("RGB")


def screen_size():
    out = sh("xdpyinfo")
    for line in out.splitlines():
        if "dimensions:" in line:
            w, h = line.split()[1].split("x")
            return int(w), int(h)
    raise RuntimeError("no screen size")


def click(x, y, button=1):
    sh("xdotool", "mousemove", str(x), str(y))
    time.sleep(0.15)
    sh("xdotool", "click", str(button))
    time.sleep(0.3)


def key(*names):
    for n in names:
        sh("xdotool", "key", n)
        time.sleep(0.08)


def wait_for(pred, timeout=8.0, what="condition"):
    end = time.time() + timeout
    while time.time() < end:
        if pred():
            return
        time.sleep(0.2)
    raise AssertionError(f"timed out waiting for {what}")


def field():
    return Image.open(os.path.join(RES_DIR, "skin", "field.bmp")).convert("RGB")


def find_main_window(img, fld):
    """Top-left corner of the main window on the screenshot, or None: found by matching a row of
    the background picture's title strip."""
    probe = [fld.getpixel((x, 3)) for x in range(20, 180)]
    sw, sh_ = img.size
    px = img.load()
    for y in range(0, sh_ - H + 1):
        for x in range(0, sw - W + 1):
            if px[x + 20, y + 3] != probe[0]:
                continue
            if all(px[x + 20 + i, y + 3] == probe[i] for i in range(len(probe))):
                return x, y
    return None


def matches_background(img, origin, fld, points):
    ox, oy = origin
    return all(img.getpixel((ox + x, oy + y)) == fld.getpixel((x, y)) for x, y in points)


class Game:
    def __init__(self, leave_out=()):
        self.dir = tempfile.mkdtemp(prefix="gemstack-e2e-")
        data = os.path.join(RES_DIR, "data")
        for f in os.listdir(data):
            if f not in leave_out:
                shutil.copy(os.path.join(data, f), self.dir)
        # Output goes to a file: a pipe nobody reads would stall a talkative program.
        self.log = open(os.path.join(SHOT_DIR, f"{FLOW}-program.log"), "wb")
        self.proc = subprocess.Popen([os.path.join(GAME_DIR, "gemstack")], cwd=self.dir,
                                     stdout=self.log, stderr=subprocess.STDOUT)

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def open_main(self, fld):
        """Waits for the intro, clicks it away and returns the main window's corner."""
        sw, sh_ = screen_size()
        time.sleep(1.5)  # the fade-in
        img = shot("intro")
        assert find_main_window(img, fld) is None, "the main window shows before the intro closes"
        click(sw // 2, sh_ // 2)
        found = []

        def main_shown():
            origin = find_main_window(shot("main"), fld)
            if origin:
                found.append(origin)
            return bool(origin)

        wait_for(main_shown, what="the main window")
        return found[0]


def flow_startup():
    fld = field()
    g = Game()
    try:
        sw, sh_ = screen_size()
        time.sleep(1.5)
        img = shot("intro")
        # The intro window is centred; outside its outline the desktop (black) shows through,
        # inside it the picture.
        ix, iy = (sw - 320) // 2, (sh_ - 289) // 2
        assert img.getpixel((ix + 1, iy + 1)) == (0, 0, 0), "the intro's corner is not cut away"
        man = Image.open(os.path.join(RES_DIR, "skin", "man.bmp")).convert("RGB")
        assert img.getpixel((ix + 160, iy + 144)) == man.getpixel((160, 144)), "no intro picture"
        origin = g.open_main(fld)
        assert origin == ((sw - W) // 2, (sh_ - H) // 2), f"main window not centred: {origin}"
        img = shot("main")
        # The background shows where nothing is drawn over it.
        assert matches_background(img, origin, fld, [(5, 5), (100, 10), (190, 20), (205, 5),
                                                     (200, 495), (5, 490)])
        # Dragging the strip moves the window; a press just below the strip does not.
        ox, oy = origin
        sh("xdotool", "mousemove", str(ox + 10), str(oy + 10))
        sh("xdotool", "mousedown", "1")
        time.sleep(0.1)
        for step in range(1, 6):
            sh("xdotool", "mousemove", str(ox + 10 + 10 * step), str(oy + 10 + 6 * step))
            time.sleep(0.05)
        sh("xdotool", "mouseup", "1")
        time.sleep(0.5)
        moved = find_main_window(shot("dragged"), fld)
        assert moved == (ox + 50, oy + 30), f"the strip did not move the window: {moved}"
        ox, oy = moved
        sh("xdotool", "mousemove", str(ox + 10), str(oy + 27))
        sh("xdotool", "mousedown", "1")
        sh("xdotool", "mousemove", str(ox + 60), str(oy + 77))
        sh("xdotool", "mouseup", "1")
        time.sleep(0.5)
        assert find_main_window(shot("not-dragged"), fld) == (ox, oy), "moved from below the strip"
    finally:
        g.close()


# The light font's glyph colour; the 16-bit strip carries it to within a few levels.
FONT = (189, 189, 246)


def is_font(c):
    return all(abs(a - b) <= 8 for a, b in zip(c, FONT))


def glass_text_at(img, origin, fld, box):
    """True when the box (window coordinates) holds pixels of the light font: a text is there."""
    ox, oy = origin
    x0, y0, x1, y1 = box
    return any(is_font(img.getpixel((ox + x, oy + y)))
               for y in range(y0, y1) for x in range(x0, x1))


def flow_play():
    fld = field()
    g = Game()
    try:
        origin = g.open_main(fld)
        ox, oy = origin
        entered = False
        for game in range(4):
            click(ox + 270, oy + 142)  # Start new game
            # Fill the glass column by column until the game ends; lines vanish on the way.
            for drop in range(80):
                key(*(["Left"] * 3 + ["Right"] * (drop % 7)))
                if drop % 3 == 0:
                    key("Up")
                key("space")
                time.sleep(0.1)
                if g.proc.poll() is not None:
                    raise AssertionError("the program ended during play")
                if drop % 8 == 7:
                    img = shot("played")
                    # "Game over." of the name entry at (16, 30); "Ooops.." at (36, 70).
                    if glass_text_at(img, origin, fld, (16, 30, 60, 45)):
                        entered = True
                        break
                    if glass_text_at(img, origin, fld, (36, 70, 100, 85)):
                        break
            if entered:
                break
        assert entered, "no game earned a place"
        typed = "Ada Lovelace"
        # The last drop keys may have typed spaces into the entry already.
        key(*["BackSpace"] * 12)
        for ch in typed:
            key("space" if ch == " " else ch)
        key("Return")
        time.sleep(0.5)
        img = shot("top-ten")
        assert glass_text_at(img, origin, fld, (75, 50, 120, 65)), "no TOP 10 heading"
        assert not glass_text_at(img, origin, fld, (16, 30, 60, 45)), "the name entry stays"
        with open(os.path.join(g.dir, "top10.gx"), "rb") as f:
            data = f.read()
        assert len(data) == 360, len(data)
        n = data[0]
        assert data[1:1 + n].decode() == typed, data[:25]
        assert struct.unpack_from("<i", data, 28)[0] > 0
    finally:
        g.close()


def flow_boxes():
    fld = field()
    g = Game()
    try:
        ox, oy = g.open_main(fld)
        click(ox + 270, oy + 142)  # Start new game
        time.sleep(0.5)
        click(ox + 270, oy + 208)  # Exit game: pauses and asks
        time.sleep(0.8)
        shot("exit-box")
        key("Escape")  # No
        time.sleep(0.5)
        assert g.proc.poll() is None, "No closed the program"
        click(ox + 270, oy + 208)
        time.sleep(0.8)
        key("Return")  # Yes, the default
        g.proc.wait(timeout=60)
        assert g.proc.returncode == 0, g.proc.returncode
    finally:
        g.close()


def flow_missing():
    """Without the font's metrics the program reports it once and ends with an error status."""
    fld = field()
    g = Game(leave_out=("charset.gx",))
    try:
        def box_shown():
            return sh("xdotool", "search", "--name", "^Gemstack$", check=False).strip() != ""

        wait_for(box_shown, what="the error box")
        img = shot("error-box")
        assert find_main_window(img, fld) is None, "the main window shows without its font"
        key("Return")
        g.proc.wait(timeout=10)
        assert g.proc.returncode == 1, g.proc.returncode
    finally:
        g.close()


def flow_widths():
    """Glyph widths that run past the end of the font strip are refused like a missing file: one
    error box, no main window, and the program ends with an error status."""
    fld = field()
    folder = tempfile.mkdtemp(prefix="gemstack-e2e-")
    data = os.path.join(RES_DIR, "data")
    for f in os.listdir(data):
        shutil.copy(os.path.join(data, f), folder)
    with open(os.path.join(folder, "charset.gx"), "r+b") as f:
        f.write(bytes([255]))  # the first glyph's width
    log = open(os.path.join(SHOT_DIR, f"{FLOW}-program.log"), "wb")
    proc = subprocess.Popen([os.path.join(GAME_DIR, "gemstack")], cwd=folder, stdout=log,
                            stderr=subprocess.STDOUT)
    try:
        def box_shown():
            return sh("xdotool", "search", "--onlyvisible", "--name", "^Gemstack$",
                      check=False).strip() != ""

        wait_for(box_shown, what="the error box")
        time.sleep(0.5)
        img = shot("error-box")
        assert find_main_window(img, fld) is None, "the main window shows with a broken font"
        key("Return")
        proc.wait(timeout=10)
        assert proc.returncode == 1, proc.returncode
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        log.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    {"startup": flow_startup, "play": flow_play, "boxes": flow_boxes,
     "missing": flow_missing, "widths": flow_widths}[FLOW]()
    print(f"e2e {FLOW}: ok")
