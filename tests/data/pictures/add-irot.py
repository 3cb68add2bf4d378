#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Gives the primary picture of a HEIF file a turn (an irot property), as a phone that
stores its pictures sideways does. heif-enc has no option for it.
Usage: add-irot.py <in.heic> <out.heic> <quarter turns anticlockwise, 1..3>"""
import struct
import sys

from isoboxes import boxes


def main():
    src, dst, turns = sys.argv[1], sys.argv[2], int(sys.argv[3])
    data = bytearray(open(src, 'rb').read())
    meta = next(b for b in boxes(data, 0, len(data)) if b[2] == 'meta')
    body = meta[0] + 12  # full box
    inner = {kind: (at, size) for at, size, kind in boxes(data, body, meta[0] + meta[1])}
    primary = struct.unpack('>H', data[inner['pitm'][0] + 12:inner['pitm'][0] + 14])[0]
    iprp_at, iprp_size = inner['iprp']
    props = {kind: (at, size) for at, size, kind in boxes(data, iprp_at + 8, iprp_at + iprp_size)}
    ipco_at, ipco_size = props['ipco']
    count = sum(1 for _ in boxes(data, ipco_at + 8, ipco_at + ipco_size))
    irot = struct.pack('>I4sB', 9, b'irot', turns & 3)
    new_index = count + 1  # property indices count from 1

    ipma_at, ipma_size = props['ipma']
    version, flags = data[ipma_at + 8], int.from_bytes(data[ipma_at + 9:ipma_at + 12], 'big')
    wide = flags & 1
    at = ipma_at + 16
    entries = struct.unpack('>I', data[ipma_at + 12:ipma_at + 16])[0]
    insert_at = None
    for _ in range(entries):
        item = struct.unpack('>H' if version < 1 else '>I', data[at:at + (2 if version < 1 else 4)])[0]
        at += 2 if version < 1 else 4
        n = data[at]
        if item == primary:
            count_at = at
        at += 1 + n * (2 if wide else 1)
        if item == primary:
            insert_at = at
    association = struct.pack('>H', 0x8000 | new_index) if wide else bytes([0x80 | new_index])
    grow = len(irot) + len(association)

    # Offsets in iloc point into mdat, which moves down by what meta grows.
    iloc_at = inner['iloc'][0]
    iloc_version = data[iloc_at + 8]
    sizes = data[iloc_at + 12], data[iloc_at + 13]
    offset_size, length_size = sizes[0] >> 4, sizes[0] & 15
    base_size, index_size = sizes[1] >> 4, (sizes[1] & 15 if iloc_version in (1, 2) else 0)
    p = iloc_at + 14
    items = struct.unpack('>H', data[p:p + 2])[0] if iloc_version < 2 else struct.unpack('>I', data[p:p + 4])[0]
    p += 2 if iloc_version < 2 else 4
    patches = []
    for _ in range(items):
        p += 2 if iloc_version < 2 else 4
        method = 0
        if iloc_version in (1, 2):
            method = int.from_bytes(data[p:p + 2], 'big') & 15
            p += 2
        p += 2
        base = int.from_bytes(data[p:p + base_size], 'big') if base_size else 0
        base_at = p
        p += base_size
        extents = struct.unpack('>H', data[p:p + 2])[0]
        p += 2
        for _ in range(extents):
            p += index_size
            if method == 0 and base_size == 0:
                patches.append((p, offset_size))
            p += offset_size + length_size
        if method == 0 and base_size:
            patches.append((base_at, base_size))
    for where, width in patches:
        value = int.from_bytes(data[where:where + width], 'big') + grow
        data[where:where + width] = value.to_bytes(width, 'big')

    data[count_at] += 1
    data[insert_at:insert_at] = association
    data[ipco_at + ipco_size:ipco_at + ipco_size] = irot
    for box_at in (meta[0], iprp_at, ipco_at):
        size = struct.unpack('>I', data[box_at:box_at + 4])[0]
        data[box_at:box_at + 4] = struct.pack('>I', size + len(irot) + (len(association) if box_at != ipco_at else 0))
    size = struct.unpack('>I', data[ipma_at + len(irot):ipma_at + len(irot) + 4])[0]
    data[ipma_at + len(irot):ipma_at + len(irot) + 4] = struct.pack('>I', size + len(association))
    open(dst, 'wb').write(data)


main()
