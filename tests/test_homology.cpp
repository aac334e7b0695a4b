// The homology step: known spaces through every reduction strategy and
// through Smith diagonalization alone, the matrix chain complex, and the
// progress lines written at verbose level 3.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "algebra/HomologyStep.h"
#include "algebra/MatrixChainComplex.h"
#include "bitsets/MemoryGuard.h"
#include "shell/ofstreamcout.h"
#include "tests/test_chaincomplex_support.h"
#include "tests/test_support.h"

using namespace testsupport;

namespace {

struct Group {
    int betti;
    std::vector<TorsionCoefficient> torsion;
    bool operator==(const Group& o) const { return betti == o.betti && torsion == o.torsion; }
};
using Homology = std::vector<Group>;

Homology asGroups(const HomologyResult& r)
{
    Homology h;
    for (const BettiTorsionEntry& e : r)
        h.push_back({e.betti, e.torsion});
    return h;
}

std::ostream& operator<<(std::ostream& os, const Group& g)
{
    os << "Z^" << g.betti;
    for (const TorsionCoefficient& t : g.torsion)
        os << " + Z/" << t;
    return os;
}

using Step = CRef<HomologyResult> (*)(CRef<ReducibleFreeChainComplex>);
const Step steps[] = {homologyFirstFound, homologyByMeasure, homologyByMeasurePerDim};

// Smith diagonalization of the whole complex, no pair reduced.
Homology smithOnly(const CRef<ReducibleFreeChainComplex>& complex)
{
    CRef<MatrixChainComplex> matrices(new MatrixChainComplex(complex().toMatrixChainComplex()));
    CRef<HomologyResult> result = smithHomology(matrices);
    result().trimTrivialTail();
    return asGroups(result());
}

struct Known {
    const char* name;
    CRef<ReducibleFreeChainComplex> (*build)();
    Homology homology;
};

CRef<ReducibleFreeChainComplex> point() { return complexOf(cellsOf({{0, 0}})); }
CRef<ReducibleFreeChainComplex> twoPoints() { return complexOf(cellsOf({{0, 0}, {4, 2}})); }
CRef<ReducibleFreeChainComplex> circle() { return complexOf(squareBoundary()); }
CRef<ReducibleFreeChainComplex> disk() { return complexOf(closure(cellsOf({{1, 1}}))); }
CRef<ReducibleFreeChainComplex> torus() { return complexOf(product(squareBoundary(), squareBoundary())); }
CRef<ReducibleFreeChainComplex> sphere()
{
    Cells cube = closure(cellsOf({{1, 1, 1}}));
    cube.erase(cell({1, 1, 1}));
    return complexOf(cube);
}
CRef<ReducibleFreeChainComplex> empty() { return complexOf(Cells()); }

// One vertex, one loop a, a disk glued along a twice.
CRef<ReducibleFreeChainComplex> projectivePlane()
{
    BoundaryTable t(3);
    t[0] = {{0, {}}};
    t[1] = {{0, {}}};
    t[2] = {{0, {{0, 2}}}};
    return complexOf(t);
}

// Two vertices, edges a: v0 -> v1 and b: v1 -> v0, disk along abab: the edge
// pair (a, v0) is reduced before the Smith part sees 2b.
CRef<ReducibleFreeChainComplex> projectivePlaneTwoVertices()
{
    BoundaryTable t(3);
    t[0] = {{0, {}}, {1, {}}};
    t[1] = {{0, {{0, -1}, {1, 1}}}, {1, {{0, 1}, {1, -1}}}};
    t[2] = {{0, {{0, 2}, {1, 2}}}};
    return complexOf(t);
}

// One vertex, loops a and b, a disk along a b a b^-1.
CRef<ReducibleFreeChainComplex> kleinBottle()
{
    BoundaryTable t(3);
    t[0] = {{0, {}}};
    t[1] = {{0, {}}, {1, {}}};
    t[2] = {{0, {{0, 2}}}};
    return complexOf(t);
}

// Loops a, b bounded twice and three times: Z/2 + Z/3, invariant factor 6.
CRef<ReducibleFreeChainComplex> torsionTwoAndThree()
{
    BoundaryTable t(3);
    t[0] = {{0, {}}};
    t[1] = {{0, {}}, {1, {}}};
    t[2] = {{0, {{0, 2}}}, {1, {{1, 3}}}};
    return complexOf(t);
}

CRef<ReducibleFreeChainComplex> torsionTwoAndFour()
{
    BoundaryTable t(3);
    t[0] = {{0, {}}};
    t[1] = {{0, {}}, {1, {}}, {2, {}}};
    t[2] = {{0, {{0, 4}}}, {1, {{1, 2}}}};
    return complexOf(t);
}

const std::vector<Known>& knownSpaces()
{
    static const std::vector<Known> spaces = {
        {"point", point, {{1, {}}}},
        {"two points", twoPoints, {{2, {}}}},
        {"circle", circle, {{1, {}}, {1, {}}}},
        {"disk", disk, {{1, {}}}},
        {"torus", torus, {{1, {}}, {2, {}}, {1, {}}}},
        {"sphere", sphere, {{1, {}}, {0, {}}, {1, {}}}},
        {"projective plane", projectivePlane, {{1, {}}, {0, {2}}}},
        {"projective plane, two vertices", projectivePlaneTwoVertices, {{1, {}}, {0, {2}}}},
        {"Klein bottle", kleinBottle, {{1, {}}, {1, {2}}}},
        {"torsion 2 and 3", torsionTwoAndThree, {{1, {}}, {0, {6}}}},
        {"torsion 2 and 4", torsionTwoAndFour, {{1, {}}, {1, {2, 4}}}},
        {"empty", empty, {}},
    };
    return spaces;
}

// The level-3 lines of one homology step.
std::string linesOf(CRef<ReducibleFreeChainComplex> complex)
{
    reportOut.enabled = true;
    testing::internal::CaptureStdout();
    homologyFirstFound(complex);
    const std::string out = testing::internal::GetCapturedStdout();
    reportOut.enabled = false;
    return testsupport::maskTimes(out);
}

} // namespace

