#!/usr/bin/env python3
"""Makes one seeded random volume or picture: every voxel kept with chance p.

usage: make_random.py OUT DIM SIDE P [SEED]

DIM 2 writes a 1-bit BMP (SIDE a multiple of 32), DIM 3 or more a bmd file
of full cubes with SIDE on every axis (rows padded to whole words).
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_inputs import write_bmd, write_bmp  # noqa: E402


def random_rows(rng, side, rows, p):
    """rows lines of side voxels, each kept with chance p, in 32-bit words."""
    row_words = (side + 31) // 32
    threshold = int(p * (1 << 16))
    words = []
    for _ in range(rows):
        bits = 0
        for x in range(side):
            if rng.getrandbits(16) < threshold:
                bits |= 1 << x
        for w in range(row_words):
            words.append((bits >> (32 * w)) & 0xFFFFFFFF)
    return words


def main():
    out, dim, side, p = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
    seed = int(sys.argv[5]) if len(sys.argv) > 5 else 20261227
    rng = random.Random(seed)
    words = random_rows(rng, side, side ** (dim - 1), p)
    if dim == 2:
        write_bmp(out, side, side, words)
    else:
        write_bmd(out, [side] * dim, words)


if __name__ == "__main__":
    main()
