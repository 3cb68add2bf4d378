# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a PNG of one colour, for the fixture scripts that encode it into other formats."""
import struct
import zlib


def solid_png(path, width, height, pixel):
    """`pixel` is (r, g, b), or (r, g, b, a) for a picture with alpha; 8 bits a channel."""
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF))
    colour_type = 6 if len(pixel) == 4 else 2
    rows = b''.join(b'\0' + bytes(pixel) * width for _ in range(height))
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' +
                chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, colour_type, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))
