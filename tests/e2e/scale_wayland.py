"""The real program natively on Wayland under sway whose output has a whole scale n
(GEMSTACK_SWAY_SCALE, tests/sway/with_sway.sh): the main window is n times its size in the
output's pixels, and sharp: every pixel of the game is an n x n block of one colour, the title
strip, the glass's rim and the buttons included, and the blocks make the game's own picture.
sway is told to smooth what it scales itself, so a program that drew at scale 1 and left the
rest to the compositor shows blurred, not sharp.

Usage: scale_wayland.py GAME_DIR RESOURCES_DIR OUT_DIR
"""
import json
import sys
import time
import traceback

import numpy as np
from PIL import Image

import e2e
import harness
from harness import (CONTROLS, INTRO_SIZE, MAIN_SIZE, Game, field, man, matches_background,
                     out_path, pointer_to, sh, shot, wait_for, window_at)

# Parts of the main window (window pixels) that must show edges of their own, so that blur
# there would show: the title strip, the glass's rim on the left and at the top, the four
# buttons.
PARTS = {"the title strip": (0, 0, 359, 26), "the glass's left rim": (4, 20, 16, 494),
         "the glass's top rim": (4, 20, 192, 32),
         "the buttons": (CONTROLS[0][0], CONTROLS[0][1], CONTROLS[3][2], CONTROLS[3][3])}


def output_scale():
    """The scale of sway's one output, a whole number."""
    scale = json.loads(sh("swaymsg", "-r", "-t", "get_outputs"))[0]["scale"]
    assert scale == int(scale), f"the output's scale {scale} is not whole"
    return int(scale)


def in_output(img, place, n):
    """The part of the screenshot (in the output's pixels) under a window's place (in the
    layout's)."""
    x, y, w, h = place
    return img.crop((x * n, y * n, (x + w) * n, (y + h) * n))


def blurred_blocks(picture, n):
    """The game pixels (x, y) whose n x n block of the picture is not of one colour."""
    a = np.asarray(picture, dtype=np.int32)
    h, w = a.shape[0] // n, a.shape[1] // n
    blocks = a[:h * n, :w * n].reshape(h, n, w, n, 3)
    uneven = (blocks != blocks[:, :1, :, :1]).any(axis=(1, 3, 4))
    return [(int(x), int(y)) for y, x in zip(*np.nonzero(uneven))]


def open_main(g, n):
    """Waits for the intro's whole picture, clicks it away and returns the main window's place
    (x, y, width, height) in the layout's pixels."""
    want = man().getpixel((INTRO_SIZE[0] // 2, INTRO_SIZE[1] // 2))
    # Its middle at whatever size it shows: its size is not this test's to check.
    ix, iy, iw, ih = wait_for(lambda: g.windows("Intro"), what="the intro window")[0][2:6]
    cx, cy = ix + iw // 2, iy + ih // 2
    wait_for(lambda: shot("intro").getpixel((cx * n, cy * n)) == want, what="the intro picture")
    harness.click(cx, cy)
    return tuple(wait_for(lambda: g.windows("Gemstack"), what="the main window")[0][2:6])


def flow():
    n = output_scale()
    fld = field()
    g = Game()
    try:
        place = open_main(g, n)
        assert place[2:] == MAIN_SIZE, f"sway lays the main window out at {place[2:]}"
        # Off every control, so that none shows its hover look.
        pointer_to(0, 0)

        def drawn():
            picture = in_output(shot("main"), place, n)
            return picture if window_at(picture.resize(MAIN_SIZE, Image.NEAREST), (0, 0),
                                        fld) else None

        picture = wait_for(drawn, what="the main window's picture")
        time.sleep(0.5)
        picture = in_output(shot("main"), place, n)
        picture.save(out_path("window.png"))
        want = (MAIN_SIZE[0] * n, MAIN_SIZE[1] * n)
        assert picture.size == want, f"the main window shows at {picture.size}, not {want}"
        blurred = blurred_blocks(picture, n)
        assert not blurred, (f"{len(blurred)} game pixels are not {n} x {n} blocks of one "
                             f"colour, the first at {blurred[:8]} (see {out_path('window.png')})")
        # One pixel of each block is the game's picture at its own size.
        game = picture.resize(MAIN_SIZE, Image.NEAREST)
        assert window_at(game, (0, 0), fld) and \
            matches_background(game, (0, 0), fld, e2e.BACKGROUND_POINTS), \
            "the blocks do not make the game's picture"
        for part, box in PARTS.items():
            colours = len(game.crop(box).getcolors(1 << 16))
            assert colours > 4, f"{part} shows only {colours} colours: too flat to show blur"
        print(f"the main window at scale {n}: {picture.size[0]} x {picture.size[1]} pixels, "
              f"every game pixel a sharp {n} x {n} block")
    finally:
        g.close()


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    # The scales' runs keep their pictures apart.
    cfg = harness.configure(f"scale_wayland_{output_scale()}x", *sys.argv[1:4])
    if cfg.wm != "sway" or cfg.platform != "wayland":
        raise SystemExit("scale_wayland.py runs natively under sway: tests/sway/with_sway.sh")
    began = time.time() - 1  # file times may be coarser than the clock
    try:
        flow()
    except BaseException:
        e2e.keep_failed_run(cfg, traceback.format_exc(), began)
        raise
    print(f"e2e {cfg.flow}: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
