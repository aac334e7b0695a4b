#!/usr/bin/env python3
"""Writes the bitmap fixtures of the bit-set tests, byte by byte, independently
of the program's own writers. Run from this directory."""
import struct

RING = ["11111", "10001", "10001", "11111"]  # 1 = black, first stored row first


def bmp_rows(rows, width, black_value):
    out = b""
    row_bytes = (width + 31) // 32 * 4
    for r in rows:
        bits = [(black_value if c == "1" else 1 - black_value) for c in r]
        bits += [0] * (row_bytes * 8 - width)  # row padding as tools write it
        out += bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))
    return out


def bmp(rows, palette, info_size=40, extra=b""):
    width = len(rows[0])
    height = len(rows)
    black_value = 1 if palette[1] < palette[0] else 0
    pixels = bmp_rows(rows, width, black_value)
    offset = 14 + info_size + 8
    info = struct.pack("<IiiHHIIiiII", info_size, width, height, 1, 1, 0, len(pixels), 2835, 2835, 2, 0)
    info += extra.ljust(info_size - 40, b"\0")
    head = struct.pack("<HIHHI", 19778, offset + len(pixels), 0, 0, offset)
    return head + info + struct.pack("<II", *palette) + pixels


WHITE, BLACK = 0x00FFFFFF, 0
open("ring_white_black.bmp", "wb").write(bmp(RING, (WHITE, BLACK)))
open("ring_black_white.bmp", "wb").write(bmp(RING, (BLACK, WHITE)))
# A 124-byte header whose colour masks sit where the short form keeps its palette.
open("ring_v5header.bmp", "wb").write(bmp(RING, (WHITE, BLACK), 124, struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0xFF, 0)))
# Black first, header declares 4 rows, only 2 are stored.
open("ring_cut_short.bmp", "wb").write(bmp(RING, (BLACK, WHITE))[:62 + 8])

# dim 3, widths (3, 2, 2); points (0,0,0) (2,1,0) (1,0,1) (0,1,1); a stray padding bit in word 0.
words = [1 | (1 << 31), 1 << 2, 1 << 1, 1]
open("cubes3d.bmd", "wb").write(struct.pack("<Hiiiiii", 17474, 3, 4, 3, 32, 2, 2) + struct.pack("<4I", *words))
# Claims 2^29 - 16 words (2 GiB, within the sizing limits) in a file of 100 bytes.
hdr = struct.pack("<Hiiiiii", 17474, 3, 0, 2**31 - 64, 2**31 - 64, 8, 1)
open("huge_claim.bmd", "wb").write(hdr.ljust(100, b"\0"))
