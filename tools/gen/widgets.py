"""Small drawings shared by several pictures: the gold title lettering,
tally balls, toolbar symbols, button symbols and the mouse cursors."""
import math

from PIL import Image, ImageDraw, ImageFilter

import art
import glyphs
import logo


# --- gold title lettering ------------------------------------------------

def title(img, x, y, text, scale=2, top=art.GOLD_HI, mid=art.GOLD, bottom=art.GOLD_LO):
    """Bitmap-font lettering scaled up, filled with a gold gradient, with a
    one-pixel dark outline and a soft drop shadow down-right."""
    w = glyphs.text_width(text) * scale
    mask = Image.new("L", (w + 4, glyphs.HEIGHT * scale + 4), 0)
    glyphs.draw_text(mask, 2, 2, text, 255, scale=scale)
    outline = mask.filter(ImageFilter.MaxFilter(3))
    shadow = Image.new("L", outline.size, 0)
    shadow.paste(outline, (1, 1))
    px = img.load()
    m, o, s = mask.load(), outline.load(), shadow.load()
    rows = [yy for yy in range(mask.size[1]) if any(m[xx, yy] for xx in range(mask.size[0]))]
    r0, r1 = (rows[0], rows[-1]) if rows else (0, 1)
    for yy in range(mask.size[1]):
        for xx in range(mask.size[0]):
            X, Y = x + xx - 2, y + yy - 2
            if not (0 <= X < img.size[0] and 0 <= Y < img.size[1]):
                continue
            if m[xx, yy]:
                t = (yy - r0) / max(1, r1 - r0)
                c = art.mix(top, mid, t / 0.45) if t < 0.45 else art.mix(mid, bottom, (t - 0.45) / 0.55)
                # a bright bevel on the top rows of each stroke
                if yy > 0 and not m[xx, yy - 1]:
                    c = art.mix(c, (255, 255, 255), 0.45)
                px[X, Y] = c
            elif o[xx, yy]:
                px[X, Y] = art.NIGHT0
            elif s[xx, yy]:
                px[X, Y] = art.mix(px[X, Y], art.NIGHT0, 0.55)
    return w


def centred_text(img, y, text, colour, shadow=None, x0=0, x1=None):
    x1 = img.size[0] if x1 is None else x1
    w = glyphs.text_width(text) - 1          # the last spacing column is paper
    x = x0 + (x1 - x0 - w) // 2
    glyphs.draw_text(img, x, y, text, colour, shadow=shadow)
    return x, w


# --- tally balls ---------------------------------------------------------

BALLS = [(70, 205, 95), (250, 160, 40), (232, 58, 58), (150, 152, 168)]


def ball(col):
    """16 x 16 RGBA: a lit ball 10 pixels across in pixels 3..12, with a
    hard edge (alpha 0 or 255 only)."""
    img = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    px = img.load()
    for y in range(16):
        for x in range(16):
            dx, dy = x + 0.5 - 8.0, y + 0.5 - 8.0
            if dx * dx + dy * dy > 25.0:
                continue
            # the sphere's normal, lit from the top left
            nz = math.sqrt(max(0.0, 1.0 - (dx * dx + dy * dy) / 25.0))
            n = (dx / 5.0, dy / 5.0, nz)
            d = max(0.0, sum(a * b for a, b in zip(n, art.LIGHT_N)))
            c = art.scale(col, 0.35 + 0.85 * d)
            s = max(0.0, sum(a * b for a, b in zip(n, art.norm((art.LIGHT_N[0], art.LIGHT_N[1], art.LIGHT_N[2] + 1))))) ** 24
            c = art.mix(c, (255, 255, 255), s * 0.9)
            if dx * dx + dy * dy > 16.5:           # a darker rim keeps the edge crisp
                c = art.scale(c, 0.7)
            px[x, y] = c + (255,)
    return img


# --- toolbar keys --------------------------------------------------------

def keycap(bar):
    """20 x 20 rounded key on the toolbar plate; corners show the plate."""
    img = Image.new("RGB", (20, 20), bar)
    px = img.load()
    for y in range(20):
        for x in range(20):
            # round off the corners by two pixels
            cx = min(x, 19 - x)
            cy = min(y, 19 - y)
            if cx + cy < 2:
                continue
            c = art.mix((70, 70, 82), (40, 40, 48), (x + y) / 38.0)
            if x == 0 or y == 0 or (cx + cy == 2 and (x < 10 and y < 10)):
                c = (112, 112, 126)
            elif x == 19 or y == 19 or (cx + cy == 2):
                c = (20, 20, 26)
            px[x, y] = c
    return img


