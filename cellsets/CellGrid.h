#pragma once
// The layout of a cell set's words as the collapses walk them, copied into
// 64-bit locals once per pass (an int member could alias the words that the
// pass writes, which would force a reload after every store), and the cursor
// that addresses one cell by word, bit and coordinates.
#include <cstdint>

template <int dim>
struct CellCursor;

template <int dim>
struct CellGrid {
    using Word = std::uint32_t;
    static constexpr Word evenBits = 0x55555555u;
    static constexpr Word oddBits = 0xAAAAAAAAu;

    Word* words = nullptr;
    std::int64_t wordCount = 0;
    std::int64_t rowWords = 0;      // words of one line along axis 0
    std::int64_t width[dim] = {};   // paddedBitWidth: axis 0 includes its padding columns
    std::int64_t wordStride[dim] = {};
    // A cell packed into one 64-bit key, coordinate i at bit keyShift[i]; the
    // fields need at most log2(bits of the set) + dim bits, far below 64 for
    // any length in words that fits 32 bits.
    int keyShift[dim] = {};
    std::uint64_t keyMask[dim] = {};

    template <class Set>
    explicit CellGrid(const Set& set)
        : words(set.wordsBegin), wordCount(set.wordCount), rowWords(set.wordDims[0])
    {
        int shift = 0;
        for (int i = 0; i < dim; ++i) {
            width[i] = set.paddedBitWidth[i];
            wordStride[i] = set.wordStride[i];
            int bits = 0;
            while (bits < 32 && (std::int64_t(1) << bits) < width[i])
                ++bits;
            keyShift[i] = shift;
            keyMask[i] = (std::uint64_t(1) << bits) - 1;
            shift += bits;
        }
    }

    bool empty() const { return wordCount == 0 || rowWords == 0; }

    // Calls visit(first word of the line, coordinates of the line) for every
    // line along axis 0 in storage order; x[0] stays 0. Stops when visit
    // returns false, and then returns false itself.
    template <class Visit>
    bool forEachRow(Visit visit) const
    {
        if (empty())
            return true;
        int x[dim] = {};
        for (std::int64_t base = 0; base < wordCount; base += rowWords) {
            if (!visit(base, static_cast<const int*>(x)))
                return false;
            for (int i = 1; i < dim; ++i) {
                if (++x[i] < width[i])
                    break;
                x[i] = 0;
            }
        }
        return true;
    }

    CellCursor<dim> cellAt(const int* x) const
    {
        std::int64_t w = x[0] >> 5;
        for (int i = 1; i < dim; ++i)
            w += x[i] * wordStride[i];
        return cursor(x, w);
    }

    CellCursor<dim> cellAt(std::uint64_t key) const
    {
        int x[dim];
        for (int i = 0; i < dim; ++i)
            x[i] = static_cast<int>((key >> keyShift[i]) & keyMask[i]);
        return cellAt(x);
    }

    // The cell at axis-0 coordinate x0 of the line that starts at word base.
    CellCursor<dim> cellInRow(std::int64_t base, const int* rowX, int x0) const
    {
        int x[dim];
        x[0] = x0;
        for (int i = 1; i < dim; ++i)
            x[i] = rowX[i];
        return cursor(x, base + (x0 >> 5));
    }

private:
    CellCursor<dim> cursor(const int* x, std::int64_t wordIndex) const
    {
        CellCursor<dim> c;
        c.grid = this;
        c.word = words + wordIndex;
        c.bit = x[0] & 31;
        for (int i = 0; i < dim; ++i) {
            c.x[i] = x[i];
            c.key |= std::uint64_t(x[i]) << keyShift[i];
        }
        return c;
    }
};

// A cell of a grid: its word, its bit in the word, its coordinates and its
// packed key, kept consistent by the steps. The steps test no bounds.
template <int dim>
struct CellCursor {
    using Word = std::uint32_t;

    const CellGrid<dim>* grid = nullptr;
    Word* word = nullptr;
    int bit = 0;
    int x[dim] = {};
    std::uint64_t key = 0;

    bool isSet() const { return (*word >> bit) & 1u; }
    void setBit() const { *word |= Word(1) << bit; }
    void clearBit() const { *word &= ~(Word(1) << bit); }

    bool hasLower(int i) const { return x[i] > 0; }
    bool hasUpper(int i) const { return x[i] < grid->width[i] - 1; }

    void incInDir(int i)
    {
        ++x[i];
        key += std::uint64_t(1) << grid->keyShift[i];
        if (i > 0)
            word += grid->wordStride[i];
        else if (++bit == 32) {
            bit = 0;
            ++word;
        }
    }

    void decInDir(int i)
    {
        --x[i];
        key -= std::uint64_t(1) << grid->keyShift[i];
        if (i > 0)
            word -= grid->wordStride[i];
        else if (--bit < 0) {
            bit = 31;
            --word;
        }
    }

    // Visits the neighbours across the axes whose coordinate has the given
    // parity (1: the faces, 0: the cofaces) that lie inside the grid, axis by
    // axis, the lower before the upper; the cursor stands on each in turn and
    // is back in place on return. Stops as soon as visit returns false.
    template <class Visit>
    bool forEachNeighbour(int parity, Visit visit)
    {
        for (int i = 0; i < dim; ++i) {
            if ((x[i] & 1) != parity)
                continue;
            if (hasLower(i)) {
                decInDir(i);
                const bool go = visit(*this);
                incInDir(i);
                if (!go)
                    return false;
            }
            if (hasUpper(i)) {
                incInDir(i);
                const bool go = visit(*this);
                decInDir(i);
                if (!go)
                    return false;
            }
        }
        return true;
    }

    // True when exactly one such neighbour is set; it is then copied to
    // found. Stops at the second one.
    bool singleSetNeighbour(int parity, CellCursor& found)
    {
        bool any = false;
        const bool single = forEachNeighbour(parity, [&](const CellCursor& n) {
            if (!n.isSet())
                return true;
            if (any)
                return false;
            found = n;
            any = true;
            return true;
        });
        return single && any;
    }
};
