#pragma once
// Whether the boundary of a set of cells, taken as given (faces that are not
// set are skipped), squares to zero. A set cell s, two of its open axes i < j
// and signs a, b reach the face s + a e_i + b e_j through the two cells
// s + a e_i and s + b e_j; the two paths cancel only when both cells are set
// or both clear. A cell outside the grid (axis 0 with its padding columns)
// counts as clear. Closed sets pass, and so do an open cell or X minus a
// closed Y; a cell set read cell by cell may not.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "cellsets/CellGrid.h"
#include "cellsets/ElementaryCell.h"
#include "shell/Exceptions.h"

// A failing case in grid coordinates: the cell, its face two dimensions
// down, the cell between them that is set and the one that is not.
// dim: the embedding dimension.
template <int dim>
struct BoundaryFault {
    int cell[dim] = {};
    int face[dim] = {};
    int present[dim] = {};
    int missing[dim] = {};
};

namespace boundaryfault {

template <int dim>
bool isSetAt(const CellGrid<dim>& g, const int* x)
{
    std::int64_t w = x[0] >> wordShift;
    for (int i = 1; i < dim; ++i)
        w += x[i] * g.wordStride[i];
    return (g.words[w] >> (x[0] & wordMask)) & 1u;
}

// The first failing axes and signs of the set cell x, in the order i < j,
// then a, then b, each sign -1 first; false when x passes.
template <int dim>
bool faultAt(const CellGrid<dim>& g, const int* x, BoundaryFault<dim>& fault)
{
    for (int i = 0; i < dim; ++i) {
        if (!(x[i] & 1))
            continue;
        for (int j = i + 1; j < dim; ++j) {
            if (!(x[j] & 1))
                continue;
            for (int a : {-1, 1}) {
                if (x[i] + a >= g.width[i])
                    continue;
                for (int b : {-1, 1}) {
                    if (x[j] + b >= g.width[j])
                        continue;
                    int xa[dim], xb[dim], xf[dim];
                    for (int k = 0; k < dim; ++k)
                        xa[k] = xb[k] = xf[k] = x[k];
                    xa[i] += a;
                    xb[j] += b;
                    xf[i] += a;
                    xf[j] += b;
                    const bool setA = isSetAt(g, xa), setB = isSetAt(g, xb);
                    if (setA == setB || !isSetAt(g, xf))
                        continue;
                    for (int k = 0; k < dim; ++k) {
                        fault.cell[k] = x[k];
                        fault.face[k] = xf[k];
                        fault.present[k] = setA ? xa[k] : xb[k];
                        fault.missing[k] = setA ? xb[k] : xa[k];
                    }
                    return true;
                }
            }
        }
    }
    return false;
}

// Word offsets of the two cells between and of the face, for one pair of
// axes and signs.
struct Probe {
    std::int64_t a, b, face;
};

// The cells of word v, open on axis 0 (the odd bits), that fail with a
// second axis whose neighbour line holds o at the same place: the lower
// neighbour of an odd bit is in its own word, the upper one of bit 31 is bit
// 0 of the next word (vNext, oNext; 0 at the end of the line).
template <class Word>
Word axis0Faults(Word v, Word vNext, Word o, Word oNext)
{
    const Word above = (v >> 1) | (vNext << (wordBits - 1)), below = v << 1;
    const Word oAbove = (o >> 1) | (oNext << (wordBits - 1)), oBelow = o << 1;
    return v & 0xAAAAAAAAu & ((oAbove & (above ^ o)) | (oBelow & (below ^ o)));
}

} // namespace boundaryfault

