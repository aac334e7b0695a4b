#pragma once
// Builders shared by the chain-complex and homology tests: cell sets from
// coordinates, closures, products, complexes from boundary tables.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

#include "algebra/ReducibleFreeChainComplex.h"
#include "cellsets/CubCellSetT.h"
#include "cellsets/ElementaryCell.h"
#include "shell/CRef.h"

namespace testsupport {

using Cells = std::set<ElementaryCell>;
// Per dimension: generator id -> boundary chain (face id -> coefficient).
using BoundaryTable = std::vector<std::map<int, std::map<int, int>>>;

// One direction of a complex in the ordered-map form of its chains.
inline BoundaryTable asMaps(const std::vector<ReducibleFreeChainComplex::ChainMap>& chains)
{
    BoundaryTable table(chains.size());
    for (std::size_t q = 0; q < chains.size(); ++q)
        for (const auto& g : chains[q]) {
            std::map<int, int>& chain = table[q][g.first];
            for (const auto& e : g.second)
                chain.emplace_hint(chain.end(), e.first, e.second);
        }
    return table;
}

inline ElementaryCell cell(const std::vector<int>& coords)
{
    return ElementaryCell(coords.data(), static_cast<int>(coords.size()));
}

inline Cells cellsOf(const std::vector<std::vector<int>>& coords)
{
    Cells cells;
    for (const auto& c : coords)
        cells.insert(cell(c));
    return cells;
}

// Every cell together with all its faces.
inline Cells closure(const Cells& cells)
{
    Cells result;
    for (const ElementaryCell& c : cells) {
        std::vector<int> x(c.coords, c.coords + c.embDim);
        std::vector<int> odd;
        for (int i = 0; i < c.embDim; ++i)
            if (x[static_cast<std::size_t>(i)] % 2 != 0)
                odd.push_back(i);
        int choices = 1;
        for (std::size_t k = 0; k < odd.size(); ++k)
            choices *= 3;
        for (int pick = 0; pick < choices; ++pick) {
            std::vector<int> y = x;
            int p = pick;
            for (int axis : odd) {
                y[static_cast<std::size_t>(axis)] += p % 3 - 1;
                p /= 3;
            }
            result.insert(cell(y));
        }
    }
    return result;
}

// The cells of a x b, coordinates concatenated.
inline Cells product(const Cells& a, const Cells& b)
{
    Cells result;
    for (const ElementaryCell& x : a)
        for (const ElementaryCell& y : b) {
            std::vector<int> c(x.coords, x.coords + x.embDim);
            c.insert(c.end(), y.coords, y.coords + y.embDim);
            result.insert(cell(c));
        }
    return result;
}

// The eight cells of the boundary of the unit square.
inline Cells squareBoundary() { return cellsOf({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}); }

// The closure of random full cubes in a small box of embedding dimension 3.
inline Cells randomCubicalSet(std::mt19937& rng, int width, int percent)
{
    std::uniform_int_distribution<int> roll(0, 99);
    Cells cubes;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < width; ++y)
            for (int z = 0; z < width; ++z)
                if (roll(rng) < percent)
                    cubes.insert(cell({2 * x + 1, 2 * y + 1, 2 * z + 1}));
    return closure(cubes);
}

// Full cubes at random corners in [-side, side], closed under faces.
inline Cells randomClosedSet(std::mt19937& rng, int embDim, int count, int side)
{
    std::uniform_int_distribution<int> corner(-side, side);
    Cells cubes;
    std::vector<int> x(static_cast<std::size_t>(embDim));
    for (int k = 0; k < count; ++k) {
        for (int& v : x)
            v = 2 * corner(rng) + 1;
        cubes.insert(cell(x));
    }
    return closure(cubes);
}

// The cells of a cell set, walked bit by bit and inserted one at a time.
template <int dim>
Cells walkedCells(const CubCellSet<dim>& set)
{
    Cells cells;
    for (typename CubCellSet<dim>::PointCoordIter it(set); it < set.bitEnd(); ++it)
        cells.insert(ElementaryCell(it.coords, dim));
    return cells;
}

inline CRef<ReducibleFreeChainComplex> complexOf(const Cells& cells)
{
    return CRef<ReducibleFreeChainComplex>(new ReducibleFreeChainComplex(cells));
}

inline CRef<ReducibleFreeChainComplex> complexOf(const BoundaryTable& table)
{
    const MatrixChainComplex matrices(table);
    return CRef<ReducibleFreeChainComplex>(new ReducibleFreeChainComplex(matrices));
}

// The invariants every operation keeps: equal keys per dimension, mirrored
// coefficients, no zero stored.
inline void expectConsistent(const ReducibleFreeChainComplex& c)
{
    ASSERT_EQ(c.boundaries.size(), c.coboundaries.size());
    std::size_t down = 0, up = 0;
    for (std::size_t q = 0; q < c.boundaries.size(); ++q) {
        ASSERT_EQ(c.boundaries[q].size(), c.coboundaries[q].size());
        for (const auto& g : c.boundaries[q]) {
            ASSERT_EQ(c.coboundaries[q].count(g.first), 1u);
            if (q == 0) {
                ASSERT_TRUE(g.second.empty());
            }
            for (const auto& e : g.second) {
                ASSERT_NE(e.second, 0);
                ASSERT_EQ(c.coboundaries[q - 1].at(e.first).at(g.first), e.second);
                ++down;
            }
        }
        for (const auto& g : c.coboundaries[q])
            for (const auto& e : g.second) {
                ASSERT_NE(e.second, 0);
                ASSERT_EQ(c.boundaries[q + 1].at(e.first).at(g.first), e.second);
                ++up;
            }
    }
    ASSERT_EQ(down, up);
}

inline bool hasUnit(const ReducibleFreeChainComplex& c)
{
    for (const auto& dim : c.boundaries)
        for (const auto& g : dim)
            for (const auto& e : g.second)
                if (e.second == 1 || e.second == -1)
                    return true;
    return false;
}

} // namespace testsupport
