#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes grid_2x2.heic: a HEIF picture of 128 x 128 pixels stored as a grid of 2 x 2 tiles of
64 x 64, red, green, blue and white from the top left, row by row, as phones store their
photos. Each tile is encoded by heif-enc (Debian's libheif-examples); this script takes the
tiles' hvcC and coded data and writes the grid around them (heif-enc writes no grids).
The grid's own description (its ImageGrid data) lies in an idat box, so that a test can
change the size it declares.
Usage: make-grid-heic.py <out.heic> [TILES-A-SIDE [DECLARED-SIDE]]
  (the benchmark's hostile grids: more tiles, the four coded tiles repeated, or a declared
  size other than the tiles' own)"""
import os
import struct
import subprocess
import sys

from isoboxes import boxes
from solidpng import solid_png
import tempfile

TILE = 64
COLOURS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]


def tile_parts(path):
    """The hvcC box and the coded data of a one-picture HEIF file heif-enc wrote."""
    data = open(path, 'rb').read()
    meta = next(b for b in boxes(data, 0, len(data)) if b[2] == 'meta')
    inner = {k: (a, s) for a, s, k in boxes(data, meta[0] + 12, meta[0] + meta[1])}
    pitm = struct.unpack('>H', data[inner['pitm'][0] + 12:inner['pitm'][0] + 14])[0]
    iprp = inner['iprp']
    ipco = next(b for b in boxes(data, iprp[0] + 8, iprp[0] + iprp[1]) if b[2] == 'ipco')
    hvcc = next(b for b in boxes(data, ipco[0] + 8, ipco[0] + ipco[1]) if b[2] == 'hvcC')
    hvcc_box = data[hvcc[0]:hvcc[0] + hvcc[1]]
    iloc = inner['iloc'][0]
    version = data[iloc + 8]
    offset_size, length_size = data[iloc + 12] >> 4, data[iloc + 12] & 15
    base_size = data[iloc + 13] >> 4
    index_size = data[iloc + 13] & 15 if version in (1, 2) else 0
    p = iloc + 14
    count = struct.unpack('>H', data[p:p + 2])[0]
    p += 2
    for _ in range(count):
        item = struct.unpack('>H', data[p:p + 2])[0]
        p += 2
        if version in (1, 2):
            p += 2
        p += 2
        base = int.from_bytes(data[p:p + base_size], 'big')
        p += base_size
        extents = struct.unpack('>H', data[p:p + 2])[0]
        p += 2
        coded = b''
        for _ in range(extents):
            p += index_size
            offset = int.from_bytes(data[p:p + offset_size], 'big')
            length = int.from_bytes(data[p + offset_size:p + offset_size + length_size], 'big')
            p += offset_size + length_size
            coded += data[base + offset:base + offset + length]
        if item == pitm:
            return hvcc_box, coded
    raise SystemExit('no primary item in ' + path)


def box(kind, payload):
    return struct.pack('>I', 8 + len(payload)) + kind + payload


def full_box(kind, version, flags, payload):
    return box(kind, struct.pack('>I', version << 24 | flags) + payload)


def grid_file(tiles, side=2, declared=None):
    """Item 1 the grid, items 2.. its side x side tiles, the coded tiles repeated."""
    count = side * side
    declared = declared or side * TILE
    wide = declared > 65535
    grid = struct.pack('>BBBB', 0, 1 if wide else 0, side - 1, side - 1)
    grid += struct.pack('>II' if wide else '>HH', declared, declared)
    infe = full_box(b'infe', 2, 0, struct.pack('>HH', 1, 0) + b'grid' + b'\0')
    for n in range(count):
        # Hidden: the tiles are no pictures of their own.
        infe += full_box(b'infe', 2, 1, struct.pack('>HH', n + 2, 0) + b'hvc1' + b'\0')
    iinf = full_box(b'iinf', 0, 0, struct.pack('>H', count + 1) + infe)
    iref = full_box(b'iref', 0, 0, box(b'dimg', struct.pack('>HH', 1, count) +
                                      b''.join(struct.pack('>H', n + 2) for n in range(count))))
    hdlr = full_box(b'hdlr', 0, 0, b'\0' * 4 + b'pict' + b'\0' * 12 + b'\0')
    pitm = full_box(b'pitm', 0, 0, struct.pack('>H', 1))
    idat = box(b'idat', grid)
    ispe_tile = full_box(b'ispe', 0, 0, struct.pack('>II', TILE, TILE))
    ispe_grid = full_box(b'ispe', 0, 0, struct.pack('>II', declared, declared))
    # Properties: 1..4 the tiles' hvcC, 5 the tiles' size, 6 the grid's size.
    ipco = box(b'ipco', b''.join(t[0] for t in tiles) + ispe_tile + ispe_grid)
    entries = struct.pack('>HB', 1, 1) + bytes([6])
    for n in range(count):
        entries += struct.pack('>HB', n + 2, 2) + bytes([0x80 | (n % 4 + 1), 5])
    ipma = full_box(b'ipma', 0, 0, struct.pack('>I', count + 1) + entries)
    iprp = box(b'iprp', ipco + ipma)

    def iloc(mdat_start):
        # Version 1: the grid (construction method 1) in idat, the tiles in mdat.
        body = struct.pack('>BBH', 0x44, 0x00, count + 1)
        body += struct.pack('>HHHHII', 1, 1, 0, 1, 0, len(grid))
        starts = []
        at = mdat_start
        for _, coded in tiles:
            starts.append(at)
            at += len(coded)
        for n in range(count):
            body += struct.pack('>HHHHII', n + 2, 0, 0, 1, starts[n % 4], len(tiles[n % 4][1]))
        return full_box(b'iloc', 1, 0, body)

    ftyp = box(b'ftyp', b'heic' + struct.pack('>I', 0) + b'mif1heic')
    mdat_payload = b''.join(coded for _, coded in tiles)
    meta_size = len(full_box(b'meta', 0, 0, hdlr + pitm + iloc(0) + iinf + iref + iprp + idat))
    mdat_start = len(ftyp) + meta_size + 8
    meta = full_box(b'meta', 0, 0, hdlr + pitm + iloc(mdat_start) + iinf + iref + iprp + idat)
    return ftyp + meta + box(b'mdat', mdat_payload)


def main():
    out = sys.argv[1]
    side = int(sys.argv[2]) if len(sys.argv) > 2 else 2
    declared = int(sys.argv[3]) if len(sys.argv) > 3 else None
    tiles = []
    with tempfile.TemporaryDirectory() as work:
        for n, colour in enumerate(COLOURS):
            source = os.path.join(work, '%d.png' % n)
            coded = os.path.join(work, '%d.heic' % n)
            solid_png(source, TILE, TILE, colour)
            subprocess.run(['heif-enc', '-q', '90', source, '-o', coded], check=True,
                           stdout=subprocess.DEVNULL)
            tiles.append(tile_parts(coded))
    with open(out, 'wb') as f:
        f.write(grid_file(tiles, side, declared))


if __name__ == '__main__':
    main()
