#!/usr/bin/env python3
"""Writes the bitmap fixtures of the bit-set tests, byte by byte, independently
of the program's own writers. Run from this directory."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from bitmapfile_writers import BLACK, WHITE, bmd_header, picture_bytes  # noqa: E402

RING = ["11111", "10001", "10001", "11111"]  # 1 = black, first stored row first


def bmp(rows, palette, info_size=40, extra=b""):
    return picture_bytes(rows, palette, 2835, info_size, extra)


open("ring_white_black.bmp", "wb").write(bmp(RING, (WHITE, BLACK)))
open("ring_black_white.bmp", "wb").write(bmp(RING, (BLACK, WHITE)))
# A 124-byte header whose colour masks sit where the short form keeps its palette.
open("ring_v5header.bmp", "wb").write(bmp(RING, (WHITE, BLACK), 124, struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0xFF, 0)))
# Black first, header declares 4 rows, only 2 are stored.
open("ring_cut_short.bmp", "wb").write(bmp(RING, (BLACK, WHITE))[:62 + 8])

# dim 3, widths (3, 2, 2); points (0,0,0) (2,1,0) (1,0,1) (0,1,1); a stray padding bit in word 0.
words = [1 | (1 << 31), 1 << 2, 1 << 1, 1]
open("cubes3d.bmd", "wb").write(bmd_header(17474, 3, 4, 3, [32, 2, 2]) + struct.pack("<4I", *words))
# Claims 2^29 - 16 words (2 GiB, within the sizing limits) in a file of 100 bytes.
hdr = bmd_header(17474, 3, 0, 2**31 - 64, [2**31 - 64, 8, 1])
open("huge_claim.bmd", "wb").write(hdr.ljust(100, b"\0"))
