// The engine's stages on their own: the build stage's walk over the set bits
// (bit 0, carries over empty rows and planes), the handles the engine holds
// and releases, and the lifetime of the chain complex.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bitsets/MemoryGuard.h"
#include "cellsets/CubCellSetT.h"
#include "cellsets/ElementaryCell.h"
#include "engine/CoreductionEngine.h"
#include "tests/test_big_grids.h"
#include "tests/test_support.h"

namespace {

template <int dim>
CRef<CubCellSet<dim>> cellSet(const int (&widths)[dim], const std::vector<std::vector<int>>& cells)
{
    CRef<CubCellSet<dim>> set(new CubCellSet<dim>(widths, true));
    for (const auto& c : cells)
        set().setPoint(c.data());
    return set;
}

std::vector<std::size_t> generatorCounts(const ReducibleFreeChainComplex& complex)
{
    std::vector<std::size_t> counts;
    for (const auto& generators : complex.boundaries)
        counts.push_back(generators.size());
    return counts;
}

using testsupport::torsionFreeBetti;

using Engine2 = CoreductionEngine<CubCellSet<2>>;
using Engine3 = CoreductionEngine<CubCellSet<3>>;

// Positions 0 and 33 of a grid 32 bits wide: the vertex at the origin and
// the open square (1,1), which has no face in the set.
TEST(BuildStage, TakesBitZeroAndTheNextRow)
{
    const int widths[2] = {3, 5};
    CRef<CubCellSet<2>> set = cellSet(widths, {{0, 0}, {1, 1}});
    CRef<ReducibleFreeChainComplex> complex = Engine2::buildChainComplex(set);
    EXPECT_EQ(complex.useCount(), 1);
    EXPECT_EQ(generatorCounts(complex()), (std::vector<std::size_t>{1, 0, 1}));
    EXPECT_TRUE(complex().boundaries[2].begin()->second.empty());
    // A point and an open square: H_0 = Z and H_2 = Z.
    EXPECT_EQ(torsionFreeBetti(homologyStep(complex)()), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(set().cardinality(), 2);
}

// The vertex at the origin, the closed square (1,1,6) after five empty
// planes, a vertex three empty rows further on and one at the last position
// of the grid. A walk that skipped bit 0 or lost a carry would drop a
// vertex or misplace a face, and the edges would miss their boundaries.
TEST(BuildStage, CarriesOverEmptyRowsAndPlanes)
{
    const int widths[3] = {5, 7, 9};
    std::vector<std::vector<int>> cells = {{0, 0, 0}, {4, 6, 6}, {4, 6, 8}};
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 2; ++y)
            cells.push_back({x, y, 6});
    CRef<CubCellSet<3>> set = cellSet(widths, cells);
    CRef<ReducibleFreeChainComplex> complex = Engine3::buildChainComplex(set);
    EXPECT_EQ(generatorCounts(complex()), (std::vector<std::size_t>{7, 4, 1, 0}));
    for (const auto& edge : complex().boundaries[1])
        EXPECT_EQ(edge.second.size(), 2u);
    EXPECT_EQ(complex().boundaries[2].begin()->second.size(), 4u);
    EXPECT_EQ(torsionFreeBetti(homologyStep(complex)()), (std::vector<int>{4}));
    EXPECT_EQ(set().cardinality(), 12);
}

// The error of the build stage on a machine of machineBytes (0: the real
// one), or "" when it builds.
std::string buildError(const CRef<CubCellSet<2>>& set, std::uint64_t machineBytes)
{
    const std::uint64_t before = setMachineMemoryBytes(machineBytes);
    std::string message;
    try {
        Engine2::buildChainComplex(set);
    } catch (const std::runtime_error& e) {
        message = e.what();
    }
    setMachineMemoryBytes(before);
    return message;
}

// Open squares without faces: the complex needs room for its generators
// only, far less than the most faces they could have would take.
TEST(BuildStage, RefusesAComplexTheMachineCannotHold)
{
    const int widths[2] = {64, 64};
    std::vector<std::vector<int>> squares;
    for (int k = 0; k < 10; ++k)
        squares.push_back({1 + 4 * k, 1 + 2 * k});
    CRef<CubCellSet<2>> set = cellSet(widths, squares);
    EXPECT_EQ(buildError(set, 4096), "");
    const std::string message = buildError(set, 600);
    EXPECT_EQ(message.rfind("The chain complex of this set, with its cell grid needs ", 0), 0u) << message;
    EXPECT_NE(message.find("; this machine has 600 bytes"), std::string::npos) << message;
    EXPECT_EQ(set().cardinality(), 10);
}

// An edge on the last row of a grid of cells, its upper vertex outside the
// grid: the faces are counted inside it. 16 bytes of grid, 28 per generator
// and 32 per face in the set.
TEST(BuildStage, CountsTheFacesOfTheLastRowInsideTheGrid)
{
    const int widths[2] = {4, 4};
    CRef<CubCellSet<2>> set = cellSet(widths, {{0, 2}, {0, 3}});
    EXPECT_EQ(buildError(set, 100),
              "The chain complex of this set, with its cell grid needs 104 bytes; this machine has 100 bytes");
}

// Every edge of a 2^15 x 2^15 square grid: 2^31 generators of dimension 1,
// one more than an int id holds, refused before the complex is made.
TEST(BuildStage, RefusesMoreGeneratorsOfADimensionThanAnIntNumbers)
{
    if (!testsupport::bigGridsRun)
        GTEST_SKIP() << "a grid of 512 MiB: release build only";
    const int widths[2] = {65536, 65536};
    CRef<CubCellSet<2>> set(new CubCellSet<2>(widths, true));
    std::uint32_t* words = set().wordsBegin;
    const std::size_t rowWords = 65536 / 32;
    for (std::size_t y = 0; y < 65536; ++y)
        std::fill(words + y * rowWords, words + (y + 1) * rowWords, y % 2 == 0 ? 0xAAAAAAAAu : 0x55555555u);
    EXPECT_EQ(buildError(set, 0), "The chain complex of this set has 2147483648 generators of dimension 1; at most "
                                  "2147483647 are possible");
}

TEST(BuildStage, EmptySetGivesAnEmptyComplex)
{
    const int widths[2] = {3, 3};
    CRef<CubCellSet<2>> set = cellSet(widths, {});
    CRef<ReducibleFreeChainComplex> complex = Engine2::buildChainComplex(set);
    EXPECT_EQ(complex().top(), -1);
    EXPECT_TRUE(homologyStep(complex)().empty());
}

// The closure of eight squares around a hole, reduced in place to a vertex
// and an edge; the engine keeps no handle of the set or of the result.
TEST(CoreductionEngine, ReducesTheCallersSetAndReleasesItsHandles)
{
    const int widths[2] = {7, 7};
    std::vector<std::vector<int>> cells;
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y)
            if (x != 3 || y != 3)
                cells.push_back({x, y});
    CRef<CubCellSet<2>> set = cellSet(widths, cells);
    CRef<HomologyResult> result = Engine2::coreductionEngine(set);
    EXPECT_EQ(set.useCount(), 1);
    EXPECT_EQ(result.useCount(), 1);
    EXPECT_EQ(set().cardinality(), 2);
    EXPECT_EQ(torsionFreeBetti(result()), (std::vector<int>{1, 1}));
}

} // namespace

