#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes small photos with known EXIF fields for the caption tests.

Run from this folder. Needs Debian 12's imagemagick (convert) and libheif-examples
(heif-enc). The pictures are plain gradients made here; the EXIF blocks are written by this
script, field by field, so that every value the tests expect is stated below.
"""
import os
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

ASCII, SHORT, LONG, RATIONAL = 2, 3, 4, 5


def ifd(entries, start, order, next_ifd=0):
    """One image file directory at offset `start` of the TIFF data, its values after it.
    entries: (tag, type, values); ASCII values are bytes, RATIONAL values (num, den) pairs."""
    entries = sorted(entries)
    head = struct.pack(order + "H", len(entries))
    data = b""
    data_at = start + 2 + 12 * len(entries) + 4
    for tag, kind, values in entries:
        if kind == ASCII:
            raw, count = values, len(values)
        elif kind == RATIONAL:
            raw = b"".join(struct.pack(order + "II", n, d) for n, d in values)
            count = len(values)
        else:
            code = "H" if kind == SHORT else "I"
            raw = b"".join(struct.pack(order + code, v) for v in values)
            count = len(values)
        if len(raw) <= 4:
            field = raw.ljust(4, b"\0")
        else:
            field = struct.pack(order + "I", data_at + len(data))
            data += raw + (b"\0" if len(raw) % 2 else b"")
        head += struct.pack(order + "HHI", tag, kind, count) + field
    head += struct.pack(order + "I", next_ifd)
    return head + data


def exif_tiff(order, main, taken, extra_main=()):
    """TIFF data: a header, IFD0 (`main` plus a pointer to the Exif IFD), the Exif IFD."""
    mark = b"II" if order == "<" else b"MM"
    header = mark + struct.pack(order + "HI", 42, 8)
    main = list(main) + list(extra_main) + [(34665, LONG, [0])]
    first = ifd(main, 8, order)
    exif_at = 8 + len(first)
    first = ifd([(t, k, [exif_at] if t == 34665 else v) for t, k, v in main], 8, order)
    second = ifd(taken, exif_at, order)
    return header + first + second


def ascii(text):
    return text.encode() + b"\0"


CANON = exif_tiff(
    "<",
    [(271, ASCII, ascii("Canon")), (272, ASCII, ascii("Canon EOS 5D Mark IV"))],
    [
        (33434, RATIONAL, [(1, 250)]),
        (33437, RATIONAL, [(56, 10)]),
        (34855, SHORT, [200]),
        (36867, ASCII, ascii("2024:05:03 14:25:09")),
        (36868, ASCII, ascii("2024:05:03 14:25:09")),
        (37386, RATIONAL, [(35, 1)]),
        (42036, ASCII, ascii("EF24-70mm f/2.8L II USM")),
    ],
)

SONY = exif_tiff(
    ">",
    [(271, ASCII, ascii("SONY")), (272, ASCII, ascii("ILCE-7M3"))],
    [
        (33434, RATIONAL, [(25, 10)]),
        (33437, RATIONAL, [(8, 1)]),
        (34855, SHORT, [100]),
        (36868, ASCII, ascii("2023:12:31 23:59:58")),
        (37386, RATIONAL, [(42, 10)]),
    ],
)

PANA = exif_tiff(
    "<",
    [(271, ASCII, ascii("Panasonic")), (272, ASCII, ascii("DC-GH5"))],
    [(33434, RATIONAL, [(1, 30)]), (36867, ASCII, ascii("2021:07:04 08:09:10"))],
)

# A directory that claims 5000 entries and values far past the block's end.
BROKEN = b"II" + struct.pack("<HI", 42, 8) + struct.pack("<H", 5000) + \
    struct.pack("<HHII", 271, ASCII, 0x7FFFFFFF, 0x7FFFFF00) + b"\xff" * 20


def app1(tiff):
    segment = b"Exif\0\0" + tiff
    return b"\xff\xe1" + struct.pack(">H", len(segment) + 2) + segment


def with_app1(jpeg, tiff):
    assert jpeg[:2] == b"\xff\xd8"
    return jpeg[:2] + app1(tiff) + jpeg[2:]


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def with_exif_chunk(png, tiff):
    # After the header chunk: 8 bytes of signature and 25 of IHDR.
    return png[:33] + png_chunk(b"eXIf", tiff) + png[33:]


def tiff_picture(order, main, taken):
    """A 4 x 3 RGB TIFF whose own IFD0 carries the camera fields and points to the Exif IFD."""
    width, height = 4, 3
    pixels = bytes(v for y in range(height) for x in range(width) for v in (x * 60, y * 100, 128))
    mark = b"II" if order == "<" else b"MM"
    strip_at = 8
    ifd_at = strip_at + len(pixels) + (len(pixels) % 2)
    image = [
        (256, SHORT, [width]), (257, SHORT, [height]), (258, SHORT, [8, 8, 8]),
        (259, SHORT, [1]), (262, SHORT, [2]), (273, LONG, [strip_at]), (277, SHORT, [3]),
        (278, SHORT, [height]), (279, LONG, [len(pixels)]),
    ]
    entries = image + list(main) + [(34665, LONG, [0])]
    first = ifd(entries, ifd_at, order)
    exif_at = ifd_at + len(first)
    first = ifd([(t, k, [exif_at] if t == 34665 else v) for t, k, v in entries], ifd_at, order)
    second = ifd(taken, exif_at, order)
    header = mark + struct.pack(order + "HI", 42, ifd_at)
    body = pixels + (b"\0" if len(pixels) % 2 else b"")
    return header + body + first + second


def main():
    with tempfile.TemporaryDirectory() as work:
        base = os.path.join(work, "base.jpg")
        subprocess.run(["convert", "-size", "48x32", "gradient:orange-navy", "-strip",
                        "-quality", "80", base], check=True)
        plain = open(base, "rb").read()
        sony_jpg = os.path.join(work, "sony.jpg")
        open(sony_jpg, "wb").write(with_app1(plain, SONY))
        subprocess.run(["heif-enc", "-q", "60", sony_jpg, "-o", os.path.join(HERE, "sony.heic")],
                       check=True, stdout=subprocess.DEVNULL)

    open(os.path.join(HERE, "canon.jpg"), "wb").write(with_app1(plain, CANON))
    open(os.path.join(HERE, "plain.JPEG"), "wb").write(plain)
    open(os.path.join(HERE, "broken.jpg"), "wb").write(with_app1(plain, BROKEN))
    open(os.path.join(HERE, "pana.png"), "wb").write(with_exif_chunk(make_png(), PANA))
    nikon = tiff_picture(">", [(271, ASCII, ascii("NIKON CORPORATION")),
                               (272, ASCII, ascii("NIKON D750"))],
                         [(33434, RATIONAL, [(1, 8000)]), (33437, RATIONAL, [(14, 10)]),
                          (34855, SHORT, [6400]), (36867, ASCII, ascii("2022:01:02 00:00:00")),
                          (37386, RATIONAL, [(50, 1)])])
    open(os.path.join(HERE, "nikon.tiff"), "wb").write(nikon)


def make_png():
    """A 6 x 4 grey PNG, written here so that no tool adds chunks of its own."""
    rows = b"".join(b"\0" + bytes(range(40, 40 + 6 * 30, 30)) for _ in range(4))
    header = struct.pack(">IIBBBBB", 6, 4, 8, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) +
            png_chunk(b"IDAT", zlib.compress(rows)) + png_chunk(b"IEND", b""))


if __name__ == "__main__":
    main()
