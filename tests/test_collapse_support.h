#pragma once
// What the collapse tests share: a cell set made of listed cells, and the
// closure of a box of cells added to a list.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "cellsets/CubCellSetT.h"
#include "tests/test_cubcellset_cells.h"

namespace collapsetest {

using cellstest::CellList;
using cellstest::Coords;

template <int dim>
void setCell(CubCellSet<dim>& s, const Coords& x)
{
    ASSERT_TRUE(s.inGrid(x.data()));
    s.setPoint(x.data());
}

// The cells on a cleared grid of the given widths.
template <int dim>
std::unique_ptr<CubCellSet<dim>> makeSet(const std::vector<int>& widths, const CellList& cells)
{
    auto s = std::make_unique<CubCellSet<dim>>(widths.data(), true);
    for (const Coords& x : cells)
        setCell(*s, x);
    return s;
}

// The closure of the box of cells lo..hi (in doubled coordinates) added to cells.
inline void addBox(CellList& cells, const Coords& lo, const Coords& hi)
{
    Coords x = lo;
    for (;;) {
        cells.insert(x);
        std::size_t j = 0;
        while (j < x.size() && ++x[j] > hi[j]) {
            x[j] = lo[j];
            ++j;
        }
        if (j == x.size())
            return;
    }
}

} // namespace collapsetest
