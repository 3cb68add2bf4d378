#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes animated.webp and animated_alpha.webp: WebP animations on a canvas of 42 x 44 whose
first frame, 32 x 24, lies at (10, 20) and leaves the rest of the canvas clear; the second
frame, blue, fills the canvas. In animated.webp the first frame is red and lossless (a VP8L
chunk); in animated_alpha.webp it is green at half opacity and lossy (an ALPH chunk before
the VP8 chunk). Encoded by cwebp and put together by webpmux (Debian's webp package).
Usage: make-animated-webp.py <folder>"""
import os
import subprocess
import sys
import tempfile

from solidpng import solid_png


def main(folder):
    with tempfile.TemporaryDirectory() as work:
        def frame(name, width, height, rgba, *options):
            source = os.path.join(work, name + '.png')
            solid_png(source, width, height, rgba)
            out = os.path.join(work, name + '.webp')
            subprocess.run(['cwebp', '-quiet', *options, source, '-o', out], check=True)
            return out
        red = frame('red', 32, 24, (255, 0, 0, 255), '-lossless')
        green = frame('green', 32, 24, (0, 255, 0, 128), '-q', '90', '-exact')
        blue = frame('blue', 42, 44, (0, 0, 255, 255), '-q', '90')
        for name, first in (('animated.webp', red), ('animated_alpha.webp', green)):
            subprocess.run(['webpmux', '-frame', first, '+100+10+20', '-frame', blue,
                            '+100+0+0', '-loop', '0', '-o', os.path.join(folder, name)],
                           check=True, stdout=subprocess.DEVNULL)


if __name__ == '__main__':
    main(sys.argv[1])
