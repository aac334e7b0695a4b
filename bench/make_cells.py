#!/usr/bin/env python3
"""Makes one seeded random set of cells: the closure of COUNT random cells,
each of a dimension drawn from DMIN..DMAX, in a box of SIDE unit cubes on
every axis (or SIDE0,SIDE1,... one per axis), written as a bmd file of
cells ('B','R').

usage: make_cells.py OUT DIM SIDE COUNT DMIN DMAX [SEED]

The cells are held in doubled coordinates 0..2 SIDE on each axis, so the
file's grid is 2 SIDE + 1 wide there; a 10-D box of side 2 is 5^10
positions (an 8 MB file), whatever the count. Prints the number of cells
written.
"""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import bitmapfile_writers  # noqa: E402


def faces(cell):
    """The cell and all its faces: each odd coordinate x becomes x-1, x or x+1."""
    result = [()]
    for x in cell:
        choices = (x - 1, x, x + 1) if x % 2 else (x,)
        result = [r + (c,) for r in result for c in choices]
    return result


def random_cells(rng, sides, count, dmin, dmax):
    """Open axes are drawn among those of side 1 or more."""
    cells = set()
    axes = [i for i, s in enumerate(sides) if s > 0]
    for _ in range(count):
        d = rng.randint(dmin, dmax)
        open_axes = set(rng.sample(axes, d))
        cell = tuple(2 * rng.randrange(s) + 1 if i in open_axes else 2 * rng.randrange(s + 1)
                     for i, s in enumerate(sides))
        cells.update(faces(cell))
    return cells


def main():
    if len(sys.argv) not in (7, 8):
        sys.exit(__doc__)
    out, dim = sys.argv[1], int(sys.argv[2])
    sides = [int(s) for s in sys.argv[3].split(",")]
    if len(sides) == 1:
        sides *= dim
    count, dmin, dmax = map(int, sys.argv[4:7])
    seed = int(sys.argv[7]) if len(sys.argv) > 7 else 20261227
    assert len(sides) == dim and 0 <= dmin <= dmax <= sum(1 for s in sides if s > 0)
    cells = random_cells(random.Random(seed), sides, count, dmin, dmax)
    bitmapfile_writers.write_bmd_points(out, b"BR", sorted(cells), [2 * s + 1 for s in sides])
    print(len(cells))


if __name__ == "__main__":
    main()
