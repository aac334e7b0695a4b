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
    std::int64_t w = x[0] >> 5;
    for (int i = 1; i < dim; ++i)
        w += x[i] * g.wordStride[i];
    return (g.words[w] >> (x[0] & 31)) & 1u;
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

} // namespace boundaryfault

// Finds the first failing cell in storage order, with its first failing axes
// and signs (as boundaryfault::faultAt orders them); false when the boundary
// squares to zero. Word by word: per line, the pairs of its open axes give
// word offsets, and a word's failing cells are v & F & (A ^ B) of the words
// at those offsets; axis 0 adds one-bit shifts along the line.
// Cost: a word per pair of open axes and signs of its line; the 12-D
// boundary of the unit cube (531440 cells) takes about 10 ms.
template <int dim>
bool findBoundaryFault(const CellGrid<dim>& g, BoundaryFault<dim>& fault)
{
    using Word = typename CellGrid<dim>::Word;
    constexpr int maxProbes = 2 * dim * dim;
    if (g.empty())
        return false;
    const Word* const words = g.words;
    const std::int64_t rowWords = g.rowWords;
    bool found = false;
    g.forEachRow([&](std::int64_t base, const int* x) {
        // Probes across two axes above 0, and the lines across one of them
        // for the pairs with axis 0.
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
        const Word* const row = words + base;
        for (std::int64_t k = 0; k < rowWords; ++k) {
            const Word v = row[k];
            if (!v)
                continue;
            Word bad = 0;
            for (int p = 0; p < nProbes; ++p) {
                const Word* const w = row + k;
                bad |= v & w[probes[p].face] & (w[probes[p].a] ^ w[probes[p].b]);
            }
            // Axis 0: open cells are the odd bits; the lower neighbour of an
            // odd bit is in its own word, the upper one of bit 31 is bit 0 of
            // the next word of the line, if there is one.
            if (const Word open = v & CellGrid<dim>::oddBits) {
                const Word above = (v >> 1) | (k + 1 < rowWords ? row[k + 1] << 31 : 0);
                const Word below = v << 1;
                for (int l = 0; l < nLines; ++l) {
                    const Word* const other = row + lines[l];
                    const Word o = other[k];
                    const Word oAbove = (o >> 1) | (k + 1 < rowWords ? other[k + 1] << 31 : 0);
                    const Word oBelow = o << 1;
                    bad |= open & ((oAbove & (above ^ o)) | (oBelow & (below ^ o)));
                }
            }
            if (bad) {
                int c[dim];
                for (int i = 0; i < dim; ++i)
                    c[i] = x[i];
                c[0] = static_cast<int>(32 * k + __builtin_ctz(bad));
                found = boundaryfault::faultAt(g, c, fault);
                return false;
            }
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
    msg << "The boundary of the input cells does not square to zero: the cell " << cell(fault.cell)
        << " and its face " << cell(fault.face) << " are in the set, and " << cell(fault.present)
        << " between them is, but " << cell(fault.missing) << " is not";
    throw std::runtime_error(msg);
}
