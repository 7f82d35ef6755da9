"""Palette, pixel helpers and file writers shared by the skin generators.

One light: from the top left. One palette: a deep indigo night, lavender
text, gold for titles, a light steel-blue panel for the dark text.
"""
import math
import os
import random
import re
import struct

from PIL import Image, ImageDraw

# --- the kinds, as the game counts them ----------------------------------
def _kind_count():
    """kKinds, read from the game's own header: the one place the count is named."""
    here = os.path.dirname(os.path.abspath(__file__))
    header = os.path.join(here, "..", "..", "game", "game_state.h")
    with open(header, encoding="utf-8") as f:
        found = re.search(r"constexpr int kKinds = (\d+);", f.read())
    if not found:
        raise SystemExit(f"{header}: no kKinds found")
    return int(found.group(1))


KIND_COUNT = _kind_count()
CELL = 24


def tally_row_step(kinds=KIND_COUNT):
    """As ui/layout.h: rows 27 apart, closer when more kinds must fit above the bottom edge."""
    room = 500 - 266 - CELL
    return min(CELL + 3, room // (kinds - 1)) if kinds > 1 else 0


def tally_stone(k, kinds=KIND_COUNT):
    return (320, 266 + tally_row_step(kinds) * (k - 1))


def tally_mark(k, j, kinds=KIND_COUNT):
    return (315 - 12 * j, 270 + tally_row_step(kinds) * (k - 1))


def bonus_icon(k, kinds=KIND_COUNT):
    """As ui/layout.h: two rows centred where eight kinds stand, 35 apart or closer."""
    per_row = (kinds + 1) // 2
    step = min(35, (200 - 16 - CELL) // (per_row - 1)) if per_row > 1 else 0
    left = (209 - (per_row - 1) * step - CELL) // 2
    return (left + step * ((k - 1) % per_row), 90 + 30 * ((k - 1) // per_row))


# --- palette -------------------------------------------------------------
NIGHT0 = (7, 8, 22)          # deepest shade, outlines
NIGHT1 = (15, 17, 42)
NIGHT2 = (27, 30, 70)
INDIGO = (44, 49, 108)
INDIGO_HI = (74, 82, 156)    # the light font's paper colour
LAVENDER = (189, 189, 246)   # the light font's ink
LAVENDER_HI = (226, 226, 255)
INK_DARK = (0, 53, 80)       # the dark font's ink
STEEL = (87, 149, 181)       # the dark font's paper colour
PANEL_HI = (196, 220, 238)
PANEL_LO = (158, 190, 216)
GOLD_HI = (255, 236, 150)
GOLD = (242, 196, 86)
GOLD_LO = (170, 108, 36)
METAL = (46, 46, 52)         # toolbar plate: nearly neutral so a greyed icon's rim matches it
GLASS_TOP = (25, 27, 64)
GLASS_BOTTOM = (13, 14, 37)
GREY_KEY = (128, 128, 128)   # the stone list's background colour

LIGHT = (-1.0, -1.0, 1.3)    # towards the light: up-left, in front


def norm(v):
    l = math.sqrt(sum(c * c for c in v))
    return tuple(c / l for c in v)


LIGHT_N = norm(LIGHT)


def clamp(v):
    return 0 if v < 0 else 255 if v > 255 else int(round(v))


def mix(a, b, t):
    """a..b by t in 0..1"""
    return tuple(clamp(a[i] + (b[i] - a[i]) * t) for i in range(3))


def scale(c, f):
    return tuple(clamp(v * f) for v in c)


def greyed(c):
    """The program's wash towards grey: three parts blue, six green, one red."""
    r, g, b = c[:3]
    v = (3 * b + 6 * g + r) // 10
    return (v, v, v)


def luma(c):
    r, g, b = c[:3]
    return 0.299 * r + 0.587 * g + 0.114 * b


def fill_rect(img, x0, y0, x1, y1, col):
    """Fills x0..x1-1, y0..y1-1."""
    px = img.load()
    for y in range(max(0, y0), min(img.size[1], y1)):
        for x in range(max(0, x0), min(img.size[0], x1)):
            px[x, y] = col


def vgradient(img, x0, y0, x1, y1, top, bottom):
    px = img.load()
    h = max(1, y1 - y0 - 1)
    for y in range(y0, y1):
        c = mix(top, bottom, (y - y0) / h)
        for x in range(x0, x1):
            px[x, y] = c


def bevel(img, x0, y0, x1, y1, hi, lo, width=1):
    """A frame just inside x0..x1-1, y0..y1-1: hi on top and left, lo on
    bottom and right (raised). Swap the colours for a lowered frame."""
    px = img.load()
    for w in range(width):
        for x in range(x0 + w, x1 - w):
            px[x, y0 + w] = hi
            px[x, y1 - 1 - w] = lo
        for y in range(y0 + w, y1 - w):
            px[x0 + w, y] = hi
            px[x1 - 1 - w, y] = lo
        # the bottom-left and top-right corners belong to neither side
        px[x0 + w, y1 - 1 - w] = mix(hi, lo, 0.5)
        px[x1 - 1 - w, y0 + w] = mix(hi, lo, 0.5)


def rect_outline(img, x0, y0, x1, y1, col):
    bevel(img, x0, y0, x1, y1, col, col)


def supersampled(size, factor, painter, mode="RGBA"):
    """Lets painter(draw, factor) paint at factor times the size, then
    shrinks: smooth edges for round shapes."""
    big = Image.new(mode, (size[0] * factor, size[1] * factor), (0, 0, 0, 0))
    painter(ImageDraw.Draw(big), factor, big)
    return big.resize(size, Image.LANCZOS if mode == "RGB" else Image.BOX)


def paste_over(dst, src, x, y):
    """Alpha-composites an RGBA src over an RGB dst."""
    tmp = dst.crop((x, y, x + src.size[0], y + src.size[1])).convert("RGBA")
    tmp.alpha_composite(src)
    dst.paste(tmp.convert("RGB"), (x, y))


def rng(seed):
    return random.Random(seed)


# --- writers -------------------------------------------------------------

def _bmp_header(w, h, bpp, row_bytes):
    image_size = row_bytes * h
    file_header = struct.pack("<2sIHHI", b"BM", 14 + 40 + image_size, 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bpp, 0, image_size,
                       2835, 2835, 0, 0)
    return file_header + info


def _write_bmp(path, img, bits, pixel_bytes):
    """Bottom-up, uncompressed; pixel_bytes turns an (r, g, b) into the pixel's bytes."""
    img = img.convert("RGB")
    w, h = img.size
    row_bytes = (w * bits // 8 + 3) & ~3
    px = img.load()
    out = bytearray(_bmp_header(w, h, bits, row_bytes))
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            row += pixel_bytes(px[x, y])
        row += b"\0" * (row_bytes - len(row))
        out += row
    with open(path, "wb") as f:
        f.write(out)


def write_bmp24(path, img):
    """24 bits per pixel (blue, green, red)."""
    _write_bmp(path, img, 24, lambda c: bytes((c[2], c[1], c[0])))


def to555(c):
    return tuple(int(round(v * 31 / 255)) for v in c[:3])


def from555(q):
    """How a reader expands five bits back to eight."""
    return tuple((v << 3) | (v >> 2) for v in q)


def write_bmp16(path, img):
    """BI_RGB 16 bits per pixel, which means 5-5-5."""
    def pack(c):
        r, g, b = to555(c)
        return struct.pack("<H", (r << 10) | (g << 5) | b)
    _write_bmp(path, img, 16, pack)


def save_png(path, img):
    img.save(path, "PNG", optimize=True)
