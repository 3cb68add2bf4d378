#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the hostile files of the hostile-input benchmark (bench/run-hostile) into a folder.

Each is small on disk and costly to a careless reader:
  bmp-header64.bmp       102 bytes, an info header whose size field says 64, rows where 40 puts them
  png-interlaced16.png   5792 x 5792, 16 bits a channel, RGBA, interlaced, all zero
  png-interlaced8.png    5792 x 5792, 8-bit RGB, interlaced, all zero
  sparse.jpg             512 MB, a JPEG start followed by a hole (no disk space)
  heic-items.heic        a HEIF file whose item information lists 10,800 items
  heic-grid5790.heic     a grid of 2 x 2 tiles of 64 x 64 declaring 5790 x 5790 (needs heif-enc)
  heic-grid961.heic      a grid of 31 x 31 tiles of 64 x 64, 1984 x 1984 (needs heif-enc)
  webp-lossless5792.webp 5792 x 5792, lossless, all black, a few dozen bytes (needs cwebp)
  wmf-textstorm.wmf      32,000 glyphs of a large font drawn at one spot
  huge.kumi              a sheet file of 1e6 x 1e6 twips
  longtitle.kumi         a sheet file with a title of 30 million characters
  missing.kumi           a sheet file of 32,767 slots of 320 x 240 whose pictures are missing
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
MAKE_GRID = os.path.join(HERE, '..', '..', 'tests', 'data', 'pictures', 'make-grid-heic.py')


def png_chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def interlaced_png(path, side, bit_depth, colour_type, channels):
    bytes_per_pixel = channels * bit_depth // 8
    header = struct.pack(">IIBBBBB", side, side, bit_depth, colour_type, 0, 0, 1)
    compressor = zlib.compressobj(9)
    out = []
    # Adam7: the passes' first column and row, and their steps.
    for x0, y0, dx, dy in ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4),
                           (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)):
        width = (side - x0 + dx - 1) // dx
        height = (side - y0 + dy - 1) // dy
        if width == 0 or height == 0:
            continue
        row = b"\0" * (1 + width * bytes_per_pixel)
        for _ in range(height):
            out.append(compressor.compress(row))
    out.append(compressor.flush())
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) +
                png_chunk(b"IDAT", b"".join(out)) + png_chunk(b"IEND", b""))


def bmp_header64(path):
    # An info header that says it is 64 bytes long, rows placed where a 40-byte one would
    # end: 4 x 4 pixels of 16 bits, which Qt's reader looks for after the 64 bytes.
    info = struct.pack("<IiiHHIIiiII", 64, 4, 4, 1, 16, 0, 0, 2835, 2835, 0, 0)
    info += b"\0" * (64 - len(info))
    data = bytes(i * 10 % 256 for i in range(24))
    head = struct.pack("<2sIHHI", b"BM", 14 + 64 + len(data), 0, 0, 14 + 40)
    with open(path, "wb") as f:
        f.write(head + info + data)


def sparse_jpeg(path):
    with open(path, "wb") as f:
        f.write(b"\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
        f.truncate(512 * 1024 * 1024)


def box(kind, payload):
    return struct.pack(">I", 8 + len(payload)) + kind + payload


def full_box(kind, version, payload):
    return box(kind, struct.pack(">I", version << 24) + payload)


def heic_items(path, count):
    infe = b"".join(full_box(b"infe", 2, struct.pack(">HH", i + 1, 0) + b"hvc1" + b"\0")
                    for i in range(count))
    iinf = full_box(b"iinf", 1, struct.pack(">I", count) + infe)
    hdlr = full_box(b"hdlr", 0, b"\0" * 4 + b"pict" + b"\0" * 12 + b"\0")
    pitm = full_box(b"pitm", 0, struct.pack(">H", 1))
    meta = full_box(b"meta", 0, hdlr + pitm + iinf)
    ftyp = box(b"ftyp", b"heic" + struct.pack(">I", 0) + b"mif1heic")
    with open(path, "wb") as f:
        f.write(ftyp + meta)


def heic_grid(path, side, declared=None):
    if not shutil.which('heif-enc'):
        return
    arguments = [sys.executable, MAKE_GRID, path, str(side)]
    if declared:
        arguments.append(str(declared))
    subprocess.run(arguments, check=True)


def lossless_webp(path, side):
    if not shutil.which('cwebp'):
        return
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, 'black.png')
        with open(source, 'wb') as f:
            compressor = zlib.compressobj(9)
            row = b'\0' * (1 + side * 3)
            data = b''.join(compressor.compress(row) for _ in range(side)) + compressor.flush()
            f.write(b'\x89PNG\r\n\x1a\n' +
                    png_chunk(b'IHDR', struct.pack('>IIBBBBB', side, side, 8, 2, 0, 0, 0)) +
                    png_chunk(b'IDAT', data) + png_chunk(b'IEND', b''))
        subprocess.run(['cwebp', '-quiet', '-lossless', '-z', '9', source, '-o', path],
                       check=True)


