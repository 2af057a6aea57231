"""Checks of the generated outputs against the sources, reading them back the way the game
does: the XML documents by element and attribute, the grid cells by the game's paintable rule,
the PNGs by size, the meshes by their faces. Returns a list of problems (empty when all is well).
"""

import json
import os
import re
import xml.etree.ElementTree as ET

from . import colour, documents, images, meshes, png, ui
from .pictures import SIZE

CELL_RE = re.compile(r"^[0-9a-f]{8}$")
LEVEL_KEYS = ("id", "image_id", "col_name", "image_name", "background", "background_color", "pg_color")


def game_paintable(cell):
    """The game's rule: not alpha 00, not opaque white, not 'f' at characters 1, 3 and 5."""
    if len(cell) < 8 or cell[6:8] == "00":
        return False
    if cell.lower() == "ffffffff":
        return False
    return not (cell[0] == "f" and cell[2] == "f" and cell[4] == "f")


# Content rules, the same figures as the game's --check-content (src/level/ContentCheck).
MIN_COLOUR_DISTANCE = 10.0   # CIEDE2000 between two palette colours, under each simulated vision
MIN_FLOOR_CONTRAST = 1.1     # contrast ratio of every bead colour against its floor


def palette_order(hexes):
    """Palette button order: the cells 'rrggbbff' read as signed 32-bit integers, ascending."""
    def key(h):
        v = int(h + "ff", 16)
        return v - (1 << 32) if v >= 1 << 31 else v
    return sorted(hexes, key=key)


