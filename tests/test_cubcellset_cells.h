#pragma once
// What the cell-set tests read back from a set: its grid widths and its cells.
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
    for (typename CubCellSet<dim>::PointCoordIter it(s); it < s.bitEnd(); ++it)
        out.insert(Coords(it.coords, it.coords + dim));
    return out;
}

} // namespace cellstest
