#pragma once
// Free coface collapses (coreductions): a cell with exactly one face in the
// set goes with that face. A breadth-first search runs from every vertex that
// is still set when the sweep reaches it; the start vertex is out of the set
// during its search and set again afterwards, which is sound only when the
// set is closed under faces: any other set is left untouched. Members of
// CubCellSetT, included after the class by cellsets/CubCellSetT.h.
//
// The search keeps no visited marks, and the order of its turns, repeats
// included, decides which pairs go. Every turn (of a cell c: c and its single
// face f go, or c stays) appends the cofaces then set of one cell (f, or c)
// to the queue. Above 6-D the queue holds that cell instead of its cofaces,
// and its cofaces are taken when it reaches the front, each tested just
// before its own turn. This is exact: bits are only cleared during a search
// (the start vertex, the one bit set again, is never a coface), so a coface
// set at the push and still set at its turn is exactly one that the search
// of single entries would not skip, and the turns run in the same order. A
// cell with no set coface is not queued: none comes back during the search.
// Up to 6-D the queue holds the entries themselves, which is cheaper there.
// Above it the turns read a record per cell (cellsets/CofaceRecordSearch.h)
// while the records of the grid without its padding stay below 8 MB, and
// the grid's bits otherwise; and once the queue holds more than twelve keys
// per set cell, the search goes on as the node search of
// cellsets/CofaceFactoredSearch.h, which takes the same turns without
// walking each one (CofaceSearchPath names each form, for the tests).
//
// Cost, in time and memory: one turn per entry of the search of single
// entries, about 8 ns a turn on records in 11-D and 12-D, 14 ns on the bits.
// On sets that nothing shaves first the turns per cell grow four- to sixfold
// with each dimension (the boundary of the unit cube: 9 turns per cell in
// 9-D, 40 in 10-D, 215 in 11-D, 1241 in 12-D; bench/highdim.sh), and so
// does the queue, one key in the bytes the grid needs (3 in 12-D, 4 for
// most 3-D sets) per turn whose cofaces are still to come: at most 62 per
// cell in 11-D, 352 in 12-D. Such an entry can act differently when it is
// taken again, since the set changed in between, so none of them is
// dropped; but there the node search takes over, and on the 12-D shell 18
// turns per cell are walked in all where the keys take 1241 (the whole run
// 2.4 s and 95 MB instead of 6.5 s and 543 MB). On sets whose queue stays
// short the keys are faster: a node walk costs several times a turn. Sets
// of full cubes in 3-D to 6-D take 2 to 10 turns per cell.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "cellsets/CofaceFactoredSearch.h"
#include "cellsets/CofaceKeyGrid.h"
#include "cellsets/CofaceKeyLayout.h"
#include "cellsets/CofaceRecordSearch.h"
#include "cellsets/CofaceSearchStats.h"
#include "cellsets/KeyQueue.h"

// The search on one grid. Key is the unsigned integer type into which a
// cell is packed (std::uint32_t or std::uint64_t); it must hold the bits of
// the layout. singleEntries: the queue holds the cofaces themselves and a
// turn reads the whole neighbourhood; otherwise it holds one key per turn.
template <int dim, class Key, bool singleEntries>
class CofaceSearch : CofaceKeyGrid<dim, Key> {
    using Base = CofaceKeyGrid<dim, Key>;

public:
    using Grid = CellGrid<dim>;
    using Word = typename Grid::Word;

    CofaceSearch(const Grid& grid, const CofaceKeyLayout<dim>& keys)
        : Base(grid, keys), layout(keys), queue(std::max(1, usedBytes))
    {
    }

