#pragma once
// Whether every face of every set cell is set, a word at a time. The cell
// sets built from cubes are closed; one given cell by cell may not be, and the
// coreductions leave it alone. A member of CubCellSetT, included after the class
// by cellsets/CubCellSetT.h.

// P_EuclSet, P_CubCellSetSimplificator: as for CubCellSetT.
template <class P_EuclSet, class P_CubCellSetSimplificator>
bool CubCellSetT<P_EuclSet, P_CubCellSetSimplificator>::isClosedUnderFaces() const
{
    const Grid g(*this);
    return g.forEachRow([&g](std::int64_t base, const int* x) {
        for (std::int64_t k = 0; k < g.rowWords; ++k) {
            const Word* const w = g.words + base + k;
            const Word v = *w;
            if (!v)
                continue;
            // Across axis 0: the odd bits need both neighbour bits; bit 31's
            // upper face is bit 0 of the next word of the line, if there is one.
            const Word open = v & Grid::oddBits;
            if ((open >> 1 & ~v) || (open << 1 & ~v))
                return false;
            if (open >> (wordBits - 1) && (k + 1 == g.rowWords || !(w[1] & 1u)))
                return false;
            for (int i = 1; i < dim; ++i) {
                if (!(x[i] & 1))
                    continue;
                if (v & ~w[-g.wordStride[i]])
                    return false;
                if (x[i] == g.width[i] - 1 || (v & ~w[g.wordStride[i]]))
                    return false;
            }
        }
        return true;
    });
}
