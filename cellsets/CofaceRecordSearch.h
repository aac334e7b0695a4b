#pragma once
// The free coface search above 6-D on a record per cell, kept up to date at
// every change of the set, instead of reading the neighbours at every turn.
// Included by cellsets/FreeCofaceCollapses.h.
//
// A record holds the cell's set cofaces (bit 2i the lower, 2i+1 the upper
// coface along axis i) and, from bit countShift, the number of its set faces;
// the start vertex counts as out of the set while its search runs. The turns
// are those of CofaceSearch's key-per-turn form, in the same order: a key's
// cofaces are the bits of its record in increasing order, which is axis by
// axis, the lower first; a turn on cell y is a removal exactly when its count
// is 1, and y is queued when its record has a coface bit. The records hold
// these facts at every moment because every change of the set goes through
// take() and put() below, which update the records of the cell's faces and of
// its set cofaces, the only ones that change.
//
// Cost: 4 bytes per cell of the grid without the padding of axis 0 (2 MB on
// the 12-D unit cube's boundary), set up in one pass over the set cells. The
// search chooses it only up to maxCells (8 MB of records): on a larger grid
// the records miss the caches, and reading the bits is faster (the 3^8 block
// of tests/data/engine/random_8d.bmd: 0.19 s on records, 0.14 s on the bits);
// and only on a set that fills the grid well (worthIt). Measured by
// bench/highdim.sh.
#include <cstdint>
#include <cstddef>
#include <vector>

#include "cellsets/CellGrid.h"
#include "cellsets/CofaceKeyLayout.h"
#include "cellsets/CofaceSearchStats.h"
#include "cellsets/KeyQueue.h"

template <int dim, class Key>
class CofaceRecordSearch {
public:
    using Grid = CellGrid<dim>;
    using Word = typename Grid::Word;

    static constexpr std::int64_t maxCells = std::int64_t(1) << 21;

    // Whether records of this layout pay for their set-up, for a set of this
    // many cells: on a grid of at most maxCells that the set fills to a
    // sixteenth at least (the 7-D block of random_7d.bmd, 2 % full once
    // shaved, takes 10 ms on records, 7 ms on the bits).
    static bool worthIt(const CofaceKeyLayout<dim>& keys, std::int64_t setCells)
    {
        std::int64_t n = 1;
        for (int i = 0; i < dim; ++i) {
            n *= keys.width[i];
            if (n > maxCells)
                return false;
        }
        return 16 * setCells >= n;
    }

    CofaceRecordSearch(const Grid& grid, const CofaceKeyLayout<dim>& keys)
        : g(grid), layout(keys), usedBytes((keys.bits + 7) / 8), queue(std::max(1, usedBytes))
    {
        std::int64_t n = 1;
        for (int i = 0; i < dim; ++i) {
            cellStride[i] = n;
            n *= layout.width[i];
            unit[i] = Key(1) << layout.shift[i];
            if (layout.mask[i] != 0)
                parityBits |= unit[i];
            layout.addPositions(cellPosition, i, cellStride[i]);
            layout.addPositions(bitPosition, i, g.bitStride[i]);
        }
        records.assign(std::size_t(n), 0);
        countSetFaces();
    }

    // The search from the start vertex at bit position pos with coordinates x;
    // false when it stopped with more than handOffLength keys queued, which
    // pending() then holds, and the records no longer match the set.
    bool run(std::int64_t pos, const int* x)
    {
        Key key = 0;
        for (int i = 0; i < dim; ++i)
            key |= Key(x[i]) << layout.shift[i];
        const std::int64_t at = positionOf(cellPosition, key);
        (void)pos;
        // Out of the set during its search; its own turn queues its cofaces.
        take(key, at);
        push(key, at);
        while (!queue.empty()) {
            if (queue.size() > handOffLength)
                return false;
            const Key h = queue.pop();
            const std::int64_t hp = positionOf(cellPosition, h);
            for (std::uint32_t m = records[std::size_t(hp)] & cofaceBits; m; m &= m - 1) {
                const int b = __builtin_ctz(m);
                const int i = b >> 1;
                if (b & 1)
                    turn(h + unit[i], hp + cellStride[i]);
                else
                    turn(h - unit[i], hp - cellStride[i]);
            }
        }
        // Back in the set, as the sweep puts its bit back.
        for (std::uint32_t m = records[std::size_t(at)] & cofaceBits; m; m &= m - 1)
            records[std::size_t(cofaceAt(at, __builtin_ctz(m)))] += oneFace;
        return true;
    }

    KeyQueue<Key>& pending() { return queue; }

