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

// The closure of a cell drawn from the grid of the given widths added to
// cells; Rng is a uniform random bit generator such as std::mt19937.
template <class Rng>
void addRandomClosure(CellList& cells, const std::vector<int>& widths, Rng& rng)
{
    Coords lo(widths.size()), hi(widths.size());
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const int c = int(rng() % unsigned(widths[i]));
        lo[i] = c % 2 ? c - 1 : c;
        hi[i] = c % 2 ? c + 1 : c;
    }
    addBox(cells, lo, hi);
}

} // namespace collapsetest