// Finds the first failing cell in storage order, with its first failing axes
// and signs (as boundaryfault::faultAt orders them); false when the boundary
// squares to zero. Word-wise, one line along axis 0 at a time: the pairs of
// the line's open axes above 0 give word offsets, and the failing cells of a
// word v are v & F & (A ^ B) of the words at those offsets; a pair with axis
// 0 takes one-bit shifts of the line and of its neighbour line instead.
// Cost: one pass over a line per pair of open axes and signs, about 0.5 ns
// a word and pass; the 12-D boundary of the unit cube in the cell notation
// (531440 cells) takes 25 to 40 ms, about 7 % of reading its text; a 3-D bmd
// file of cells of 2 MB, 3 ms, some times its raw read but far below any
// collapse (bench/boundary_check.sh).
template <int dim>
bool findBoundaryFault(const CellGrid<dim>& g, BoundaryFault<dim>& fault)
{
    using Word = typename CellGrid<dim>::Word;
    constexpr int maxProbes = 2 * dim * dim;
    if (g.empty())
        return false;
    const Word* const words = g.words;
    const std::int64_t rowWords = g.rowWords, last = rowWords - 1;
    std::vector<Word> faults(static_cast<std::size_t>(rowWords));
    bool found = false;
    g.forEachRow([&](std::int64_t base, const int* x) {
        const Word* const row = words + base;
        Word any = 0;
        for (std::int64_t k = 0; k <= last; ++k)
            any |= row[k];
        if (!any)
            return true;
        // Probes across two axes above 0, and the neighbour lines across one
        // of them for the pairs with axis 0.
        boundaryfault::Probe probes[maxProbes];
        std::int64_t lines[2 * dim];
        int nProbes = 0, nLines = 0;
        for (int j = 1; j < dim; ++j) {
            if (!(x[j] & 1))
                continue;
            for (int b : {-1, 1}) {
                if (x[j] + b >= g.width[j])
                    continue;
                const std::int64_t offB = b * g.wordStride[j];
                lines[nLines++] = offB;
                for (int i = 1; i < j; ++i) {
                    if (!(x[i] & 1))
                        continue;
                    for (int a : {-1, 1})
                        if (x[i] + a < g.width[i]) {
                            const std::int64_t offA = a * g.wordStride[i];
                            probes[nProbes++] = {offA, offB, offA + offB};
                        }
                }
            }
        }
        if (nLines == 0)
            return true;
        Word* const out = faults.data();
        for (std::int64_t k = 0; k <= last; ++k)
            out[k] = 0;
        for (int p = 0; p < nProbes; ++p) {
            const Word* const a = row + probes[p].a;
            const Word* const b = row + probes[p].b;
            const Word* const f = row + probes[p].face;
            for (std::int64_t k = 0; k <= last; ++k)
                out[k] |= row[k] & f[k] & (a[k] ^ b[k]);
        }
        for (int l = 0; l < nLines; ++l) {
            const Word* const o = row + lines[l];
            for (std::int64_t k = 0; k < last; ++k)
                out[k] |= boundaryfault::axis0Faults(row[k], row[k + 1], o[k], o[k + 1]);
            out[last] |= boundaryfault::axis0Faults(row[last], Word(0), o[last], Word(0));
        }
        for (std::int64_t k = 0; k <= last; ++k)
            if (out[k]) {
                int c[dim];
                for (int i = 0; i < dim; ++i)
                    c[i] = x[i];
                c[0] = static_cast<int>(wordBits * k + __builtin_ctz(out[k]));
                found = boundaryfault::faultAt(g, c, fault);
                return false;
            }
        return true;
    });
    return found;
}

// Refuses a set of cells whose boundary does not square to zero, naming the
// cells in the input's doubled coordinates: grid coordinate x stands for
// x + shift. Nothing printed for such a set would be the homology of anything.
// dim: the embedding dimension.
template <int dim>
void refuseBoundaryFault(const CellGrid<dim>& g, const std::int64_t* shift)
{
    BoundaryFault<dim> fault;
    if (!findBoundaryFault(g, fault))
        return;
    auto cell = [shift](const int* x) {
        int c[dim];
        for (int i = 0; i < dim; ++i)
            c[i] = static_cast<int>(x[i] + shift[i]);
        return ElementaryCell(c, dim);
    };
    std::string msg;
    msg << "The boundary of the input cells does not square to zero: the cell " << cell(fault.cell) << " and its face "
        << cell(fault.face) << " are in the set, and " << cell(fault.present) << " between them is, but "
        << cell(fault.missing) << " is not";
    throw std::runtime_error(msg);
}
