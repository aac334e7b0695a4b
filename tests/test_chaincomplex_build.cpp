// Building a reducible chain complex from a set of cells, checked against a
// literal construction through numbering maps and ElementaryCell::boundary,
// on random sets of embedding dimension 2 to 8, closed and not closed; and
// the build stage against inserting the walked cells one by one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <new>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "algebra/ReducibleFreeChainComplex.h"
#include "cellsets/CubCellSetT.h"
#include "cellsets/ElementaryCell.h"
#include "engine/CoreductionEngine.h"
#include "tests/test_chaincomplex_reference.h"
#include "tests/test_chaincomplex_support.h"

// Counts down the allocations that may still succeed while it is not
// negative, so a construction can be made to fail at every request in turn.
// Out of line, or GCC takes the malloc() and free() inside for a mismatch.
static long allocationsLeft = -1;

[[gnu::noinline]] void* operator new(std::size_t size)
{
    if (allocationsLeft >= 0 && allocationsLeft-- == 0)
        throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace testsupport;
namespace {

using Reference = MapComplex;

Reference literalComplex(const Cells& cells) { return MapComplex(cells); }

void expectSame(const ReducibleFreeChainComplex& c, const Reference& r)
{
    ASSERT_EQ(c.top(), static_cast<int>(r.boundaries.size()) - 1);
    const BoundaryTable boundaries = asMaps(c.boundaries), coboundaries = asMaps(c.coboundaries);
    for (std::size_t q = 0; q < r.boundaries.size(); ++q) {
        EXPECT_EQ(boundaries[q], r.boundaries[q]) << "boundaries of dimension " << q;
        EXPECT_EQ(coboundaries[q], r.coboundaries[q]) << "coboundaries of dimension " << q;
    }
    EXPECT_FALSE(c.reductionLogEnabled);
    EXPECT_TRUE(c.reductionLog.empty());
}

// Cells of every kind at random doubled coordinates, negative ones too.
Cells randomCells(std::mt19937& rng, int embDim, int count, int lo, int hi)
{
    std::uniform_int_distribution<int> coord(lo, hi);
    Cells cells;
    std::vector<int> x(static_cast<std::size_t>(embDim));
    for (int k = 0; k < count; ++k) {
        for (int& v : x)
            v = coord(rng);
        cells.insert(cell(x));
    }
    return cells;
}

Cells randomSubset(std::mt19937& rng, const Cells& cells, int percent)
{
    std::uniform_int_distribution<int> roll(0, 99);
    Cells kept;
    for (const ElementaryCell& c : cells)
        if (roll(rng) < percent)
            kept.insert(c);
    return kept;
}

void expectMatchesLiteral(const Cells& cells) { expectSame(complexOf(cells)(), literalComplex(cells)); }

TEST(ChainComplexBuild, MatchesTheLiteralConstructionOnClosedSets)
{
    std::mt19937 rng(20240611);
    const int counts[] = {0, 0, 40, 25, 12, 6, 4, 3, 2};
    for (int embDim = 2; embDim <= 8; ++embDim)
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(::testing::Message() << "embDim " << embDim << " round " << round);
            const Cells cells = randomClosedSet(rng, embDim, counts[embDim], 3);
            ASSERT_FALSE(cells.empty());
            expectMatchesLiteral(cells);
        }
}

TEST(ChainComplexBuild, MatchesTheLiteralConstructionOnSetsMissingFaces)
{
    std::mt19937 rng(77);
    for (int embDim = 2; embDim <= 8; ++embDim)
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(::testing::Message() << "embDim " << embDim << " round " << round);
            // Part of a closed set, and cells of every kind in a small box
            // (dense enough to meet many of their faces).
            const int cubes = embDim <= 5 ? 30 : 3;
            expectMatchesLiteral(randomSubset(rng, randomClosedSet(rng, embDim, cubes, 2), 30 + 20 * round));
            expectMatchesLiteral(randomCells(rng, embDim, 400, -5, 4));
        }
}

