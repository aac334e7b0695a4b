#pragma once
// The build stage: every cell left in the set becomes a generator. A member
// of CoreductionEngine, included after the class by engine/CoreductionEngine.h.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bitsets/BitSet.h"
#include "bitsets/DoubledCoordinate.h"
#include "bitsets/MemoryGuard.h"
#include "cellsets/CellGrid.h"
#include "cellsets/ElementaryCell.h"
#include "engine/CoreductionEngine.h"
#include "engine/WordRanks.h"
#include "shell/Stopwatch.h"
#include "shell/ofstreamcout.h"

// The complex of the cells of a cell set, made from its bits in storage
// order, with the ids and chains that the set constructor of the complex
// gives the same cells: within a dimension the ids follow the cell order
// (axis 0 most significant), faces and cofaces are found by stepping one
// bit stride along an axis, and a cell's place in the id order is found
// through its line along the last axis: the lines in cell order hold the
// cells in cell order, and along one line the storage order is the cell
// order. Two dimensions share a line (the last coordinate even or odd), so
// each line keeps two running ids.
// A cell's rank in storage order comes from WordRanks, which holds the words
// that are not zero only: the walks and the memory follow the cells left,
// not the grid, apart from one read of the grid to find them.
// Cost (measured): about 130 ns per cell on dense 3-D volumes, with about 6
// bytes of working memory per cell besides the complex (about 42 bytes per
// generator there), and 8 per line along the last axis when the lines are
// not many more than the cells. Measured by bench/algebra.sh (the
// construction line) and bench/scale.sh.
// `dim`: the embedding dimension of the cell set, at least 2.
template <int dim>
class CellSetComplexBuilder {
public:
    using Word = ::Word;

    explicit CellSetComplexBuilder(const CellGrid<dim>& g) : grid(g) {}

    // Numbers the cells and counts them per dimension; returns the number
    // of cells, 0 leaving nothing to build.
    std::uint64_t countCells()
    {
        ranks.emplace(grid.words, grid.wordCount);
        sparse = ranks->count() < static_cast<std::uint64_t>(grid.wordCount);
        forEachWord([&](std::int64_t w, std::int64_t, const int* x) {
            int q = 0;
            for (int i = 1; i < dim; ++i)
                q += x[i] & 1;
            // Rows start on a word, so bit parity is axis-0 parity.
            generators[q] += wordBitCount(grid.words[w] & CellGrid<dim>::evenBits);
            generators[q + 1] += wordBitCount(grid.words[w] & CellGrid<dim>::oddBits);
        });
        return ranks->count();
    }

