#!/usr/bin/env python3
"""Writes the end-to-end fixtures of the engine tests, byte by byte, with no
help from the program. Every space is checked here before it is written: its
Euler characteristic, and its Betti numbers over Q and over Z/2 computed by
an elimination of its own boundary matrices. Run from this directory."""
import itertools
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from bitmapfile_writers import picture_bytes, write_bmd_points  # noqa: E402

# ---------------------------------------------------------------------------
# Cells are tuples of doubled coordinates: 2k for [k], 2k+1 for (k,k+1).


def faces(cell):
    for i, c in enumerate(cell):
        if c % 2:
            yield cell[:i] + (c - 1,) + cell[i + 1:], cell[:i] + (c + 1,) + cell[i + 1:]


def boundary(cell):
    """Signed faces: the k-th open factor gives -(-1)^k to its lower face."""
    s = 1
    out = {}
    for lo, hi in faces(cell):
        out[lo] = -s
        out[hi] = s
        s = -s
    return out


def closure(cells):
    out = set()
    stack = list(cells)
    while stack:
        c = stack.pop()
        if c in out:
            continue
        out.add(c)
        for lo, hi in faces(c):
            stack += [lo, hi]
    return out


def dimension(cell):
    return sum(c % 2 for c in cell)


def voxel_cells(voxels):
    """The closure of full unit cubes given by their lower corners."""
    return closure({tuple(2 * x + 1 for x in v) for v in voxels})


def boundary_rank(cells, q, p):
    """Rank over Z/p of the boundary map from q-cells to (q-1)-cells of the set."""
    cols = [c for c in cells if dimension(c) == q]
    pivots = {}
    rank = 0
    for c in cols:
        col = {f: v % p for f, v in boundary(c).items() if f in cells}
        while col:
            low = max(col)
            if low not in pivots:
                pivots[low] = col
                rank += 1
                break
            other = pivots[low]
            factor = col[low] * pow(other[low], p - 2, p) % p
            for f, v in other.items():
                nv = (col.get(f, 0) - factor * v) % p
                if nv:
                    col[f] = nv
                else:
                    col.pop(f, None)
    return rank


def betti(cells, p):
    n = len(next(iter(cells)))
    counts = [sum(1 for c in cells if dimension(c) == q) for q in range(n + 1)]
    ranks = [0] + [boundary_rank(cells, q, p) for q in range(1, n + 1)] + [0]
    return [counts[q] - ranks[q] - ranks[q + 1] for q in range(n + 1)]


def euler(cells):
    return sum((-1) ** dimension(c) for c in cells)


def check(name, cells, over_q, over_z2, chi=None):
    got_q, got_2 = betti(cells, 1000003), betti(cells, 2)
    assert got_q == over_q, (name, "Q", got_q)
    assert got_2 == over_z2, (name, "Z/2", got_2)
    if chi is not None:
        assert euler(cells) == chi, (name, euler(cells))


# ---------------------------------------------------------------------------
# File writers.


def bmd(path, kind, points, widths):
    write_bmd_points(path, kind, points, widths)


def bmp(path, rows):
    """rows[y][x] == '1' for a black pixel; row 0 is stored first."""
    with open(path, "wb") as f:
        f.write(picture_bytes(rows))


def pixels_of(rows):
    return {(x, y) for y, r in enumerate(rows) for x, ch in enumerate(r) if ch == "1"}


def extent(points):
    return [max(p[i] for p in points) + 1 for i in range(len(next(iter(points))))]


# ---------------------------------------------------------------------------
# Two dimensions.

ANNULUS = ["111", "101", "111"]
check("annulus", voxel_cells(pixels_of(ANNULUS)), [1, 1, 0], [1, 1, 0], 0)
bmp("annulus.bmp", ANNULUS)

# A disk with two holes. The rows are not symmetric, so a reader that
# swapped axes or rows would see another picture (same homology, though).
TWO_HOLES = ["11111", "10101", "11111", "11000"]
check("two holes", voxel_cells(pixels_of(TWO_HOLES)), [1, 2, 0], [1, 2, 0], -1)
bmp("disk_two_holes.bmp", TWO_HOLES)

check("two squares", voxel_cells({(0, 0), (2, 0)}), [2, 0, 0], [2, 0, 0], 2)
check("annulus text", voxel_cells(pixels_of(ANNULUS)), [1, 1, 0], [1, 1, 0])

SQUARE_LOOP = {(0, 0), (1, 0), (2, 0), (2, 1), (2, 2), (1, 2), (0, 2), (0, 1)}
check("square loop", SQUARE_LOOP, [1, 1, 0], [1, 1, 0], 0)

# Six cells that are not closed: the vertex [2]x[1] of the last edge is missing.
SIX = {(2, 0), (2, 1), (2, 2), (3, 0), (4, 0), (4, 1)}
check("six-cell path", SIX, [0, 0, 0], [0, 0, 0], 0)

# ---------------------------------------------------------------------------
# Three dimensions.

