#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the small hostile metafiles of this folder: each asks the player for far more work
or memory than its size suggests. Run it here to write them again (the output is fixed)."""

import random
import struct

def record(function, words=(), tail=b""):
    params = b"".join(struct.pack("<h" if w < 0 else "<H", w) for w in words) + tail
    if len(params) % 2:
        params += b"\0"
    return struct.pack("<IH", 3 + len(params) // 2, function) + params

def metafile(records, box=(0, 0, 1000, 1000), units_per_inch=96, objects=8):
    header = struct.pack("<IH4hHI", 0x9AC6CDD7, 0, *box, units_per_inch, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", header):
        checksum ^= word
    body = b"".join(records) + record(0x0000)
    largest = max(struct.unpack_from("<I", r)[0] for r in records)
    wmf_header = struct.pack("<HHHIHIH", 1, 9, 0x0300, 9 + len(body) // 2, objects, largest, 0)
    return header + struct.pack("<H", checksum) + wmf_header + body

def colour(r, g, b):
    return struct.pack("<I", r | g << 8 | b << 16)

def pen(width, rgb):
    return record(0x02FA, (0, width, 0), colour(*rgb))

def brush(rgb):
    return record(0x02FC, (0,), colour(*rgb) + b"\0\0")

SELECT, DELETE, SAVE_DC = 0x012D, 0x01F0, 0x001E

def poly_polygon(polygons):
    words = [len(polygons)] + [len(p) for p in polygons]
    for polygon in polygons:
        for x, y in polygon:
            words += [x, y]
    return record(0x0538, words)

def random_polygons(name, low, high, seed):
    rng = random.Random(seed)
    polygons = [[(rng.randint(low, high), rng.randint(low, high)) for _ in range(240)]
                for _ in range(4)]
    records = [pen(40, (200, 0, 0)), record(SELECT, (0,)), brush((0, 0, 200)),
               record(SELECT, (1,)), record(0x0106, (2,)), poly_polygon(polygons)]
    write(name, metafile(records))

def region_grid(name):
    # Scans that cross one another: joined, a few hundred rectangles become tens of thousands.
    scans = []
    for i in range(32):
        pairs = []
        for j in range(16):
            pairs += [j * 60 + i, j * 60 + i + 20]
        scans.append(struct.pack("<Hhh", len(pairs), i * 3, 1000 - i * 3)
                     + struct.pack(f"<{len(pairs)}h", *pairs) + struct.pack("<H", len(pairs)))
    body = b"".join(scans)
    region = record(0x06FF, (0, 6, 0, 0, 0, len(scans), 0, 0, 0, 1000, 1000), body)
    records = [brush((0, 120, 0)), region]
    for _ in range(200):
        records += [record(0x0429, (1, 0, 7, 7)), record(0x0228, (1, 0)),
                    record(0x012B, (1,)), record(0x012C, (1,))]
    write(name, metafile(records))

def huge_text(name):
    # Turned glyphs three times the picture's height, each drawn on its own at one place.
    face = b"Arial\0"
    font = record(0x02FB, (-3000, 0, 450, 450, 400, 0, 0, 0, 0), face)
    text = b"W" * 300
    spacing = struct.pack(f"<{len(text)}h", *([0] * len(text)))
    records = [font, record(SELECT, (0,))]
    for _ in range(10):
        records.append(record(0x0A32, (500, 500, len(text), 0), text + spacing))
    write(name, metafile(records))

def rle_pattern(side, rgb):
    # A DIB of side x side pixels whose run-length data ends at once: small in the file,
    # side * side * 4 bytes decoded.
    header = struct.pack("<IiiHHIIiiII", 40, side, side, 1, 8, 1, 2, 0, 0, 1, 0)
    return header + bytes((rgb[2], rgb[1], rgb[0], 0)) + b"\x00\x01"

def pattern_brush(rgb):
    return record(0x0142, (5, 0), rle_pattern(4096, rgb))

def pattern_brushes(name, keep_first):
    first = [pattern_brush((200, 0, 0))]
    if keep_first:  # selected and saved with the device context, then deleted: still in use
        first += [record(SELECT, (0,)), record(SAVE_DC)]
    first.append(record(DELETE, (0,)))
    second = [pattern_brush((0, 0, 200)), record(SELECT, (0,)),
              record(0x041B, (1000, 1000, 0, 0))]
    write(name, metafile(first + second))

def write(name, data):
    with open(name, "wb") as out:
        out.write(data)

random_polygons("random_polygons.wmf", 0, 1000, 13)
random_polygons("random_polygons_far.wmf", -32768, 32767, 17)
region_grid("region_grid.wmf")
huge_text("huge_text.wmf")
pattern_brushes("pattern_brush_held.wmf", True)
pattern_brushes("pattern_brush_freed.wmf", False)
