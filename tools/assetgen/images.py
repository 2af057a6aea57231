"""Images made from the pictures: the finished picture (ImagesCL), its outline (ImagesOL), the
placeholder of a picture not yet completed (UnsolvedImage) and the level backgrounds."""

import colorsys
import math

from . import colour, raster
from .pictures import SIZE

CELL = 20                   # output pixels per picture cell
IMAGE = SIZE * CELL         # 500 x 500

# Outline look: the outline image lies over the 25 x 25 grid of pixels, so it must stay
# transparent inside the cells and only mark edges, dark enough to read on white (unpainted)
# pixels and soft enough not to muddy painted ones.
OUTLINE_RGB = (58, 52, 72)
OUTLINE_EDGE_ALPHA = 170     # between the picture and empty space
OUTLINE_INNER_ALPHA = 80     # between two colours of the picture
OUTLINE_WIDTH = 2            # pixels, centred on the cell border


def _rgb(hex6):
    return tuple(int(hex6[i:i + 2], 16) for i in (0, 2, 4))


def finished_image(pic):
    """RGBA bytes of the finished picture: each cell a CELL x CELL block, empty cells clear."""
    buf = bytearray(IMAGE * IMAGE * 4)
    for r in range(SIZE):
        for c in range(SIZE):
            cell = pic.cell(r, c)
            if cell.endswith("00"):
                continue
            px = bytes(_rgb(cell[:6])) + b"\xff"
            line = px * CELL
            for y in range(r * CELL, (r + 1) * CELL):
                start = (y * IMAGE + c * CELL) * 4
                buf[start:start + CELL * 4] = line
    return bytes(buf)


def outline_image(pic):
    """RGBA bytes of the outline: lines along every cell border where the two sides differ
    (picture against empty, or two different colours); everything else is clear."""
    alpha = bytearray(IMAGE * IMAGE)

    def key(r, c):
        if r < 0 or c < 0 or r >= SIZE or c >= SIZE:
            return None
        cell = pic.cell(r, c)
        return None if cell.endswith("00") else cell

    half = OUTLINE_WIDTH // 2

    def mark(x0, y0, x1, y1, a):
        for y in range(max(0, y0), min(IMAGE, y1)):
            row = y * IMAGE
            for x in range(max(0, x0), min(IMAGE, x1)):
                if alpha[row + x] < a:
                    alpha[row + x] = a

    for r in range(SIZE + 1):
        for c in range(SIZE + 1):
            here = key(r, c)
            # vertical border on the left of (r, c)
            if r < SIZE:
                left = key(r, c - 1)
                if here != left:
                    a = OUTLINE_EDGE_ALPHA if here is None or left is None else OUTLINE_INNER_ALPHA
                    x = c * CELL
                    mark(x - half, r * CELL - half, x + half, (r + 1) * CELL + half, a)
            # horizontal border above (r, c)
            if c < SIZE:
                up = key(r - 1, c)
                if here != up:
                    a = OUTLINE_EDGE_ALPHA if here is None or up is None else OUTLINE_INNER_ALPHA
                    y = r * CELL
                    mark(c * CELL - half, y - half, (c + 1) * CELL + half, y + half, a)
    rgb = bytes(OUTLINE_RGB)
    buf = bytearray(IMAGE * IMAGE * 4)
    for i, a in enumerate(alpha):
        if a:
            buf[i * 4:i * 4 + 4] = rgb + bytes((a,))
    return bytes(buf)


def unsolved_image():
    """The tile of a collection picture not yet completed: a soft grey rounded square with a
    question mark."""
    size = 500
    cv = raster.Canvas(size, size)
    tile = raster.rounded_rect(20, 20, size - 20, size - 20, 70)
    top, bottom = raster.hex_colour("e6e8ee"), raster.hex_colour("d3d6df")
    cv.fill(tile, lambda x, y: raster.lerp_colour(top, bottom, y / size))
    cv.fill(raster.ring(size / 2, size / 2, size / 2 - 20, size / 2 - 34), raster.hex_colour("c5c9d4", 0.0))
    mark = question_mark(size / 2, size / 2, 250)
    cv.fill(raster.transformed(mark, dx=0, dy=8), raster.hex_colour("b9bdc9"))  # soft drop
    cv.fill(mark, raster.hex_colour("f7f8fb"))
    return size, size, cv.to_rgba()


def question_mark(cx, cy, h):
    """A rounded '?' of height h centred on (cx, cy), drawn as one thick round-capped stroke
    (hook, neck and stem) and a dot."""
    w = h * 0.085                          # stroke radius
    r = h * 0.22                           # hook radius
    hook_cy = cy - h / 2 + w + r
    pts = []
    for i in range(15):                    # from the left, over the top, down the right side
        a = math.radians(190 + i * (150 / 14))
        pts.append((cx + r * math.cos(a), hook_cy + r * math.sin(a)))
    for i in range(1, 6):                  # the hook curls back towards the middle
        a = math.radians(340 + i * 14)
        pts.append((cx + r * math.cos(a), hook_cy + r * math.sin(a)))
    pts.append((cx, hook_cy + r * 1.45))
    pts.append((cx, cy + h * 0.14))
    stroke = raster.polyline(pts, w)
    dot = raster.circle(cx, cy + h / 2 - w * 1.15, w * 1.15)
    return stroke | dot


