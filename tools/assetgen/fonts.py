"""The game's font: Quicksand Bold (SIL Open Font License 1.1) from Debian's fonts-quicksand,
copied to assets/Fonts/GameFont.ttf with the package's copyright and licence text beside it.

When the package is not installed the committed copies are left as they are (the game never
needs this step to run); install it with `apt-get install -y fonts-quicksand`.
"""

import os

SOURCE_FONT = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"
SOURCE_LICENCE = "/usr/share/doc/fonts-quicksand/copyright"

NOTE = """GameFont.ttf is Quicksand Bold, unchanged, from the Debian package fonts-quicksand
(version 0.2016). Copyright 2011 The Quicksand Project Authors. It is licensed under the SIL Open
Font License, Version 1.1; the package's copyright file with the full licence text follows.

"""


def install(writer, folder):
    if not (os.path.exists(SOURCE_FONT) and os.path.exists(SOURCE_LICENCE)):
        writer.produced.add(os.path.normpath(os.path.join(folder, "GameFont.ttf")))
        print(f"note: {SOURCE_FONT} not found; keeping the committed font "
              "(apt-get install -y fonts-quicksand to refresh it)")
        return
    with open(SOURCE_FONT, "rb") as f:
        writer.bytes(os.path.join(folder, "GameFont.ttf"), f.read())
    with open(SOURCE_LICENCE, encoding="utf-8") as f:
        writer.text(os.path.join(folder, "GameFont-LICENSE.txt"), NOTE + f.read())
