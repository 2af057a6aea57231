#!/usr/bin/env python3
"""Regenerates every generated asset of Beadloom from the sources under tools/.

    python3 tools/generate_assets.py           write assets/ (only files whose bytes change)
    python3 tools/generate_assets.py --check   validate the pictures and the outputs, print a
                                               table of the pictures; writes nothing

Outputs: assets/XMLs/{levels,gridscl,collections}.xml, assets/ImagesCL/<id>.png,
assets/ImagesOL/<id>.png, assets/UnsolvedImage.png, assets/Sprites/<background>.png,
assets/Sprites/UI/*.png and slices.json, assets/Models/<shape>.obj, assets/Fonts/GameFont.ttf, assets/Sounds/*.wav.
Standard library only; the result is deterministic, so running it twice changes nothing.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__ folders
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from assetgen import documents, fonts, images, meshes, pictures, sounds, ui  # noqa: E402
from assetgen.output import Writer  # noqa: E402

ROOT = os.path.dirname(HERE)
ASSETS = os.path.join(ROOT, "assets")
PICTURES = os.path.join(HERE, "pictures")


def level_records(pics):
    return [{
        "id": str(n),
        "image_id": p.id,
        "col_name": p.category,
        "image_name": p.name,
        "background": p.background,
        "background_color": images.floor_colour(p),
        "pg_color": images.progress_bar_colour(p),
    } for n, p in enumerate(pics, 1)]


def collection_price(pic):
    # Carried in the collection records; nothing in the game reads it. A nominal figure that
    # grows with the picture's size.
    return 50 * ((pic.paintable() + 99) // 100)


def table(pics):
    lines = [f"{'lvl':>3}  {'id':<16} {'category':<8} {'name':<18} {'col':>3} {'cells':>5}  colours"]
    for n, p in enumerate(pics, 1):
        counts = p.counts()
        cols = " ".join(f"{k}{counts[k]}" for k in p.palette)
        lines.append(f"{n:>3}  {p.id:<16} {p.category:<8} {p.name:<18} {len(p.palette):>3} "
                     f"{p.paintable():>5}  {cols}")
    return "\n".join(lines)


def load_pictures():
    categories, pics, problems = pictures.load_all(PICTURES)
    for p in pics:
        p.background = images.background_of(p, p.category_background)
    for b in sorted({p.background for p in pics}):
        if b not in images.BACKGROUNDS:
            problems.append(f"background {b!r} is not one of {', '.join(images.BACKGROUNDS)}")
    return categories, pics, problems


def generate(categories, pics, verbose):
    w = Writer(ASSETS)
    w.text("XMLs/levels.xml", documents.levels_xml(level_records(pics)))
    w.text("XMLs/gridscl.xml", documents.gridscl_xml(pics))
    w.text("XMLs/collections.xml", documents.collections_xml(categories, pics, collection_price))
    for p in pics:
        w.image(f"ImagesCL/{p.id}.png", images.IMAGE, images.IMAGE, images.finished_image(p))
        w.image(f"ImagesOL/{p.id}.png", images.IMAGE, images.IMAGE, images.outline_image(p))
    w.image("UnsolvedImage.png", *images.unsolved_image())
    for name in sorted({p.background for p in pics} | set(images.BACKGROUNDS)):
        w.image(f"Sprites/{name}.png", *images.background_image(name))
    for name, text in meshes.all_meshes():
        w.text(f"Models/{name}.obj", text)
    ui.generate(w, "Sprites/UI")
    fonts.install(w, "Fonts")
    sounds.generate(w, "Sounds")
    removed = []
    for folder, ext in (("ImagesCL", ".png"), ("ImagesOL", ".png"), ("Models", ".obj"),
                        ("Sprites", ".png"), ("Sprites/UI", ".png"), ("Sounds", ".wav")):
        removed += w.remove_stale(folder, ext)
    print(f"{len(w.written)} files written, {w.kept} unchanged, {len(removed)} stale removed")
    if verbose:
        for rel in w.written:
            print(f"  wrote {rel}")
    for rel in removed:
        print(f"  removed {rel}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true",
                    help="validate pictures and generated outputs, print the picture table")
    ap.add_argument("-v", "--verbose", action="store_true", help="list every file written")
    args = ap.parse_args()
    categories, pics, problems = load_pictures()
    from assetgen import check
    if not problems:
        problems += check.content_rules(pics)
    if args.check:
        problems += check.outputs(ASSETS, categories, pics, level_records(pics))
        print(table(pics))
        print(f"{len(pics)} pictures in {len({p.category for p in pics})} categories")
        for prob in problems:
            print("PROBLEM:", prob)
        print("OK" if not problems else f"{len(problems)} problem(s)")
        return 1 if problems else 0
    if problems:
        for prob in problems:
            print("PROBLEM:", prob, file=sys.stderr)
        return 1
    generate(categories, pics, args.verbose)
    return 0


if __name__ == "__main__":
    sys.exit(main())
