"""Anti-aliased 2D drawing for the generated sprites.

Shapes are signed distance functions in output-pixel units (negative inside). A pixel whose
centre lies farther than one pixel from the edge is fully in or out; the pixels along an edge
are supersampled (SS x SS samples) and averaged, which gives smooth edges at a fraction of the
cost of supersampling the whole canvas. Every combinator keeps |sdf| no larger than the true
distance to the edge, which is what makes the in/out shortcut safe.

Colours are (r, g, b, a) floats 0..1, straight alpha. The canvas keeps premultiplied floats
and composites with the "over" operator.
"""

import math

SS = 4  # samples per axis on edge pixels


# ---------------------------------------------------------------------------------------------
# Shapes: callables (x, y) -> signed distance, with an optional bounding box attribute `bbox`
# (x0, y0, x1, y1) that limits the pixels visited.

class Shape:
    def __init__(self, fn, bbox):
        self.fn = fn
        self.bbox = bbox

    def __call__(self, x, y):
        return self.fn(x, y)

    def __or__(self, other):
        return union(self, other)

    def __sub__(self, other):
        return subtract(self, other)

    def __and__(self, other):
        return intersect(self, other)


def _bbox_union(a, b):
    return (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))


def circle(cx, cy, r):
    def fn(x, y):
        return math.hypot(x - cx, y - cy) - r
    return Shape(fn, (cx - r, cy - r, cx + r, cy + r))


def ring(cx, cy, r_outer, r_inner):
    mid, half = (r_outer + r_inner) / 2, (r_outer - r_inner) / 2

    def fn(x, y):
        return abs(math.hypot(x - cx, y - cy) - mid) - half
    return Shape(fn, (cx - r_outer, cy - r_outer, cx + r_outer, cy + r_outer))


def ellipse(cx, cy, rx, ry):
    k = min(rx, ry)

    def fn(x, y):
        dx, dy = (x - cx) / rx, (y - cy) / ry
        return (math.sqrt(dx * dx + dy * dy) - 1.0) * k
    return Shape(fn, (cx - rx, cy - ry, cx + rx, cy + ry))


def rounded_rect(x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def fn(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return Shape(fn, (x0, y0, x1, y1))


def rect(x0, y0, x1, y1):
    return rounded_rect(x0, y0, x1, y1, 0.0)


def capsule(ax, ay, bx, by, r):
    """A thick line segment with round ends."""
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy or 1e-9

    def fn(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - r
    return Shape(fn, (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r))


def polyline(points, r):
    """Round-capped thick polyline."""
    shape = capsule(*points[0], *points[1], r)
    for a, b in zip(points[1:], points[2:]):
        shape = shape | capsule(*a, *b, r)
    return shape


def polygon(points):
    """Filled simple polygon (either winding)."""
    pts = list(points)
    n = len(pts)
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]

    def fn(x, y):
        d = float("inf")
        inside = False
        j = n - 1
        for i in range(n):
            xi, yi = pts[i]
            xj, yj = pts[j]
            ex, ey = xj - xi, yj - yi
            wx, wy = x - xi, y - yi
            ll = ex * ex + ey * ey or 1e-9
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / ll))
            px, py = wx - ex * t, wy - ey * t
            dd = px * px + py * py
            if dd < d:
                d = dd
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        d = math.sqrt(d)
        return -d if inside else d
    return Shape(fn, (min(xs), min(ys), max(xs), max(ys)))


def rounded_polygon(points, r):
    """Polygon with corners rounded by radius r (the polygon is inset by r, then grown)."""
    inner = polygon(_inset(points, r))
    return Shape(lambda x, y: inner(x, y) - r, _grow(inner.bbox, r))


def _inset(points, r):
    # Move each vertex inward along its corner bisector so that the edges move by r.
    n = len(points)
    area = sum(points[i][0] * points[(i + 1) % n][1] - points[(i + 1) % n][0] * points[i][1]
               for i in range(n))
    sign = 1.0 if area > 0 else -1.0
    out = []
    for i in range(n):
        p0, p1, p2 = points[i - 1], points[i], points[(i + 1) % n]
        n1 = _edge_normal(p0, p1, sign)
        n2 = _edge_normal(p1, p2, sign)
        bx, by = n1[0] + n2[0], n1[1] + n2[1]
        bl = math.hypot(bx, by) or 1e-9
        bx, by = bx / bl, by / bl
        cos_half = bx * n1[0] + by * n1[1]
        k = r / max(cos_half, 0.2)
        out.append((p1[0] + bx * k, p1[1] + by * k))
    return out


def _edge_normal(a, b, sign):
    ex, ey = b[0] - a[0], b[1] - a[1]
    l = math.hypot(ex, ey) or 1e-9
    # Inward normal for a polygon of the given orientation (y down, as on screen).
    return (-ey / l * sign, ex / l * sign)


def _grow(bbox, r):
    return (bbox[0] - r, bbox[1] - r, bbox[2] + r, bbox[3] + r)


