#pragma once
// The cubical cell set of one embedding dimension: a Euclidean bit set over a
// grid in doubled coordinates, one bit per elementary cell (even coordinate a
// point factor, odd an open unit interval). The constructors build a grid of
// odd widths whose border layers are vertex layers, so both faces across any
// open coordinate of a set cell lie inside it; the padding columns of axis 0
// stay clear. A set read straight from a file of cells keeps the file's grid
// and bits, and the collapses must not rely on those invariants for it.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <type_traits>

#include "bitsets/BitSet.h"
#include "bitsets/EuclBitSetT.h"
#include "bitsets/MemoryGuard.h"
#include "cellsets/CellGrid.h"
#include "shell/EmbeddingDimensions.h"

template <class ESET>
class RepSet;
class ElementaryCube;
class ElementaryCell;

// Which form of the free coface search runs. All take the same turns in the
// same order; the dimension chooses the faster one, and the tests run each.
enum class CofaceSearchPath {
    byDimension,   // whole neighbourhoods up to 6-D, records above while they fit, else keys;
                   // above 6-D the nodes once the keys outgrow the set twelvefold
    neighbourhood, // the queue holds the cofaces, each turn reads all neighbours
    keyPerTurn,    // the queue holds the cell whose cofaces come next
    records,       // as keyPerTurn, on a record of each cell's set faces and cofaces
    factored,      // the queue as nodes of paths, a removal found without taking every turn
};

// The simplificator of the cell sets the program builds: a tag that selects
// the collapses defined here and holds nothing.
struct DefaultSimplificator {};

// The embedding dimension of a Euclidean set type.
// P_EuclSet: an EuclBitSetT<P_BitSet, d>; any other type has no value.
template <class P_EuclSet>
struct EuclSetDim;
template <class P_BitSet, int d>
struct EuclSetDim<EuclBitSetT<P_BitSet, d>> {
    static constexpr int value = d;
};

// P_EuclSet: the Euclidean bit set it derives from, an EuclBitSetT<P_BitSet, d>
//   (its layout members, its words and its constructors (width, clear) and
//   (widths, clear)).
// P_CubCellSetSimplificator: a tag naming the collapse strategy;
//   DefaultSimplificator is the one there is.
template <class P_EuclSet, class P_CubCellSetSimplificator>
class CubCellSetT : public P_EuclSet {
public:
    static constexpr int dim = EuclSetDim<P_EuclSet>::value;
    using Grid = CellGrid<dim>;
    using Cell = CellCursor<dim>;
    using Word = typename Grid::Word;

    CubCellSetT(int width, bool clear) : P_EuclSet(width, clear) {}
    CubCellSetT(const int* widths, bool clear) : P_EuclSet(widths, clear) {}

    // Every full cube of the source (point c = the cube with lower corner c)
    // with all its faces; points in the padding columns of the source are
    // ignored.
    // Cost: one pass over the source words and one over the target per axis:
    // a 256^3 block takes 17 ms in a fresh process (about 1 ns per source
    // bit, most of it the first touch of the new words), 6 ms when the
    // memory is reused; the target holds about 2^dim times the source's bits
    // (18 MB for a 2 MB 3-D source), and both are held at once. The solid
    // volume of bench/pipeline.sh measures it.
    explicit CubCellSetT(const P_EuclSet& fullCubes);

    // From a set of cells, each alone, or of elementary cubes of any
    // dimension, each with its closure.
    // ESET: ElementaryCell or ElementaryCube, with embDim and coords.
    template <class ESET>
    explicit CubCellSetT(const RepSet<ESET>& set);

    // A cell set holds a whole grid: it is moved by swap, never copied.
    CubCellSetT(const CubCellSetT&) = delete;
    CubCellSetT& operator=(const CubCellSetT&) = delete;

    void swap(CubCellSetT& other) { P_EuclSet::swap(other); }

