// Every embedding dimension from 2 to 12: the closure of full cubes, the
// invariants of the collapses and the homology of spaces whose homology is
// known (a point, a cube, the boundary of the unit cube, a box with a tunnel
// and, where its grid stays small, a block with a hollow centre).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cellsets/CubCellSetT.h"
#include "cellsets/ElementaryCell.h"
#include "cubetext/ElementaryCube.h"
#include "cubetext/RepSet.h"
#include "engine/CoreductionEngine.h"
#include "tests/test_cubcellset_cells.h"
#include "tests/test_support.h"

namespace {

using cellstest::Coords;
using testsupport::forEachDimension;

template <int dim>
using Cubes = EuclBitSetT<BitSet, dim>;

using cellstest::cellsOf;
using testsupport::power;

int dimensionOf(const Coords& c)
{
    int n = 0;
    for (int v : c)
        n += v & 1;
    return n;
}

template <int dim>
std::int64_t eulerCharacteristic(const CubCellSet<dim>& s)
{
    std::int64_t chi = 0;
    for (const Coords& c : cellsOf(s))
        chi += dimensionOf(c) % 2 ? -1 : 1;
    return chi;
}

// Full cubes of a box of these widths, given by their lower corners.
template <int dim>
Cubes<dim> cubesAt(const Coords& widths, const std::vector<Coords>& corners)
{
    Cubes<dim> cubes(widths.data(), true);
    for (const Coords& c : corners)
        cubes.setPoint(c.data());
    return cubes;
}

// Every full cube of the box but the listed ones.
template <int dim>
Cubes<dim> blockWithout(const Coords& widths, const std::vector<Coords>& holes)
{
    Cubes<dim> cubes(widths.data(), true);
    cubes.addBox(Coords(dim, 0).data(),
                 [&] {
                     Coords hi(widths);
                     for (int& h : hi)
                         --h;
                     return hi;
                 }()
                     .data());
    for (const Coords& c : holes)
        cubes.clearPoint(c.data());
    return cubes;
}

// Coordinates with the first values given and the rest filled in.
Coords padded(int dim, Coords first, int rest)
{
    first.resize(std::size_t(dim), rest);
    return first;
}

// H_0 = Z and H_k = Z: a point for k = 0, else a k-sphere up to homotopy.
std::vector<int> sphereBetti(int k)
{
    std::vector<int> b(std::size_t(k) + 1, 0);
    b[0] += 1;
    b[std::size_t(k)] += 1;
    return b;
}

// How far a set goes: the whole engine; the face collapses and then the
// chain complex of what they leave; or the face collapses alone.
enum class Through { engine, chainComplex, faceCollapses };

// The collapses keep the Euler characteristic, the face collapses remove
// pairs and keep the set closed, and the engine (or the chain complex of the
// shaved set) finds the known homology.
template <int dim>
void expectHomology(CRef<CubCellSet<dim>> set, const std::vector<int>& betti, Through through = Through::engine)
{
    using Engine = CoreductionEngine<CubCellSet<dim>>;
    CubCellSet<dim>& s = set();
    ASSERT_TRUE(s.isClosedUnderFaces());
    const std::int64_t chi = eulerCharacteristic(s);
    std::int64_t expectedChi = 0;
    for (std::size_t k = 0; k < betti.size(); ++k)
        expectedChi += k % 2 ? -betti[k] : betti[k];
    EXPECT_EQ(chi, expectedChi);

    const std::int64_t before = s.cardinality();
    const std::int64_t pairs = s.freeFaceCollapses();
    EXPECT_EQ(s.cardinality(), before - 2 * pairs);
    EXPECT_TRUE(s.isClosedUnderFaces());
    EXPECT_EQ(eulerCharacteristic(s), chi);
    if (through == Through::faceCollapses)
        return;
    if (through == Through::chainComplex) {
        EXPECT_EQ(testsupport::torsionFreeBetti(homologyStep(Engine::buildChainComplex(set))()), betti);
        return;
    }
    s.freeCofaceCollapses();
    EXPECT_EQ(eulerCharacteristic(s), chi);
    EXPECT_LE(s.cardinality(), before - 2 * pairs);

    EXPECT_EQ(testsupport::torsionFreeBetti(Engine::coreductionEngine(set)()), betti);
}

template <int dim>
CRef<CubCellSet<dim>> closureOf(const Cubes<dim>& cubes)
{
    return CRef<CubCellSet<dim>>(new CubCellSet<dim>(cubes));
}

} // namespace

