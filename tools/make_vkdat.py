#!/usr/bin/env python3
"""Write assets/vk.dat, the settings file the program ships with.

The values are the program's own defaults for a start without a settings
file, read from files/settingsfile.h, so the two never differ.  The file is
records of two bytes, low byte first: score, picture counter (twice), the
attempt limit, the minimum word count, the three check boxes, the eight
colours as red, green, blue, then one record per character of the
dictionary's file name: 64 + 2 x len(name) bytes.
"""
import pathlib
import re
import struct

root = pathlib.Path(__file__).resolve().parent.parent
header = (root / "files" / "settingsfile.h").read_text(encoding="utf-8")


def value(name):
    m = re.search(r"\b%s = (\d+);" % name, header)
    return int(m.group(1))


def flag(name):
    m = re.search(r"\b%s = (true|false);" % name, header)
    return 1 if m.group(1) == "true" else 0


def colour(name):
    m = re.search(r"\b%s = RGBColor\((\d+), (\d+), (\d+)\);" % name, header)
    return [int(g) for g in m.groups()]


name = re.search(r'kDefaultDictFileName\[\] = "([^"]*)";', header).group(1)

records = [0, 0, 0, value("kDefaultMaxFillTries"), value("kDefaultMinCells"),
           flag("kDefaultNumberedExport"), flag("kDefaultKaleidoscope"), flag("kDefaultSound")]
# The file's colour order: the GIF border before the GIF inner field.
for c in ["Field", "WordCell", "FoundWord", "FittingWord", "WrongEntry", "GifBorder",
          "GifInner", "PrintField"]:
    records += colour("kDefault%sColor" % c)
records += list(name.encode("cp1251"))

out = root / "assets" / "vk.dat"
out.write_bytes(b"".join(struct.pack("<H", r) for r in records))
print("%s: %d bytes" % (out, out.stat().st_size))
