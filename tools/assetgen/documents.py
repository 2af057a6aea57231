"""The three XML text resources the game reads: the level document (XMLs/levels), the grid
document (XMLs/gridscl) and the collections document (XMLs/collections).

Written by hand rather than through a serializer so that element order, attribute order,
indentation and quoting are fixed and every run produces identical bytes.
"""

from xml.sax.saxutils import quoteattr

from .pictures import SIZE

HEADER = '<?xml version="1.0" encoding="utf-8"?>\n'

# The one attribute of a grid row element. Readers take it by position, not by name.
ROW_ATTRIBUTE = "row"


def _attrs(pairs):
    return " ".join(f"{k}={quoteattr(v)}" for k, v in pairs)


def levels_xml(levels):
    """`levels`: list of dicts with id, image_id, col_name, image_name, background,
    background_color, pg_color (strings), in level order."""
    keys = ("id", "image_id", "col_name", "image_name", "background", "background_color", "pg_color")
    out = [HEADER, "<root>\n", "  <levels>\n"]
    for lv in levels:
        out.append(f"    <level {_attrs((k, lv[k]) for k in keys)} />\n")
    out += ["  </levels>\n", "</root>\n"]
    return "".join(out)


def row_string(pic, row):
    """Row string of one picture row: the pieces joined with ','. Column 0 is the empty piece
    in front of the leading comma; the 24 cells after it are lower-case rrggbbaa."""
    return "," + ",".join(pic.cell(row, col) for col in range(1, SIZE))


def gridscl_xml(pictures):
    out = [HEADER, "<root>\n", "  <gridscl>\n"]
    for pic in pictures:
        out.append(f"    <grid {_attrs([('id', pic.id)])}>\n")
        out.append("      <frames>\n")
        for r in range(SIZE):
            out.append(f"        <fr {ROW_ATTRIBUTE}=\"{row_string(pic, r)}\" />\n")
        out.append("      </frames>\n")
        out.append("    </grid>\n")
    out += ["  </gridscl>\n", "</root>\n"]
    return "".join(out)


def collections_xml(categories, pictures, price_of):
    """One collection per category (in category order) listing its pictures in level order."""
    out = [HEADER, "<root>\n", "  <collections>\n"]
    for cat in categories:
        members = [p for p in pictures if p.category == cat.id]
        if not members:
            continue
        out.append(f"    <collection {_attrs([('description', cat.name), ('col_name', cat.id)])}>\n")
        out.append("      <images>\n")
        for pic in members:
            attrs = _attrs([("image_id", pic.id), ("image_name", pic.name),
                            ("price", str(price_of(pic)))])
            out.append(f"        <image {attrs} />\n")
        out.append("      </images>\n")
        out.append("    </collection>\n")
    out += ["  </collections>\n", "</root>\n"]
    return "".join(out)