    CofaceSearchStats stats;
    std::size_t handOffLength = SIZE_MAX;

private:
    static constexpr int countShift = 27;
    static constexpr std::uint32_t oneFace = std::uint32_t(1) << countShift;
    static constexpr std::uint32_t cofaceBits = oneFace - 1;
    static_assert(2 * dim <= countShift, "two coface bits per axis below the face count");
    static constexpr int keyBytes = int(sizeof(Key));

    std::int64_t positionOf(const std::int64_t (&table)[keyBytes][256], Key key) const
    {
        return ::positionOf(table, usedBytes, key);
    }

    std::int64_t cofaceAt(std::int64_t at, int b) const
    {
        return b & 1 ? at + cellStride[b >> 1] : at - cellStride[b >> 1];
    }

    bool isSet(std::int64_t pos) const { return (g.words[pos >> wordShift] >> (pos & wordMask)) & 1u; }

    // Every set cell counts its set faces and marks itself in their records.
    void countSetFaces()
    {
        g.forEachRow([&](std::int64_t base, const int* row) {
            int x[dim];
            for (int i = 1; i < dim; ++i)
                x[i] = row[i];
            std::int64_t rowAt = 0;
            for (int i = 1; i < dim; ++i)
                rowAt += x[i] * cellStride[i];
            for (std::int64_t k = 0; k < g.rowWords; ++k)
                for (Word w = g.words[base + k]; w; w &= w - 1) {
                    x[0] = int(wordBits * k + __builtin_ctz(w));
                    if (x[0] >= layout.width[0])
                        break;
                    const std::int64_t at = rowAt + x[0], pos = base * wordBits + x[0];
                    for (int i = 0; i < dim; ++i) {
                        if (!(x[i] & 1))
                            continue;
                        // Both faces lie in the grid: the set is closed under faces.
                        if (isSet(pos - g.bitStride[i])) {
                            records[std::size_t(at)] += oneFace;
                            records[std::size_t(at - cellStride[i])] |= std::uint32_t(2) << 2 * i;
                        }
                        if (isSet(pos + g.bitStride[i])) {
                            records[std::size_t(at)] += oneFace;
                            records[std::size_t(at + cellStride[i])] |= std::uint32_t(1) << 2 * i;
                        }
                    }
                }
            return true;
        });
    }

    // Cell c at position at leaves the set: its set cofaces lose a face, its
    // faces lose it as a coface. The start vertex's bit is cleared here too
    // and set again by the sweep.
    void take(Key c, std::int64_t at)
    {
        const std::int64_t pos = positionOf(bitPosition, c);
        g.words[pos >> wordShift] &= ~(Word(1) << (pos & wordMask));
        for (std::uint32_t m = records[std::size_t(at)] & cofaceBits; m; m &= m - 1)
            records[std::size_t(cofaceAt(at, __builtin_ctz(m)))] -= oneFace;
        for (Key odd = c & parityBits; odd; odd &= odd - 1) {
            const int i = axisOf(__builtin_ctzll(odd));
            records[std::size_t(at - cellStride[i])] &= ~(std::uint32_t(2) << 2 * i);
            records[std::size_t(at + cellStride[i])] &= ~(std::uint32_t(1) << 2 * i);
        }
    }

    int axisOf(int bitNumber) const
    {
        int i = 0;
        while (layout.shift[i] != bitNumber || layout.mask[i] == 0)
            ++i;
        return i;
    }

    void push(Key key, std::int64_t at)
    {
        if (!(records[std::size_t(at)] & cofaceBits))
            return;
        queue.push(key);
        stats.pushed(queue.size());
    }

    // The turn of set cell y: with a single set face both go and the face's
    // cofaces come next; otherwise y's own.
    void turn(Key y, std::int64_t at)
    {
        stats.turn();
        if ((records[std::size_t(at)] >> countShift) != 1) {
            push(y, at);
            return;
        }
        const std::int64_t pos = positionOf(bitPosition, y);
        for (Key odd = y & parityBits; odd; odd &= odd - 1) {
            const int i = axisOf(__builtin_ctzll(odd));
            for (int d = -1; d <= 1; d += 2)
                if (isSet(pos + d * g.bitStride[i])) {
                    const Key f = d > 0 ? y + unit[i] : y - unit[i];
                    const std::int64_t fAt = at + d * cellStride[i];
                    take(y, at);
                    take(f, fAt);
                    push(f, fAt);
                    return;
                }
        }
    }

    const Grid& g;
    const CofaceKeyLayout<dim> layout;
    int usedBytes;
    Key parityBits = 0; // the lowest bit of every field of more than one value
    Key unit[dim] = {};
    std::int64_t cellStride[dim] = {};
    std::int64_t cellPosition[keyBytes][256] = {}; // into the records
    std::int64_t bitPosition[keyBytes][256] = {};  // into the grid's bits
    std::vector<std::uint32_t> records;
    KeyQueue<Key> queue; // empty again after every search
};