    // Free face collapses, one sweep per face dimension from dim-1 down to 0;
    // returns the number of pairs removed.
    std::int64_t freeFaceCollapses();
    bool isFreeFace(Cell& cell, Cell& coface) const;

    // Free coface collapses by a breadth-first search from every vertex;
    // returns the number of searches. A set not closed under faces is left
    // as it is and gives 0.
    template <CofaceSearchPath path = CofaceSearchPath::byDimension>
    std::int64_t freeCofaceCollapses();
    bool isVertex(const Cell& cell) const;
    bool isFreeCoface(Cell& cell, Cell& face) const;
    // Runs the search from every vertex the sweep of grid g finds set;
    // Search is a CofaceSearch of g, this set's grid.
    template <class Search>
    std::int64_t sweepVertices(const Grid& g, Search&& search);

    // Every face of every set cell is set; a face outside the grid counts as
    // missing.
    bool isClosedUnderFaces() const;

    // The widths 2 n[i] + 1 of the cell grid over a box of n[i] unit cubes
    // along each axis, refused before anything is allocated when a width
    // leaves the int range or the grid's words exceed the machine's memory.
    // N: an integer type.
    template <class N>
    static void cellGridWidths(const N* n, int* widths)
    {
        long double words = 1;
        for (int i = 0; i < dim; ++i) {
            widths[i] = gridWidth(n[i]);
            words *= i == 0 ? (std::int64_t(widths[0]) + wordMask) / wordBits : widths[i];
        }
        requireMemory("The cell grid of this set", 4 * words);
    }

private:
    static int gridWidth(std::int64_t extent)
    {
        const std::int64_t w = 2 * extent + 1;
        if (extent < 0 || w > INT_MAX)
            throw std::runtime_error(
                "CubCellSetT<P_EuclSet,P_CubCellSetSimplificator>: grid width out of the int range");
        return static_cast<int>(w);
    }
};

template <class P_EuclSet, class P_CubCellSetSimplificator>
CubCellSetT<P_EuclSet, P_CubCellSetSimplificator>::CubCellSetT(const P_EuclSet& fullCubes) : P_EuclSet(0, false)
{
    int widths[dim];
    std::int64_t n[dim];
    for (int i = 0; i < dim; ++i)
        n[i] = i == 0 ? fullCubes.actualBitWidth0 : fullCubes.paddedBitWidth[i];
    cellGridWidths(n, widths);
    CubCellSetT cells(widths, true);
    const Grid target(cells);
    const CellGrid<dim> source(fullCubes);

    // The centre 2c+1 of every cube and its two neighbours along axis 0: a
    // source word spreads over two target words and bit 0 of a third.
    source.forEachRow([&](std::int64_t base, const int* c) {
        std::int64_t t = 0;
        for (int i = 1; i < dim; ++i)
            t += (2 * std::int64_t(c[i]) + 1) * target.wordStride[i];
        for (std::int64_t k = 0; k < source.rowWords; ++k) {
            const std::int64_t valid = n[0] - wordBits * k;
            if (valid <= 0)
                break;
            Word s = source.words[base + k];
            if (valid < wordBits)
                s &= (Word(1) << valid) - 1;
            if (!s)
                continue;
            std::uint64_t e = s;
            e = (e | e << 16) & 0x0000FFFF0000FFFFull;
            e = (e | e << 8) & 0x00FF00FF00FF00FFull;
            e = (e | e << 4) & 0x0F0F0F0F0F0F0F0Full;
            e = (e | e << 2) & 0x3333333333333333ull;
            e = (e | e << 1) & 0x5555555555555555ull;
            const std::uint64_t closed = e | e << 1 | e << 2;
            // Words beyond the line are touched only when they get a bit.
            Word* w = target.words + t + 2 * k;
            w[0] |= Word(closed);
            if (Word hi = Word(closed >> wordBits))
                w[1] |= hi;
            if (s >> (wordBits - 1))
                w[2] |= 1u;
        }
        return true;
    });
    // Closure along every further axis: each line with an odd coordinate there
    // passes its bits to its two neighbour lines.
    for (int i = 1; i < dim; ++i) {
        const std::int64_t step = target.wordStride[i];
        target.forEachRow([&](std::int64_t base, const int* x) {
            if (x[i] % 2 == 1)
                for (std::int64_t k = 0; k < target.rowWords; ++k) {
                    const Word v = target.words[base + k];
                    target.words[base + k - step] |= v;
                    target.words[base + k + step] |= v;
                }
            return true;
        });
    }
    swap(cells);
}

