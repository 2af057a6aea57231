"""The nine bead shapes as low-poly OBJ meshes (Models/<shape name>.obj).

Every mesh is triangulated, at most MAX_TRIANGLES triangles, about 0.5 units across, centred on
the origin (its bounding box centre), wound counter-clockwise seen from outside, with one normal
per face corner: faces that meet at less than the mesh's crease angle share a smoothed normal,
sharper edges keep their facets (gems and the dice look cut, the ball and the donut look round).
"""

import math

MAX_TRIANGLES = 80
SIZE = 0.5

# Bead shape names, in the order of their enumeration values.
SHAPES = ("BeadsBall", "BeadsHeart", "BeadsDiamondG", "BeadsDice", "BeadsDiamondB",
          "BeadsCapsule", "BeadsDiamondR", "BeadsStar", "BeadsDonut")


class Mesh:
    def __init__(self, crease_degrees):
        self.v = []
        self.tris = []
        self.crease = crease_degrees

    def add(self, p):
        self.v.append(tuple(float(c) for c in p))
        return len(self.v) - 1

    def tri(self, a, b, c):
        self.tris.append((a, b, c))

    def quad(self, a, b, c, d):
        """Quad a-b-c-d given counter-clockwise from outside."""
        self.tri(a, b, c)
        self.tri(a, c, d)

    def fan(self, centre, ring):
        """Triangles from `centre` to each edge of the closed `ring` (counter-clockwise from outside)."""
        for i in range(len(ring)):
            self.tri(centre, ring[i], ring[(i + 1) % len(ring)])

    def band(self, lower, upper):
        """Quads between two closed rings of equal length; `lower` then `upper` must run so that
        lower[i], lower[i+1], upper[i+1], upper[i] is counter-clockwise from outside."""
        n = len(lower)
        for i in range(n):
            j = (i + 1) % n
            self.quad(lower[i], lower[j], upper[j], upper[i])


# ---------------------------------------------------------------------------------------------
# Vector helpers

def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def _norm(a):
    l = math.sqrt(_dot(a, a)) or 1.0
    return (a[0] / l, a[1] / l, a[2] / l)


def face_normal(m, t):
    a, b, c = (m.v[i] for i in t)
    return _norm(_cross(_sub(b, a), _sub(c, a)))


# ---------------------------------------------------------------------------------------------
# Shapes

