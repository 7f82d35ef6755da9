"""The stones: faceted gems on raised 24 x 24 tiles.

Every kind has its own colour, its own outline and its own brightness, so
they tell apart by shape alone (colour-blind players, a greyscale print)
and by colour alone. A gem is a flat table ringed by two rows of bevel
facets; each facet takes its light from the one lamp at the top left.
"""
import colorsys
import math

from PIL import Image

import art

SIZE = 24
SS = 6                  # subsamples per pixel edge
OUTLINE = 0.8           # dark rim of a gem, in pixels
BEVEL = 4.2             # width of the two facet rings
SPEC_H = art.norm((art.LIGHT_N[0], art.LIGHT_N[1], art.LIGHT_N[2] + 1.0))

TILE_BODY = (30, 33, 77)
TILE_HI = (58, 63, 128)
TILE_LO = (11, 12, 30)


# --- outlines (tile coordinates, 0..24) ----------------------------------

def regular(n, r, cx=12.0, cy=12.0, start=-90.0, rx=None):
    rx = r if rx is None else rx
    return [(cx + rx * math.cos(math.radians(start + 360.0 * i / n)),
             cy + r * math.sin(math.radians(start + 360.0 * i / n))) for i in range(n)]


def star(points, R, r, cx=12.0, cy=12.8):
    out = []
    for i in range(points * 2):
        rad = R if i % 2 == 0 else r
        a = math.radians(-90.0 + 180.0 * i / points)
        out.append((cx + rad * math.cos(a), cy + rad * math.sin(a)))
    return out


def teardrop(tip=(12.0, 1.3), c=(12.0, 14.6), r=7.9, steps=14):
    d = math.hypot(c[0] - tip[0], c[1] - tip[1])
    half = math.degrees(math.acos(r / d))
    a0, a1 = -90.0 + half, 270.0 - half
    pts = [tip]
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        pts.append((c[0] + r * math.cos(a), c[1] + r * math.sin(a)))
    return pts


def heart(steps=22):
    raw = []
    for i in range(steps):
        t = 2 * math.pi * i / steps
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        raw.append((x, y))
    xs = [p[0] for p in raw]
    ys = [p[1] for p in raw]
    s = 20.5 / max(max(xs) - min(xs), max(ys) - min(ys))
    ox = 12 - (max(xs) + min(xs)) / 2 * s
    oy = 12.3 - (max(ys) + min(ys)) / 2 * s
    return [(ox + x * s, oy + y * s) for x, y in raw]


def chamfered_square(a=3.0, b=21.0, c=2.6):
    return [(a, a + c), (a + c, a), (b - c, a), (b, a + c),
            (b, b - c), (b - c, b), (a + c, b), (a, b - c)]


# --- geometry ------------------------------------------------------------

def inside(pts, x, y):
    res = False
    n = len(pts)
    for i in range(n):
        x1, y1 = pts[i]
        x2, y2 = pts[(i + 1) % n]
        if (y1 > y) != (y2 > y):
            if x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                res = not res
    return res