TEST(Homology, KnownSpacesThroughEveryStrategy)
{
    for (const Known& space : knownSpaces()) {
        SCOPED_TRACE(space.name);
        for (Step step : steps) {
            CRef<ReducibleFreeChainComplex> complex = space.build();
            EXPECT_EQ(asGroups(step(complex)()), space.homology);
            EXPECT_FALSE(hasUnit(complex()));
        }
        EXPECT_EQ(smithOnly(space.build()), space.homology);
    }
}

TEST(Homology, RandomCubicalSetsAgreeWithSmithAlone)
{
    std::mt19937 rng(1618);
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        const Cells cells = randomCubicalSet(rng, 3, 35 + 3 * k);
        const Homology expected = smithOnly(complexOf(cells));
        for (Step step : steps)
            EXPECT_EQ(asGroups(step(complexOf(cells))()), expected);
    }
}

TEST(Homology, LevelThreeLines)
{
    struct Case {
        CRef<ReducibleFreeChainComplex> (*build)();
        const char* lines;
    };
    const Case cases[] = {
        {circle, "Algebraic reductions (AGR) of 3 pairs in T proc secs (T world secs)\n"
                 "Fully reduced, Smith diagonalization not needed \n"},
        {empty, "Algebraic reductions (AGR) of 0 pairs in T proc secs (T world secs)\n"
                "Fully reduced, Smith diagonalization not needed \n"},
        // The free vertex left by the pair is not counted among the generators.
        {projectivePlaneTwoVertices,
         "Algebraic reductions (AGR) of 1 pairs in T proc secs (T world secs)\n"
         "Homology of 2 generators via Smith diagonalization in T proc secs (T world secs)\n"},
        {kleinBottle, "Algebraic reductions (AGR) of 0 pairs in T proc secs (T world secs)\n"
                      "Homology of 2 generators via Smith diagonalization in T proc secs (T world secs)\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(linesOf(c.build()), c.lines);
}

TEST(Homology, SilentBelowLevelThree)
{
    reportOut.enabled = false;
    testing::internal::CaptureStdout();
    CRef<HomologyResult> result = homologyFirstFound(kleinBottle());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(asGroups(result()), (Homology{{1, {}}, {1, {2}}}));
}

TEST(Homology, StepsSetTheReductionMethod)
{
    homologyByMeasure(point());
    EXPECT_EQ(reductionMethod, &ReducibleFreeChainComplex::reduceByMeasure);
    homologyByMeasurePerDim(point());
    EXPECT_EQ(reductionMethod, &ReducibleFreeChainComplex::reduceByMeasurePerDim);
    homologyFirstFound(point());
    EXPECT_EQ(reductionMethod, &ReducibleFreeChainComplex::reduceFirstFound);
}

TEST(Homology, ExtractFreeGenerators)
{
    auto c = projectivePlaneTwoVertices();
    c().reduceFirstFound();
    std::vector<std::vector<int>> free;
    EXPECT_FALSE(c().extractFreeGenerators(free));
    EXPECT_EQ(free, (std::vector<std::vector<int>>{{1}, {}, {}}));
    EXPECT_TRUE(c().boundaries[0].empty());
    EXPECT_EQ(c().boundaries[1].size(), 1u);

    auto square = circle();
    square().reduceFirstFound();
    EXPECT_TRUE(square().extractFreeGenerators(free));
    EXPECT_EQ(free.size(), 3u);
    EXPECT_EQ(free[0].size(), 1u);
    EXPECT_EQ(free[1].size(), 1u);
}

TEST(MatrixChainComplex, NumbersIdsWithGapsInOrder)
{
    BoundaryTable t(2);
    t[0] = {{3, {}}, {7, {}}, {12, {}}};
    t[1] = {{5, {{3, -1}, {12, 1}}}};
    const MatrixChainComplex m(t);
    ASSERT_EQ(m.top, 1);
    const GeneratorNumbering& n0 = m.numberings[0];
    EXPECT_EQ(n0.count, 3);
    EXPECT_EQ(n0.indexOf.at(12), 2);
    EXPECT_EQ(*n0.idAt[1], 7);
    const BoundaryMatrix& d1 = m.boundaryMatrices[1];
    EXPECT_EQ(d1.domain, &m.numberings[1]);
    EXPECT_EQ(d1.codomain, &m.numberings[0]);
    EXPECT_EQ(d1.matrix.entries, (IntVector{-1, 0, 1}));
    EXPECT_EQ(m.boundaryMatrices[0].domain, nullptr);
    EXPECT_EQ(m.boundaryMatrices[0].matrix.rowCount, 0);
}

TEST(MatrixChainComplex, SmithHomologyEdgeCases)
{
    auto run = [](const BoundaryTable& t) {
        CRef<MatrixChainComplex> m(new MatrixChainComplex(t));
        return asGroups(smithHomology(m)());
    };
    EXPECT_TRUE(run(BoundaryTable()).empty());
    BoundaryTable vertices(1);
    vertices[0] = {{0, {}}, {1, {}}, {2, {}}};
    EXPECT_EQ(run(vertices), (Homology{{3, {}}}));
    // An edge with boundary 2v: Z/2 in dimension 0, an untrimmed 0 above.
    BoundaryTable twice(2);
    twice[0] = {{0, {}}};
    twice[1] = {{0, {{0, 2}}}};
    EXPECT_EQ(run(twice), (Homology{{0, {2}}, {0, {}}}));
    // Zero boundaries: every chain a cycle, nothing bounds.
    BoundaryTable loops(2);
    loops[0] = {{0, {}}};
    loops[1] = {{0, {}}, {1, {}}};
    EXPECT_EQ(run(loops), (Homology{{1, {}}, {2, {}}}));
}

TEST(MatrixChainComplex, RefusesMatricesLargerThanTheMachine)
{
    const std::uint64_t gigabyte = std::uint64_t(1) << 30;
    // 20000 edges on 20000 vertices: 1.6 GB of matrix, as much again for its
    // working copy and 3.2 GB of column transforms, 6.4 GB in all.
    try {
        checkSmithMatricesFit({20000, 20000}, 4 * gigabyte);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Smith diagonalization of 40000 generators needs about"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_NO_THROW(checkSmithMatricesFit({20000, 20000}, 8 * gigabyte));
    // Sizes far past 64 bits of bytes are refused too, not wrapped.
    EXPECT_THROW(checkSmithMatricesFit({2000000000, 2000000000, 2000000000}, 4 * gigabyte), std::runtime_error);
    EXPECT_NO_THROW(checkSmithMatricesFit({}, gigabyte));
    EXPECT_NO_THROW(checkSmithMatricesFit({5}, gigabyte));
    // The machine's own memory holds the small complexes of the tests.
    EXPECT_NO_THROW(checkSmithMatricesFit({100, 200, 100}));
    // Without a size given, the guard sees the machine size the tests inject.
    const std::uint64_t before = setMachineMemoryBytes(4 * gigabyte);
    EXPECT_THROW(checkSmithMatricesFit({20000, 20000}), std::runtime_error);
    setMachineMemoryBytes(before);
    EXPECT_NO_THROW(checkSmithMatricesFit({100, 200, 100}));
}
