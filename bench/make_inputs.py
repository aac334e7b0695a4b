#!/usr/bin/env python3
"""Makes seeded benchmark inputs: bmd volumes, a 1-bit BMP picture and a
text list of cubes.

usage: make_inputs.py DIR [SIDE3D] [SIDE2D] [NOISE3D]

The volumes: a solid block, a block with 400 spherical pores, and random
noise (3/4 full) at a smaller side; the picture is random noise (1/2 black);
the list holds 200,000 random cubes of a 100^3 box.
"""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import bitmapfile_writers  # noqa: E402


def random_words(rng, count, density):
    """32-bit words whose bits are set with probability 1/4, 1/2 or 3/4."""
    words = []
    for _ in range(count):
        a = rng.getrandbits(32)
        if density == 0.25:
            a &= rng.getrandbits(32)
        elif density == 0.75:
            a |= rng.getrandbits(32)
        words.append(a)
    return words


def write_bmd(path, widths, words):
    """A bmd file of full cubes ('B','D'); the rows of words are padded to
    whole words along axis 0."""
    with open(path, "wb") as f:
        f.write(bitmapfile_writers.bmd_bytes(b"BD", widths, words))


def write_bmp(path, width, height, words):
    """A 1-bit BMP, white for pixel value 0 and black (the points) for 1."""
    assert width % 32 == 0
    with open(path, "wb") as f:
        f.write(bitmapfile_writers.bmp_bytes(width, height, bitmapfile_writers.word_pixels(words)))


def pore_words(rng, side, pores):
    """A solid block with random spherical pores (radius 2 to 9) cut out."""
    row = side // 32
    words = [0xFFFFFFFF] * (row * side * side)
    for _ in range(pores):
        r = rng.randint(2, 9)
        cx, cy, cz = (rng.randint(r + 1, side - r - 2) for _ in range(3))
        for z in range(cz - r, cz + r + 1):
            for y in range(cy - r, cy + r + 1):
                d2 = r * r - (y - cy) ** 2 - (z - cz) ** 2
                if d2 < 0:
                    continue
                h = int(d2 ** 0.5)
                base = (z * side + y) * row
                for x in range(cx - h, cx + h + 1):
                    words[base + x // 32] &= ~(1 << (x % 32)) & 0xFFFFFFFF
    return words


def main():
    out = sys.argv[1]
    side3 = int(sys.argv[2]) if len(sys.argv) > 2 else 256
    side2 = int(sys.argv[3]) if len(sys.argv) > 3 else 8192
    noise3 = int(sys.argv[4]) if len(sys.argv) > 4 else 128
    rng = random.Random(20261227)
    write_bmd(out + "/solid%d.bmd" % side3, [side3] * 3, [0xFFFFFFFF] * ((side3 // 32) * side3 * side3))
    write_bmd(out + "/pores%d.bmd" % side3, [side3] * 3, pore_words(rng, side3, 400))
    n3 = (noise3 // 32) * noise3 * noise3
    write_bmd(out + "/noise%d.bmd" % noise3, [noise3] * 3, random_words(rng, n3, 0.75))
    n2 = (side2 // 32) * side2
    write_bmp(out + "/noise%d.bmp" % side2, side2, side2, random_words(rng, n2, 0.5))
    with open(out + "/cubes100.txt", "w") as f:
        f.write("".join("(%d,%d,%d)\n" % (rng.randrange(100), rng.randrange(100), rng.randrange(100))
                        for _ in range(200000)))


if __name__ == "__main__":
    main()
