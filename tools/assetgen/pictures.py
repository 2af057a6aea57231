"""The authored pictures: text grids under tools/pictures/<category>/<id>.txt.

A picture file is a small header followed by the grid:

    name: Strawberry              shown to the player on the name tag and the collection tile
    background: BgPeach           optional; otherwise the pastel background nearest in hue to the
                                  picture's main colour (the category's, for a picture of greys)
    floor: f7dfd4                 optional floor colour (RRGGBB); otherwise derived from the picture
    bar: e8455a                   optional progress-bar colour; otherwise derived from the picture
    colors:
      K 5b2333  outline           one letter, its RRGGBB colour, optional words
      R e8455a  berry
    grid:
    .........................     25 rows of 25 characters: a palette letter, or '.' for empty

Lines starting with '#' are comments. Column 0 (the first character of every row) must be
'.', because the game never turns column 0 into a pixel.

tools/pictures/categories.txt lists the categories (id, background, display name) in collection
order; tools/pictures/levels.txt lists the picture ids in level order.
"""

import os
import re

SIZE = 25
ID_RE = re.compile(r"^[A-Za-z0-9_-]+$")
HEX6_RE = re.compile(r"^[0-9a-f]{6}$")
MIN_CELLS, MAX_CELLS = 150, 600
MIN_COLOURS, MAX_COLOURS = 3, 10
MIN_CELLS_PER_COLOUR = 3


class PictureError(Exception):
    pass


def is_paintable_hex(rrggbb: str) -> bool:
    """Whether an opaque cell of this colour would be paintable in the game: white and every
    colour whose red, green and blue high digits are all 'f' are not."""
    cell = rrggbb.lower() + "ff"
    if cell[0] == "f" and cell[2] == "f" and cell[4] == "f":
        return False
    return cell != "ffffffff"


class Picture:
    def __init__(self, pid, category, path):
        self.id = pid
        self.category = category
        self.path = path
        self.name = ""
        self.background = ""          # as written in the file; the generator fills in the rest
        self.category_background = ""
        self.floor = ""
        self.bar = ""
        self.palette = {}      # letter -> rrggbb (lower case), in file order
        self.rows = []         # 25 strings of 25 characters

    # Cell k of the picture (row k // 25, column k % 25) as "rrggbbaa".
    def cell(self, row, col):
        ch = self.rows[row][col]
        if ch == "." or col == 0:
            return "ffffff00"
        return self.palette[ch] + "ff"

    def counts(self):
        """Paintable cells per palette letter, in palette order."""
        out = {k: 0 for k in self.palette}
        for row in self.rows:
            for col, ch in enumerate(row):
                if col > 0 and ch != ".":
                    out[ch] += 1
        return out

    def paintable(self):
        return sum(self.counts().values())


def parse(path, pid, category):
    pic = Picture(pid, category, path)
    where = os.path.relpath(path)
    section = "header"
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for lineno, raw in enumerate(lines, 1):
        line = raw.rstrip()
        if section == "grid":
            if not line:
                continue
            pic.rows.append(line)
            continue
        stripped = line.strip()
        if not stripped or stripped.startswith("#"):
            continue
        if stripped == "colors:":
            section = "colors"
            continue
        if stripped == "grid:":
            section = "grid"
            continue
        if section == "colors":
            parts = stripped.split()
            if len(parts) < 2 or len(parts[0]) != 1:
                raise PictureError(f"{where}:{lineno}: palette line must be 'LETTER RRGGBB [words]'")
            letter, colour = parts[0], parts[1].lower()
            if letter == "." or letter in pic.palette:
                raise PictureError(f"{where}:{lineno}: palette letter {letter!r} is reserved or repeated")
            if not HEX6_RE.match(colour):
                raise PictureError(f"{where}:{lineno}: colour {parts[1]!r} is not RRGGBB hex")
            pic.palette[letter] = colour
            continue
        key, sep, value = stripped.partition(":")
        if not sep:
            raise PictureError(f"{where}:{lineno}: expected 'key: value'")
        key, value = key.strip(), value.strip()
        if key == "name":
            pic.name = value
        elif key == "background":
            pic.background = value
        elif key in ("floor", "bar"):
            if not HEX6_RE.match(value.lower()):
                raise PictureError(f"{where}:{lineno}: {key} colour {value!r} is not RRGGBB hex")
            setattr(pic, key, value.lower())
        else:
            raise PictureError(f"{where}:{lineno}: unknown header key {key!r}")
    return pic


