#pragma once
// The packing of a cell's grid coordinates into an unsigned integer key, as
// the coface searches queue them, and the tables that turn a key into a
// position linear in its coordinates. Included by the searches of
// cellsets/FreeCofaceCollapses.h.
#include <cstddef>
#include <cstdint>

#include "cellsets/CellGrid.h"

// The bits a cell key needs along each axis of the grid, and their sum.
// Along axis 0 only the columns that can hold a set cell count: when the
// padding columns are clear they stay so, and no search queues a cell there.
template <int dim>
struct CofaceKeyLayout {
    int shift[dim] = {};
    std::uint64_t mask[dim] = {};
    std::int64_t width[dim] = {}; // the points a key can name along each axis
    int bits = 0;

    CofaceKeyLayout(const CellGrid<dim>& g, std::int64_t width0)
    {
        for (int i = 0; i < dim; ++i) {
            const std::int64_t w = i == 0 ? width0 : g.width[i];
            int b = 0;
            while ((std::int64_t(1) << b) < w)
                ++b;
            shift[i] = bits;
            mask[i] = (std::uint64_t(1) << b) - 1;
            width[i] = w;
            bits += b;
        }
    }

    // Adds to table[k][v] what byte k of a key, of value v, contributes to a
    // position through axis i's field, one step along the axis moving the
    // position by step. A position linear in the coordinates is then the sum
    // of one entry per key byte (positionOf).
    template <std::size_t keyBytes>
    void addPositions(std::int64_t (&table)[keyBytes][256], int i, std::int64_t step) const
    {
        for (int b = 0; b < 64 && shift[i] + b < 8 * int(keyBytes); ++b)
            if ((mask[i] >> b) & 1) {
                const int at = shift[i] + b;
                for (int v = 0; v < 256; ++v)
                    if ((v >> (at & 7)) & 1)
                        table[at >> 3][v] += (std::int64_t(1) << b) * step;
            }
    }

    // The bytes a key of this layout uses.
    int usedBytes() const { return (bits + 7) / 8; }
};

// The position of key by a table of CofaceKeyLayout::addPositions, over its
// first usedBytes bytes.
template <class Key>
std::int64_t positionOf(const std::int64_t (&table)[sizeof(Key)][256], int usedBytes, Key key)
{
    std::int64_t pos = 0;
    for (int k = 0; k < usedBytes; ++k)
        pos += table[k][(key >> 8 * k) & 0xff];
    return pos;
}