    // The search from the start vertex at bit position pos with coordinates x;
    // false when the key-per-turn form stopped with more than handOffLength
    // keys queued, which pending() then holds.
    bool run(std::int64_t pos, const int* x)
    {
        clear(pos);
        Key key = 0;
        for (int i = 0; i < dim; ++i)
            key |= Key(x[i]) << layout.shift[i];
        if constexpr (singleEntries) {
            // Up to this dimension a turn is cheap next to a second reading of
            // the neighbourhood, and the queue holds the entries themselves:
            // the start vertex's own turn queues its cofaces, every other
            // entry is skipped when it is no longer set.
            int y[dim];
            for (int i = 0; i < dim; ++i)
                y[i] = x[i];
            pushSetCofaces(key, neighbourhood(pos, y) & ~oddAxes(y));
            while (!queue.empty()) {
                const Key c = queue.pop();
                std::int64_t p;
                decode(c, y, p);
                if (isSet(p))
                    singleTurn(c, p, y);
            }
            return true;
        }
        // The start vertex's own turn: a vertex has no face, so it stays and
        // queues its cofaces.
        push(key, pos);
        while (!queue.empty()) {
            if (queue.size() > handOffLength)
                return false;
            expand(queue.pop());
        }
        return true;
    }

    KeyQueue<Key>& pending() { return queue; }

    CofaceSearchStats stats;
    std::size_t handOffLength = SIZE_MAX;

private:
    using Base::axisAt;
    using Base::bit;
    using Base::clear;
    using Base::fieldMask;
    using Base::g;
    using Base::hasSetCoface;
    using Base::isSet;
    using Base::last;
    using Base::lastField;
    using Base::parityBits;
    using Base::positionOf;
    using Base::stride;
    using Base::unit;
    using Base::usedBytes;

    void decode(Key key, int* x, std::int64_t& pos) const
    {
        pos = 0;
        for (int i = 0; i < dim; ++i) {
            x[i] = static_cast<int>((key >> layout.shift[i]) & layout.mask[i]);
            pos += x[i] * stride[i];
        }
    }

    // Bits 2i and 2i+1: the lower and the upper neighbour along axis i, read
    // in one pass; a neighbour outside the grid reads the cell itself, masked.
    std::uint32_t neighbourhood(std::int64_t pos, const int* x) const
    {
        std::uint32_t set = 0;
        for (int i = 0; i < dim; ++i) {
            const bool lo = x[i] > 0, hi = x[i] < last[i];
            set |= (bit(lo ? pos - stride[i] : pos) & lo) << 2 * i;
            set |= (bit(hi ? pos + stride[i] : pos) & hi) << (2 * i + 1);
        }
        return set;
    }

    static std::uint32_t oddAxes(const int* x) { return oddAxisMask<dim>(x); }

    // Queues the cofaces in the mask, axis by axis, the lower first.
    void pushSetCofaces(Key key, std::uint32_t cofaces)
    {
        for (; cofaces; cofaces &= cofaces - 1) {
            const int n = __builtin_ctz(cofaces);
            queue.push(n & 1 ? key + unit[n >> 1] : key - unit[n >> 1]);
            stats.pushed(queue.size());
        }
    }

    // The turn of a set cell c when the queue holds single entries.
    void singleTurn(Key c, std::int64_t pos, int* x)
    {
        stats.turn();
        const std::uint32_t set = neighbourhood(pos, x), odd = oddAxes(x);
        const std::uint32_t faces = set & odd;
        if (!faces || (faces & (faces - 1))) {
            pushSetCofaces(c, set & ~odd);
            return;
        }
        const int n = __builtin_ctz(faces);
        const int j = n >> 1;
        const int d = n & 1 ? 1 : -1;
        const std::int64_t facePos = pos + d * stride[j];
        clear(pos);
        clear(facePos);
        x[j] += d;
        pushSetCofaces(d > 0 ? c + unit[j] : c - unit[j], neighbourhood(facePos, x) & ~oddAxes(x));
        x[j] -= d;
    }

    void push(Key key, std::int64_t pos)
    {
        if (!hasSetCoface(key, pos))
            return;
        queue.push(key);
        stats.pushed(queue.size());
    }

    // The turns of the cofaces of cell h, axis by axis, the lower first.
    void expand(Key h)
    {
        const std::int64_t pos = positionOf(h);
        for (Key even = ~h & parityBits; even; even &= even - 1) {
            const int i = axisAt[__builtin_ctzll(even)];
            const Key field = h & fieldMask[i];
            if (field != 0 && isSet(pos - stride[i]))
                turn(h - unit[i], pos - stride[i]);
            if (field != lastField[i] && isSet(pos + stride[i]))
                turn(h + unit[i], pos + stride[i]);
        }
    }