template <class P_EuclSet, class P_CubCellSetSimplificator>
template <class ESET>
CubCellSetT<P_EuclSet, P_CubCellSetSimplificator>::CubCellSetT(const RepSet<ESET>& set) : P_EuclSet(0, false)
{
    constexpr bool closure = std::is_same<ESET, ElementaryCube>::value;
    for (const ESET& e : set)
        if (e.embDim != dim)
            throw std::runtime_error("CubCellSetT<P_EuclSet,P_CubCellSetSimplificator>::importRepSetOfElementaryCube: "
                                     "incorrect embedding dimension");
    int lower[dim] = {}, upper[dim] = {};
    set.enclosingBox(lower, upper);
    std::int64_t extent[dim];
    for (int i = 0; i < dim; ++i)
        extent[i] = std::int64_t(upper[i]) - lower[i];
    int widths[dim];
    cellGridWidths(extent, widths);
    CubCellSetT cells(widths, true);
    const Grid g(cells);

    for (const ESET& e : set) {
        // The box lo <= x < end of the cell, or of the cube with its faces.
        int lo[dim], end[dim];
        for (int i = 0; i < dim; ++i) {
            // The shift is even, so x keeps the parity of the input coordinate.
            const int x = static_cast<int>(e.coords[i] - 2 * std::int64_t(lower[i]));
            const bool open = closure && x % 2 == 1;
            lo[i] = open ? x - 1 : x;
            end[i] = open ? x + 2 : x + 1;
        }
        int x[dim];
        std::copy(lo, lo + dim, x);
        do
            g.cellAt(x).setBit();
        while (odometer::step(x, lo, end, 0, dim) != dim);
    }
    swap(cells);
}

#include "cellsets/FreeFaceCollapses.h"
#include "cellsets/FreeCofaceCollapses.h"
#include "cellsets/ClosedUnderFaces.h"

template <int dim>
using CubCellSet = CubCellSetT<EuclBitSetT<BitSet, dim>, DefaultSimplificator>;

// The constructors and the closedness test are built once, in
// cellsets/CubCellSetT.cpp, for every embedding dimension. The collapses are
// left to the files that run them, so that the engine's reduce stage gets
// them inline, as its hot loops need.
#define ZORVAT_INSTANTIATE(d) extern template CubCellSet<d>::CubCellSetT(const EuclBitSetT<BitSet, d>&);
ZORVAT_FOR_EACH_EMB_DIM(ZORVAT_INSTANTIATE)
#undef ZORVAT_INSTANTIATE
#define ZORVAT_INSTANTIATE(d) extern template CubCellSet<d>::CubCellSetT(const RepSet<ElementaryCube>&);
ZORVAT_FOR_EACH_EMB_DIM(ZORVAT_INSTANTIATE)
#undef ZORVAT_INSTANTIATE
#define ZORVAT_INSTANTIATE(d) extern template CubCellSet<d>::CubCellSetT(const RepSet<ElementaryCell>&);
ZORVAT_FOR_EACH_EMB_DIM(ZORVAT_INSTANTIATE)
#undef ZORVAT_INSTANTIATE
#define ZORVAT_INSTANTIATE(d) extern template bool CubCellSet<d>::isClosedUnderFaces() const;
ZORVAT_FOR_EACH_EMB_DIM(ZORVAT_INSTANTIATE)
#undef ZORVAT_INSTANTIATE
