"""Puts the finished pictures together the way the game shows them, for a
look by eye (not shipped).

    python3 contact_sheet.py ROOT OUTDIR   -> OUTDIR/window.png, OUTDIR/contact.png
"""
import os
import sys

from PIL import Image, ImageDraw

import art
import glyphs


def load(root, name):
    return Image.open(os.path.join(root, "resources", "skin", name))


def blend(dst, bg, pic, x, y, alpha):
    """The game's blend: each share truncated on its own."""
    pic = pic.convert("RGB")
    p, b, d = pic.load(), bg.load(), dst.load()
    for yy in range(pic.size[1]):
        for xx in range(pic.size[0]):
            pc, bc = p[xx, yy], b[x + xx, y + yy]
            d[x + xx, y + yy] = tuple(pc[i] * alpha // 100 + bc[i] * (100 - alpha) // 100 for i in range(3))


def grey(dst, pic, x, y, amount):
    pic = pic.convert("RGB")
    p, d = pic.load(), dst.load()
    for yy in range(pic.size[1]):
        for xx in range(pic.size[0]):
            r, g, b = p[xx, yy]
            v = (3 * b + 6 * g + r) // 10
            d[x + xx, y + yy] = tuple((v * amount + c * (100 - amount)) // 100 for c in (r, g, b))


class Font:
    def __init__(self, root, strip):
        self.strip = load(root, strip).convert("RGB")
        with open(os.path.join(root, "resources", "data", "charset.gx"), "rb") as f:
            m = f.read()
        self.w = [m[2 * i] for i in range(95)]
        self.x = [sum(self.w[:i]) for i in range(95)]

    def draw(self, dst, x, y, text, right=False):
        width = sum(self.w[glyphs.CHARSET.index(c)] for c in text)
        if right:
            x -= width
        s, d = self.strip.load(), dst.load()
        paper = s[0, 14]
        for c in text:
            n = glyphs.CHARSET.index(c)
            for yy in range(15):
                for xx in range(self.w[n]):
                    v = s[self.x[n] + xx, yy]
                    if v != paper:
                        d[x + xx, y + yy] = v
            x += self.w[n]
        return width


def window(root):
    field = load(root, "field.bmp").convert("RGB")
    img = field.copy()
    stones = load(root, "glassImg.png").convert("RGB")
    stone = lambda k: stones.crop((24 * k, 0, 24 * k + 24, 24))
    # a game in progress: a few columns filled
    cols = {1: [2, 5, 3, 3], 2: [8, 1, 6], 3: [4, 4, 7, 2, 1], 4: [6, 2], 5: [1, 5, 8, 3],
            6: [7, 3], 7: [5, 6, 2, 4, 8, 1]}
    for c, ks in cols.items():
        for i, k in enumerate(ks):
            img.paste(stone(k), (24 * c - 9, 24 * (19 - i) + 6))
    for i, k in enumerate((3, 6, 1)):        # the falling piece
        img.paste(stone(k), (24 * 4 - 9, 24 * (5 + i) + 6))
    for i, k in enumerate((2, 7, 4)):        # the preview
        img.paste(stone(k), (206, 42 + 24 * i))
    d = ImageDraw.Draw(img)
    d.line([(205, 41), (230, 41)], fill=(128, 128, 128))
    d.line([(205, 41), (205, 114)], fill=(128, 128, 128))
    d.line([(205, 114), (230, 114)], fill=(255, 255, 255))
    d.line([(230, 41), (230, 114)], fill=(255, 255, 255))
    for k in range(1, art.KIND_COUNT + 1):
        blend(img, field, stone(k), *art.tally_stone(k), 70)
    pts = load(root, "pointImg.png").convert("RGBA")
    tallies = [0, 3, 7, 10, 1, 5, 9, 0, 2]
    for k in range(1, art.KIND_COUNT + 1):
        for j in range(1, 11):
            x, y = art.tally_mark(k, j)
            if j <= tallies[k]:
                im = 0 if j <= 5 else 1 if j <= 8 else 2
                tile = img.crop((x, y, x + 16, y + 16)).convert("RGBA")
                tile.alpha_composite(pts.crop((16 * im, 0, 16 * im + 16, 16)))
                img.paste(tile.convert("RGB"), (x, y))
            else:
                img.paste(field.crop((x, y, x + 12, y + 12)), (x, y))
                ball = pts.crop((48, 0, 64, 16))
                # an image list's selected look: half towards the highlight
                tile = img.crop((x, y, x + 16, y + 16)).convert("RGBA")
                faded = Image.new("RGBA", (16, 16))
                bp, fp = ball.load(), faded.load()
                for yy in range(16):
                    for xx in range(16):
                        r, g, b, a = bp[xx, yy]
                        fp[xx, yy] = ((r + 30) // 2, (g + 40) // 2, (b + 110) // 2, a)
                tile.alpha_composite(faded)
                img.paste(tile.convert("RGB"), (x, y))
    btns = load(root, "btnImg.png").convert("RGB")
    for i in range(4):
        blend(img, field, btns.crop((120 * i, 0, 120 * i + 120, 25)), 213, 130 + 33 * i, 87 if i == 1 else 60)
    icons = load(root, "menus.png").convert("RGB")
    for i in range(6):
        grey(img, icons.crop((20 * i, 0, 20 * i + 20, 20)), 214 + 24 * i, 5, 0 if i == 3 else 100)
    dark = Font(root, "charset1.bmp")
    dark.draw(img, 235, 40, "Top score:")
    dark.draw(img, 350, 40, "1520", True)
    dark.draw(img, 350, 60, "Gemcutter", True)
    dark.draw(img, 235, 80, "Your place:")
    dark.draw(img, 350, 80, "3", True)
    dark.draw(img, 235, 100, "Your score:")
    dark.draw(img, 350, 100, "1234", True)
    light = Font(root, "charset.bmp")
    light.draw(img, 48, 110, "Game is paused")
    light.draw(img, 20, 150, "Press {Pause/Continue}")
    light.draw(img, 40, 170, "button to continue")
    light.draw(img, 78, 190, "playing")
    return img


def topten(root):
    img = load(root, "field.bmp").convert("RGB").crop((0, 0, 200, 500))
    light = Font(root, "charset.bmp")
    light.draw(img, 75, 50, "TOP 10")
    names = ["Gemcutter", "Nightowl", "Ruby", "Quartz_42", "Jo", "Moonstone", "Ann-Marie",
             "player", "{ghost}", "Wimpy"]
    for n in range(1, 11):
        y = 30 * n + 60
        light.draw(img, 35, y, "%d." % n, True)
        light.draw(img, 42, y, names[n - 1])
        light.draw(img, 180, y, str(2000 - 170 * n), True)
    light.draw(img, 20, 400, "Press {Start new game}")
    light.draw(img, 45, 417, "button to begin")
    light.draw(img, 64, 434, "new game")
    return img


def contact(root):
    sheet = Image.new("RGB", (760, 640), (60, 60, 66))
    y = 4
    stones = load(root, "glassImg.png").convert("RGB")
    sheet.paste(stones, (4, y))
    g = stones.copy()
    gp = g.load()
    for yy in range(24):
        for xx in range(360):
            v = int(art.luma(gp[xx, yy]))
            gp[xx, yy] = (v, v, v)
    sheet.paste(g, (4, y + 26))
    pts = load(root, "pointImg.png").convert("RGBA")
    tile = Image.new("RGBA", (64, 16), (30, 33, 77, 255))
    tile.alpha_composite(pts)
    sheet.paste(tile.convert("RGB"), (370, y))
    icons = load(root, "menus.png").convert("RGB")
    sheet.paste(icons, (370, y + 26))
    gi = Image.new("RGB", icons.size)
    grey(gi, icons, 0, 0, 100)
    sheet.paste(gi, (520, y + 26))
    y += 56
    btns = load(root, "btnImg.png").convert("RGB")
    sheet.paste(btns, (4, y))
    y += 30
    bonus = load(root, "bonus.bmp").convert("RGB")
    for k in range(1, art.KIND_COUNT + 1):
        bonus.paste(stones.crop((24 * k, 0, 24 * k + 24, 24)), art.bonus_icon(k))
    sheet.paste(bonus, (4, y))
    man = load(root, "man.bmp").convert("RGB")
    with open(os.path.join(root, "resources", "data", "intromask.gx")) as f:
        nums = [int(v) for v in f.read().split("\n")]
    poly = list(zip(nums[0::2], nums[1::2]))
    mask = Image.new("L", man.size, 0)
    ImageDraw.Draw(mask).polygon(poly, fill=255)
    sheet.paste(man, (210, y), mask)
    x = 540
    for name in ("cool_arrow.png", "hand.png", "cool_cross.png"):
        cur = load(root, name).convert("RGBA")
        t = Image.new("RGBA", (32, 32), (200, 200, 210, 255))
        t.alpha_composite(cur)
        sheet.paste(t.convert("RGB"), (x, y))
        x += 36
    x = 540
    y2 = y + 40
    for s in (16, 32, 48, 256):
        ic = Image.open(os.path.join(root, "resources", "icons", "gemstack-%d.png" % s)).convert("RGBA")
        if s == 256:
            ic = ic.resize((128, 128), Image.LANCZOS)
        t = Image.new("RGBA", ic.size, (200, 200, 210, 255))
        t.alpha_composite(ic)
        sheet.paste(t.convert("RGB"), (x, y2))
        x += ic.size[0] + 6
    y += 300
    sheet.paste(load(root, "charset.bmp").convert("RGB"), (4, y))
    sheet.paste(load(root, "charset1.bmp").convert("RGB"), (4, y + 17))
    return sheet.crop((0, 0, 760, y + 34))


def main(root, out):
    os.makedirs(out, exist_ok=True)
    w = window(root)
    t = topten(root)
    both = Image.new("RGB", (359 + 8 + 200, 500), (60, 60, 66))
    both.paste(w, (0, 0))
    both.paste(t, (367, 0))
    both.resize((both.size[0] * 2, 1000), Image.NEAREST).save(os.path.join(out, "window.png"))
    c = contact(root)
    c.resize((c.size[0] * 2, c.size[1] * 2), Image.NEAREST).save(os.path.join(out, "contact.png"))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