def regular_star(cx, cy, r_outer, r_inner, points=5, rotation=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        a = rotation + i * math.pi / points
        r = r_outer if i % 2 == 0 else r_inner
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def union(*shapes):
    fns = [s.fn for s in shapes]
    bbox = shapes[0].bbox
    for s in shapes[1:]:
        bbox = _bbox_union(bbox, s.bbox)
    return Shape(lambda x, y: min(f(x, y) for f in fns), bbox)


def subtract(a, b):
    fa, fb = a.fn, b.fn
    return Shape(lambda x, y: max(fa(x, y), -fb(x, y)), a.bbox)


def intersect(a, b):
    fa, fb = a.fn, b.fn
    bx = (max(a.bbox[0], b.bbox[0]), max(a.bbox[1], b.bbox[1]),
          min(a.bbox[2], b.bbox[2]), min(a.bbox[3], b.bbox[3]))
    return Shape(lambda x, y: max(fa(x, y), fb(x, y)), bx)


def offset(shape, d):
    """Grows (d > 0) or shrinks the shape by d pixels."""
    return Shape(lambda x, y: shape.fn(x, y) - d, _grow(shape.bbox, max(d, 0.0)))


def transformed(shape, angle=0.0, pivot=(0.0, 0.0), dx=0.0, dy=0.0, scale=1.0):
    """The shape rotated by `angle` radians about `pivot`, then scaled about the pivot and moved."""
    px, py = pivot
    ca, sa = math.cos(angle), math.sin(angle)

    def fn(x, y):
        ux, uy = (x - dx - px) / scale, (y - dy - py) / scale
        # inverse rotation
        rx, ry = ux * ca + uy * sa, -ux * sa + uy * ca
        return shape.fn(rx + px, ry + py) * scale
    x0, y0, x1, y1 = shape.bbox
    corners = []
    for cx, cy in ((x0, y0), (x1, y0), (x0, y1), (x1, y1)):
        ux, uy = cx - px, cy - py
        corners.append((px + dx + scale * (ux * ca - uy * sa), py + dy + scale * (ux * sa + uy * ca)))
    xs = [c[0] for c in corners]
    ys = [c[1] for c in corners]
    return Shape(fn, (min(xs), min(ys), max(xs), max(ys)))


def mirrored_x(shape, axis_x):
    def fn(x, y):
        return shape.fn(2 * axis_x - x, y)
    x0, y0, x1, y1 = shape.bbox
    return Shape(fn, (2 * axis_x - x1, y0, 2 * axis_x - x0, y1))


# ---------------------------------------------------------------------------------------------

class Canvas:
    def __init__(self, width, height):
        self.w = width
        self.h = height
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]  # premultiplied

    def coverage(self, shape, x, y):
        cx, cy = x + 0.5, y + 0.5
        d = shape.fn(cx, cy)
        if d <= -0.75:
            return 1.0
        if d >= 0.75:
            return 0.0
        hits = 0
        step = 1.0 / SS
        for j in range(SS):
            sy = y + (j + 0.5) * step
            for i in range(SS):
                if shape.fn(x + (i + 0.5) * step, sy) < 0.0:
                    hits += 1
        return hits / (SS * SS)

    def _pixels(self, bbox):
        x0 = max(0, int(math.floor(bbox[0])) - 1)
        y0 = max(0, int(math.floor(bbox[1])) - 1)
        x1 = min(self.w, int(math.ceil(bbox[2])) + 2)
        y1 = min(self.h, int(math.ceil(bbox[3])) + 2)
        for y in range(y0, y1):
            for x in range(x0, x1):
                yield x, y

    def fill(self, shape, colour, opacity=1.0):
        """Composites `shape` over the canvas. `colour` is an (r, g, b, a) tuple or a callable
        (x, y) -> (r, g, b, a) evaluated at the pixel centre (for gradients)."""
        for x, y in self._pixels(shape.bbox):
            cov = self.coverage(shape, x, y)
            if cov <= 0.0:
                continue
            c = colour(x + 0.5, y + 0.5) if callable(colour) else colour
            a = c[3] * cov * opacity
            p = self.px[y * self.w + x]
            k = 1.0 - a
            p[0] = c[0] * a + p[0] * k
            p[1] = c[1] * a + p[1] * k
            p[2] = c[2] * a + p[2] * k
            p[3] = a + p[3] * k

    def erase(self, shape):
        """Cuts `shape` out of the canvas (destination-out)."""
        for x, y in self._pixels(shape.bbox):
            cov = self.coverage(shape, x, y)
            if cov > 0.0:
                p = self.px[y * self.w + x]
                k = 1.0 - cov
                p[0] *= k
                p[1] *= k
                p[2] *= k
                p[3] *= k

    def fill_alpha_fn(self, alpha_fn, colour, bbox=None):
        """Composites `colour` with per-pixel alpha alpha_fn(x, y) in 0..1 (soft shadows)."""
        bbox = bbox or (0, 0, self.w, self.h)
        for x, y in self._pixels(bbox):
            a = alpha_fn(x + 0.5, y + 0.5) * colour[3]
            if a <= 0.0:
                continue
            p = self.px[y * self.w + x]
            k = 1.0 - a
            p[0] = colour[0] * a + p[0] * k
            p[1] = colour[1] * a + p[1] * k
            p[2] = colour[2] * a + p[2] * k
            p[3] = a + p[3] * k

    def to_rgba(self) -> bytes:
        out = bytearray(self.w * self.h * 4)
        for i, p in enumerate(self.px):
            a = p[3]
            if a <= 0.0:
                continue  # fully transparent pixels stay (0, 0, 0, 0)
            out[i * 4] = _byte(p[0] / a)
            out[i * 4 + 1] = _byte(p[1] / a)
            out[i * 4 + 2] = _byte(p[2] / a)
            out[i * 4 + 3] = _byte(a)
        return bytes(out)


def _byte(v):
    return max(0, min(255, int(round(v * 255.0))))


def hex_colour(text, alpha=1.0):
    text = text.lstrip("#")
    return (int(text[0:2], 16) / 255.0, int(text[2:4], 16) / 255.0, int(text[4:6], 16) / 255.0,
            alpha)


def lerp_colour(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def smoothstep(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)
