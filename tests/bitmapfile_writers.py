"""The writers of the bmd and 1-bit BMP formats that the fixture makers and
the benchmark inputs share, byte by byte and apart from the program's own
code.

bmd: a little-endian header of the 2-byte type (b"BD" full cubes, b"BR"
cells), the dimension, the word count, the unpadded width of axis 0 and one
width per axis, then the 32-bit words; point x is bit x0 % 32 of word
x0 // 32 + W0 * (x1 + w1 * (x2 + ...)), W0 the words of a line.
BMP: the 14-byte file header, a 40-byte (or longer) information header, a
two-entry palette, then the pixel rows, the first stored row first, each
padded to 32 bits, the leftmost pixel in the top bit of its byte.
"""
import struct

WHITE, BLACK = 0x00FFFFFF, 0


def words_of(points, widths):
    """Bit words of a set of points, axis 0 fastest, rows padded to 32 bits."""
    row_words = (widths[0] + 31) // 32
    count = row_words
    for w in widths[1:]:
        count *= w
    words = [0] * count
    for x in points:
        assert all(0 <= x[i] < widths[i] for i in range(len(widths)))
        index = x[0] // 32
        stride = row_words
        for i in range(1, len(widths)):
            index += x[i] * stride
            stride *= widths[i]
        words[index] |= 1 << (x[0] % 32)
    return words


def bmd_header(kind, dim, length, actual_width0, sizes):
    """The header as given, consistent or not; kind is the 2-byte type."""
    if isinstance(kind, int):
        kind = struct.pack("<H", kind)
    return kind + struct.pack("<iii", dim, length, actual_width0) + struct.pack("<%di" % len(sizes), *sizes)


def bmd_bytes(kind, widths, words):
    """A bmd file of the words of a box of the given unpadded widths."""
    sizes = [(widths[0] + 31) // 32 * 32] + list(widths[1:])
    return bmd_header(kind, len(widths), len(words), widths[0], sizes) + struct.pack("<%dI" % len(words), *words)


def write_bmd_points(path, kind, points, widths):
    """A bmd file of a set of points."""
    with open(path, "wb") as f:
        f.write(bmd_bytes(kind, widths, words_of(points, widths)))


def bmp_pixels(rows, black_value=1):
    """The stored pixel rows of a picture whose rows[y][x] == "1" is black:
    black pixels get black_value, the others 1 - black_value, the padding 0."""
    out = b""
    width = len(rows[0])
    row_bytes = (width + 31) // 32 * 4
    for r in rows:
        bits = [(black_value if c == "1" else 1 - black_value) for c in r]
        bits += [0] * (row_bytes * 8 - width)
        out += bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))
    return out


def word_pixels(words):
    """The stored pixel rows of bit words, pixel x at bit x % 32 of its word."""
    table = [int("{:08b}".format(b)[::-1], 2) for b in range(256)]
    data = struct.pack("<%dI" % len(words), *words)
    return bytes(table[b] for b in data)


def bmp_bytes(width, height, pixels, palette=(WHITE, BLACK), resolution=0, info_size=40, extra=b""):
    """A 1-bit BMP of the stored pixel rows; extra fills a longer header."""
    offset = 14 + info_size + 8
    head = struct.pack("<HIHHI", 19778, offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", info_size, width, height, 1, 1, 0, len(pixels),
                       resolution, resolution, 2, 0)
    info += extra.ljust(info_size - 40, b"\0")
    return head + info + struct.pack("<II", *palette) + pixels


def picture_bytes(rows, palette=(WHITE, BLACK), resolution=0, info_size=40, extra=b""):
    """A 1-bit BMP whose rows[y][x] == "1" pixels take the smaller palette entry."""
    black_value = 1 if palette[1] < palette[0] else 0
    return bmp_bytes(len(rows[0]), len(rows), bmp_pixels(rows, black_value), palette, resolution, info_size, extra)
