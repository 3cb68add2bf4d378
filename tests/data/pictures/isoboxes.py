# SPDX-License-Identifier: GPL-3.0-or-later
"""The boxes of an ISO base media file (HEIF), for the fixture scripts beside it."""
import struct


def boxes(data, start, end):
    """Each box between `start` and `end`: its offset, its size and its four-letter kind."""
    at = start
    while at + 8 <= end:
        size, kind = struct.unpack('>I4s', data[at:at + 8])
        yield at, size, kind.decode('latin1')
        at += size