BLOCK3 = set(itertools.product(range(3), repeat=3))
HOLLOW = BLOCK3 - {(1, 1, 1)}
check("hollow cube", voxel_cells(HOLLOW), [1, 0, 1, 0], [1, 0, 1, 0], 2)
bmd("hollow_cube.bmd", b"BD", HOLLOW, [3, 3, 3])
with open("hollow_cube.cub", "w") as f:
    f.write("# 3x3x3 unit cubes without the centre one, one lower corner per line\n")
    for v in sorted(HOLLOW):
        f.write("%d %d %d\n" % v)

SOLID_TORUS = BLOCK3 - {(1, 1, z) for z in range(3)}
check("solid torus", voxel_cells(SOLID_TORUS), [1, 1, 0, 0], [1, 1, 0, 0], 0)
with open("solid_torus.cub", "w") as f:
    f.write("; a 3x3x3 block with a square tunnel along axis 2\nd 3\n")
    f.write("".join("(%d,%d,%d)\n" % v for v in sorted(SOLID_TORUS)))

# A solid torus (7x7x5 block around a tunnel) minus a core ring that stays
# one cube away from every side: a thickened torus surface, T^2 x I.
SOLID = {v for v in itertools.product(range(7), range(7), range(5)) if v[:2] != (3, 3)}
CORE = {(x, y, 2) for x in range(7) for y in range(7) if max(abs(x - 3), abs(y - 3)) == 2}
SHELL = SOLID - CORE
check("torus shell", voxel_cells(SHELL), [1, 2, 1, 0], [1, 2, 1, 0], 0)
bmd("torus_shell.bmd", b"BD", SHELL, [7, 7, 5])

# The surface of the unit cube as cells, shifted by one unit so that every
# open coordinate has both its faces inside a grid of odd widths.
SPHERE_CELLS = {tuple(c + 2 for c in cell) for cell in closure({(1, 1, 1)}) if cell != (1, 1, 1)}
check("sphere cells", SPHERE_CELLS, [1, 0, 1, 0], [1, 0, 1, 0], 2)
bmd("sphere_cells.bmd", b"BR", SPHERE_CELLS, [7, 7, 7])

# The six squares of the unit cube's surface in the interval notation.
SQUARES = set()
for axis in range(3):
    for side in (0, 2):
        SQUARES.add(tuple(side if i == axis else 1 for i in range(3)))
check("cube faces", closure(SQUARES), [1, 0, 1, 0], [1, 0, 1, 0], 2)

# ---------------------------------------------------------------------------
# Four dimensions.

HOLLOW4 = set(itertools.product(range(3), repeat=4)) - {(1, 1, 1, 1)}
check("hollow 4-cube", voxel_cells(HOLLOW4), [1, 0, 0, 1, 0], [1, 0, 0, 1, 0], 0)
bmd("hollow_4cube.bmd", b"BD", HOLLOW4, [3, 3, 3, 3])
with open("hollow_4cube.cub", "w") as f:
    f.write("% 3x3x3x3 unit cubes without the centre one\ndim 4\n")
    f.write("".join("(%d,%d,%d,%d)\n" % v for v in sorted(HOLLOW4)))

# A cubical Klein bottle in R^4 (axes x, y, z, w), the mapping torus of a
# reflection of the square loop Q = boundary of [0,2]x[0,2] in the (z,w) plane.
# Q rides along the boundary of the rectangle [0,4]x[0,5] in the (x,y) plane.
# On the stretch 1 <= x <= 3 of the side y = 0, where y is normal to the path,
# three annuli, each at one x, turn Q by 90 degrees twice (about the z axis,
# through y) and shift it back: the loop comes home reflected, w -> 2 - w.


def square(a, b):
    """A unit square of the (y, w) plane at integer corner (a, b)."""
    return (a, b)


def region_edges(region):
    """Unit edges on the boundary of a union of unit squares of the (y, w) plane."""
    count = {}
    for a, b in region:
        for e in (("y", a, b), ("y", a, b + 1), ("w", a, b), ("w", a + 1, b)):
            count[e] = count.get(e, 0) + 1
    return {e for e, n in count.items() if n == 1}


def yw_cell(x, y2, z2, w2):
    return (2 * x, y2, z2, w2)


def annulus(x, region, cut_a, cut_b):
    """The boundary of region x [0,2]_z at this x, without the disks cut_a x [0,2]
    and cut_b x [0,2] (each a set of boundary edges of the region)."""
    out = set()
    for a, b in region:
        for z in (0, 2):
            out.add(yw_cell(x, 2 * a + 1, 2 * z, 2 * b + 1))
    for axis, a, b in region_edges(region) - cut_a - cut_b:
        for z in (0, 1):
            if axis == "y":
                out.add(yw_cell(x, 2 * a + 1, 2 * z + 1, 2 * b))
            else:
                out.add(yw_cell(x, 2 * a, 2 * z + 1, 2 * b + 1))
    return out


