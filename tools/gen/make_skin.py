"""Writes every picture of the game, the glyph metrics and the intro
outline.

    python3 make_skin.py ROOT     (ROOT is the repository; files go to ROOT/resources)
"""
import math
import os
import struct
import sys

from PIL import Image

import art
import gems
import glyphs
import logo
import widgets

W, H = 359, 500

# Where the program draws things on the background (pixels, right/bottom
# exclusive). Everything else on the background is decoration.
GLASS = (15, 30, 183, 486)          # the stones' well and the message area
STRIP = (0, 0, 200, 27)             # drag strip with the title
STATUS = (235, 40, 359, 115)        # texts in the dark font
PREVIEW = (205, 41, 231, 115)       # next piece; the program draws the 1-pixel bevel
BUTTONS = [(213, 130 + 33 * i, 333, 155 + 33 * i) for i in range(4)]
TOOLS = [(214 + 24 * i, 5, 234 + 24 * i, 25) for i in range(6)]
CELL = 24


tally_mark = art.tally_mark
tally_stone = art.tally_stone


# --- the font ------------------------------------------------------------

def font_strip(ink, paper):
    img = Image.new("RGB", (740, glyphs.HEIGHT), paper)
    x = 0
    for ch in glyphs.CHARSET:
        glyphs.draw_text(img, x, 0, ch, ink)
        x += glyphs.advance(ch)
    return img


def metrics():
    return b"".join(struct.pack("BB", glyphs.advance(ch), glyphs.HEIGHT) for ch in glyphs.CHARSET)


# --- the background ------------------------------------------------------

def backdrop(img):
    art.vgradient(img, 0, 0, W, H, (22, 24, 58), (9, 10, 28))
    px = img.load()
    r = art.rng(7)
    for _ in range(260):
        x, y = r.randrange(2, W - 2), r.randrange(2, H - 2)
        v = r.random()
        c = art.mix(px[x, y], (200, 205, 255), 0.25 + 0.5 * v * v)
        px[x, y] = c
        if v > 0.93:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                px[x + dx, y + dy] = art.mix(px[x + dx, y + dy], c, 0.5)


def rim(img, x0, y0, x1, y1, width, base):
    """A rounded crystal rim of the given width around the box x0..x1-1,
    y0..y1-1 (outside it), lit from the top left."""
    px = img.load()
    for y in range(y0 - width, y1 + width):
        for x in range(x0 - width, x1 + width):
            if x0 <= x < x1 and y0 <= y < y1:
                continue
            # distance outward from the box, and the side it belongs to
            dl, dr, dt, db = x0 - x, x - (x1 - 1), y0 - y, y - (y1 - 1)
            d, side = max((dl, (-1, 0)), (dr, (1, 0)), (dt, (0, -1)), (db, (0, 1)))
            if d <= 0:
                continue
            t = (d - 0.5) / width                     # 0 inner .. 1 outer
            u = 2 * t - 1                              # -1 inner .. 1 outer
            s = 0.85 * u
            n = (side[0] * s, side[1] * s, math.sqrt(1 - s * s))
            c = gems.shade(base, n)
            if d == width or d == 1:
                c = art.mix(c, art.NIGHT0, 0.7 if d == width else 0.8)
            px[x, y] = c


def glass(img):
    x0, y0, x1, y1 = GLASS
    px = img.load()
    for y in range(y0, y1):
        base = art.mix(art.GLASS_TOP, art.GLASS_BOTTOM, (y - y0) / (y1 - y0 - 1))
        for x in range(x0, x1):
            c = base
            gx, gy = (x - x0) % CELL, (y - y0) % CELL
            # faint cell lines show the columns without stealing the eye
            if gx == 0 and x > x0:
                c = art.mix(c, (70, 76, 150), 0.10)
            if gy == 0 and y > y0:
                c = art.mix(c, (70, 76, 150), 0.06)
            # a soft sheen across the upper left of the glass
            band = (x - x0) * 0.8 + (y - y0) * 0.45
            if 40 < band < 110:
                c = art.mix(c, (80, 88, 170), 0.05 * math.sin(math.pi * (band - 40) / 70))
            px[x, y] = c
    rim(img, x0, y0, x1, y1, 9, (104, 112, 196))


def plate(img, x0, y0, x1, y1, body=(32, 36, 84), raised=True):
    art.vgradient(img, x0, y0, x1, y1, art.mix(body, (255, 255, 255), 0.04), art.scale(body, 0.85))
    hi, lo = (84, 92, 170), (8, 9, 24)
    art.bevel(img, x0, y0, x1, y1, hi if raised else lo, lo if raised else hi)


def well(img, x0, y0, x1, y1, body):
    """A lowered hollow: dark edge above and left, light below and right."""
    art.fill_rect(img, x0, y0, x1, y1, body)
    art.bevel(img, x0, y0, x1, y1, art.scale(body, 0.45), art.mix(body, (110, 118, 210), 0.45))


