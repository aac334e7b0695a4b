#pragma once
// What the cell-set tests read back from a set: its grid widths and its cells.
#include <cstdint>
#include <set>
#include <vector>

#include "cellsets/CubCellSetT.h"

namespace cellstest {

using Coords = std::vector<int>;
using CellList = std::set<Coords>;

// Axis 0 at its unpadded width.
template <int dim>
Coords widthsOf(const CubCellSet<dim>& s)
{
    Coords w(dim);
    w[0] = s.actualBitWidth0;
    for (int i = 1; i < dim; ++i)
        w[i] = s.paddedBitWidth[i];
    return w;
}

// Every set bit as coordinates, the padding columns of axis 0 included.
template <int dim>
CellList cellsOf(const CubCellSet<dim>& s)
{
    CellList out;
    const auto g = s.grid();
    g.forEachRow([&](std::int64_t base, const int* x) {
        for (std::int64_t k = 0; k < g.rowWords; ++k)
            for (int b = 0; b < 32; ++b)
                if ((g.words[base + k] >> b) & 1u) {
                    Coords c(x, x + dim);
                    c[0] = int(32 * k + b);
                    out.insert(c);
                }
        return true;
    });
    return out;
}

} // namespace cellstest
