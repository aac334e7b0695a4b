// The Z/p oracle on spaces whose homology with field coefficients is known,
// and the universal coefficient formula it is compared through.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "algebra/HomologyResult.h"
#include "tests/test_chaincomplex_support.h"
#include "tests/test_zp_oracle.h"

using namespace testsupport;
using zporacle::checkPrimes;
using zporacle::Elimination;
using zporacle::zpHomology;

namespace {

using Dims = std::vector<std::int64_t>;

const Elimination eliminations[] = {Elimination::coboundaries, Elimination::boundaries};

// One vertex; loops with these boundaries of 2-cells (loop id -> coefficient).
CRef<ReducibleFreeChainComplex> loopsAndDisks(int loops, const std::vector<std::map<int, int>>& disks)
{
    BoundaryTable t(3);
    t[0] = {{0, {}}};
    for (int a = 0; a < loops; ++a)
        t[1][a] = {};
    for (std::size_t e = 0; e < disks.size(); ++e)
        t[2][static_cast<int>(e)] = disks[e];
    return complexOf(t);
}

Cells sphereCells()
{
    Cells cube = closure(cellsOf({{1, 1, 1}}));
    cube.erase(cell({1, 1, 1}));
    return cube;
}

// Without the zeros of the empty top dimensions a cell set's complex carries.
Dims trimmed(Dims d)
{
    while (!d.empty() && d.back() == 0)
        d.pop_back();
    return d;
}

struct Known {
    const char* name;
    CRef<ReducibleFreeChainComplex> complex;
    Dims dims[4]; // for 2, 3, 5, 2^31 - 1
};

} // namespace