def field():
    img = Image.new("RGB", (W, H))
    backdrop(img)

    # title in the drag strip: the logo gem and the name in gold
    gem = logo.render(20, outline_px=1.2)
    art.paste_over(img, gem, 6, 1)
    widgets.title(img, 30, -1, "Gemstack", scale=2)

    glass(img)

    # toolbar tray
    art.fill_rect(img, 209, 2, 358, 28, art.METAL)
    art.bevel(img, 209, 2, 358, 28, (20, 20, 26), (88, 88, 100))

    # preview and status console
    plate(img, 201, 34, 358, 122)
    well(img, 204, 40, 232, 116, (10, 11, 30))
    art.fill_rect(img, *PREVIEW, (12, 13, 34))
    art.vgradient(img, 233, 37, 356, 118, art.PANEL_HI, art.PANEL_LO)
    art.bevel(img, 232, 36, 357, 119, (238, 246, 255), (70, 100, 132))
    art.bevel(img, 231, 35, 358, 120, (14, 16, 40), (14, 16, 40))

    # buttons sit on a calm plate so their blend with it stays clean
    plate(img, 206, 125, 340, 259)

    # tally panel: a channel per kind for the marks, a socket for the stone
    plate(img, 192, 262, 350, 485, body=(26, 29, 68))
    for k in range(1, art.KIND_COUNT + 1):
        mx, my = tally_mark(k, 1)
        well(img, 196, my + 1, 319, my + 15, (13, 14, 36))
        sx, sy = tally_stone(k)
        art.bevel(img, sx - 1, sy - 1, sx + CELL + 1, sy + CELL + 1, (10, 11, 28), (72, 80, 160))
        art.fill_rect(img, sx, sy, sx + CELL, sy + CELL, (22, 24, 58))

    # the window's own edge
    art.bevel(img, 0, 0, W, H, (110, 118, 210), (4, 4, 12))
    art.bevel(img, 1, 1, W - 1, H - 1, (48, 52, 112), (12, 13, 32))
    return img


# --- buttons -------------------------------------------------------------

CAPTIONS = ["Start new game", "Pause/Continue", "Exit game", "Top 10"]


def buttons(bg):
    strip = Image.new("RGB", (480, 25))
    for i, caption in enumerate(CAPTIONS):
        x0, y0, x1, y1 = BUTTONS[i]
        img = bg.crop((x0, y0, x1, y1))        # corners keep what lies beneath
        px = img.load()
        for y in range(25):
            for x in range(120):
                cx, cy = min(x, 119 - x), min(y, 24 - y)
                if cx + cy < 3 and cx < 3 and cy < 3:
                    continue
                c = art.mix((96, 106, 206), (50, 56, 140), y / 24.0)
                if y == 0 or y == 24 or x == 0 or x == 119 or (cx + cy == 3 and cx < 3 and cy < 3):
                    c = (12, 14, 38)
                elif y == 1 or (x == 1 and y < 23) or (cx + cy == 4 and cx < 3 and cy < 3 and y < 12):
                    c = (176, 184, 252)
                elif y == 23 or x == 118:
                    c = (34, 38, 100)
                elif y < 12:
                    c = art.mix(c, (255, 255, 255), 0.07)
                px[x, y] = c
        widgets.draw_symbol(img, 7, 9, widgets.BUTTON_SYMBOLS[i], art.GOLD, (14, 16, 44))
        tw = glyphs.text_width(caption) - 1
        tx = 16 + (116 - 16 - tw) // 2
        glyphs.draw_text(img, tx, 6, caption, (244, 244, 255), shadow=(16, 18, 52))
        strip.paste(img, (i * 120, 0))
    return strip


# --- bonus window --------------------------------------------------------

BONUS_LINES = ["Each icon was shot 10 times!", "Choose one icon to shoot off:"]