def validate(pic):
    """List of problems with the picture (empty when it is fine)."""
    where = os.path.relpath(pic.path)
    problems = []
    if not ID_RE.match(pic.id):
        problems.append(f"{where}: id {pic.id!r} must use only A-Z a-z 0-9 _ -")
    if not pic.name:
        problems.append(f"{where}: missing 'name:'")
    if '"' in pic.name or "<" in pic.name or "&" in pic.name:
        problems.append(f"{where}: name {pic.name!r} holds a character the name tag should not show")
    if len(pic.rows) != SIZE:
        problems.append(f"{where}: {len(pic.rows)} grid rows, expected {SIZE}")
    for r, row in enumerate(pic.rows):
        if len(row) != SIZE:
            problems.append(f"{where}: row {r} has {len(row)} characters, expected {SIZE}")
            continue
        if row[0] != ".":
            problems.append(f"{where}: row {r} column 0 must be '.' (column 0 never becomes a pixel)")
        for c, ch in enumerate(row):
            if ch != "." and ch not in pic.palette:
                problems.append(f"{where}: row {r} column {c}: letter {ch!r} is not in the palette")
    seen = {}
    for letter, colour in pic.palette.items():
        if not is_paintable_hex(colour):
            problems.append(f"{where}: colour {letter} {colour} would not be paintable")
        if colour in seen:
            problems.append(f"{where}: letters {seen[colour]} and {letter} share the colour {colour}")
        seen[colour] = letter
    if problems:
        return problems
    counts = pic.counts()
    unused = [k for k, n in counts.items() if n == 0]
    if unused:
        problems.append(f"{where}: palette letters never used: {' '.join(unused)}")
    few = [f"{k}={n}" for k, n in counts.items() if 0 < n < MIN_CELLS_PER_COLOUR]
    if few:
        problems.append(f"{where}: colours on fewer than {MIN_CELLS_PER_COLOUR} cells "
                        f"(a palette button each): {' '.join(few)}")
    used = len(counts) - len(unused)
    if not MIN_COLOURS <= used <= MAX_COLOURS:
        problems.append(f"{where}: {used} colours, expected {MIN_COLOURS} to {MAX_COLOURS}")
    total = pic.paintable()
    if not MIN_CELLS <= total <= MAX_CELLS:
        problems.append(f"{where}: {total} paintable cells, expected {MIN_CELLS} to {MAX_CELLS}")
    return problems


class Category:
    def __init__(self, cid, background, name):
        self.id = cid
        self.background = background
        self.name = name


def load_all(pictures_dir):
    """(categories in order, pictures in level order, problems). Pictures not listed in the
    level order and listed ids without a file are problems too."""
    problems = []
    categories = []
    with open(os.path.join(pictures_dir, "categories.txt"), encoding="utf-8") as f:
        for lineno, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = line.split(None, 2)
            if len(parts) != 3 or not ID_RE.match(parts[0]):
                problems.append(f"categories.txt:{lineno}: expected 'id background Display Name'")
                continue
            categories.append(Category(*parts))
    by_id = {}
    for cat in categories:
        folder = os.path.join(pictures_dir, cat.id)
        if not os.path.isdir(folder):
            problems.append(f"category {cat.id}: folder {folder} is missing")
            continue
        for name in sorted(os.listdir(folder)):
            if not name.endswith(".txt"):
                continue
            pid = name[:-4]
            path = os.path.join(folder, name)
            if pid in by_id:
                problems.append(f"{path}: id {pid} is used twice")
                continue
            try:
                pic = parse(path, pid, cat.id)
            except PictureError as e:
                problems.append(str(e))
                continue
            pic.category_background = cat.background
            by_id[pid] = pic
            problems.extend(validate(pic))
    order = []
    with open(os.path.join(pictures_dir, "levels.txt"), encoding="utf-8") as f:
        for lineno, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if line not in by_id:
                problems.append(f"levels.txt:{lineno}: no picture {line!r}")
            elif line in order:
                problems.append(f"levels.txt:{lineno}: {line!r} listed twice")
            else:
                order.append(line)
    for pid in sorted(set(by_id) - set(order)):
        problems.append(f"picture {pid} is not listed in levels.txt")
    return categories, [by_id[p] for p in order], problems