// A stand-in set type whose stages record what the engine hands them; the
// homology step stays the real one.
struct ProbeSet {
    bool failInBuild = false;
};

namespace {
std::vector<std::string> stagesRun;
int setHandlesInBuild = 0;
CRef<ReducibleFreeChainComplex> keptComplex;
} // namespace

template <>
CRef<ProbeSet> CoreductionEngine<ProbeSet>::shaveAndCoreduce(CRef<ProbeSet> set)
{
    stagesRun.push_back("reduce");
    return set;
}

template <>
CRef<ReducibleFreeChainComplex> CoreductionEngine<ProbeSet>::buildChainComplex(CRef<ProbeSet> set)
{
    stagesRun.push_back("build");
    setHandlesInBuild = set.useCount();
    if (set().failInBuild)
        throw std::runtime_error("build failed");
    // The boundary of the unit square: a circle.
    std::set<ElementaryCell> cells;
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 2; ++y)
            if (x != 1 || y != 1) {
                const int c[2] = {x, y};
                cells.insert(ElementaryCell(c, 2));
            }
    CRef<ReducibleFreeChainComplex> complex(new ReducibleFreeChainComplex(cells));
    keptComplex = complex;
    return complex;
}

namespace {

TEST(CoreductionEngine, ReleasesTheChainComplexBeforeReturning)
{
    stagesRun.clear();
    CRef<ProbeSet> set(new ProbeSet);
    CRef<HomologyResult> result = CoreductionEngine<ProbeSet>::coreductionEngine(set);
    EXPECT_EQ(stagesRun, (std::vector<std::string>{"reduce", "build"}));
    // Only this test's copy is left: without it the complex would be gone.
    EXPECT_EQ(keptComplex.useCount(), 1);
    keptComplex = CRef<ReducibleFreeChainComplex>();
    EXPECT_GT(setHandlesInBuild, 1);
    EXPECT_EQ(set.useCount(), 1);
    EXPECT_EQ(result.useCount(), 1);
    EXPECT_EQ(torsionFreeBetti(result()), (std::vector<int>{1, 1}));
}

TEST(CoreductionEngine, ReleasesTheSetWhenAStageThrows)
{
    stagesRun.clear();
    CRef<ProbeSet> set(new ProbeSet);
    set().failInBuild = true;
    EXPECT_THROW(CoreductionEngine<ProbeSet>::coreductionEngine(set), std::runtime_error);
    EXPECT_EQ(stagesRun, (std::vector<std::string>{"reduce", "build"}));
    EXPECT_EQ(set.useCount(), 1);
}

} // namespace
