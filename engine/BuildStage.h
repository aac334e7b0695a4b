#pragma once
// The build stage: every cell left in the set becomes a generator.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <set>
#include <stdexcept>
#include <vector>

#include "bitsets/BitSet.h"
#include "cellsets/CellGrid.h"
#include "cellsets/ElementaryCell.h"
#include "engine/CoreductionEngine.h"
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
// Cost (measured): about 130 ns per cell on dense 3-D volumes, with 4 bytes
// of working memory per cell and 4 per word of the set, besides the complex
// (about 42 bytes per generator there).
// `dim`: the embedding dimension of the cell set, at least 2.
template <int dim>
class CellSetComplexBuilder {
public:
    using Word = std::uint32_t;

    explicit CellSetComplexBuilder(const CellGrid<dim>& g) : grid(g) {}

    // The number of cells; 0 leaves nothing to build.
    std::uint64_t countCells()
    {
        rankBefore.resize(static_cast<std::size_t>(grid.wordCount) + 1);
        std::uint64_t n = 0;
        for (std::int64_t w = 0; w < grid.wordCount; ++w) {
            rankBefore[static_cast<std::size_t>(w)] = static_cast<std::uint32_t>(n);
            n += wordBitCount(grid.words[w]);
            if (n > std::numeric_limits<std::uint32_t>::max())
                throw std::runtime_error("ReducibleFreeChainComplex: too many cells to number");
        }
        rankBefore.back() = static_cast<std::uint32_t>(n);
        return n;
    }

    void fill(ReducibleFreeChainComplex::Filler& filler)
    {
        numberCells(filler);
        linkCells(filler);
        // Made in storage order, the chains are laid out anew in id order,
        // the order in which the reductions walk and change them.
        std::vector<int>().swap(idOf);
        std::vector<std::uint32_t>().swap(rankBefore);
        for (int q = 0; q <= dim; ++q) {
            filler.boundary(q).compactInIdOrder();
            filler.coboundary(q).compactInIdOrder();
        }
    }

private:
    // Calls visit(position, line, coordinates) for every set bit in storage
    // order; the line is the place of the position within the hyperplane of
    // the last axis, which names the cell's line along that axis.
    // `Visit`: callable with (std::int64_t, std::size_t, const int*).
    template <class Visit>
    void forEachCell(Visit visit) const
    {
        const std::int64_t planeBits = grid.bitStride[dim - 1];
        grid.forEachRow([&](std::int64_t base, const int* rowX) {
            int x[dim];
            for (int i = 0; i < dim; ++i)
                x[i] = rowX[i];
            const std::int64_t rowLine = 32 * base - x[dim - 1] * planeBits;
            for (std::int64_t j = 0; j < grid.rowWords; ++j)
                for (Word word = grid.words[base + j]; word != 0; word &= word - 1) {
                    const int b = __builtin_ctz(word);
                    x[0] = static_cast<int>(32 * j + b);
                    visit(32 * (base + j) + b, static_cast<std::size_t>(rowLine + x[0]), static_cast<const int*>(x));
                }
            return true;
        });
    }

    bool isSet(std::int64_t pos) const { return (grid.words[pos >> 5] >> (pos & 31)) & 1u; }
    std::uint32_t rank(std::int64_t pos) const
    {
        const Word below = grid.words[pos >> 5] & ((Word(1) << (pos & 31)) - 1);
        return rankBefore[static_cast<std::size_t>(pos >> 5)] + wordBitCount(below);
    }