def seg_dist(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = 0.0 if t < 0 else 1.0 if t > 1 else t
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def nearest_edge(pts, x, y):
    """Distance to the polygon's closest edge, and that edge's index."""
    best, k = 1e9, 0
    for e in range(len(pts)):
        d = seg_dist(x, y, pts[e], pts[(e + 1) % len(pts)])
        if d < best:
            best, k = d, e
    return best, k


def outward_normals(pts):
    out = []
    n = len(pts)
    for i in range(n):
        (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % n]
        l = math.hypot(x2 - x1, y2 - y1)
        nx, ny = (y2 - y1) / l, -(x2 - x1) / l
        mx, my = (x1 + x2) / 2, (y1 + y2) / 2
        if inside(pts, mx + nx * 0.05, my + ny * 0.05):
            nx, ny = -nx, -ny
        out.append((nx, ny))
    return out


# --- shading -------------------------------------------------------------

def shade(base, n, table_bias=0.0):
    d = max(0.0, sum(a * b for a, b in zip(n, art.LIGHT_N)))
    f = 0.28 + 0.9 * d + table_bias
    c = art.scale(base, f)
    s = max(0.0, sum(a * b for a, b in zip(n, SPEC_H))) ** 40
    return art.mix(c, (255, 255, 255), min(1.0, s * 0.85))


def tile_pixel(x, y):
    """The raised tile behind a gem."""
    if x == 0 or y == 0:
        return TILE_HI
    if x == SIZE - 1 or y == SIZE - 1:
        return TILE_LO
    t = (x + y) / (2.0 * SIZE)
    return art.mix((36, 40, 90), (24, 26, 62), t)


def render(pts, base, colour_at=None, tile=True, glint=True):
    """Returns a 24 x 24 RGB picture of the gem on its tile. colour_at, if
    given, maps (facet index or -1 for the table, x, y) to a base colour."""
    normals = outward_normals(pts)
    cx = sum(p[0] for p in pts) / len(pts)
    cy = sum(p[1] for p in pts) / len(pts)
    img = Image.new("RGB", (SIZE, SIZE))
    px = img.load()
    for y in range(SIZE):
        for x in range(SIZE):
            bg = tile_pixel(x, y) if tile else art.GREY_KEY
            acc = [0.0, 0.0, 0.0]
            for j in range(SS):
                for i in range(SS):
                    sx = x + (i + 0.5) / SS
                    sy = y + (j + 0.5) / SS
                    if not inside(pts, sx, sy):
                        c = bg
                        if tile and inside(pts, sx - 1.3, sy - 1.3):
                            c = art.scale(bg, 0.55)
                    else:
                        best, k = nearest_edge(pts, sx, sy)
                        b = colour_at(k if best < BEVEL else -1, sx, sy) if colour_at else base
                        if best < OUTLINE:
                            c = art.mix(art.scale(b, 0.22), art.NIGHT0, 0.3)
                        elif best < BEVEL:
                            tilt = math.radians(58 if best < BEVEL * 0.5 else 30)
                            ex, ey = normals[k]
                            n = (ex * math.sin(tilt), ey * math.sin(tilt), math.cos(tilt))
                            c = shade(b, n)
                        else:
                            # the table: a little brighter towards the light
                            bias = 0.018 * (-(sx - cx) - (sy - cy))
                            c = shade(b, (0.0, 0.0, 1.0), bias)
                    acc[0] += c[0]
                    acc[1] += c[1]
                    acc[2] += c[2]
            n2 = SS * SS
            px[x, y] = (int(acc[0] / n2 + 0.5), int(acc[1] / n2 + 0.5), int(acc[2] / n2 + 0.5))
    if glint:
        gx, gy = int(round(cx - 3.2)), int(round(cy - 3.4))
        if inside(pts, gx + 0.5, gy + 0.5):
            px[gx, gy] = (255, 255, 255)
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                px[gx + dx, gy + dy] = art.mix(px[gx + dx, gy + dy], (255, 255, 255), 0.6)
    return img


# --- the kinds -----------------------------------------------------------

KINDS = {
    # kind: (name, outline, base colour)
    1: ("ruby", regular(12, 10.3, start=-75.0), (225, 25, 45)),
    2: ("sapphire", chamfered_square(), (50, 120, 255)),
    3: ("emerald", regular(6, 10.6, start=0.0, rx=10.9), (30, 190, 80)),
    4: ("topaz", [(12.0, 1.6), (22.6, 20.6), (1.4, 20.6)], (255, 225, 60)),
    5: ("amethyst", [(12.0, 1.2), (22.4, 12.0), (12.0, 22.8), (1.6, 12.0)], (110, 35, 190)),
    6: ("fire opal", star(5, 11.6, 5.6), (255, 135, 20)),
    7: ("aquamarine", teardrop(), (100, 235, 245)),
    8: ("rose quartz", heart(), (255, 130, 200)),
}
if len(KINDS) != art.KIND_COUNT:
    raise SystemExit(f"the game has {art.KIND_COUNT} kinds of stone and gems.py draws {len(KINDS)}")


def rainbow(k, x, y):
    h = ((math.atan2(y - 12, x - 12) / (2 * math.pi)) + 1.0) % 1.0
    r, g, b = colorsys.hsv_to_rgb(h, 0.75 if k >= 0 else 0.35, 1.0)
    return (int(r * 255), int(g * 255), int(b * 255))


def coin(k, x, y):
    return (250, 200, 70) if k >= 0 else (230, 170, 50)


def spare(i):
    """Pictures nothing in the game draws today."""
    if i == 0:
        return empty_tile()
    if i == 9:
        return render(regular(12, 10.3, start=-75.0), (255, 255, 255), colour_at=rainbow)
    if i == 10:
        rock = [(6, 4), (15, 3), (20, 7), (21, 15), (17, 21), (8, 21), (3, 15), (3, 9)]
        return render(rock, (130, 128, 140), glint=False)
    if i == 11:
        return render(regular(16, 10.0), (240, 185, 60), colour_at=coin)
    if i == 12:
        return render(regular(8, 10.4, start=-67.5), (55, 55, 70))
    if i == 13:
        return render(regular(12, 10.3, start=-75.0), (225, 235, 255))
    if i == 14:
        return render(star(5, 11.4, 5.0), (255, 255, 255), colour_at=rainbow)
    raise ValueError(i)


def empty_tile():
    img = Image.new("RGB", (SIZE, SIZE))
    px = img.load()
    for y in range(SIZE):
        for x in range(SIZE):
            px[x, y] = tile_pixel(x, y)
    return img


def strip():
    """The 15 pictures of the stone list, side by side."""
    img = Image.new("RGB", (SIZE * 15, SIZE), art.GREY_KEY)
    for i in range(15):
        if i in KINDS:
            _, pts, col = KINDS[i]
            pic = render(pts, col)
        else:
            pic = spare(i)
        img.paste(pic, (i * SIZE, 0))
    return img


def bare(kind, size=None):
    """The gem of a kind without its tile, as RGBA, scaled to size."""
    _, pts, col = KINDS[kind]
    size = size or SIZE
    f = size / SIZE
    return facets([(x * f, y * f) for x, y in pts], col, size, size,
                  BEVEL * f, OUTLINE * max(1.0, f * 0.6))


def facets(pts, col, w, h, bevel, outline, ss=4, colour_at=None, tilts=(58, 30),
           glint=True):
    """Any outline (pixel coordinates) shaded as a cut stone, as RGBA:
    a rim of outline width, two facet rings within bevel, a flat table."""
    normals = outward_normals(pts)
    cx = sum(p[0] for p in pts) / len(pts)
    cy = sum(p[1] for p in pts) / len(pts)
    span = max(max(p[0] for p in pts) - min(p[0] for p in pts), 1.0)
    img = Image.new("RGBA", (w, h))
    px = img.load()
    minx = max(0, int(min(p[0] for p in pts)) - 1)
    maxx = min(w, int(max(p[0] for p in pts)) + 2)
    miny = max(0, int(min(p[1] for p in pts)) - 1)
    maxy = min(h, int(max(p[1] for p in pts)) + 2)
    for y in range(miny, maxy):
        for x in range(minx, maxx):
            acc = [0.0, 0.0, 0.0, 0]
            for j in range(ss):
                for i in range(ss):
                    sx = x + (i + 0.5) / ss
                    sy = y + (j + 0.5) / ss
                    if not inside(pts, sx, sy):
                        continue
                    best, k = nearest_edge(pts, sx, sy)
                    b = colour_at(k if best < bevel else -1, sx, sy) if colour_at else col
                    if best < outline:
                        c = art.mix(art.scale(b, 0.22), art.NIGHT0, 0.3)
                    elif best < bevel:
                        tilt = math.radians(tilts[0] if best < bevel * 0.5 else tilts[1])
                        ex, ey = normals[k]
                        c = shade(b, (ex * math.sin(tilt), ey * math.sin(tilt), math.cos(tilt)))
                    else:
                        bias = 0.43 * (-(sx - cx) - (sy - cy)) / span
                        c = shade(b, (0.0, 0.0, 1.0), bias)
                    acc[0] += c[0]
                    acc[1] += c[1]
                    acc[2] += c[2]
                    acc[3] += 1
            if acc[3]:
                a = acc[3]
                px[x, y] = (int(acc[0] / a + 0.5), int(acc[1] / a + 0.5),
                            int(acc[2] / a + 0.5), int(255 * a / (ss * ss) + 0.5))
    if glint and w <= 64:
        f = w / SIZE
        gx, gy = int(round(cx - 3.2 * f)), int(round(cy - 3.4 * f))
        if inside(pts, gx + 0.5, gy + 0.5):
            r = max(1, int(round(f * 0.8)))
            px[gx, gy] = (255, 255, 255, 255)
            for d in range(1, r + 1):
                for dx, dy in ((d, 0), (-d, 0), (0, d), (0, -d)):
                    c = px[gx + dx, gy + dy]
                    if c[3]:
                        m = art.mix(c, (255, 255, 255), 0.6 / d)
                        px[gx + dx, gy + dy] = m + (c[3],)
    return img
