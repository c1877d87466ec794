#!/usr/bin/env python3
"""Writes the extension entries' stand-in pictures (exmenu/<id>.bmp, ids 920-998) and ExMenu.rc,
which names them and the entries' texts 923-998 (the language files hold 920-922). Each picture
is one plain colour of its own, 16 x 16 pixels, except 998, which is 24 x 32 and so taller than
a menu item. Run it again after changing the colours; its output is kept in the repository."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def colour(entry_id):
    i = entry_id - 920
    return (40 + (i % 5) * 40, 40 + ((i // 5) % 4) * 50, 30 + (i // 20) * 50)


def bmp(width, height, rgb):
    row = bytes((rgb[2], rgb[1], rgb[0])) * width
    row += b"\0" * ((4 - len(row) % 4) % 4)
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


for entry_id in range(920, 999):
    size = (24, 32) if entry_id == 998 else (16, 16)
    with open(os.path.join(HERE, "exmenu", "%d.bmp" % entry_id), "wb") as f:
        f.write(bmp(size[0], size[1], colour(entry_id)))

lines = ["// Written by gen_exmenu.py: the extension entries' pictures 920-998 and texts 923-998.", "",
         "STRINGTABLE", "BEGIN"]
lines += ['    %d "Extension %d"' % (i, i) for i in range(923, 999)]
lines += ["END", ""]
lines += ['%d BITMAP "exmenu/%d.bmp"' % (i, i) for i in range(920, 999)]
with open(os.path.join(HERE, "ExMenu.rc"), "w") as f:
    f.write("\n".join(lines) + "\n")