    void numberCells(ReducibleFreeChainComplex::Filler& filler)
    {
        // Per line: the cells with an even and with an odd last coordinate.
        const std::size_t lines = static_cast<std::size_t>(grid.bitStride[dim - 1]);
        // A set much thinner along its last axis than it is sparse would
        // need far more line counters than cells: number by sorting instead.
        if (lines > 4 * std::size_t{rankBefore.back()} + 65536) {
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
        for (int q = 0; q <= dim; ++q) {
            if (total[q] > std::numeric_limits<int>::max())
                throw std::runtime_error("ReducibleFreeChainComplex: too many generators in one dimension");
            filler.addGenerators(q, static_cast<std::size_t>(total[q]));
        }
        idOf.resize(rankBefore.back());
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
        std::vector<std::uint64_t> keys;
        keys.reserve(rankBefore.back());
        forEachCell([&](std::int64_t, std::size_t, const int* x) {
            std::uint64_t key = 0;
            for (int i = 0; i < dim; ++i)
                key |= std::uint64_t(x[i]) << shift[i];
            keys.push_back(key);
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
        for (std::uint64_t key : keys)
            ++total[dimensionOf(key)];
        for (int q = 0; q <= dim; ++q) {
            if (total[q] > static_cast<std::size_t>(std::numeric_limits<int>::max()))
                throw std::runtime_error("ReducibleFreeChainComplex: too many generators in one dimension");
            filler.addGenerators(q, total[q]);
            total[q] = 0;
        }
        idOf.resize(rankBefore.back());
        for (std::uint64_t key : keys) {
            std::int64_t pos = 0;
            for (int i = 0; i < dim; ++i)
                pos += coordinate(key, i) * grid.bitStride[i];
            const int q = dimensionOf(key);
            idOf[rank(pos)] = static_cast<int>(total[q]++);
        }
    }

    void linkCells(ReducibleFreeChainComplex::Filler& filler)
    {
        ChainEntry boundary[2 * dim], coboundary[2 * dim];
        std::size_t k = 0;
        forEachCell([&](std::int64_t pos, std::size_t, const int* x) {
            // Across the k-th odd axis the lower face gets -(-1)^k and the
            // upper one (-1)^k; across an even axis with r odd axes below it
            // the lower coface gets (-1)^r and the upper one -(-1)^r. Lower
            // neighbours by increasing axis, then upper ones by decreasing
            // axis: increasing cell order, so increasing id.
            int nb = 0, nc = 0, odd = 0;
            int sign[dim];
            for (int i = 0; i < dim; ++i) {
                sign[i] = odd % 2 == 0 ? 1 : -1;
                odd += x[i] & 1;
            }
            for (int i = 0; i < dim; ++i)
                if (x[i] > 0 && isSet(pos - grid.bitStride[i])) {
                    const int id = idOf[rank(pos - grid.bitStride[i])];
                    if (x[i] & 1)
                        boundary[nb++] = {id, -sign[i]};
                    else
                        coboundary[nc++] = {id, sign[i]};
                }
            for (int i = dim - 1; i >= 0; --i)
                if (x[i] + 1 < grid.width[i] && isSet(pos + grid.bitStride[i])) {
                    const int id = idOf[rank(pos + grid.bitStride[i])];
                    if (x[i] & 1)
                        boundary[nb++] = {id, sign[i]};
                    else
                        coboundary[nc++] = {id, -sign[i]};
                }
            const int id = idOf[k++];
            // odd is now the cell's dimension.
            filler.boundary(odd).setChain(id, boundary, static_cast<std::size_t>(nb));
            filler.coboundary(odd).setChain(id, coboundary, static_cast<std::size_t>(nc));
        });
    }

    const CellGrid<dim>& grid;
    std::vector<std::uint32_t> rankBefore;  // set bits in the words before
    std::vector<std::uint32_t> nextId[2];   // per line and last-coordinate parity
    std::vector<int> idOf;                  // by rank in storage order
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
    // The rank table is this stage's working set; the rest is built inside
    // the complex's constructor, which reports a failed memory request.
    CRef<ReducibleFreeChainComplex> complex;
    if (builder.countCells() == 0)
        complex = CRef<ReducibleFreeChainComplex>(new ReducibleFreeChainComplex(std::set<ElementaryCell>()));
    else
        complex = CRef<ReducibleFreeChainComplex>(new ReducibleFreeChainComplex(
            dim, [&](ReducibleFreeChainComplex::Filler& filler) { builder.fill(filler); }));
    reportOut << "Reducible chain complex (over Z) construction of CubCelSet completed in " << sw << std::endl;
    return complex;
}