    // The turn of a set cell c: when exactly one of its faces is set, both go
    // and the face's cofaces are queued; otherwise c stays and queues its own.
    // Which face is read first does not matter: only a single one acts.
    void turn(Key c, std::int64_t pos)
    {
        stats.turn();
        Key faceKey = 0;
        std::int64_t facePos = -1;
        for (Key odd = c & parityBits; odd; odd &= odd - 1) {
            const int j = axisAt[__builtin_ctzll(odd)];
            for (int d = -1; d <= 1; d += 2) {
                const std::int64_t p = pos + d * stride[j];
                if (!isSet(p))
                    continue;
                if (facePos >= 0) {
                    push(c, pos);
                    return;
                }
                facePos = p;
                faceKey = d > 0 ? c + unit[j] : c - unit[j];
            }
        }
        if (facePos < 0) {
            push(c, pos);
            return;
        }
        clear(pos);
        clear(facePos);
        push(faceKey, facePos);
    }

    const CofaceKeyLayout<dim> layout;
    KeyQueue<Key> queue; // empty again after every search
};

// A search of the key-per-turn or the record form (First) that hands its
// queue to the factored search once the queue outgrows handOffLength keys,
// and leaves every later search to it, as the records would be stale. The
// turns are the same: a key waiting is the cell whose cofaces' turns come
// next, a node of depth 1. The queue outgrows the set many times over only
// where turns repeat far more than removals happen (the boundary of the
// unit 12-cube: 352 keys per cell), which is where nodes pay.
template <int dim, class Key, class First>
class CofaceHandOffSearch {
public:
    CofaceHandOffSearch(const CellGrid<dim>& grid, const CofaceKeyLayout<dim>& keys, std::size_t handOffLength)
        : first(grid, keys), g(grid), layout(keys)
    {
        first.handOffLength = handOffLength;
    }

    void run(std::int64_t pos, const int* x)
    {
        if (factored)
            factored->run(pos, x);
        else if (!first.run(pos, x)) {
            factored.emplace(g, layout, first.stats);
            factored->log = log;
            factored->takeOver(first.pending());
        }
    }

    // When set, the pairs the factored search removes: for the tests.
    std::vector<std::pair<Key, Key>>* log = nullptr;

private:
    First first;
    const CellGrid<dim>& g;
    const CofaceKeyLayout<dim>& layout;
    std::optional<CofaceFactoredSearch<dim, Key>> factored;

public:
    CofaceSearchStats& stats = first.stats;
};

// The default hands the queue over at this many keys per set cell: the
// boundary of the unit 10-cube stays below it (11.3 at its peak), where the
// keys are as fast, and the 11- and 12-cube's go past it (bench/highdim.sh).
inline constexpr std::int64_t handOffPerCell = 12;

// Up to this dimension a turn reads all its neighbours at once and queues its
// cofaces one by one; above it the faces are read up to the second set, and a
// turn queues one key for all its cofaces.
inline constexpr int wholeNeighbourhood = 6;

