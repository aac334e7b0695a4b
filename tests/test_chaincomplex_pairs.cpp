// The flat complex against the map-based reference: the same pairs
// (dimension, coface, face) in the same order and the same final chains,
// for the first-found walk and the two measure-driven strategies, on the
// complexes of random cell sets after the reduce stage (built by the build
// stage) and of small closed and not closed sets (built from a set).
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "algebra/ReducibleFreeChainComplex.h"
#include "cellsets/CubCellSetT.h"
#include "engine/CoreductionEngine.h"
#include "tests/test_chaincomplex_reference.h"
#include "tests/test_chaincomplex_support.h"

using namespace testsupport;

namespace {

struct Strategy {
    const char* name;
    int (ReducibleFreeChainComplex::*flat)();
    int (MapComplex::*reference)();
    // The first-found walk frees its pairs' boundaries once they hold more
    // entries than this.
    std::size_t pairBoundaryCeiling = std::numeric_limits<std::size_t>::max();
};

const Strategy strategies[] = {
    {"first found", &ReducibleFreeChainComplex::reduceFirstFound, &MapComplex::reduceFirstFound},
    {"first found, freeing the pairs' boundaries after every pair", &ReducibleFreeChainComplex::reduceFirstFound,
     &MapComplex::reduceFirstFound, 0},
    {"first found, freeing the pairs' boundaries now and then", &ReducibleFreeChainComplex::reduceFirstFound,
     &MapComplex::reduceFirstFound, 100},
    {"by measure", &ReducibleFreeChainComplex::reduceByMeasure, &MapComplex::reduceByMeasure},
    {"by measure per dimension", &ReducibleFreeChainComplex::reduceByMeasurePerDim, &MapComplex::reduceByMeasurePerDim},
};

void expectSameChains(const ReducibleFreeChainComplex& flat, const MapComplex& reference)
{
    ASSERT_EQ(flat.top(), reference.top());
    EXPECT_EQ(asMaps(flat.boundaries), BoundaryTable(reference.boundaries.begin(), reference.boundaries.end()));
    EXPECT_EQ(asMaps(flat.coboundaries), BoundaryTable(reference.coboundaries.begin(), reference.coboundaries.end()));
}

// Builds both complexes afresh for every strategy and reduces them; returns
// the number of pairs of the first-found walk.
// `BuildFlat`: callable without arguments, giving a CRef to a new flat
// complex; `Source`: what MapComplex is built from.
template <class BuildFlat, class Source>
int expectSameReductions(BuildFlat buildFlat, const Source& cells)
{
    int firstFoundPairs = 0;
    for (const Strategy& s : strategies) {
        SCOPED_TRACE(s.name);
        CRef<ReducibleFreeChainComplex> flat = buildFlat();
        MapComplex reference(cells);
        expectSameChains(flat(), reference);
        flat().reductionLogEnabled = true;
        flat().pairBoundaryCeiling = s.pairBoundaryCeiling;
        const int n = (flat().*s.flat)();
        EXPECT_EQ(n, (reference.*s.reference)());
        std::vector<MapComplex::Pair> pairs;
        for (const auto& r : flat().reductionLog)
            pairs.push_back({r.cofaceDim, r.coface, r.face});
        EXPECT_EQ(pairs, reference.pairs);
        expectSameChains(flat(), reference);
        expectConsistent(flat());
        if (s.flat == &ReducibleFreeChainComplex::reduceFirstFound)
            firstFoundPairs = n;
    }
    return firstFoundPairs;
}

// Random full cubes of a box of side m, with their closures, in a cell set
// that the reduce stage then shaves and coreduces.
template <int dim>
CRef<CubCellSet<dim>> reducedRandomSet(std::mt19937& rng, int m, int percent)
{
    int widths[dim];
    for (int& w : widths)
        w = 2 * m + 1;
    CRef<CubCellSet<dim>> set(new CubCellSet<dim>(widths, true));
    std::uniform_int_distribution<int> roll(0, 99);
    int corner[dim] = {};
    for (;;) {
        if (roll(rng) < percent) {
            // The 3^dim cells of the closed cube at this corner.
            int delta[dim] = {};
            for (;;) {
                int x[dim];
                for (int i = 0; i < dim; ++i)
                    x[i] = 2 * corner[i] + delta[i];
                set().setPoint(x);
                int i = 0;
                while (i < dim && ++delta[i] == 3)
                    delta[i++] = 0;
                if (i == dim)
                    break;
            }
        }
        int i = 0;
        while (i < dim && ++corner[i] == m)
            corner[i++] = 0;
        if (i == dim)
            break;
    }
    return CoreductionEngine<CubCellSet<dim>>::shaveAndCoreduce(set);
}

template <int dim>
void expectSameAfterTheReduceStage(std::mt19937& rng, int m)
{
    int pairs = 0;
    for (int percent : {30, 50, 70, 90}) {
        SCOPED_TRACE(::testing::Message() << "dimension " << dim << ", " << percent << "%");
        CRef<CubCellSet<dim>> set = reducedRandomSet<dim>(rng, m, percent);
        const Cells cells = walkedCells(set());
        pairs +=
            expectSameReductions([&] { return CoreductionEngine<CubCellSet<dim>>::buildChainComplex(set); }, cells);
    }
    // In 2-D the collapses leave only free generators; above, the sets must
    // leave pairs to reduce, or the comparison shows nothing.
    if (dim > 2) {
        EXPECT_GT(pairs, 50) << "dimension " << dim;
    }
}

TEST(ChainComplexPairs, SameAsTheReferenceAfterTheReduceStage)
{
    std::mt19937 rng(1009);
    expectSameAfterTheReduceStage<2>(rng, 20);
    expectSameAfterTheReduceStage<3>(rng, 16);
    expectSameAfterTheReduceStage<4>(rng, 7);
    expectSameAfterTheReduceStage<5>(rng, 4);
}

TEST(ChainComplexPairs, SameAsTheReferenceOnSmallSets)
{
    std::mt19937 rng(4242);
    const int counts[] = {0, 0, 30, 14, 6, 3};
    std::uniform_int_distribution<int> roll(0, 99);
    for (int embDim = 2; embDim <= 5; ++embDim)
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(::testing::Message() << "embDim " << embDim << " round " << round);
            const Cells closed = randomClosedSet(rng, embDim, counts[embDim], 3);
            expectSameReductions([&] { return complexOf(closed); }, closed);
            // Missing faces: boundaries that are not those of a closed set.
            Cells part;
            for (const ElementaryCell& c : closed)
                if (roll(rng) < 80)
                    part.insert(c);
            expectSameReductions([&] { return complexOf(part); }, part);
        }
}