TEST(ChainComplexBuild, EdgeCasesMatchTheLiteralConstruction)
{
    expectMatchesLiteral(Cells());
    expectMatchesLiteral(Cells{ElementaryCell()});                    // embedding dimension 0: one point
    expectMatchesLiteral(cellsOf({{1, 1}}));                          // a square without faces
    expectMatchesLiteral(cellsOf({{-1, 0}, {-2, 0}, {0, 0}}));        // negative coordinates
    expectMatchesLiteral(cellsOf({{0, 0, 4}, {6, 2, 2}}));            // points only
    expectMatchesLiteral(closure(cellsOf({{1, 1, 1, 1, 1}})));        // a full 5-cube
    expectMatchesLiteral(cellsOf({{1, 1, 1}, {0, 1, 1}, {2, 1, 1}})); // two opposite faces
}

// Every allocation of the construction failing in turn gives the documented
// error; the count ends when the construction gets all it asks for.
TEST(ChainComplexBuild, EveryFailedAllocationBecomesTheDocumentedError)
{
    const Cells cells = closure(cellsOf({{1, 1, 0}, {3, 1, 1}}));
    const Reference r = literalComplex(cells);
    for (long failAt = 0;; ++failAt) {
        std::optional<ReducibleFreeChainComplex> built;
        std::string error;
        allocationsLeft = failAt;
        try {
            built.emplace(cells);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        allocationsLeft = -1;
        if (built) {
            expectSame(*built, r);
            EXPECT_GT(failAt, 10);
            break;
        }
        ASSERT_EQ(error, "Memory request for ReducibleFreeChainComplex from set<GeneratorType2> failed")
            << "allocation " << failAt;
    }
}

template <int dim>
void expectStageMatches(const int (&widths)[dim], int percent, std::mt19937& rng)
{
    CRef<CubCellSet<dim>> set(new CubCellSet<dim>(widths, true));
    std::uniform_int_distribution<int> roll(0, 99);
    std::vector<int> x(dim, 0);
    std::vector<std::vector<int>> chosen;
    // Every position of the unpadded grid, drawn with the given chance.
    for (;;) {
        if (roll(rng) < percent)
            chosen.push_back(x);
        int i = 0;
        while (i < dim && ++x[static_cast<std::size_t>(i)] == widths[i])
            x[static_cast<std::size_t>(i++)] = 0;
        if (i == dim)
            break;
    }
    Cells cells;
    for (const auto& c : chosen) {
        set().setPoint(c.data());
        cells.insert(ElementaryCell(c.data(), dim));
    }
    ASSERT_EQ(walkedCells(set()).size(), chosen.size());
    CRef<ReducibleFreeChainComplex> complex = CoreductionEngine<CubCellSet<dim>>::buildChainComplex(set);
    expectSame(complex(), literalComplex(cells));
}

TEST(ChainComplexBuild, BuildStageMatchesInsertingTheWalkedCells)
{
    std::mt19937 rng(5);
    for (int percent : {10, 50, 90}) {
        SCOPED_TRACE(percent);
        expectStageMatches<2>({37, 23}, percent, rng);
        expectStageMatches<3>({9, 11, 7}, percent, rng);
        expectStageMatches<4>({5, 7, 5, 6}, percent, rng);
        expectStageMatches<5>({5, 3, 5, 4, 5}, percent, rng);
        expectStageMatches<6>({5, 3, 3, 4, 3, 3}, percent, rng);
        expectStageMatches<7>({3, 3, 2, 3, 3, 4, 3}, percent, rng);
        expectStageMatches<8>({3, 2, 3, 3, 2, 3, 3, 3}, percent, rng);
    }
    // Axes far wider than the number of cells.
    expectStageMatches<2>({70001, 3}, 1, rng);
    expectStageMatches<3>({3, 70001, 2}, 1, rng);
    // A dense set one layer thick along the last axis, and a 4-D one two
    // layers thick: more lines than cells.
    expectStageMatches<3>({3, 70001, 1}, 50, rng);
    expectStageMatches<4>({5, 3, 9001, 2}, 40, rng);
    // Ranks are held per block of 64 words and group of 4096: one word to a
    // row, so a block spans rows and planes; and grids of many groups,
    // sparse and dense.
    expectStageMatches<3>({5, 60, 30}, 20, rng);
    expectStageMatches<3>({70, 300, 20}, 2, rng);
    expectStageMatches<2>({40, 2100}, 20, rng);
}

} // namespace