template <class P_EuclSet, class P_CubCellSetSimplificator>
template <CofaceSearchPath path>
std::int64_t CubCellSetT<P_EuclSet, P_CubCellSetSimplificator>::freeCofaceCollapses()
{
    if (!isClosedUnderFaces())
        return 0;
    const Grid g(*this);
    if (g.empty())
        return 0;
    // Whether the padding columns of axis 0, in the last word of every line,
    // are clear.
    const int used = this->actualBitWidth0 % wordBits;
    const bool paddingClear = used == 0 || g.forEachRow([&](std::int64_t base, const int*) {
        return (g.words[base + g.rowWords - 1] >> used) == 0;
    });
    const CofaceKeyLayout<dim> keys(g, paddingClear ? this->actualBitWidth0 : g.width[0]);
    const bool wide = keys.bits > 32;
    if constexpr (path == CofaceSearchPath::neighbourhood
                  || (path == CofaceSearchPath::byDimension && dim <= wholeNeighbourhood))
        return wide ? sweepVertices(g, CofaceSearch<dim, std::uint64_t, true>(g, keys))
                    : sweepVertices(g, CofaceSearch<dim, std::uint32_t, true>(g, keys));
    else if (path == CofaceSearchPath::factored)
        return wide ? sweepVertices(g, CofaceFactoredSearch<dim, std::uint64_t>(g, keys))
                    : sweepVertices(g, CofaceFactoredSearch<dim, std::uint32_t>(g, keys));
    else if (path == CofaceSearchPath::records)
        return wide ? sweepVertices(g, CofaceRecordSearch<dim, std::uint64_t>(g, keys))
                    : sweepVertices(g, CofaceRecordSearch<dim, std::uint32_t>(g, keys));
    else if (path == CofaceSearchPath::keyPerTurn)
        return wide ? sweepVertices(g, CofaceSearch<dim, std::uint64_t, false>(g, keys))
                    : sweepVertices(g, CofaceSearch<dim, std::uint32_t, false>(g, keys));
    else {
        const std::int64_t cells = std::int64_t(this->cardinality());
        const std::size_t handOff = std::size_t(handOffPerCell * cells);
        if (CofaceRecordSearch<dim, std::uint64_t>::worthIt(keys, cells))
            return wide ? sweepVertices(
                       g, CofaceHandOffSearch<dim, std::uint64_t, CofaceRecordSearch<dim, std::uint64_t>>(g, keys,
                                                                                                          handOff))
                        : sweepVertices(g,
                                        CofaceHandOffSearch<dim, std::uint32_t, CofaceRecordSearch<dim, std::uint32_t>>(
                                            g, keys, handOff));
        return wide ? sweepVertices(g, CofaceHandOffSearch<dim, std::uint64_t, CofaceSearch<dim, std::uint64_t, false>>(
                                           g, keys, handOff))
                    : sweepVertices(g, CofaceHandOffSearch<dim, std::uint32_t, CofaceSearch<dim, std::uint32_t, false>>(
                                           g, keys, handOff));
    }
}

// Search is a CofaceSearch of this grid.
template <class P_EuclSet, class P_CubCellSetSimplificator>
template <class Search>
std::int64_t CubCellSetT<P_EuclSet, P_CubCellSetSimplificator>::sweepVertices(const Grid& g, Search&& search)
{
    std::int64_t searches = 0;
    if constexpr (countCofaceQueue)
        search.stats.begin(this->cardinality());
    // Vertices lie on the lines whose coordinates are all even, at even bits.
    g.forEachRow([&](std::int64_t base, const int* x) {
        for (int i = 1; i < dim; ++i)
            if (x[i] & 1)
                return true;
        for (std::int64_t k = 0; k < g.rowWords; ++k) {
            Word* const w = g.words + base + k;
            Word done = 0;
            // The word is read again after every search, which may have
            // cleared vertices of it.
            while (Word cand = *w & Grid::evenBits & ~done) {
                const int b = __builtin_ctz(cand);
                ++searches;
                Cell start = g.cellInRow(base, x, int(wordBits * k + b));
                search.run(start.pos, start.x);
                start.setBit();
                done = b == wordBits - 1 ? ~Word(0) : (Word(2) << b) - 1;
            }
        }
        return true;
    });
    search.stats.end();
    return searches;
}

template <class P_EuclSet, class P_CubCellSetSimplificator>
bool CubCellSetT<P_EuclSet, P_CubCellSetSimplificator>::isVertex(const Cell& cell) const
{
    for (int i = 0; i < dim; ++i)
        if (cell.x[i] & 1)
            return false;
    return true;
}

// A face beyond the last grid point of an axis counts as absent: only a set
// read straight from a file of cells can have a set cell there.
template <class P_EuclSet, class P_CubCellSetSimplificator>
bool CubCellSetT<P_EuclSet, P_CubCellSetSimplificator>::isFreeCoface(Cell& cell, Cell& face) const
{
    return cell.singleSetNeighbour(1, face);
}