// Random coefficients, mostly 2 and 3 in size: after a few pairs, several earlier
// generators gain units at once, so the order in which the walk comes back
// to them decides the pairs.
TEST(ChainComplexPairs, SameAsTheReferenceWithRandomCoefficients)
{
    std::mt19937 rng(77);
    std::uniform_int_distribution<int> coefficient(-3, 3);
    std::uniform_int_distribution<int> roll(0, 99);
    int pairs = 0;
    for (int top = 2; top <= 5; ++top)
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE(::testing::Message() << "top " << top << " round " << round);
            const int n = 16;
            BoundaryTable table(static_cast<std::size_t>(top) + 1);
            for (int q = 0; q <= top; ++q)
                for (int id = 0; id < n; ++id) {
                    std::map<int, int>& chain = table[static_cast<std::size_t>(q)][id];
                    for (int f = 0; q > 0 && f < n; ++f)
                        if (roll(rng) < 40) {
                            // Mostly 2 and 3, so that generators are passed
                            // over and gain their units later.
                            const int v = coefficient(rng);
                            if (v != 0)
                                chain[f] = roll(rng) < 80 && (v == 1 || v == -1) ? 2 * v : v;
                        }
                }
            pairs += expectSameReductions([&] { return complexOf(table); }, table);
        }
    EXPECT_GT(pairs, 100);
}

} // namespace
