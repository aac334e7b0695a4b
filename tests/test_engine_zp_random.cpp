// The engine's integer answer against the Z/p oracle, through the universal
// coefficient theorem: on random closed cell sets of 2-D to 5-D, once on the
// complex the engine builds after its collapses and once on the complex of
// every cell of the set, which no collapse has touched; and on the Klein
// bottle fixtures, whose torsion Z/2 alone tells the primes apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "algebra/HomologyStep.h"
#include "cellsets/CubCellSetT.h"
#include "cellsets/readCubCellSet.h"
#include "cubetext/RepSet.h"
#include "engine/CoreductionEngine.h"
#include "shell/ofstreamcout.h"
#include "tests/test_chaincomplex_support.h"
#include "tests/test_zp_oracle.h"

using namespace testsupport;

namespace {

// The closure of random cells of every dimension at random places of a box
// of side unit cubes per axis.
Cells randomCells(std::mt19937& rng, int dim, int side, int count)
{
    std::uniform_int_distribution<int> coordinate(0, 2 * side);
    Cells cells;
    std::vector<int> x(static_cast<std::size_t>(dim));
    for (int k = 0; k < count; ++k) {
        for (int& v : x)
            v = coordinate(rng);
        cells.insert(cell(x));
    }
    return closure(cells);
}

template <int dim>
void checkAgainstOracle(int side, int trials, unsigned seed)
{
    std::mt19937 rng(seed);
    const int grid = 2 * side + 1;
    int cellsPerDim = 1;
    for (int i = 0; i < dim; ++i)
        cellsPerDim *= grid;
    for (int t = 0; t < trials; ++t) {
        // From a few scattered cells to a box mostly full.
        const int count = cellsPerDim * (2 + 10 * (t % 4)) / 100 + 1;
        const Cells cells = randomCells(rng, dim, side, count);
        SCOPED_TRACE(::testing::Message() << "dim " << dim << " trial " << t << ", " << cells.size() << " cells");

        RepSet<ElementaryCell> rep;
        for (const ElementaryCell& c : cells)
            rep.insert(c);
        CRef<CubCellSet<dim>> set(new CubCellSet<dim>(rep));
        CRef<CubCellSet<dim>> reduced = CoreductionEngine<CubCellSet<dim>>::shaveAndCoreduce(set);
        CRef<ReducibleFreeChainComplex> complex = CoreductionEngine<CubCellSet<dim>>::buildChainComplex(reduced);
        std::vector<zporacle::ZpHomology> collapsed;
        for (std::uint32_t p : zporacle::checkPrimes)
            collapsed.push_back(zporacle::zpHomology(complex(), p));
        const CRef<HomologyResult> result = homologyStep(complex);

        const CRef<ReducibleFreeChainComplex> whole = complexOf(cells);
        for (const zporacle::ZpHomology& h : collapsed) {
            EXPECT_EQ(zporacle::compareWithIntegral(h, result()), "");
            const zporacle::ZpHomology all = zporacle::zpHomology(whole(), h.p, zporacle::Elimination::boundaries);
            EXPECT_EQ(zporacle::compareWithIntegral(all, result()), "");
        }
    }
}

} // namespace

TEST(EngineAgainstZpOracle, RandomCellSets)
{
    reportOut.enabled = false;
    checkAgainstOracle<2>(12, 16, 21);
    checkAgainstOracle<3>(6, 16, 22);
    checkAgainstOracle<4>(4, 12, 23);
    checkAgainstOracle<5>(3, 8, 24);
}

TEST(EngineAgainstZpOracle, KleinBottleFixtures)
{
    reportOut.enabled = false;
    for (const char* name : {"/engine/klein_bottle.bmd", "/engine/klein_bottle_cells.bmd"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(ZORVAT_TEST_DATA) + name;
        CRef<CubCellSet<4>> set = readCubCellSet<4>(path.c_str());
        CRef<CubCellSet<4>> reduced = CoreductionEngine<CubCellSet<4>>::shaveAndCoreduce(set);
        CRef<ReducibleFreeChainComplex> complex = CoreductionEngine<CubCellSet<4>>::buildChainComplex(reduced);
        std::vector<zporacle::ZpHomology> zp;
        for (std::uint32_t p : zporacle::checkPrimes)
            zp.push_back(zporacle::zpHomology(complex(), p));
        const CRef<HomologyResult> result = homologyStep(complex);
        // H_1 = Z + Z/2: over Z/2 a second 1-class and a 2-class.
        EXPECT_EQ(zp[0].dims, (std::vector<std::int64_t>{1, 2, 1, 0, 0}));
        for (std::size_t i = 1; i < zp.size(); ++i)
            EXPECT_EQ(zp[i].dims, (std::vector<std::int64_t>{1, 1, 0, 0, 0}));
        for (const zporacle::ZpHomology& h : zp)
            EXPECT_EQ(zporacle::compareWithIntegral(h, result()), "");
    }
}
