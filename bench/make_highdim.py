#!/usr/bin/env python3
"""Makes seeded high-dimensional inputs for bench/highdim.sh.

usage: make_highdim.py DIR [DMIN] [DMAX]

  cube_boundary_D.txt  the boundary of the unit D-cube in the cell notation:
                       every cell of [0,1]^D but the open top cell, so no
                       cell is a free face (DMIN..DMAX, default 6..12)
  solid5.bmd, solid6.bmd   a solid block of full cubes (16^5, 8^6 with axis 0
                       padded to a word, all bits of the valid columns set)
  noise5.bmd, noise6.bmd   random full cubes at density 3/4 (8^5, 6^6)
"""
import itertools
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_inputs import random_words, write_bmd  # noqa: E402

FACTORS = ("[0]", "(0,1)", "[1]")


def write_cube_boundary(path, d):
    """Every product of [0], (0,1) and [1] except the open top cell."""
    top = ("(0,1)",) * d
    with open(path, "w") as f:
        f.write("{")
        first = True
        for cell in itertools.product(FACTORS, repeat=d):
            if cell == top:
                continue
            if not first:
                f.write(",\n")
            first = False
            f.write("x".join(cell))
        f.write("}\n")


def write_block(path, d, side, words_of):
    """A bmd file of side^d full cubes; axis 0 takes one word per line."""
    assert side <= 32
    count = side ** (d - 1)
    widths = [32] + [side] * (d - 1)
    words = words_of(count)
    mask = (1 << side) - 1
    write_bmd(path, widths, [w & mask for w in words])
    # write_bmd records axis 0 as 32 wide; mend the unpadded width to side.
    with open(path, "r+b") as f:
        f.seek(2 + 4 + 4)
        f.write(side.to_bytes(4, "little"))


def main():
    out = sys.argv[1]
    dmin = int(sys.argv[2]) if len(sys.argv) > 2 else 6
    dmax = int(sys.argv[3]) if len(sys.argv) > 3 else 12
    for d in range(dmin, dmax + 1):
        write_cube_boundary(os.path.join(out, "cube_boundary_%d.txt" % d), d)
    rng = random.Random(20261227)
    write_block(os.path.join(out, "solid5.bmd"), 5, 16, lambda n: [0xFFFFFFFF] * n)
    write_block(os.path.join(out, "solid6.bmd"), 6, 8, lambda n: [0xFFFFFFFF] * n)
    write_block(os.path.join(out, "noise5.bmd"), 5, 8, lambda n: random_words(rng, n, 0.75))
    write_block(os.path.join(out, "noise6.bmd"), 6, 6, lambda n: random_words(rng, n, 0.75))


if __name__ == "__main__":
    main()
