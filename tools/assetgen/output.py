"""Writing generated files idempotently: a file is rewritten only when its bytes change, so a
regeneration leaves untouched outputs (and their timestamps) alone."""

import os

from . import png


class Writer:
    def __init__(self, root: str):
        self.root = root
        self.written = []   # relative paths whose content changed
        self.kept = 0       # files already up to date
        self.produced = set()

    def path(self, rel: str) -> str:
        return os.path.join(self.root, rel)

    def bytes(self, rel: str, data: bytes) -> None:
        full = self.path(rel)
        self.produced.add(os.path.normpath(rel))
        os.makedirs(os.path.dirname(full), exist_ok=True)
        if os.path.exists(full):
            with open(full, "rb") as f:
                if f.read() == data:
                    self.kept += 1
                    return
        tmp = full + ".tmp"
        with open(tmp, "wb") as f:
            f.write(data)
        os.replace(tmp, full)
        self.written.append(rel)

    def text(self, rel: str, text: str) -> None:
        self.bytes(rel, text.encode("utf-8"))

    def image(self, rel: str, width: int, height: int, rgba: bytes) -> None:
        self.bytes(rel, png.encode_rgba(width, height, rgba))

    def remove_stale(self, folder: str, ext: str) -> list:
        """Deletes files with extension `ext` directly in `folder` that this run did not produce
        (outputs of pictures or shapes that no longer exist). Returns their relative paths."""
        removed = []
        full = self.path(folder)
        if not os.path.isdir(full):
            return removed
        for name in sorted(os.listdir(full)):
            rel = os.path.normpath(os.path.join(folder, name))
            if name.endswith(ext) and rel not in self.produced:
                os.remove(os.path.join(full, name))
                removed.append(rel)
        return removed