def ball():
    """Icosphere, one subdivision: 80 triangles."""
    m = Mesh(180)
    t = (1 + math.sqrt(5)) / 2
    base = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t), (0, -1, -t),
            (0, 1, -t), (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4),
             (11, 10, 2), (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8),
             (3, 8, 9), (4, 9, 5), (2, 4, 11), (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    r = SIZE / 2
    for p in base:
        m.add(tuple(c * r for c in _norm(p)))
    mids = {}

    def mid(a, b):
        key = (min(a, b), max(a, b))
        if key not in mids:
            pa, pb = m.v[a], m.v[b]
            p = _norm(((pa[0] + pb[0]) / 2, (pa[1] + pb[1]) / 2, (pa[2] + pb[2]) / 2))
            mids[key] = m.add(tuple(c * r for c in p))
        return mids[key]
    for a, b, c in faces:
        ab, bc, ca = mid(a, b), mid(b, c), mid(c, a)
        m.tri(a, ab, ca)
        m.tri(b, bc, ab)
        m.tri(c, ca, bc)
        m.tri(ab, bc, ca)
    return m


def _puffy_plate(outline, edge_half, bulge, crease):
    """A flat shape from a closed outline in the XY plane (counter-clockwise seen from +Z):
    the outline at z = +-edge_half joined by a side band, each face closed by a fan to a
    centre point raised to z = +-bulge."""
    m = Mesh(crease)
    front = [m.add((x, y, edge_half)) for x, y in outline]
    back = [m.add((x, y, -edge_half)) for x, y in outline]
    cx = sum(p[0] for p in outline) / len(outline)
    cy = sum(p[1] for p in outline) / len(outline)
    f = m.add((cx, cy, bulge))
    b = m.add((cx, cy, -bulge))
    m.fan(f, front)
    m.fan(b, back[::-1])
    m.band(back, front)
    return m


def heart():
    n = 16
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((x, y))
    pts = pts[::-1]  # the curve runs clockwise; the plate wants counter-clockwise
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    s = SIZE / (max(xs) - min(xs))
    cy = (max(ys) + min(ys)) / 2
    outline = [(x * s, (y - cy) * s) for x, y in pts]
    # Fan centre slightly above the middle so every outline point is seen from it.
    m = _puffy_plate(outline, 0.07, 0.14, 80)
    return m


def star():
    outline = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        r = SIZE / 2 if i % 2 == 0 else SIZE / 2 * 0.45
        outline.append((r * math.cos(a), r * math.sin(a)))
    return _puffy_plate(outline, 0.05, 0.12, 20)


def _gem(plan, table_scale, crown_h, girdle_h, pavilion, crease=10):
    """A cut stone from a convex plan outline (XZ plane, counter-clockwise seen from +Y):
    a table at the top, a crown down to the girdle band, and a pavilion that ends either in a
    point (`pavilion` = depth) or in a small culet (`pavilion` = (depth, culet scale))."""
    m = Mesh(crease)
    top_y = girdle_h / 2 + crown_h
    table = [m.add((x * table_scale, top_y, z * table_scale)) for x, z in plan]
    g_top = [m.add((x, girdle_h / 2, z)) for x, z in plan]
    g_bot = [m.add((x, -girdle_h / 2, z)) for x, z in plan]
    for i in range(1, len(table) - 1):
        m.tri(table[0], table[i], table[i + 1])
    m.band(g_top, table)
    m.band(g_bot, g_top)
    if isinstance(pavilion, tuple):
        depth, culet_scale = pavilion
        culet = [m.add((x * culet_scale, -girdle_h / 2 - depth, z * culet_scale)) for x, z in plan]
        m.band(culet, g_bot)
        rev = culet[::-1]
        for i in range(1, len(rev) - 1):
            m.tri(rev[0], rev[i], rev[i + 1])
    else:
        tip = m.add((0.0, -girdle_h / 2 - pavilion, 0.0))
        m.fan(tip, g_bot[::-1])
    return m


def _circle_plan(n, r, phase=0.0):
    return [(r * math.cos(phase + 2 * math.pi * i / n), -r * math.sin(phase + 2 * math.pi * i / n))
            for i in range(n)]


def diamond_g():
    """Round brilliant: octagonal table, crown, girdle, pointed pavilion (46 triangles)."""
    return _gem(_circle_plan(8, SIZE / 2, math.pi / 8), 0.58, 0.09, 0.03, 0.25)


def diamond_b():
    """Baguette step cut: an elongated octagon (a rectangle with cut corners) with a table and a
    stepped pavilion ending in a small flat culet (60 triangles)."""
    hx, hz, cut = SIZE / 2, SIZE * 0.3, 0.05
    plan = [(hx, -hz + cut), (hx, hz - cut), (hx - cut, hz), (-hx + cut, hz), (-hx, hz - cut),
            (-hx, -hz + cut), (-hx + cut, -hz), (hx - cut, -hz)]
    plan = [(x, -z) for x, z in plan]  # counter-clockwise seen from +Y
    return _gem(plan, 0.72, 0.07, 0.04, (0.13, 0.35))


def diamond_r():
    """Rhombus crystal: a hexagonal prism with a pyramid point at each end (24 triangles)."""
    m = Mesh(10)
    plan = _circle_plan(6, 0.15)
    half = 0.09
    top = [m.add((x, half, z)) for x, z in plan]
    bot = [m.add((x, -half, z)) for x, z in plan]
    tip_top = m.add((0.0, SIZE / 2, 0.0))
    tip_bot = m.add((0.0, -SIZE / 2, 0.0))
    m.fan(tip_top, top)
    m.fan(tip_bot, bot[::-1])
    m.band(bot, top)
    return m


def dice():
    """Cube with chamfered edges and corners (44 triangles)."""
    m = Mesh(30)
    h = SIZE * 0.45
    a = h - SIZE * 0.09
    idx = {}
    for sx in (-1, 1):
        for sy in (-1, 1):
            for sz in (-1, 1):
                # The three vertices of a corner: the one on the face normal to each axis.
                idx[(sx, sy, sz, 0)] = m.add((sx * h, sy * a, sz * a))
                idx[(sx, sy, sz, 1)] = m.add((sx * a, sy * h, sz * a))
                idx[(sx, sy, sz, 2)] = m.add((sx * a, sy * a, sz * h))

    def oriented(vs, outward):
        pts = [m.v[i] for i in vs]
        n = _cross(_sub(pts[1], pts[0]), _sub(pts[2], pts[0]))
        return vs if _dot(n, outward) > 0 else vs[::-1]

    # Six faces.
    for axis in range(3):
        for s in (-1, 1):
            corners = []
            for u, w in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                c = [0, 0, 0]
                c[axis] = s
                c[(axis + 1) % 3] = u
                c[(axis + 2) % 3] = w
                corners.append(idx[(c[0], c[1], c[2], axis)])
            out = [0, 0, 0]
            out[axis] = s
            m.quad(*oriented(corners, out))
    # Twelve edge bevels: the edge along `axis` between faces of the other two axes.
    for axis in range(3):
        p, q = (axis + 1) % 3, (axis + 2) % 3
        for sp in (-1, 1):
            for sq in (-1, 1):
                vs = []
                for sa, face in ((-1, p), (1, p), (1, q), (-1, q)):
                    c = [0, 0, 0]
                    c[axis] = sa
                    c[p] = sp
                    c[q] = sq
                    vs.append(idx[(c[0], c[1], c[2], face)])
                out = [0, 0, 0]
                out[p] = sp
                out[q] = sq
                m.quad(*oriented(vs, out))
    # Eight corner triangles.
    for sx in (-1, 1):
        for sy in (-1, 1):
            for sz in (-1, 1):
                vs = [idx[(sx, sy, sz, k)] for k in range(3)]
                m.tri(*oriented(vs, (sx, sy, sz)))
    return m


def capsule():
    """A pill along Y: 8 sides, two rings per hemisphere (64 triangles)."""
    m = Mesh(180)
    seg, rings = 8, 2
    r = SIZE * 0.24
    half = SIZE / 2 - r
    plan = _circle_plan(seg, 1.0)
    lat = []  # rings from the bottom pole upward
    for k in range(1, rings + 1):
        a = -math.pi / 2 + k * (math.pi / 2) / rings
        lat.append((-half + r * math.sin(a), r * math.cos(a)))
    for k in range(rings - 1, 0, -1):
        a = math.pi / 2 - k * (math.pi / 2) / rings
        lat.append((half + r * math.sin(a), r * math.cos(a)))
    lat.insert(rings, (half, r))
    rings_idx = [[m.add((x * rr, y, z * rr)) for x, z in plan] for y, rr in lat]
    bottom = m.add((0.0, -SIZE / 2, 0.0))
    top = m.add((0.0, SIZE / 2, 0.0))
    m.fan(bottom, rings_idx[0][::-1])
    for lo, up in zip(rings_idx, rings_idx[1:]):
        m.band(lo, up)
    m.fan(top, rings_idx[-1])
    return m


def donut():
    """Torus lying in the XZ plane: 10 segments around, 4 around the tube (80 triangles)."""
    m = Mesh(180)
    major, minor = 10, 4
    r_tube = SIZE * 0.15
    r_ring = SIZE / 2 - r_tube
    grid = []
    for i in range(major):
        a = 2 * math.pi * i / major
        ca, sa = math.cos(a), math.sin(a)
        row = []
        for j in range(minor):
            b = 2 * math.pi * j / minor
            rr = r_ring + r_tube * math.cos(b)
            row.append(m.add((rr * ca, r_tube * math.sin(b), rr * sa)))
        grid.append(row)
    for i in range(major):
        i2 = (i + 1) % major
        for j in range(minor):
            j2 = (j + 1) % minor
            m.quad(grid[i][j], grid[i][j2], grid[i2][j2], grid[i2][j])
    return m


BUILDERS = {
    "BeadsBall": ball, "BeadsHeart": heart, "BeadsDiamondG": diamond_g, "BeadsDice": dice,
    "BeadsDiamondB": diamond_b, "BeadsCapsule": capsule, "BeadsDiamondR": diamond_r,
    "BeadsStar": star, "BeadsDonut": donut,
}


# ---------------------------------------------------------------------------------------------

def centred(m):
    lo = [min(p[k] for p in m.v) for k in range(3)]
    hi = [max(p[k] for p in m.v) for k in range(3)]
    c = [(lo[k] + hi[k]) / 2 for k in range(3)]
    m.v = [tuple(p[k] - c[k] for k in range(3)) for p in m.v]
    return m


def corner_normals(m):
    """Normal of each corner of each triangle: the area-weighted mean of the normals of the
    faces around that vertex position that bend less than the crease angle from this face."""
    fn = []
    for t in m.tris:
        a, b, c = (m.v[i] for i in t)
        fn.append(_cross(_sub(b, a), _sub(c, a)))  # length = twice the area
    unit = [_norm(n) for n in fn]
    around = {}
    for f, t in enumerate(m.tris):
        for i in t:
            around.setdefault(m.v[i], []).append(f)
    cos_crease = math.cos(math.radians(m.crease)) if m.crease < 180 else -2.0
    out = []
    for f, t in enumerate(m.tris):
        corners = []
        for i in t:
            s = [0.0, 0.0, 0.0]
            for g in around[m.v[i]]:
                if _dot(unit[f], unit[g]) >= cos_crease - 1e-9:
                    for k in range(3):
                        s[k] += fn[g][k]
            corners.append(_norm(tuple(s)))
        out.append(corners)
    return out


def _fmt(x, digits):
    s = f"{x:.{digits}f}"
    return "0." + "0" * digits if s.lstrip("-") == "0." + "0" * digits else s


def to_obj(name, m):
    normals = corner_normals(m)
    n_index, n_list = {}, []
    for corners in normals:
        for n in corners:
            key = tuple(_fmt(c, 4) for c in n)
            if key not in n_index:
                n_index[key] = len(n_list) + 1
                n_list.append(key)
    lines = [f"# Bead shape {name}: {len(m.tris)} triangles, generated by tools/generate_assets.py",
             f"o {name}"]
    lines += ["v " + " ".join(_fmt(c, 5) for c in p) for p in m.v]
    lines += ["vn " + " ".join(n) for n in n_list]
    for t, corners in zip(m.tris, normals):
        parts = []
        for i, n in zip(t, corners):
            parts.append(f"{i + 1}//{n_index[tuple(_fmt(c, 4) for c in n)]}")
        lines.append("f " + " ".join(parts))
    return "\n".join(lines) + "\n"


def build(name):
    return centred(BUILDERS[name]())


def all_meshes():
    return [(name, to_obj(name, build(name))) for name in SHAPES]


def problems_of(name, m):
    """Checks a mesh: triangle budget, size, closed with consistent winding, outward facing."""
    probs = []
    if len(m.tris) > MAX_TRIANGLES:
        probs.append(f"{name}: {len(m.tris)} triangles, at most {MAX_TRIANGLES}")
    ext = [max(p[k] for p in m.v) - min(p[k] for p in m.v) for k in range(3)]
    if not 0.4 <= max(ext) <= 0.6:
        probs.append(f"{name}: {max(ext):.3f} units across, expected about {SIZE}")
    edges = {}
    for t in m.tris:
        for k in range(3):
            e = (t[k], t[(k + 1) % 3])
            edges[e] = edges.get(e, 0) + 1
    for (a, b), n in edges.items():
        if n != 1 or edges.get((b, a), 0) != 1:
            probs.append(f"{name}: edge {a}-{b} is not shared by exactly two consistently wound faces")
            break
    vol = sum(_dot(m.v[a], _cross(m.v[b], m.v[c])) for a, b, c in m.tris) / 6
    if vol <= 0:
        probs.append(f"{name}: faces wind inward (signed volume {vol:.5f})")
    for t, corners in zip(m.tris, corner_normals(m)):
        fnrm = face_normal(m, t)
        if any(_dot(fnrm, n) <= 0 for n in corners):
            probs.append(f"{name}: a vertex normal points against its face")
            break
    return probs
