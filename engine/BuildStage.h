#pragma once
// The build stage: every cell left in the set becomes a generator.
#include <algorithm>
#include <array>
#include <cstddef>
#include <set>
#include <vector>

#include "cellsets/ElementaryCell.h"
#include "engine/CoreductionEngine.h"
#include "shell/Stopwatch.h"
#include "shell/ofstreamcout.h"

// Sorts the walk's coordinates into the order of ElementaryCell. The walk
// already orders them by the last axis first, so stable counting sorts by
// the other axes, last to first, finish the job in linear time; an axis too
// wide for a count array falls back to a comparison sort.
template <std::size_t dim>
void sortLikeCells(std::vector<std::array<int, dim>>& coords, const int* widths)
{
    const std::size_t n = coords.size();
    for (std::size_t axis = 0; axis + 1 < dim; ++axis)
        if (static_cast<std::size_t>(widths[axis]) > n + 65536) {
            std::sort(coords.begin(), coords.end());
            return;
        }
    std::vector<std::array<int, dim>> sorted(n);
    std::vector<std::size_t> start;
    for (std::size_t axis = dim - 1; axis-- > 0;) {
        start.assign(static_cast<std::size_t>(widths[axis]) + 1, 0);
        for (const auto& c : coords)
            ++start[static_cast<std::size_t>(c[axis]) + 1];
        for (std::size_t v = 1; v < start.size(); ++v)
            start[v] += start[v - 1];
        for (const auto& c : coords)
            sorted[start[static_cast<std::size_t>(c[axis])]++] = c;
        coords.swap(sorted);
    }
}

template <class P_CubCellSet>
CRef<ReducibleFreeChainComplex> CoreductionEngine<P_CubCellSet>::buildChainComplex(CRef<P_CubCellSet> setRef)
{
    Stopwatch sw;
    const P_CubCellSet& set = setRef();
    using Coords = std::array<int, P_CubCellSet::dim>;
    // Collected and sorted first, each cell goes in at the end of the set in
    // constant time, and the set's nodes lie in memory in set order.
    std::vector<Coords> found;
    found.reserve(static_cast<std::size_t>(set.cardinality()));
    // The walk keeps the coordinates as an odometer over the padded widths,
    // so it passes the extra columns of axis 0 like any other position.
    for (typename P_CubCellSet::PointCoordIter it(set); it < set.bitEnd(); ++it) {
        Coords c;
        std::copy(it.coords, it.coords + c.size(), c.begin());
        found.push_back(c);
    }
    sortLikeCells(found, set.getPaddedBitWidth());
    std::set<ElementaryCell> cells;
    for (const Coords& c : found)
        cells.emplace_hint(cells.end(), c.data(), static_cast<int>(c.size()));
    std::vector<Coords>().swap(found);
    CRef<ReducibleFreeChainComplex> complex(new ReducibleFreeChainComplex(cells));
    reportOut << "Reducible chain complex (over Z) construction of CubCelSet completed in " << sw << std::endl;
    return complex;
}