    // Refuses, after countCells, a complex whose ids would not fit an int or
    // that the machine cannot hold.
    void checkSizes() const
    {
        std::uint64_t cells = 0, mostIncidences = 0;
        for (int q = 0; q <= dim; ++q) {
            if (generators[q] > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                throw std::runtime_error("The chain complex of this set has " + std::to_string(generators[q])
                                         + " generators of dimension " + std::to_string(q) + "; at most "
                                         + std::to_string(std::numeric_limits<int>::max()) + " are possible");
            cells += generators[q];
            mostIncidences += 2 * std::uint64_t(q) * generators[q];
        }
        // The faces are counted only when the most they could be would not
        // fit. The grid is allocated already, so a limit counts it in use.
        const long double gridBytes = static_cast<long double>(grid.wordCount) * sizeof(Word);
        const MemoryRoom room = memoryRoom();
        if (!roomHolds(room, gridBytes + complexBytes(cells, mostIncidences), gridBytes))
            requireRoom("The chain complex of this set, with its cell grid",
                        gridBytes + complexBytes(cells, countIncidences()), room, gridBytes);
    }

    void fill(ReducibleFreeChainComplex::Filler& filler)
    {
        numberCells(filler);
        linkCells(filler);
        // Made in storage order, the chains are laid out anew in id order,
        // the order in which the reductions walk and change them.
        std::vector<int>().swap(idOf);
        ranks.reset();
        for (int q = 0; q <= dim; ++q) {
            filler.boundary(q).compactInIdOrder();
            filler.coboundary(q).compactInIdOrder();
        }
    }

private:
    // The faces in the set of every cell, each counted once.
    std::uint64_t countIncidences() const
    {
        std::uint64_t n = 0;
        forEachCell([&](std::int64_t pos, std::size_t, const int* x) {
            // An odd coordinate is above 0, but may be the last of its axis
            // in a file of cells.
            for (int i = 0; i < dim; ++i)
                if (x[i] & 1)
                    n += isSet(pos - grid.bitStride[i]) + (x[i] + 1 < grid.width[i] && isSet(pos + grid.bitStride[i]));
        });
        return n;
    }

    // What the complex and the numbering take at their peak: per generator
    // its record and id, per incidence one entry in a boundary and one in a
    // coboundary, twice over while the chains are laid out in id order.
    static long double complexBytes(std::uint64_t cells, std::uint64_t incidences)
    {
        return static_cast<long double>(cells) * 28 + static_cast<long double>(incidences) * 32;
    }

    // Calls visit(word, first word of its row, coordinates of the row) for
    // every word that holds a cell, in storage order; x[0] is 0. The row's
    // coordinates follow the words by counting rows, with a division only
    // after a jump over many rows.
    // `Visit`: callable with (std::int64_t, std::int64_t, const int*).
    template <class Visit>
    void forEachWord(Visit visit) const
    {
        int x[dim] = {};
        std::int64_t row = 0, base = 0;
        ranks->forEachWord([&](std::int64_t w) {
            if (w >= base + grid.rowWords) {
                const std::int64_t r = w / grid.rowWords;
                if (r - row > dim) {
                    std::int64_t rest = r;
                    for (int i = 1; i < dim; ++i) {
                        x[i] = static_cast<int>(rest % grid.width[i]);
                        rest /= grid.width[i];
                    }
                    row = r;
                }
                for (; row < r; ++row)
                    odometer::step(x, odometer::Uniform<int>{0}, grid.width, 1, dim);
                base = r * grid.rowWords;
            }
            visit(w, base, static_cast<const int*>(x));
        });
    }

    // Calls visit(position, line, coordinates) for every set bit in storage
    // order; the line is the place of the position within the hyperplane of
    // the last axis, which names the cell's line along that axis.
    // `Visit`: callable with (std::int64_t, std::size_t, const int*).
    template <class Visit>
    void forEachCell(Visit visit) const
    {
        const std::int64_t planeBits = grid.bitStride[dim - 1];
        forEachWord([&](std::int64_t w, std::int64_t base, const int* rowX) {
            int x[dim];
            for (int i = 0; i < dim; ++i)
                x[i] = rowX[i];
            const std::int64_t rowLine = wordBits * base - x[dim - 1] * planeBits;
            const std::int64_t j = w - base;
            for (Word word = grid.words[w]; word != 0; word &= word - 1) {
                const int b = __builtin_ctz(word);
                x[0] = static_cast<int>(wordBits * j + b);
                visit(wordBits * w + b, static_cast<std::size_t>(rowLine + x[0]), static_cast<const int*>(x));
            }
        });
    }

    // Where most blocks are empty the block masks answer without reading
    // the grid; elsewhere the grid's word is as near.
    bool isSet(std::int64_t pos) const
    {
        return sparse ? ranks->isSet(pos) : (grid.words[pos >> wordShift] >> (pos & wordMask)) & 1u;
    }
    std::uint32_t rank(std::int64_t pos) const { return ranks->rank(pos); }

    void numberCells(ReducibleFreeChainComplex::Filler& filler)
    {
        // Per line: the cells with an even and with an odd last coordinate.
        const std::size_t lines = static_cast<std::size_t>(grid.bitStride[dim - 1]);
        // A set much thinner along its last axis than it is sparse would
        // need far more line counters than cells: number by sorting instead.
        if (lines > 4 * std::size_t{ranks->count()} + 65536) {
            numberBySorting(filler);
            return;
        }
        nextId[0].assign(lines, 0);
        nextId[1].assign(lines, 0);
        forEachCell([&](std::int64_t, std::size_t line, const int* x) { ++nextId[x[dim - 1] & 1][line]; });
        // The lines in cell order: axis 0 slowest, axis dim-2 fastest. The
        // first ids of a line are the counts of the lines before it.
        std::int64_t total[dim + 1] = {};
        int x[dim] = {};
        for (;;) {
            std::int64_t line = 0;
            int q = 0;
            for (int i = 0; i + 1 < dim; ++i) {
                line += x[i] * grid.bitStride[i];
                q += x[i] & 1;
            }
            for (int parity = 0; parity < 2; ++parity) {
                std::uint32_t& slot = nextId[parity][static_cast<std::size_t>(line)];
                const std::uint32_t count = slot;
                slot = static_cast<std::uint32_t>(total[q + parity]);
                total[q + parity] += count;
            }
            int i = dim - 2;
            while (i >= 0 && ++x[i] == grid.width[i])
                x[i--] = 0;
            if (i < 0)
                break;
        }
        // checkSizes refused more generators of a dimension than an int holds.
        for (int q = 0; q <= dim; ++q)
            filler.addGenerators(q, static_cast<std::size_t>(total[q]));
        idOf.resize(ranks->count());
        std::size_t k = 0;
        forEachCell([&](std::int64_t, std::size_t line, const int* x) {
            idOf[k++] = static_cast<int>(nextId[x[dim - 1] & 1][line]++);
        });
        std::vector<std::uint32_t>().swap(nextId[0]);
        std::vector<std::uint32_t>().swap(nextId[1]);
    }

    // The cells sorted in cell order by keys that pack the coordinates,
    // axis 0 in the highest bits; then numbered in that order.
    void numberBySorting(ReducibleFreeChainComplex::Filler& filler)
    {
        int shift[dim];
        int bits = 0;
        for (int i = dim - 1; i >= 0; --i) {
            shift[i] = bits;
            while ((std::int64_t(1) << (bits - shift[i])) < grid.width[i])
                ++bits;
        }
        if (bits > 64)
            throw std::runtime_error("ReducibleFreeChainComplex: cell coordinates too wide to sort");
        // The storage rank rides in the low bits when there is room, so the
        // numbering need not look it up in cell order, all over the grid.
        int rankBits = 0;
        while ((std::uint64_t(1) << rankBits) < ranks->count())
            ++rankBits;
        if (bits + rankBits > 64)
            rankBits = 0;
        std::vector<std::uint64_t> keys;
        keys.reserve(ranks->count());
        std::uint64_t k = 0;
        forEachCell([&](std::int64_t, std::size_t, const int* x) {
            std::uint64_t key = 0;
            for (int i = 0; i < dim; ++i)
                key |= std::uint64_t(x[i]) << shift[i];
            keys.push_back(rankBits > 0 ? key << rankBits | k++ : key);
        });
        std::sort(keys.begin(), keys.end());
        auto coordinate = [&](std::uint64_t key, int i) {
            const int width = (i == 0 ? bits : shift[i - 1]) - shift[i];
            return static_cast<int>((key >> shift[i]) & ((std::uint64_t(1) << width) - 1));
        };
        auto dimensionOf = [&](std::uint64_t key) {
            int q = 0;
            for (int i = 0; i < dim; ++i)
                q += coordinate(key, i) & 1;
            return q;
        };
        std::size_t total[dim + 1] = {};
        for (int q = 0; q <= dim; ++q)
            filler.addGenerators(q, static_cast<std::size_t>(generators[q]));
        idOf.resize(ranks->count());
        for (std::uint64_t packed : keys) {
            const std::uint64_t key = packed >> rankBits;
            std::size_t r;
            if (rankBits > 0) {
                r = static_cast<std::size_t>(packed & ((std::uint64_t(1) << rankBits) - 1));
            } else {
                std::int64_t pos = 0;
                for (int i = 0; i < dim; ++i)
                    pos += coordinate(key, i) * grid.bitStride[i];
                r = rank(pos);
            }
            idOf[r] = static_cast<int>(total[dimensionOf(key)]++);
        }
    }

    void linkCells(ReducibleFreeChainComplex::Filler& filler)
    {
        ChainEntry boundary[2 * dim], coboundary[2 * dim];
        // The neighbours on one side along one axis follow the cells in
        // storage order, several to a word.
        WordRanks::Cursor cursors[2][dim];
        std::size_t k = 0;
        forEachCell([&](std::int64_t pos, std::size_t, const int* x) {
            // The signs are faceSign's and cofaceSign's. Lower neighbours by
            // increasing axis, then upper ones by decreasing axis: increasing
            // cell order, so increasing id.
            int nb = 0, nc = 0, odd = 0;
            int oddBelow[dim];
            for (int i = 0; i < dim; ++i) {
                oddBelow[i] = odd;
                odd += x[i] & 1;
            }
            // Along axis 0 the neighbours are the cells just before and
            // after this one in storage order.
            const std::size_t rankHere = k;
            auto neighbourId = [&](int i, int side) {
                if (i == 0)
                    return idOf[side < 0 ? rankHere - 1 : rankHere + 1];
                return idOf[ranks->rank(pos + side * grid.bitStride[i], cursors[side > 0][i])];
            };
            for (int i = 0; i < dim; ++i)
                if (x[i] > 0 && isSet(pos - grid.bitStride[i])) {
                    const int id = neighbourId(i, -1);
                    if (x[i] & 1)
                        boundary[nb++] = {id, elementary::faceSign(oddBelow[i], false)};
                    else
                        coboundary[nc++] = {id, elementary::cofaceSign(oddBelow[i], false)};
                }
            for (int i = dim - 1; i >= 0; --i)
                if (x[i] + 1 < grid.width[i] && isSet(pos + grid.bitStride[i])) {
                    const int id = neighbourId(i, 1);
                    if (x[i] & 1)
                        boundary[nb++] = {id, elementary::faceSign(oddBelow[i], true)};
                    else
                        coboundary[nc++] = {id, elementary::cofaceSign(oddBelow[i], true)};
                }
            const int id = idOf[k++];
            // odd is now the cell's dimension.
            filler.boundary(odd).setChain(id, boundary, static_cast<std::size_t>(nb));
            filler.coboundary(odd).setChain(id, coboundary, static_cast<std::size_t>(nc));
        });
    }

    const CellGrid<dim>& grid;
    std::optional<WordRanks> ranks; // of the cells in storage order
    std::uint64_t generators[dim + 1] = {};
    bool sparse = false;                  // fewer cells than words
    std::vector<std::uint32_t> nextId[2]; // per line and last-coordinate parity
    std::vector<int> idOf;                // by rank in storage order
};

// `P_CubCellSet`: a cell set with `dim`, the word layout that CellGrid reads
// (`wordsBegin`, `wordCount`, `wordDims`, `paddedBitWidth`, `wordStride`).
// Cost (measured): see CellSetComplexBuilder; the complex takes 24 bytes
// per generator and 16 per incidence, 42 bytes per generator in all on a
// dense 3-D volume (18 M generators in 0.76 GB).
template <class P_CubCellSet>
CRef<ReducibleFreeChainComplex> CoreductionEngine<P_CubCellSet>::buildChainComplex(CRef<P_CubCellSet> setRef)
{
    Stopwatch sw;
    constexpr int dim = P_CubCellSet::dim;
    const CellGrid<dim> grid(setRef());
    CellSetComplexBuilder<dim> builder(grid);
    // The numbering is this stage's working set; the rest is built inside
    // the complex's constructor, which reports a failed memory request.
    CRef<ReducibleFreeChainComplex> complex;
    if (builder.countCells() == 0) {
        complex = CRef<ReducibleFreeChainComplex>(new ReducibleFreeChainComplex(std::set<ElementaryCell>()));
    } else {
        builder.checkSizes();
        complex = CRef<ReducibleFreeChainComplex>(new ReducibleFreeChainComplex(
            dim, [&](ReducibleFreeChainComplex::Filler& filler) { builder.fill(filler); }));
    }
    reportOut << "Reducible chain complex (over Z) construction of CubCelSet completed in " << sw << std::endl;
    return complex;
}