def middle_button(hexes):
    """The colour whose button selects itself after loading (for an even count, the left one of
    the two middle buttons)."""
    order = palette_order(hexes)
    c = len(order)
    return order[c // 2 - 1] if c % 2 == 0 else order[c // 2]


def main_colour(pic):
    counts = pic.counts()
    return pic.palette[max(pic.palette, key=lambda k: counts[k])]


def content_rules(pics):
    """Readability of every level: palette colours apart, beads readable on their floor, and on
    the first level the middle button on the picture's main colour."""
    probs = []
    for n, pic in enumerate(pics, 1):
        used = [pic.palette[k] for k, c in pic.counts().items() if c > 0]
        for i, a in enumerate(used):
            for b in used[i + 1:]:
                for name, m in colour.VISIONS:
                    d = colour.distance(a, b, m)
                    if d < MIN_COLOUR_DISTANCE:
                        probs.append(f"level {n} ({pic.id}): colours {a} and {b} are {d:.1f} apart "
                                     f"under {name} vision (CIEDE2000), need {MIN_COLOUR_DISTANCE:g}")
        floor = images.floor_colour(pic)
        for c in used:
            ratio = colour.contrast(c, floor)
            if ratio < MIN_FLOOR_CONTRAST:
                probs.append(f"level {n} ({pic.id}): colour {c} against floor {floor} has contrast "
                             f"{ratio:.2f}, need {MIN_FLOOR_CONTRAST:g}")
        if n == 1 and used and middle_button(used) != main_colour(pic):
            probs.append(f"level 1 ({pic.id}): the middle palette button is {middle_button(used)}, "
                         f"not the main colour {main_colour(pic)}")
    return probs


def _read(assets, rel):
    path = os.path.join(assets, rel)
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def _png_size(data):
    w, h, _ = png.decode_rgba(data)
    return w, h


def outputs(assets, categories, pics, records):
    probs = []
    expect_files = {
        "XMLs/levels.xml": documents.levels_xml(records).encode(),
        "XMLs/gridscl.xml": documents.gridscl_xml(pics).encode(),
    }
    for rel, data in expect_files.items():
        have = _read(assets, rel)
        if have is None:
            probs.append(f"{rel} is missing (run the generator)")
        elif have != data:
            probs.append(f"{rel} is out of date (run the generator)")

    # Level document: root/levels/level, numbered 1..n, seven attributes in order.
    raw = _read(assets, "XMLs/levels.xml")
    if raw is not None:
        root = ET.fromstring(raw)
        levels = root.findall("./levels/level")
        if root.tag != "root" or len(levels) != len(pics):
            probs.append(f"levels.xml: {len(levels)} level elements under root/levels, expected {len(pics)}")
        for n, (el, rec) in enumerate(zip(levels, records), 1):
            if tuple(el.attrib) != LEVEL_KEYS:
                probs.append(f"levels.xml level {n}: attributes {tuple(el.attrib)}, expected {LEVEL_KEYS}")
            if el.get("id") != str(n):
                probs.append(f"levels.xml: element {n} has id {el.get('id')!r}")
            for key in ("background_color", "pg_color"):
                if not re.match(r"^[0-9a-f]{6}$", el.get(key, "")):
                    probs.append(f"levels.xml level {n}: {key} {el.get(key)!r} is not RRGGBB")
            bg = el.get("background", "")
            if _read(assets, f"Sprites/{bg}.png") is None:
                probs.append(f"levels.xml level {n}: background Sprites/{bg}.png is missing")

    # Grid document: root/gridscl/grid[id]/frames/fr, one attribute each, 25 x 25 cells.
    raw = _read(assets, "XMLs/gridscl.xml")
    if raw is not None:
        root = ET.fromstring(raw)
        grids = {g.get("id"): g for g in root.findall("./gridscl/grid")}
        for pic in pics:
            g = grids.get(pic.id)
            if g is None:
                probs.append(f"gridscl.xml: no grid {pic.id}")
                continue
            frames = g.findall("./frames/fr")
            cells = []
            for fr in frames:
                if len(fr.attrib) != 1:
                    probs.append(f"gridscl.xml {pic.id}: an fr element has {len(fr.attrib)} attributes")
                    continue
                pieces = next(iter(fr.attrib.values())).split(",")
                if len(pieces) != SIZE or pieces[0] != "":
                    probs.append(f"gridscl.xml {pic.id}: a row has {len(pieces)} pieces or a non-empty column 0")
                cells += pieces
            if len(frames) != SIZE or len(cells) != SIZE * SIZE:
                probs.append(f"gridscl.xml {pic.id}: {len(frames)} rows, {len(cells)} cells")
                continue
            bad = [c for k, c in enumerate(cells) if k % SIZE and not CELL_RE.match(c)]
            if bad:
                probs.append(f"gridscl.xml {pic.id}: cells not lower-case rrggbbaa: {bad[:3]}")
            paint = sum(1 for k, c in enumerate(cells) if k % SIZE and game_paintable(c))
            if paint != pic.paintable():
                probs.append(f"gridscl.xml {pic.id}: {paint} paintable cells, the source has {pic.paintable()}")

    # Collections document: every level picture once, under its own category.
    raw = _read(assets, "XMLs/collections.xml")
    if raw is None:
        probs.append("XMLs/collections.xml is missing")
    else:
        root = ET.fromstring(raw)
        seen = {}
        for col in root.findall("./collections/collection"):
            if tuple(col.attrib) != ("description", "col_name"):
                probs.append(f"collections.xml: collection attributes {tuple(col.attrib)}")
            for im in col.findall("./images/image"):
                if tuple(im.attrib) != ("image_id", "image_name", "price"):
                    probs.append(f"collections.xml: image attributes {tuple(im.attrib)}")
                if not re.match(r"^-?[0-9]+$", im.get("price", "")):
                    probs.append(f"collections.xml: price {im.get('price')!r} of {im.get('image_id')}")
                seen.setdefault(im.get("image_id"), []).append(col.get("col_name"))
        for pic in pics:
            if seen.get(pic.id) != [pic.category]:
                probs.append(f"collections.xml: {pic.id} listed under {seen.get(pic.id)}, expected [{pic.category}]")

    # Images.
    for pic in pics:
        for folder in ("ImagesCL", "ImagesOL"):
            data = _read(assets, f"{folder}/{pic.id}.png")
            if data is None:
                probs.append(f"{folder}/{pic.id}.png is missing")
            elif _png_size(data) != (images.IMAGE, images.IMAGE):
                probs.append(f"{folder}/{pic.id}.png is not {images.IMAGE} x {images.IMAGE}")
        data = _read(assets, f"ImagesCL/{pic.id}.png")
        if data is not None and data != png.encode_rgba(images.IMAGE, images.IMAGE, images.finished_image(pic)):
            probs.append(f"ImagesCL/{pic.id}.png is out of date (run the generator)")
    if _read(assets, "UnsolvedImage.png") is None:
        probs.append("UnsolvedImage.png is missing")

    # Meshes: read the OBJ back, count triangles, check normals and the shape itself.
    for name in meshes.SHAPES:
        text = _read(assets, f"Models/{name}.obj")
        if text is None:
            probs.append(f"Models/{name}.obj is missing")
            continue
        faces = [ln.split()[1:] for ln in text.decode().splitlines() if ln.startswith("f ")]
        if any(len(f) != 3 or "//" not in f[0] for f in faces):
            probs.append(f"Models/{name}.obj: a face is not a triangle with normals")
        if len(faces) > meshes.MAX_TRIANGLES:
            probs.append(f"Models/{name}.obj: {len(faces)} triangles")
        if text.decode() != meshes.to_obj(name, meshes.build(name)):
            probs.append(f"Models/{name}.obj is out of date (run the generator)")
        probs += meshes.problems_of(name, meshes.build(name))

    # UI sprites and the font.
    for name in list(ui.ICONS) + ["Panel", "Button", "Shadow", "Ring", "Circle"]:
        if _read(assets, f"Sprites/UI/{name}.png") is None:
            probs.append(f"Sprites/UI/{name}.png is missing")
    raw = _read(assets, "Sprites/UI/slices.json")
    if raw is None:
        probs.append("Sprites/UI/slices.json is missing")
    else:
        for name, s in json.loads(raw)["sprites"].items():
            data = _read(assets, f"Sprites/UI/{name}.png")
            if data is None or list(_png_size(data)) != s["size"]:
                probs.append(f"slices.json: {name} does not match its sprite")
            elif any(2 * b >= min(s["size"]) for b in s["border"]):
                probs.append(f"slices.json: {name} borders leave no centre")
    for rel in ("Fonts/GameFont.ttf", "Fonts/GameFont-LICENSE.txt"):
        if _read(assets, rel) is None:
            probs.append(f"{rel} is missing")
    return probs
