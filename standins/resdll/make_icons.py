#!/usr/bin/env python3
"""Writes the plain-colour 16 x 16 tray icons of the resource and bitmap library stand-ins.

Each icon is one colour all over (24 bits per pixel, opaque), so that a screenshot tells them
apart. Run it from this folder; the .ico files are kept in the repository.
"""
import struct

ICONS = {
    "red": (0xE0, 0x20, 0x20),
    "green": (0x20, 0xC0, 0x20),
    "blue": (0x20, 0x40, 0xE0),
    "yellow": (0xF0, 0xD0, 0x10),
    "magenta": (0xD0, 0x20, 0xD0),
    "cyan": (0x10, 0xD0, 0xD0),
}


def icon_bytes(rgb):
    size = 16
    xor = bytes((rgb[2], rgb[1], rgb[0])) * (size * size)  # rows of BGR, 48 bytes each
    mask = bytes(4 * size)  # every pixel opaque; rows padded to 32 bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 24, 0, len(xor) + len(mask),
                         0, 0, 0, 0)
    image = header + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 24,
                                                           len(image), 6 + 16)
    return directory + image


for name, rgb in ICONS.items():
    with open("icons/%s.ico" % name, "wb") as f:
        f.write(icon_bytes(rgb))