def loop_in(edges):
    """The cells of the loop bounding edges x [0,2]_z: the edge cells at z = 0, 2
    and the z-segments over the two end points (returned with y, w doubled)."""
    cells = set()
    ends = {}
    for axis, a, b in edges:
        seg = (2 * a + 1, 2 * b) if axis == "y" else (2 * a, 2 * b + 1)
        for z in (0, 4):
            cells.add((seg[0], z, seg[1]))
        for p in ((2 * a, 2 * b), (2 * a + 2, 2 * b) if axis == "y" else (2 * a, 2 * b + 2)):
            ends[p] = ends.get(p, 0) + 1
    for (y, w), n in ends.items():
        if n == 1:
            for z in (1, 3):
                cells.add((y, z, w))
    return closure(cells)


def edges_y(a0, a1, b):
    return {("y", a, b) for a in range(a0, a1)}


def edges_w(a, b0, b1):
    return {("w", a, b) for b in range(b0, b1)}


S0 = edges_w(0, 0, 2)   # Q itself: y = 0, w in [0,2]
S1 = edges_y(1, 3, 3)   # turned once: w = 3, y in [1,3]
S2 = edges_w(4, 0, 2)   # turned twice: y = 4, w in [0,2]
R1 = {square(a, b) for a in range(3) for b in range(3)} - {square(0, 2)}
R2 = {square(a, b) for a in range(1, 4) for b in range(3)} - {square(3, 2)}
R3 = {square(a, b) for a in range(4) for b in range(2)}
assert S0 | S1 <= region_edges(R1) and S1 | S2 <= region_edges(R2) and S2 | S0 <= region_edges(R3)

N, M = 4, 5
base_edges = set()
for x in range(N):
    base_edges |= {(2 * x + 1, 0), (2 * x + 1, 2 * M)}
for y in range(M):
    base_edges |= {(0, 2 * y + 1), (2 * N, 2 * y + 1)}
base_edges -= {(3, 0), (5, 0)}  # the stretch where the annuli sit
Q = loop_in(S0)
KLEIN = set()
for bx, by in base_edges:
    KLEIN |= {(bx, by + y, z, w) for (y, z, w) in Q}
for x, (lo, hi) in ((1, (S0, S1)), (2, (S1, S2)), (3, (S2, S0))):
    KLEIN |= annulus(x, {1: R1, 2: R2, 3: R3}[x], lo, hi)
KLEIN |= {(3, y, z, w) for (y, z, w) in loop_in(S1)}
KLEIN |= {(5, y, z, w) for (y, z, w) in loop_in(S2)}
KLEIN = closure(KLEIN)


def check_closed_surface(cells):
    squares = [c for c in cells if dimension(c) == 2]
    edges = [c for c in cells if dimension(c) == 1]
    vertices = [c for c in cells if dimension(c) == 0]
    assert not any(dimension(c) > 2 for c in cells)
    cofaces = {e: [] for e in edges}
    for s in squares:
        for lo, hi in faces(s):
            cofaces[lo].append(s)
            cofaces[hi].append(s)
    assert all(len(v) == 2 for v in cofaces.values()), "an edge not in exactly two squares"
    # The link of a vertex: its edges, joined where two of them span a square.
    for v in vertices:
        vedges = [e for e in edges if any(v in pair for pair in faces(e))]
        seen, todo = set(), [vedges[0]]
        while todo:
            e = todo.pop()
            if e in seen:
                continue
            seen.add(e)
            for s in cofaces[e]:
                todo += [f for pair in faces(s) for f in pair if f in vedges and f != e]
        assert len(seen) == len(vedges), ("vertex link is not one cycle", v)


# A closed connected surface, chi 0, H^2(Q) = 0, H^2(Z/2) = Z/2: non-orientable,
# hence the Klein bottle: H_1 = Z + Z/2.
check_closed_surface(KLEIN)
check("klein bottle", KLEIN, [1, 1, 0, 0, 0], [1, 2, 1, 0, 0], 0)

# As cells: shifted by one unit, in a grid of odd widths with a free border.
KLEIN_CELLS = {tuple(c + 2 for c in cell) for cell in KLEIN}
bmd("klein_bottle_cells.bmd", b"BR", KLEIN_CELLS, [w + 2 for w in extent(KLEIN_CELLS)])
check("klein cells", KLEIN_CELLS, [1, 1, 0, 0, 0], [1, 2, 1, 0, 0], 0)

# As full cubes: one unit cube for each cell, at the cell's doubled
# coordinates. Two such cubes meet exactly when their cells have a common
# face in the complex, which keeps the homotopy type; checked here as well.
KLEIN_VOXELS = set(KLEIN)
check("klein voxels", voxel_cells(KLEIN_VOXELS), [1, 1, 0, 0, 0], [1, 2, 1, 0, 0], 0)
bmd("klein_bottle.bmd", b"BD", KLEIN_VOXELS, extent(KLEIN_VOXELS))
print("all fixtures checked and written")
