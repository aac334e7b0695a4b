#pragma once
// The layout of a cell set's words as the collapses walk them, copied into
// 64-bit locals once per pass (an int member could alias the words that the
// pass writes, which would force a reload after every store), and the cursor
// that addresses one cell by word, bit and coordinates.
#include <cstdint>

#include "bitsets/BitSet.h"
#include "bitsets/Odometer.h"

template <int dim>
struct CellCursor;

// dim: the embedding dimension, 2 to 12.
template <int dim>
struct CellGrid {
    using Word = ::Word;
    static constexpr Word evenBits = 0x55555555u;
    static constexpr Word oddBits = 0xAAAAAAAAu;

    Word* words = nullptr;
    std::int64_t wordCount = 0;
    std::int64_t rowWords = 0;    // words of one line along axis 0
    std::int64_t width[dim] = {}; // paddedBitWidth: axis 0 includes its padding columns
    std::int64_t wordStride[dim] = {};
    std::int64_t bitStride[dim] = {};

    // Set: an EuclBitSetT (or a cell set deriving from one): wordsBegin,
    //   wordCount, wordDims, paddedBitWidth and wordStride.
    template <class Set>
    explicit CellGrid(const Set& set) : words(set.wordsBegin), wordCount(set.wordCount), rowWords(set.wordDims[0])
    {
        for (int i = 0; i < dim; ++i) {
            width[i] = set.paddedBitWidth[i];
            wordStride[i] = set.wordStride[i];
            bitStride[i] = i == 0 ? 1 : wordBits * wordStride[i];
        }
    }

    bool empty() const { return wordCount == 0 || rowWords == 0; }

    // Calls visit(first word of the line, coordinates of the line) for every
    // line along axis 0 in storage order; x[0] stays 0. Stops when visit
    // returns false, and then returns false itself.
    // Visit: callable as bool(std::int64_t base, const int* x).
    template <class Visit>
    bool forEachRow(Visit visit) const
    {
        return odometer::forEachRow<dim>(wordCount, rowWords, width, visit);
    }

    CellCursor<dim> cellAt(const int* x) const
    {
        std::int64_t w = x[0] >> wordShift;
        for (int i = 1; i < dim; ++i)
            w += x[i] * wordStride[i];
        return cursor(x, w);
    }

    // The cell at axis-0 coordinate x0 of the line that starts at word base.
    CellCursor<dim> cellInRow(std::int64_t base, const int* rowX, int x0) const
    {
        int x[dim];
        x[0] = x0;
        for (int i = 1; i < dim; ++i)
            x[i] = rowX[i];
        return cursor(x, base + (x0 >> wordShift));
    }

private:
    CellCursor<dim> cursor(const int* x, std::int64_t wordIndex) const
    {
        CellCursor<dim> c;
        c.grid = this;
        c.pos = wordBits * wordIndex + (x[0] & wordMask);
        for (int i = 0; i < dim; ++i)
            c.x[i] = x[i];
        return c;
    }
};

// Bits 2i and 2i+1 set for every odd coordinate x[i]: the neighbours along
// axis i are faces then, cofaces otherwise.
template <int dim>
std::uint32_t oddAxisMask(const int* x)
{
    std::uint32_t m = 0;
    for (int i = 0; i < dim; ++i)
        m |= std::uint32_t(x[i] & 1) * 3u << 2 * i;
    return m;
}

// A cell of a grid: its bit position in the words, and its coordinates,
// kept consistent by the steps. The steps test no bounds.
// dim: the embedding dimension of its grid.
template <int dim>
struct CellCursor {
    using Word = ::Word;

    const CellGrid<dim>* grid = nullptr;
    std::int64_t pos = 0;
    int x[dim] = {};

    Word& word() const { return grid->words[pos >> wordShift]; }
    bool isSet() const { return (word() >> (pos & wordMask)) & 1u; }
    void setBit() const { word() |= Word(1) << (pos & wordMask); }
    void clearBit() const { word() &= ~(Word(1) << (pos & wordMask)); }

    // Bits 2i and 2i+1 stand for the lower and the upper neighbour along axis i.
    std::uint32_t oddAxes() const { return oddAxisMask<dim>(x); }

    // The neighbours that lie inside the grid and are set. A neighbour outside
    // the grid is read from a zero word instead, without a branch.
    std::uint32_t setNeighbours() const
    {
        static const Word zero = 0;
        std::uint32_t m = 0;
        for (int i = 0; i < dim; ++i) {
            const std::int64_t lo = pos - grid->bitStride[i], hi = pos + grid->bitStride[i];
            const Word* wl = x[i] > 0 ? grid->words + (lo >> wordShift) : &zero;
            const Word* wh = x[i] < grid->width[i] - 1 ? grid->words + (hi >> wordShift) : &zero;
            m |= ((*wl >> (lo & wordMask)) & 1u) << 2 * i;
            m |= ((*wh >> (hi & wordMask)) & 1u) << (2 * i + 1);
        }
        return m;
    }

    // The neighbour of bit n of those masks.
    CellCursor neighbour(int n) const
    {
        CellCursor c = *this;
        c.step(n >> 1, n & 1 ? 1 : -1);
        return c;
    }

    // True when exactly one set neighbour across the axes of the given
    // parity (1: the faces, 0: the cofaces) is in the set; it goes to found.
    bool singleSetNeighbour(int parity, CellCursor& found) const
    {
        const std::uint32_t odd = oddAxes();
        const std::uint32_t m = setNeighbours() & (parity ? odd : ~odd);
        if (!m || (m & (m - 1)))
            return false;
        found = neighbour(__builtin_ctz(m));
        return true;
    }

private:
    void step(int i, int d)
    {
        x[i] += d;
        pos += d * grid->bitStride[i];
    }
};
