#!/usr/bin/env python3
"""Writes the two high-dimensional fixtures of the level-3 transcripts: seeded
random full cubes in a 3^7 and a 3^8 box, as bmd files. Their counts are
checked against the literal collapses in tests/test_collapse_reference.cpp.
Run from this directory."""
import itertools
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from bitmapfile_writers import write_bmd_points  # noqa: E402


def random_cubes(path, dim, side, density, seed):
    rng = random.Random(seed)
    points = [x for x in itertools.product(range(side), repeat=dim) if rng.random() < density]
    write_bmd_points(path, b"BD", points, [side] * dim)


random_cubes("random_7d.bmd", 7, 3, 0.5, 7)
random_cubes("random_8d.bmd", 8, 3, 0.5, 8)