// Two cubes on a diagonal of axes 0 and 1 share a face of dimension dim-2;
// a third one at the end of the first word of its line spills into the next.
TEST(EveryDimension, FullCubeClosureMatchesTheCellByCellClosure)
{
    forEachDimension([](auto d) {
        constexpr int dim = decltype(d)::value;
        const std::vector<Coords> corners = {Coords(dim, 0), padded(dim, {1, 1}, 0), padded(dim, {31}, 0)};
        const CubCellSet<dim> closed(cubesAt<dim>(padded(dim, {32, 2}, 1), corners));
        EXPECT_EQ(closed.cardinality(), 3 * power(3, dim) - power(3, dim - 2));
        EXPECT_TRUE(closed.isClosedUnderFaces());
        for (int i = 0; i < dim; ++i)
            EXPECT_EQ(closed.getActualBitWidth(i), i == 0 ? 65 : i == 1 ? 5 : 3);

        RepSet<ElementaryCube> cubes;
        for (const Coords& c : corners)
            cubes.insert(ElementaryCube(c.data(), dim));
        const CubCellSet<dim> byCells(cubes);
        EXPECT_EQ(cellsOf(byCells), cellsOf(closed));
    });
}

TEST(EveryDimension, PointAndCubeAreContractible)
{
    forEachDimension([](auto d) {
        constexpr int dim = decltype(d)::value;
        const Coords ones(dim, 1);
        CRef<CubCellSet<dim>> point(new CubCellSet<dim>(ones.data(), true));
        point().setPoint(Coords(dim, 0).data());
        expectHomology(point, {1});
        expectHomology(closureOf(cubesAt<dim>(ones, {Coords(dim, 0)})), {1});
    });
}

// The unit cube without its open top cell: the sphere of dimension dim-1.
// No face of it is free, and the coface search on its 3^dim - 1 cells grows
// fast with the dimension (0.1 s at 10, 2.6 s at 11, 51 s at 12), so at 11
// the whole set goes to the chain complex instead (0.8 s), and at 12, where
// that takes 3 s and 570 MB, the sweep checks the collapse invariants only.
TEST(EveryDimension, BoundaryOfTheUnitCubeIsASphere)
{
    forEachDimension([](auto d) {
        constexpr int dim = decltype(d)::value;
        CRef<CubCellSet<dim>> boundary = closureOf(cubesAt<dim>(Coords(dim, 1), {Coords(dim, 0)}));
        boundary().clearPoint(Coords(dim, 1).data());
        EXPECT_EQ(boundary().cardinality(), power(3, dim) - 1);
        expectHomology(boundary, sphereBetti(dim - 1),
                       dim <= 10   ? Through::engine
                       : dim == 11 ? Through::chainComplex
                                   : Through::faceCollapses);
    });
}

// A 3x3 block of cubes one cube thick on the other axes, its middle column
// removed: a tunnel through every axis but 0 and 1, homotopic to a circle.
TEST(EveryDimension, BoxWithATunnelHasOneLoop)
{
    forEachDimension([](auto d) {
        constexpr int dim = decltype(d)::value;
        expectHomology(closureOf(blockWithout<dim>(padded(dim, {3, 3}, 1), {padded(dim, {1, 1}, 0)})), sphereBetti(1));
    });
}

// The 3^dim block without its centre cube encloses a cavity: a sphere of
// dimension dim-1. Its grid has 7^dim cells, so the sweep stops at 7.
TEST(EveryDimension, HollowBlockEnclosesACavity)
{
    forEachDimension([](auto d) {
        constexpr int dim = decltype(d)::value;
        if constexpr (dim <= 7)
            expectHomology(closureOf(blockWithout<dim>(Coords(dim, 3), {Coords(dim, 1)})), sphereBetti(dim - 1));
    });
}