def bonus():
    img = Image.new("RGB", (200, 150))
    art.vgradient(img, 0, 0, 200, 150, (44, 48, 112), (16, 18, 46))
    px = img.load()
    r = art.rng(3)
    for _ in range(40):
        x, y = r.randrange(3, 197), r.randrange(3, 84)
        px[x, y] = art.mix(px[x, y], (190, 196, 255), 0.35 + 0.3 * r.random())
    art.bevel(img, 0, 0, 200, 150, (4, 4, 12), (4, 4, 12))
    art.bevel(img, 1, 1, 199, 149, (140, 148, 232), (10, 11, 30))
    art.bevel(img, 2, 2, 198, 148, (82, 90, 176), (22, 24, 60))
    tw = glyphs.text_width("Bonus Shot") * 2 - 2
    widgets.title(img, (200 - tw) // 2, 1, "Bonus Shot", scale=2)
    widgets.centred_text(img, 40, BONUS_LINES[0], art.LAVENDER, shadow=art.NIGHT0)
    widgets.centred_text(img, 58, BONUS_LINES[1], art.LAVENDER_HI, shadow=art.NIGHT0)
    well(img, 33, 85, 177, 150 - 3, (12, 13, 34))
    for k in range(1, art.KIND_COUNT + 1):
        x, y = art.bonus_icon(k)
        art.bevel(img, x - 1, y - 1, x + 25, y + 25, (6, 6, 18), (66, 72, 150))
    return img


# --- intro picture -------------------------------------------------------

MAN_W, MAN_H = 320, 289
# a cut stone seen from the side: table on top, crown, girdle, pavilion
MAN_OUTLINE = [(68, 2), (252, 2), (317, 66), (317, 152), (160, 286), (2, 152), (2, 66)]
BOARD = [
    "..6..",
    "..3..",
    "5.2.8",
    "47.34",
    "21611",
]


def man():
    img = Image.new("RGB", (MAN_W, MAN_H), art.NIGHT0)
    body = gems.facets([(x + 0.5, y + 0.5) for x, y in MAN_OUTLINE], (52, 58, 136),
                       MAN_W, MAN_H, bevel=30, outline=2.5, ss=2, tilts=(50, 24), glint=False)
    img.paste(body.convert("RGB"), (0, 0), body)
    px = img.load()
    # a few stars inside the stone's table
    r = art.rng(11)
    for _ in range(70):
        x, y = r.randrange(40, 280), r.randrange(34, 250)
        if gems.inside(MAN_OUTLINE, x, y) and _depth(x, y) > 34:
            px[x, y] = art.mix(px[x, y], (200, 206, 255), 0.2 + 0.4 * r.random())

    tw = glyphs.text_width("Gemstack") * 3 - 3
    widgets.title(img, (MAN_W - tw) // 2, 6, "Gemstack", scale=3)
    widgets.centred_text(img, 54, "a falling-stones puzzle", art.LAVENDER, shadow=art.NIGHT0)

    # the stones along the girdle
    for k in range(1, art.KIND_COUNT + 1):
        g = gems.bare(k)
        art.paste_over(img, g, 36 + (k - 1) * 32, 78)

    # a little glass with a piece about to land
    cell = 22
    bx, by = (MAN_W - 5 * cell) // 2, 108
    well(img, bx - 3, by - 3, bx + 5 * cell + 3, by + 5 * cell + 3, (14, 15, 40))
    for row, line in enumerate(BOARD):
        for col, ch in enumerate(line):
            if ch != ".":
                g = gems.bare(int(ch), 20)
                art.paste_over(img, g, bx + col * cell + 1, by + row * cell + 1)

    widgets.centred_text(img, 222, "version 1.0", art.GOLD_HI, shadow=art.NIGHT0)
    return img


def _depth(x, y):
    return min(gems.seg_dist(x, y, MAN_OUTLINE[i], MAN_OUTLINE[(i + 1) % len(MAN_OUTLINE)])
               for i in range(len(MAN_OUTLINE)))


def intromask():
    return "\n".join("%d\n%d" % p for p in MAN_OUTLINE)


# --- main ----------------------------------------------------------------

def main(root):
    res = os.path.join(root, "resources")
    skin = os.path.join(res, "skin")
    icons = os.path.join(res, "icons")
    data = os.path.join(res, "data")
    for d in (skin, icons, data):
        os.makedirs(d, exist_ok=True)

    art.write_bmp16(os.path.join(skin, "charset.bmp"), font_strip(art.LAVENDER, (74, 82, 156)))
    art.write_bmp24(os.path.join(skin, "charset1.bmp"), font_strip(art.INK_DARK, art.STEEL))
    with open(os.path.join(data, "charset.gx"), "wb") as f:
        f.write(metrics())

    bg = field()
    art.write_bmp24(os.path.join(skin, "field.bmp"), bg)
    art.save_png(os.path.join(skin, "glassImg.png"), gems.strip())

    pts = Image.new("RGBA", (64, 16), (0, 0, 0, 0))
    for i, col in enumerate(widgets.BALLS):
        pts.paste(widgets.ball(col), (16 * i, 0))
    art.save_png(os.path.join(skin, "pointImg.png"), pts)

    art.save_png(os.path.join(skin, "btnImg.png"), buttons(bg))
    art.save_png(os.path.join(skin, "menus.png"), widgets.toolbar_icons(art.METAL))
    art.write_bmp24(os.path.join(skin, "bonus.bmp"), bonus())
    art.write_bmp24(os.path.join(skin, "man.bmp"), man())
    with open(os.path.join(data, "intromask.gx"), "w", newline="\n") as f:
        f.write(intromask())

    art.save_png(os.path.join(skin, "cool_arrow.png"),
                 widgets.cursor_from_art(widgets.ARROW, (0, 0), (210, 214, 255), (130, 140, 236)))
    art.save_png(os.path.join(skin, "hand.png"),
                 widgets.cursor_from_art(widgets.HAND, (0, 2), (255, 244, 226), (236, 204, 170)))
    art.save_png(os.path.join(skin, "cool_cross.png"), widgets.cross_cursor())

    for s in (16, 32, 48, 256):
        art.save_png(os.path.join(icons, "gemstack-%d.png" % s), logo.render(s))
    with open(os.path.join(icons, "gemstack.svg"), "w") as f:
        f.write(logo.svg())
    for s in (16, 32, 48, 256):
        art.save_png(os.path.join(icons, "gemstack-replay-%d.png" % s), logo.replay_render(s))
    with open(os.path.join(icons, "gemstack-replay.svg"), "w") as f:
        f.write(logo.replay_svg())


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