def _symbol(painter):
    """Paints at 4x and shrinks to a 20 x 20 RGBA layer."""
    big = Image.new("RGBA", (80, 80), (0, 0, 0, 0))
    painter(ImageDraw.Draw(big), big)
    return big.resize((20, 20), Image.LANCZOS)


DARK = art.NIGHT0 + (255,)


def _question(d, big):
    d.ellipse((8, 8, 72, 72), fill=(48, 120, 236, 255), outline=DARK, width=4)
    d.ellipse((16, 13, 50, 36), fill=(120, 180, 255, 255))
    d.ellipse((14, 12, 70, 68), outline=(28, 80, 190, 255), width=3)


def _house(d, big):
    d.rectangle((50, 12, 60, 34), fill=(200, 60, 50, 255), outline=DARK, width=3)
    d.rectangle((18, 38, 62, 70), fill=(246, 232, 196, 255), outline=DARK, width=4)
    d.polygon([(6, 42), (40, 8), (74, 42)], fill=(232, 76, 58, 255), outline=DARK)
    d.line([(6, 42), (40, 8), (74, 42)], fill=DARK, width=4)
    d.rectangle((34, 48, 48, 70), fill=(120, 70, 36, 255), outline=DARK, width=3)
    d.rectangle((22, 46, 30, 54), fill=(255, 220, 90, 255))


def _envelope(d, big):
    d.rectangle((6, 18, 74, 64), fill=(246, 246, 255, 255), outline=DARK, width=4)
    d.line([(8, 20), (40, 44), (72, 20)], fill=(110, 120, 170, 255), width=4)
    d.line([(8, 62), (32, 40)], fill=(170, 176, 210, 255), width=3)
    d.line([(72, 62), (48, 40)], fill=(170, 176, 210, 255), width=3)
    d.ellipse((32, 36, 48, 52), fill=(226, 52, 60, 255), outline=DARK, width=2)


def _speaker_body(d):
    d.polygon([(8, 28), (22, 28), (42, 10), (42, 70), (22, 52), (8, 52)],
              fill=(226, 230, 244, 255), outline=DARK)
    d.line([(8, 28), (22, 28), (42, 10), (42, 70), (22, 52), (8, 52), (8, 28)], fill=DARK, width=4)
    d.line([(22, 30), (22, 50)], fill=(140, 146, 180, 255), width=3)


def _speaker(d, big):
    _speaker_body(d)
    for r in (14, 28):
        d.arc((42 - r, 40 - r, 42 + r, 40 + r), -52, 52, fill=DARK, width=13)
        d.arc((42 - r, 40 - r, 42 + r, 40 + r), -46, 46, fill=(150, 250, 150, 255), width=7)


def _logo(d, big):
    gem = logo.render(72, outline_px=3)
    big.alpha_composite(gem, (4, 6))


def _minimise(d, big):
    d.polygon([(32, 6), (48, 6), (48, 34), (62, 34), (40, 58), (18, 34), (32, 34)],
              fill=(96, 214, 252, 255), outline=DARK)
    d.line([(32, 6), (48, 6), (48, 34), (62, 34), (40, 58), (18, 34), (32, 34), (32, 6)],
           fill=DARK, width=4)
    d.rectangle((12, 62, 68, 72), fill=(246, 246, 255, 255), outline=DARK, width=3)


def _muted(d, big):
    _speaker_body(d)
    # bright enough to stay plain when the toolbar washes it grey
    for w, col in ((18, DARK), (10, (255, 128, 112, 255))):
        d.line([(47, 23), (75, 57)], fill=col, width=w)
        d.line([(75, 23), (47, 57)], fill=col, width=w)


SYMBOLS = [_question, _house, _envelope, _speaker, _logo, _minimise, _muted]


