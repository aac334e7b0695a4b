#pragma once
// Free face collapses: a cell with exactly one coface in the set goes with
// that coface. One sweep per face dimension q = dim-1, ..., 0, in storage
// order over the live bits. Members of CubCellSetT, included after the class by
// cellsets/CubCellSetT.h.
//
// A sweep works a word at a time: the cells of dimension q of a line share
// the parity of their axis-0 coordinate, and the count of cofaces of all 32
// cells of a word is kept in two bit planes (at least one, at least two). The
// planes are recomputed after every removal, which keeps the result that of
// testing the cells one by one in increasing order. The planes read the same
// neighbours as isFreeFace (bit 31 of a word, the only one whose upper
// neighbour lies in the next word, is odd and has no coface across axis 0).
//
// Cost: dim sweeps over the words, nothing allocated; about 4 ns per cell of
// the set (a solid 5-D block of 39 million cells in 0.16 s, the boundary of
// the unit 12-cube, where nothing is free, in 0.03 s; bench/highdim.sh, and
// the 3-D and 2-D inputs of bench/pipeline.sh).

template <class P_EuclSet, class P_CubCellSetSimplificator>
std::int64_t CubCellSetT<P_EuclSet, P_CubCellSetSimplificator>::freeFaceCollapses()
{
    const Grid g(*this);
    std::int64_t count = 0;
    for (int q = dim - 1; q >= 0; --q) {
        g.forEachRow([&](std::int64_t base, const int* x) {
            int rowOdd = 0;
            for (int i = 1; i < dim; ++i)
                rowOdd += x[i] & 1;
            const int oddX0 = q - rowOdd;
            if (oddX0 != 0 && oddX0 != 1)
                return true;
            const Word mask = oddX0 ? Grid::oddBits : Grid::evenBits;
            // Word steps to the cofaces across the even coordinates of the line.
            std::int64_t steps[2 * dim];
            int nSteps = 0;
            for (int i = 1; i < dim; ++i) {
                if (x[i] & 1)
                    continue;
                if (x[i] > 0)
                    steps[nSteps++] = -g.wordStride[i];
                if (x[i] < g.width[i] - 1)
                    steps[nSteps++] = g.wordStride[i];
            }
            for (std::int64_t k = 0; k < g.rowWords; ++k) {
                Word* const w = g.words + base + k;
                Word done = 0;
                for (;;) {
                    const Word v = *w;
                    Word cand = v & mask & ~done;
                    if (!cand)
                        break;
                    Word one = 0, two = 0;
                    auto add = [&one, &two](Word n) {
                        two |= one & n;
                        one |= n;
                    };
                    if (!oddX0) {
                        // Across axis 0 an even cell's cofaces are its neighbour
                        // bits; bit 0 borrows bit 31 of the previous word of the line.
                        add(v << 1 | (k > 0 ? w[-1] >> (wordBits - 1) : 0));
                        add(v >> 1);
                    }
                    for (int s = 0; s < nSteps; ++s)
                        add(w[steps[s]]);
                    cand &= one & ~two;
                    if (!cand)
                        break;
                    // The planes read every coface the cell has, so bit b has
                    // exactly one: clear it where it was found, then the cell.
                    const int b = __builtin_ctz(cand);
                    const Word bit = Word(1) << b;
                    if (!oddX0 && ((v << 1 | (k > 0 ? w[-1] >> (wordBits - 1) : 0)) & bit)) {
                        if (b)
                            *w &= ~(bit >> 1);
                        else
                            w[-1] &= ~(Word(1) << (wordBits - 1));
                    } else if (!oddX0 && (v >> 1 & bit))
                        *w &= ~(bit << 1);
                    else
                        for (int s = 0; s < nSteps; ++s)
                            if (w[steps[s]] & bit) {
                                w[steps[s]] &= ~bit;
                                break;
                            }
                    *w &= ~bit;
                    ++count;
                    done = b == wordBits - 1 ? ~Word(0) : (Word(2) << b) - 1;
                }
            }
            return true;
        });
    }
    return count;
}

template <class P_EuclSet, class P_CubCellSetSimplificator>
bool CubCellSetT<P_EuclSet, P_CubCellSetSimplificator>::isFreeFace(Cell& cell, Cell& coface) const
{
    return cell.singleSetNeighbour(0, coface);
}