# ---------------------------------------------------------------------------------------------
# Backgrounds: soft pastel vertical gradients, shared by name between levels.

BACKGROUNDS = {
    "BgPeach": ("fde9dc", "f9cdbb"),
    "BgMint": ("e4f7ee", "bfe8d6"),
    "BgSky": ("e3f1fc", "bcdcf5"),
    "BgLemon": ("fdf6d8", "f6e2a6"),
    "BgLavender": ("eee8fb", "d4c8f2"),
    "BgRose": ("fce6ef", "f3c2d6"),
    "BgDusk": ("e2e3f7", "c9c3ec"),
}
BG_W, BG_H = 270, 480

# 4 x 4 ordered dither, so the gentle gradients do not band on 8-bit displays.
_BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def background_image(name):
    top, bottom = (_rgb(c) for c in BACKGROUNDS[name])
    buf = bytearray(BG_W * BG_H * 4)
    for y in range(BG_H):
        t = y / (BG_H - 1)
        t = t * t * (3 - 2 * t) * 0.85 + t * 0.15
        base = [top[i] + (bottom[i] - top[i]) * t for i in range(3)]
        for x in range(BG_W):
            d = (_BAYER[y & 3][x & 3] + 0.5) / 16.0 - 0.5
            i = (y * BG_W + x) * 4
            buf[i] = max(0, min(255, int(base[0] + d + 0.5)))
            buf[i + 1] = max(0, min(255, int(base[1] + d + 0.5)))
            buf[i + 2] = max(0, min(255, int(base[2] + d + 0.5)))
            buf[i + 3] = 255
    return BG_W, BG_H, bytes(buf)


# ---------------------------------------------------------------------------------------------
# Level colours derived from a picture when its file gives none.

def _hex(rgb):
    return "".join(f"{max(0, min(255, int(round(v)))):02x}" for v in rgb)


def _mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def dominant_colours(pic):
    """Palette colours by paintable count, most used first (ties in palette order), leaving out
    the dark outline-like colours when the picture has others."""
    counts = pic.counts()
    ranked = [pic.palette[k] for k, _ in sorted(counts.items(), key=lambda kv: -kv[1]) if counts[k] > 0]
    light = [h for h in ranked if _saturation_value(h)[1] >= 0.40]
    return light or ranked


def _saturation_value(hex6):
    r, g, b = (v / 255 for v in _rgb(hex6))
    _, s, v = colorsys.rgb_to_hsv(r, g, b)
    return s, v


def _hue(hex6):
    r, g, b = (v / 255 for v in _rgb(hex6))
    return colorsys.rgb_to_hsv(r, g, b)[0]


def main_hue(pic):
    """Hue (0..1) of the most used clearly coloured colour, or None for a picture of greys."""
    for h in dominant_colours(pic):
        if _saturation_value(h)[0] >= 0.25:
            return _hue(h)
    return None


def _hue_distance(a, b):
    d = abs(a - b) % 1.0
    return min(d, 1.0 - d)


def background_of(pic, category_background):
    """The picture's own background, else the pastel background whose hue is nearest to the
    picture's main colour, else its category's background."""
    if pic.background:
        return pic.background
    hue = main_hue(pic)
    if hue is None:
        return category_background
    return min(sorted(BACKGROUNDS), key=lambda n: _hue_distance(hue, _hue(BACKGROUNDS[n][1])))


def progress_bar_colour(pic):
    """The most vivid of the picture's main colours (those on at least a tenth of its cells)."""
    if pic.bar:
        return pic.bar
    counts = pic.counts()
    total = sum(counts.values())
    letter_of = {v: k for k, v in pic.palette.items()}
    main = [h for h in dominant_colours(pic) if counts[letter_of[h]] * 10 >= total]
    candidates = main or dominant_colours(pic)

    def score(h):
        s, v = _saturation_value(h)
        return s * min(v, 0.9)
    best = max(candidates, key=score)
    if _saturation_value(best)[1] < 0.45:  # an outline colour would read as a dark bar: lift it
        best = _hex(_mix(_rgb(best), (255, 255, 255), 0.35))
    return best


FLOOR_LIGHTNESS = (62, 94)  # in hundredths of HLS lightness
FLOOR_MARGIN = 0.05         # of contrast ratio: how much is given up for a lighter floor


def floor_colour(pic):
    """A calm tint in the hue of the picture's main colour whose lightness keeps every bead colour
    readable on it: of the candidate lightnesses, the one whose lowest contrast ratio against the
    picture's colours is highest (within a small margin of it, the lightest, so floors stay soft)."""
    if pic.floor:
        return pic.floor
    hue = main_hue(pic)
    if hue is None:
        bottom = BACKGROUNDS[pic.background][1]
        hue = _hue(bottom)
    candidates = []
    for step in range(FLOOR_LIGHTNESS[0], FLOOR_LIGHTNESS[1] + 1):
        r, g, b = colorsys.hls_to_rgb(hue, step / 100, 0.48)
        floor = _hex((r * 255, g * 255, b * 255))
        worst = min(colour.contrast(c, floor) for c in pic.palette.values())
        candidates.append((worst, step, floor))
    best = max(w for w, _, _ in candidates)
    return max((s, f) for w, s, f in candidates if w >= best - FLOOR_MARGIN)[1]