def toolbar_icons(bar):
    strip = Image.new("RGB", (140, 20))
    for i, painter in enumerate(SYMBOLS):
        key = keycap(bar).convert("RGBA")
        key.alpha_composite(_symbol(painter))
        if i == 0:
            # the question mark is the font's own glyph, crisp
            k = key.convert("RGB")
            glyphs.draw_text(k, 7, 1, "?", (255, 255, 255))
            key = k.convert("RGBA")
        strip.paste(key.convert("RGB"), (i * 20, 0))
    return strip


# --- button symbols (7 x 7) ----------------------------------------------

BUTTON_SYMBOLS = [
    ["#......",
     "###....",
     "#####..",
     "#######",
     "#####..",
     "###....",
     "#......"],
    ["##...##",
     "##...##",
     "##...##",
     "##...##",
     "##...##",
     "##...##",
     "##...##"],
    ["##...##",
     "###.###",
     ".#####.",
     "..###..",
     ".#####.",
     "###.###",
     "##...##"],
    ["...#...",
     "..###..",
     "#######",
     ".#####.",
     "..###..",
     ".##.##.",
     "##...##"],
]


def draw_symbol(img, x, y, rows, colour, shadow):
    px = img.load()
    for yy, row in enumerate(rows):
        for xx, ch in enumerate(row):
            if ch == "#":
                px[x + xx + 1, y + yy + 1] = shadow
    for yy, row in enumerate(rows):
        for xx, ch in enumerate(row):
            if ch == "#":
                t = yy / 6.0
                px[x + xx, y + yy] = art.mix(art.GOLD_HI, art.GOLD, t)


# --- cursors -------------------------------------------------------------
# 'X' outline, 'o' fill, 'h' highlight of the fill, '.' clear

ARROW = [
    "X...........",
    "XX..........",
    "XhX.........",
    "XhoX........",
    "XhooX.......",
    "XhoooX......",
    "XhooooX.....",
    "XhoooooX....",
    "XhooooooX...",
    "XhoooooooX..",
    "XhooooooooX.",
    "XhoooooXXXXX",
    "XhooXooX....",
    "XhoXXooX....",
    "XhX..XooX...",
    "XX...XooX...",
    "X.....XooX..",
    "......XooX..",
    ".......XX...",
]

HAND = [
    ".....XX...........",
    "....XhoX..........",
    "....XhoX..........",
    "....XhoX..........",
    "....XhoX..........",
    "....XhoXXX........",
    "....XhoXhoXXX.....",
    "....XhoXhoXhoXX...",
    ".XX.XhoXhoXhoXoX..",
    "XhoXXhoooooooXooX.",
    "XhooXhoooooooooooX",
    ".XhoXhoooooooooooX",
    "..XhooooooooooooX.",
    "..XhoooooooooooooX",
    "...XhooooooooooooX",
    "...XhoooooooooooX.",
    "....XhoooooooooX..",
    "....XhoooooooooX..",
    ".....XooooooooX...",
    ".....XXXXXXXXXX...",
]


def cursor_from_art(rows, origin, fill_top, fill_bottom):
    img = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    px = img.load()
    ox, oy = origin
    h = len(rows)
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch == "X":
                px[ox + x, oy + y] = art.NIGHT0 + (255,)
            elif ch in "oh":
                c = art.mix(fill_top, fill_bottom, y / max(1, h - 1))
                if ch == "h":
                    c = art.mix(c, (255, 255, 255), 0.6)
                px[ox + x, oy + y] = c + (255,)
    return img


def cross_cursor():
    """A four-headed cross whose centre is pixel (10, 10)."""
    fill = set()
    c = 10
    for t in range(-7, 8):
        for w in (-1, 0, 1):
            fill.add((c + t, c + w))
            fill.add((c + w, c + t))
    for k in range(4):         # heads: rows 1..4 from each tip inwards
        for s in range(4):
            for w in range(-s, s + 1):
                tip = 1 + s
                for (x, y) in ((c + w, tip), (c + w, 20 - tip), (tip, c + w), (20 - tip, c + w)):
                    fill.add((x, y))
    img = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    px = img.load()
    for (x, y) in fill:
        d = max(abs(x - c), abs(y - c))
        px[x, y] = art.mix((236, 236, 255), (150, 160, 240), d / 10.0) + (255,)
    for y in range(32):
        for x in range(32):
            if (x, y) in fill:
                continue
            if any((x + dx, y + dy) in fill for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                px[x, y] = art.NIGHT0 + (255,)
    return img