TEST(ZpOracle, KnownSpaces)
{
    const int bigPrime = 2147483647;
    const Known spaces[] = {
        {"circle", complexOf(squareBoundary()), {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
        {"torus", complexOf(product(squareBoundary(), squareBoundary())), {{1, 2, 1}, {1, 2, 1}, {1, 2, 1}, {1, 2, 1}}},
        {"2-sphere", complexOf(sphereCells()), {{1, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 1}}},
        {"solid cube", complexOf(closure(cellsOf({{1, 1, 1}}))), {{1}, {1}, {1}, {1}}},
        // H_1 = Z/2: Z/2 sees a circle and a top class, the odd primes a point.
        {"projective plane", loopsAndDisks(1, {{{0, 2}}}), {{1, 1, 1}, {1}, {1}, {1}}},
        // H_1 = Z + Z/2.
        {"Klein bottle", loopsAndDisks(2, {{{0, 2}}}), {{1, 2, 1}, {1, 1}, {1, 1}, {1, 1}}},
        // H_1 = Z/6 (invariant factors 1, 6) seen by 2 and 3 only.
        {"torsion 2 and 3", loopsAndDisks(2, {{{0, 2}}, {{1, 3}}}), {{1, 1, 1}, {1, 1, 1}, {1}, {1}}},
        {"torsion 2^31 - 1", loopsAndDisks(1, {{{0, -bigPrime}}}), {{1}, {1}, {1}, {1, 1, 1}}},
        // Columns (1, 2^16) and (2^16, 2): determinant 2 - 2^32 = -2 (2^31 - 1),
        // so H_1 = Z/(2^32 - 2).
        {"torsion 2^32 - 2",
         loopsAndDisks(2, {{{0, 1}, {1, 65536}}, {{0, 65536}, {1, 2}}}),
         {{1, 1, 1}, {1}, {1}, {1, 1, 1}}},
        // Columns (1, u) and (v, u v mod 2^31 - 1) for u = 1000003, v = 999983:
        // H_1 = Z/(465 (2^31 - 1)), 465 = 3 5 31. Eliminating u needs its
        // inverse times u v, a product of two residues near 2^31.
        {"torsion 465 (2^31 - 1)",
         loopsAndDisks(2, {{{0, 1}, {1, 1000003}}, {{0, 999983}, {1, 1406104094}}}),
         {{1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
        {"empty", complexOf(Cells()), {{}, {}, {}, {}}},
    };
    for (const Known& space : spaces)
        for (int i = 0; i < 4; ++i)
            for (Elimination e : eliminations) {
                SCOPED_TRACE(::testing::Message() << space.name << " over Z/" << checkPrimes[i]
                                                  << (e == Elimination::boundaries ? ", boundaries" : ""));
                const zporacle::ZpHomology h = zpHomology(space.complex(), checkPrimes[i], e);
                EXPECT_EQ(trimmed(h.dims), space.dims[i]);
            }
}

// The integer answers of the spaces above give the same dimensions; the
// torsion type is a template parameter, here also 64-bit for 2^32 - 2.
TEST(ZpOracle, UniversalCoefficientsFromIntegerAnswers)
{
    struct Entry {
        int betti;
        std::vector<long long> torsion;
    };
    struct Case {
        std::vector<Entry> integral;
        std::size_t length;
        Dims dims[4];
    };
    const Case cases[] = {
        {{{1, {}}, {0, {2}}}, 3, {{1, 1, 1}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
        {{{1, {}}, {1, {2, 4}}}, 3, {{1, 3, 2}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}}},
        {{{1, {}}, {0, {6}}}, 3, {{1, 1, 1}, {1, 1, 1}, {1, 0, 0}, {1, 0, 0}}},
        {{{1, {}}, {0, {4294967294LL}}}, 3, {{1, 1, 1}, {1, 0, 0}, {1, 0, 0}, {1, 1, 1}}},
        {{{1, {}}, {0, {998579895855LL}}}, 3, {{1, 0, 0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
        {{{1, {}}, {0, {2147483647LL * 5}}, {2, {}}}, 4, {{1, 0, 2, 0}, {1, 0, 2, 0}, {1, 1, 3, 0}, {1, 1, 3, 0}}},
        {{}, 2, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    };
    for (const Case& c : cases)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(zporacle::zpDimsFromIntegral(c.integral, static_cast<long>(checkPrimes[i]), c.length), c.dims[i])
                << "case of " << c.integral.size() << " entries over Z/" << checkPrimes[i];

    HomologyResult r;
    r.push_back({1, {}});
    r.push_back({0, {2}});
    EXPECT_EQ(zporacle::zpDimsFromIntegral(r, 2, 3), (Dims{1, 1, 1}));
}

TEST(ZpOracle, ComparisonNamesTheFirstDimensionThatDiffers)
{
    HomologyResult right, wrong;
    right.push_back({1, {}});
    right.push_back({0, {2}});
    wrong.push_back({1, {}});
    const CRef<ReducibleFreeChainComplex> plane = loopsAndDisks(1, {{{0, 2}}});
    for (std::uint32_t p : checkPrimes)
        EXPECT_EQ(zporacle::compareWithIntegral(zpHomology(plane(), p), right), "") << p;
    EXPECT_EQ(zporacle::compareWithIntegral(zpHomology(plane(), 2), wrong),
              "Z/2: dim H_1 is 1 by elimination but 0 from the integer answer");
    EXPECT_EQ(zporacle::compareWithIntegral(zpHomology(plane(), 3), wrong), "");
}

// Pair reductions leave gaps in the ids and keep the homology: the oracle
// reads present ids only.
TEST(ZpOracle, ReducedComplexWithGapsKeepsItsDimensions)
{
    std::mt19937 rng(4711);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const Cells cells = randomCubicalSet(rng, 4, 40 + 8 * k);
        CRef<ReducibleFreeChainComplex> complex = complexOf(cells);
        std::vector<zporacle::ZpHomology> before;
        for (std::uint32_t p : checkPrimes)
            before.push_back(zpHomology(complex(), p));
        ASSERT_GT(complex().reduceFirstFound(), 0);
        bool gaps = false;
        for (const auto& bd : complex().boundaries)
            gaps = gaps || static_cast<std::size_t>(bd.idCount()) > bd.size();
        EXPECT_TRUE(gaps);
        for (std::size_t i = 0; i < before.size(); ++i)
            for (Elimination e : eliminations)
                EXPECT_EQ(zpHomology(complex(), checkPrimes[i], e).dims, before[i].dims);
        // Euler characteristic of a 3-D set: every field gives the same.
        std::int64_t euler = 0;
        for (std::size_t q = 0; q < before[0].dims.size(); ++q)
            euler += (q % 2 ? -1 : 1) * static_cast<std::int64_t>(before[0].generators[q]);
        std::int64_t alternating = 0;
        for (std::size_t q = 0; q < before[0].dims.size(); ++q)
            alternating += (q % 2 ? -1 : 1) * before[0].dims[q];
        EXPECT_EQ(alternating, euler);
    }
}

// The skipped columns are those of cells that are pivots of the map
// eliminated before. Solid cube, 8 vertices, 12 edges, 6 squares, 1 cube:
// coboundaries clear 7 edge and 5 square columns, boundaries 1 square and
// 5 edge columns.
TEST(ZpOracle, ClearingSkipsColumnsOfPivotCells)
{
    const CRef<ReducibleFreeChainComplex> cube = complexOf(closure(cellsOf({{1, 1, 1}})));
    const zporacle::ZpHomology co = zpHomology(cube(), 2, Elimination::coboundaries);
    const zporacle::ZpHomology bd = zpHomology(cube(), 2, Elimination::boundaries);
    EXPECT_EQ(co.rank, (Dims{0, 7, 5, 1, 0}));
    EXPECT_EQ(bd.rank, co.rank);
    EXPECT_EQ(co.clearedColumns, 7u + 5u);
    EXPECT_EQ(bd.clearedColumns, 1u + 5u);
}

TEST(ZpOracle, RefusesAModulusThatIsNotPrime)
{
    EXPECT_THROW(zpHomology(loopsAndDisks(1, {{{0, 2}}})(), 4), std::invalid_argument);
}
