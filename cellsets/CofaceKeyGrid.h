#pragma once
// A cell grid's bits addressed by cell keys (cellsets/CofaceKeyLayout.h), as
// the key forms of the coface search read them: the lowest bit of each
// axis's field is the parity of its coordinate, so the odd and the even axes
// are bits of the key, visited in axis order by counting trailing zeros; the
// bounds are comparisons of a field with 0 and with the last grid point; and
// the bit position, linear in the key's bits, is a sum of one table entry
// per key byte. Included by the searches of cellsets/FreeCofaceCollapses.h.
#include <cstdint>

#include "cellsets/CellGrid.h"
#include "cellsets/CofaceKeyLayout.h"

template <int dim, class Key>
struct CofaceKeyGrid {
    using Grid = CellGrid<dim>;
    using Word = typename Grid::Word;
    static constexpr int keyBytes = int(sizeof(Key));

    CofaceKeyGrid(const Grid& grid, const CofaceKeyLayout<dim>& keys) : g(grid), usedBytes(keys.usedBytes())
    {
        for (int i = 0; i < dim; ++i) {
            stride[i] = g.bitStride[i];
            unit[i] = Key(1) << keys.shift[i];
            last[i] = g.width[i] - 1;
            fieldMask[i] = Key(keys.mask[i]) << keys.shift[i];
            // A last point the field cannot hold (axis 0 cut to the columns
            // in use) is never met.
            lastField[i] = std::uint64_t(last[i]) <= keys.mask[i] ? Key(last[i]) << keys.shift[i] : ~Key(0);
            if (keys.mask[i] != 0) {
                parityBits |= unit[i];
                axisAt[keys.shift[i]] = static_cast<signed char>(i);
            }
            keys.addPositions(bytePosition, i, stride[i]);
        }
    }

    unsigned bit(std::int64_t pos) const { return (g.words[pos >> wordShift] >> (pos & wordMask)) & 1u; }
    bool isSet(std::int64_t pos) const { return bit(pos) != 0; }
    void clear(std::int64_t pos) const { g.words[pos >> wordShift] &= ~(Word(1) << (pos & wordMask)); }

    std::int64_t positionOf(Key key) const { return ::positionOf(bytePosition, usedBytes, key); }

    // Whether the cell has a coface in the set; one that has none now never
    // gets one again during the search, and its entry would expand to nothing.
    bool hasSetCoface(Key key, std::int64_t pos) const
    {
        for (Key even = ~key & parityBits; even; even &= even - 1) {
            const int i = axisAt[__builtin_ctzll(even)];
            const Key field = key & fieldMask[i];
            if (field != 0 && isSet(pos - stride[i]))
                return true;
            if (field != lastField[i] && isSet(pos + stride[i]))
                return true;
        }
        return false;
    }

    const Grid& g;
    int usedBytes;
    Key parityBits = 0;          // the lowest bit of every field of more than one value
    Key fieldMask[dim] = {};     // each axis's field, in place
    Key lastField[dim] = {};     // the last grid point of the axis, in place
    signed char axisAt[64] = {}; // the axis whose parity bit is this bit
    std::int64_t bytePosition[keyBytes][256] = {};
    std::int64_t stride[dim] = {};
    Key unit[dim] = {};
    std::int64_t last[dim] = {};
};
