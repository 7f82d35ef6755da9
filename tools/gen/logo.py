"""The game's logo: one cut gem seen from the side, crown above, pavilion
below, its facets lit from the top left. Drawn from the same polygons as
pixels and as SVG."""
from PIL import Image, ImageDraw

import art

# 256 x 256 design space
T1, T2 = (76, 34), (180, 34)
G0, GA, GM, GB, G4 = (14, 94), (62, 94), (128, 94), (194, 94), (242, 94)
P = (128, 236)

FACETS = [
    # crown, left to right
    ([G0, T1, GA], (176, 238, 255)),
    ([T1, GM, GA], (122, 206, 252)),
    ([T1, T2, GM], (200, 244, 255)),
    ([T2, GB, GM], (96, 160, 244)),
    ([T2, G4, GB], (72, 116, 226)),
    # pavilion
    ([G0, GA, P], (108, 140, 240)),
    ([GA, GM, P], (70, 100, 218)),
    ([GM, GB, P], (48, 66, 178)),
    ([GB, G4, P], (30, 38, 124)),
]
OUTLINE = [T1, T2, G4, P, G0]
SPARKLE = (52, 72)


def render(size, outline_px=None):
    """RGBA logo of size x size."""
    f = 8 if size <= 64 else 4
    big = Image.new("RGBA", (size * f, size * f), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    k = size * f / 256.0
    sc = lambda pts: [(x * k, y * k) for x, y in pts]
    for pts, col in FACETS:
        d.polygon(sc(pts), fill=col + (255,))
    w = outline_px if outline_px is not None else max(1.0, size / 40.0)
    d.line(sc(OUTLINE + [OUTLINE[0]]), fill=art.NIGHT0 + (255,), width=max(1, int(w * f)),
           joint="curve")
    # sparkle on the brightest facet
    sx, sy = SPARKLE[0] * k, SPARKLE[1] * k
    r = 16 * k
    d.polygon([(sx, sy - r), (sx + r * 0.22, sy - r * 0.22), (sx + r, sy),
               (sx + r * 0.22, sy + r * 0.22), (sx, sy + r), (sx - r * 0.22, sy + r * 0.22),
               (sx - r, sy), (sx - r * 0.22, sy - r * 0.22)], fill=(255, 255, 255, 255))
    return big.resize((size, size), Image.LANCZOS)


def svg():
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">',
           '  <title>Gemstack</title>']
    for pts, col in FACETS:
        out.append('  <polygon points="%s" fill="#%02x%02x%02x"/>'
                   % (" ".join("%d,%d" % p for p in pts), *col))
    out.append('  <polygon points="%s" fill="none" stroke="#%02x%02x%02x" stroke-width="6" '
               'stroke-linejoin="round"/>' % (" ".join("%d,%d" % p for p in OUTLINE), *art.NIGHT0))
    sx, sy = SPARKLE
    r = 16
    pts = [(sx, sy - r), (sx + r * 0.22, sy - r * 0.22), (sx + r, sy), (sx + r * 0.22, sy + r * 0.22),
           (sx, sy + r), (sx - r * 0.22, sy + r * 0.22), (sx - r, sy), (sx - r * 0.22, sy - r * 0.22)]
    out.append('  <polygon points="%s" fill="#ffffff"/>' % " ".join("%.1f,%.1f" % p for p in pts))
    out.append('</svg>')
    return "\n".join(out) + "\n"


# --- the replay file's icon ------------------------------------------------
# A sheet with its top right corner folded, the logo gem on it and a play
# badge at its foot: a file of the game that plays.
PAGE = [(44, 12), (172, 12), (220, 60), (220, 244), (44, 244)]
FOLD = [(172, 12), (172, 60), (220, 60)]
PAGE_FILL = (236, 238, 250)
PAGE_SHADE = (196, 200, 226)
GEM_SCALE, GEM_AT = 0.6, (124, 36)      # the gem's place on the sheet (its top middle)
BADGE, BADGE_R = (170, 196), 42
PLAY = [(156, 172), (156, 220), (196, 196)]


def _gem_on_page(pts):
    return [(GEM_AT[0] + (x - 128) * GEM_SCALE, GEM_AT[1] + (y - 34) * GEM_SCALE) for x, y in pts]


def replay_render(size):
    """RGBA icon of a replay file, size x size."""
    f = 8 if size <= 64 else 4
    big = Image.new("RGBA", (size * f, size * f), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    k = size * f / 256.0
    sc = lambda pts: [(x * k, y * k) for x, y in pts]
    w = max(1, int(max(1.0, size / 40.0) * f))
    d.polygon(sc(PAGE), fill=PAGE_FILL + (255,))
    d.polygon(sc(FOLD), fill=PAGE_SHADE + (255,))
    d.line(sc(PAGE + [PAGE[0]]), fill=art.NIGHT2 + (255,), width=w, joint="curve")
    d.line(sc(FOLD), fill=art.NIGHT2 + (255,), width=w, joint="curve")
    for pts, col in FACETS:
        d.polygon(sc(_gem_on_page(pts)), fill=col + (255,))
    o = _gem_on_page(OUTLINE)
    d.line(sc(o + [o[0]]), fill=art.NIGHT0 + (255,), width=w, joint="curve")
    bx, by = BADGE[0] * k, BADGE[1] * k
    r = BADGE_R * k
    d.ellipse([bx - r, by - r, bx + r, by + r], fill=art.INDIGO + (255,),
              outline=art.NIGHT0 + (255,), width=w)
    d.polygon(sc(PLAY), fill=art.GOLD_HI + (255,))
    return big.resize((size, size), Image.LANCZOS)


def replay_svg():
    pts = lambda p: " ".join("%.1f,%.1f" % q for q in p)
    hexc = lambda c: "#%02x%02x%02x" % c
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">',
           '  <title>Gemstack replay</title>',
           '  <polygon points="%s" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>'
           % (pts(PAGE), hexc(PAGE_FILL), hexc(art.NIGHT2)),
           '  <polygon points="%s" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>'
           % (pts(FOLD), hexc(PAGE_SHADE), hexc(art.NIGHT2))]
    for p, col in FACETS:
        out.append('  <polygon points="%s" fill="%s"/>' % (pts(_gem_on_page(p)), hexc(col)))
    out.append('  <polygon points="%s" fill="none" stroke="%s" stroke-width="6" '
               'stroke-linejoin="round"/>' % (pts(_gem_on_page(OUTLINE)), hexc(art.NIGHT0)))
    out.append('  <circle cx="%d" cy="%d" r="%d" fill="%s" stroke="%s" stroke-width="6"/>'
               % (BADGE[0], BADGE[1], BADGE_R, hexc(art.INDIGO), hexc(art.NIGHT0)))
    out.append('  <polygon points="%s" fill="%s"/>' % (pts(PLAY), hexc(art.GOLD_HI)))
    out.append('</svg>')
    return "\n".join(out) + "\n"
