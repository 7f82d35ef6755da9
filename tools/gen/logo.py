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