def wmf_text_storm(path, glyphs):
    records = []

    def record(function, words=b""):
        records.append(struct.pack("<IH", 3 + len(words) // 2, function) + words)

    record(0x020B, struct.pack("<hh", 0, 0))        # SetWindowOrg
    record(0x020C, struct.pack("<hh", 768, 1024))   # SetWindowExt
    font = struct.pack("<hhhhhBBBBBBBB", -200, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0)
    font += b"Sans\0\0"
    record(0x02FB, font)                            # CreateFontIndirect
    record(0x012D, struct.pack("<H", 0))            # SelectObject
    per_record = 8000
    text = b"W" * per_record
    for _ in range(glyphs // per_record):
        # ExtTextOut: y, x, count, options, the text, a spacing of 0 for every character.
        record(0x0A32, struct.pack("<hhhH", 300, 400, per_record, 0) + text +
               b"\0\0" * per_record)
    record(0x0000)
    body = b"".join(records)
    largest = max(len(r) for r in records) // 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, (18 + len(body)) // 2, 1, largest, 0)
    placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 1024, 768, 96, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", placeable[:20]):
        checksum ^= word
    placeable += struct.pack("<H", checksum)
    with open(path, "wb") as f:
        f.write(placeable + header + body)


def caption(text, kind=0):
    return {"kind": kind, "text": text, "left": 0, "top": 0, "shown": True,
            "look": {"font": "Sans", "points": 9, "bold": False, "italic": False,
                     "underline": False, "strikeout": False, "opaque": False,
                     "backColour": 16777215, "foreColour": 0, "framed": False}}


def sheet_file(path, width, height, title="", slots=0, folder="/nonexistent"):
    pictures = []
    stacking = [{"part": "title", "number": 0}]
    per_row = 3
    for n in range(1, slots + 1):
        left = 120 + ((n - 1) % per_row) * 5000
        top = 720 + ((n - 1) // per_row) * 4000
        pictures.append({"number": n, "path": "%s/%d.jpg" % (folder, n), "left": left,
                         "top": top, "width": 4800, "height": 3600, "framed": False,
                         "erased": False})
        stacking.append({"part": "slot", "number": n})
    if slots:
        height = max(height, 720 + ((slots - 1) // per_row + 1) * 4000)
    sheet = {"format": "kumishashin-sheet", "version": 1,
             "sheet": {"width": width, "height": height, "background": 16777215,
                       "slotTemplateFramed": False, "captionTemplate": caption("")["look"]},
             "title": caption(title, 6), "slots": pictures, "stacking": stacking,
             "layout": {"widthBox": "4800", "heightBox": "3600", "sizeItem": -1,
                        "widthRule": 0, "spacing": 0, "pictureFrame": 1, "captionKind": 0,
                        "captionItem": 0, "titleItem": 0, "sw": 0, "maxtop": 0,
                        "settings": [720, 120, 350, 0, -280]}}
    with open(path, "w") as f:
        json.dump(sheet, f)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    bmp_header64(os.path.join(out, "bmp-header64.bmp"))
    interlaced_png(os.path.join(out, "png-interlaced16.png"), 5792, 16, 6, 4)
    interlaced_png(os.path.join(out, "png-interlaced8.png"), 5792, 8, 2, 3)
    sparse_jpeg(os.path.join(out, "sparse.jpg"))
    heic_items(os.path.join(out, "heic-items.heic"), 10800)
    heic_grid(os.path.join(out, "heic-grid5790.heic"), 2, 5790)
    heic_grid(os.path.join(out, "heic-grid961.heic"), 31)
    lossless_webp(os.path.join(out, "webp-lossless5792.webp"), 5792)
    wmf_text_storm(os.path.join(out, "wmf-textstorm.wmf"), 32000)
    sheet_file(os.path.join(out, "huge.kumi"), 1e6, 1e6)
    sheet_file(os.path.join(out, "longtitle.kumi"), 15360, 11520, title="x" * 30_000_000)
    sheet_file(os.path.join(out, "missing.kumi"), 15360, 11520, slots=32767)


if __name__ == "__main__":
    main()
