#pragma once
// Free coface collapses (coreductions): a cell with exactly one face in the
// set goes with that face. A breadth-first search runs from every vertex that
// is still set when the sweep reaches it; the start vertex is out of the set
// during its search and set again afterwards, which is sound only when the
// set is closed under faces: any other set is left untouched.
//
// The search keeps no visited marks, so its queue may hold a cell many times
// and the order of turns decides which pairs go; each entry is one 64-bit
// packed cell, from which the word, bit and coordinates are recovered.

template <class P_EuclSet, class P_CubCellSetSimplificator>
std::int64_t CubCellSetT<P_EuclSet, P_CubCellSetSimplificator>::freeCofaceCollapses()
{
    if (!isClosedUnderFaces())
        return 0;
    const Grid g(*this);
    std::int64_t searches = 0;
    std::deque<std::uint64_t> queue; // empty again after every search

    auto search = [&](Cell start) {
        start.clearBit();
        queue.push_back(start.key);
        bool first = true;
        while (!queue.empty()) {
            Cell c = g.cellAt(queue.front());
            queue.pop_front();
            if (!first && !c.isSet())
                continue; // removed after it was queued
            first = false;
            Cell f;
            if (isFreeCoface(c, f)) {
                c.clearBit();
                f.clearBit();
                collectCofaces(f, queue);
            } else
                collectCofaces(c, queue);
        }
    };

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
                Cell start = g.cellInRow(base, x, int(32 * k + b));
                search(start);
                start.setBit();
                done = b == 31 ? ~Word(0) : (Word(2) << b) - 1;
            }
        }
        return true;
    });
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

template <class P_EuclSet, class P_CubCellSetSimplificator>
void CubCellSetT<P_EuclSet, P_CubCellSetSimplificator>::collectCofaces(Cell& cell,
                                                                        std::deque<std::uint64_t>& queue) const
{
    cell.forEachSetCoface([&queue](std::uint64_t key) { queue.push_back(key); });
}
