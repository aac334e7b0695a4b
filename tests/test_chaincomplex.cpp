// The reducible free chain complex: construction from cells, cubes and
// matrices, its text dump, the pair reduction and the three strategies.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <sstream>
#include <string>

#include "algebra/ReducibleFreeChainComplex.h"
#include "cubetext/ElementaryCube.h"
#include "tests/test_chaincomplex_support.h"

using namespace testsupport;
using Chain = ReducibleFreeChainComplex::Chain;

namespace {

// The restarting walk exactly as documented: after every pair, start again
// from the smallest generator of the dimension. The walk stops at the pair
// it reduces, so it never steps on from a generator that is gone.
int literalFirstFound(ReducibleFreeChainComplex& c)
{
    int count = 0;
    // Each pass looks for one pair and the loop ends with a pass that finds none. Dimension 0 is
    // left out because its generators have no faces to pair with, and an empty complex has top -1,
    // so the count stays 0.
    for (int q = c.top(); q >= 1; --q)
        for (bool reduced = true; reduced;) {
            reduced = false;
            const auto& generators = c.boundaries[static_cast<std::size_t>(q)];
            for (auto g = generators.begin(); g != generators.end(); ++g) {
                // The chain runs in order of face number, so the search below takes the smallest
                // face with coefficient 1 or -1.
                const ChainRef chain = (*g).second;
                auto e = std::find_if(chain.begin(), chain.end(),
                                      [](const ChainEntry& x) { return x.second == 1 || x.second == -1; });
                if (e == chain.end())
                    continue;
                // The reduction erases the generator that g stands on, so g, chain and e must not
                // be used after this call. The break leaves the walk before ++g, and the next pass
                // begins with a fresh iterator.
                c.reducePair(q, g, e);
                ++count;
                reduced = true;
                break;
            }
        }
    return count;
}

std::string dump(const ReducibleFreeChainComplex& c)
{
    std::ostringstream os;
    os << c;
    return os.str();
}

} // namespace

TEST(ChainComplex, EdgeWithEndPoints)
{
    // Coordinates are doubled: an even one is a point and an odd one an open interval. So (1,0) is
    // an edge, and its ends (0,0) and (2,0) become generators 0 and 1 of dimension 0.
    auto handle = complexOf(cellsOf({{0, 0}, {1, 0}, {2, 0}}));
    const ReducibleFreeChainComplex& c = handle();
    // The top is the embedding dimension, not the largest dimension of a cell: there is no square
    // here, yet dimension 2 exists and is empty.
    ASSERT_EQ(c.top(), 2);
    EXPECT_EQ(c.boundaries[0].size(), 2u);
    EXPECT_EQ(c.coboundaries[0].at(0), (Chain{{0, -1}}));
    EXPECT_EQ(c.coboundaries[0].at(1), (Chain{{0, 1}}));
    EXPECT_EQ(c.boundaries[1].at(0), (Chain{{0, -1}, {1, 1}}));
    // A generator without cofaces still has an entry, with an empty chain, so at() does not throw.
    EXPECT_TRUE(c.coboundaries[1].at(0).empty());
    EXPECT_TRUE(c.boundaries[2].empty());
    EXPECT_FALSE(c.reductionLogEnabled);
    expectConsistent(c);
    // The text is compared byte for byte: dimensions run from the top down, a carriage return
    // stands before each brace, and an empty chain prints as {}.
    EXPECT_EQ(dump(c), " *** Reducible Chain Complex *** \n\n"
                       "===========> Dimension 2\n"
                       "===========> Dimension 1\n"
                       "  0 |---> \r{\n  0  ->  -1,\n  1  ->  1\n}\n"
                       "===========> Dimension 0\n"
                       "  0 |---> \r{}\n"
                       "  1 |---> \r{}\n"
                       " *** End of Reducible Chain Complex *** \n\n");
}

TEST(ChainComplex, MissingFacesContributeNothing)
{
    // Built from a set of cells, the complex holds just the cells given. The edge keeps its
    // generator with an empty boundary, and its end points are not added.
    auto edge = complexOf(cellsOf({{1, 0}}));
    EXPECT_TRUE(edge().boundaries[1].at(0).empty());
    EXPECT_TRUE(edge().boundaries[0].empty());
    EXPECT_TRUE(edge().boundaries[2].empty());

    auto points = complexOf(cellsOf({{0, 0, 0}, {2, 4, 0}}));
    ASSERT_EQ(points().top(), 3);
    EXPECT_EQ(points().boundaries[0].size(), 2u);
    for (int q = 1; q <= 3; ++q)
        EXPECT_TRUE(points().boundaries[static_cast<std::size_t>(q)].empty());
}

TEST(ChainComplex, EmptySet)
{
    auto c = complexOf(Cells());
    EXPECT_EQ(c().top(), -1);
    EXPECT_EQ(dump(c()), " *** Reducible Chain Complex *** \n\n *** End of Reducible Chain Complex *** \n\n");
    EXPECT_EQ(c().reduceFirstFound(), 0);
}

TEST(ChainComplex, VectorConstructorAddsFacesInOrderMet)
{
    // Unlike the cells above, this cube is given by its lower corner in plain coordinates: {0,0}
    // is the unit square, (1,1) in doubled ones.
    const std::vector<ElementaryCube> square{ElementaryCube(std::vector<int>{0, 0})};
    ReducibleFreeChainComplex c(square);
    ASSERT_EQ(c.top(), 2);
    EXPECT_EQ(c.boundaries[2].size(), 1u);
    EXPECT_EQ(c.boundaries[1].size(), 4u);
    EXPECT_EQ(c.boundaries[0].size(), 4u);
    // Edges (0,1) (1,0) (1,2) (2,1); vertices (0,0) (0,2) (2,0) (2,2).
    EXPECT_EQ(c.boundaries[2].at(0), (Chain{{0, -1}, {1, 1}, {2, -1}, {3, 1}}));
    // Edge 0 is (0,1), from vertex 0 at (0,0) to vertex 1 at (0,2). Edge 1 is (1,0), whose upper
    // end (2,0) is vertex 2, hence the gap in its numbers.
    EXPECT_EQ(c.boundaries[1].at(0), (Chain{{0, -1}, {1, 1}}));
    EXPECT_EQ(c.boundaries[1].at(1), (Chain{{0, -1}, {2, 1}}));
    EXPECT_EQ(c.boundaries[1].at(2), (Chain{{1, -1}, {3, 1}}));
    EXPECT_EQ(c.boundaries[1].at(3), (Chain{{2, -1}, {3, 1}}));
    expectConsistent(c);

    // Two squares sharing an edge, one listed twice: 7 edges, 6 vertices.
    const std::vector<ElementaryCube> two{ElementaryCube(std::vector<int>{0, 0}),
                                          ElementaryCube(std::vector<int>{1, 0}),
                                          ElementaryCube(std::vector<int>{0, 0})};
    ReducibleFreeChainComplex d(two);
    // The repeated cube gets no second generator, and shared faces are counted once: 4 + 4 - 1 = 7
    // edges and 4 + 4 - 2 = 6 vertices.
    EXPECT_EQ(d.boundaries[2].size(), 2u);
    EXPECT_EQ(d.boundaries[1].size(), 7u);
    EXPECT_EQ(d.boundaries[0].size(), 6u);
    expectConsistent(d);
}

TEST(ChainComplex, MatrixConstructor)
{
    // Entry q of the table maps each generator of dimension q to its boundary, a chain of
    // generator numbers of dimension q - 1 with their coefficients.
    BoundaryTable table(2);
    table[0] = {{0, {}}, {1, {}}};
    table[1] = {{0, {{0, -1}, {1, 1}}}};
    auto c = complexOf(table);
    EXPECT_EQ(c().boundaries[1].at(0), (Chain{{0, -1}, {1, 1}}));
    expectConsistent(c());
}

TEST(ChainComplex, FirstFoundReducesTheLowerVertexOfAnEdge)
{
    auto c = complexOf(cellsOf({{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(c().reduceFirstFound(), 1);
    EXPECT_TRUE(c().boundaries[1].empty());
    ASSERT_EQ(c().boundaries[0].size(), 1u);
    // The surviving vertex keeps its number 1; generators are not renumbered after a reduction.
    EXPECT_EQ(c().boundaries[0].count(1), 1u);
    EXPECT_TRUE(c().coboundaries[0].at(1).empty());
    expectConsistent(c());
}

TEST(ChainComplex, NoPairWithoutUnitCoefficient)
{
    BoundaryTable table(2);
    table[0] = {{0, {}}, {1, {}}};
    // Only 1 and -1 have an inverse among the integers, so neither 2 nor -2 can form a pair and
    // the boundary must stay as it was.
    table[1] = {{0, {{0, 2}, {1, -2}}}};
    auto c = complexOf(table);
    EXPECT_EQ(c().reduceFirstFound(), 0);
    EXPECT_EQ(c().boundaries[1].at(0), (Chain{{0, 2}, {1, -2}}));

    auto vertices = complexOf(cellsOf({{0, 0}, {4, 4}}));
    EXPECT_EQ(vertices().reduceFirstFound(), 0);
    EXPECT_EQ(vertices().boundaries[0].size(), 2u);
}

TEST(ChainComplex, ReducePairCorrectsNeighboursAndLogs)
{
    // Two edges from vertex 0 to vertex 1 bound a disk: reducing (edge 0,
    // vertex 0) turns edge 1 into a cycle and drops edge 0 from the disk.
    BoundaryTable table(3);
    table[0] = {{0, {}}, {1, {}}};
    table[1] = {{0, {{0, -1}, {1, 1}}}, {1, {{0, -1}, {1, 1}}}};
    table[2] = {{0, {{0, 1}, {1, -1}}}};
    auto h = complexOf(table);
    ReducibleFreeChainComplex& c = h();
    c.reductionLogEnabled = true;
    auto coface = c.boundaries[1].find(0);
    c.reducePair(1, coface, coface->second.find(0));
    expectConsistent(c);
    // Edge 1 less edge 0 is (-v0 + v1) - (-v0 + v1) = 0. The generator stays, with an empty chain.
    EXPECT_TRUE(c.boundaries[1].at(1).empty());
    EXPECT_EQ(c.boundaries[2].at(0), (Chain{{1, -1}}));
    ASSERT_EQ(c.reductionLog.size(), 1u);
    const auto& record = c.reductionLog[0];
    EXPECT_EQ(record.cofaceDim, 1);
    EXPECT_EQ(record.coface, 0);
    EXPECT_EQ(record.face, 0);
    // Both logged chains are those from before the reduction, multiplied by the pair's coefficient
    // -1, so that the pair itself has 1: -v0 + v1 becomes v0 - v1, and the coboundary -e0 - e1 of
    // vertex 0 becomes e0 + e1.
    EXPECT_EQ(record.cofaceBoundary, (Chain{{0, 1}, {1, -1}}));
    EXPECT_EQ(record.faceCoboundary, (Chain{{0, 1}, {1, 1}}));
}

TEST(ChainComplex, ResumedFirstFoundMatchesTheRestartingWalk)
{
    std::mt19937 rng(314159);
    std::vector<Cells> sets;
    sets.push_back(product(squareBoundary(), squareBoundary()));
    for (int k = 0; k < 25; ++k)
        sets.push_back(randomCubicalSet(rng, 4, 20 + 2 * k));
    // Open cells only: a complex whose boundaries keep coefficients of
    // several generators after the first pairs.
    Cells open;
    for (const ElementaryCell& x : randomCubicalSet(rng, 4, 50))
        if (x.dimension() >= 1)
            open.insert(x);
    sets.push_back(open);
    for (std::size_t k = 0; k < sets.size(); ++k) {
        SCOPED_TRACE(k);
        // Reduction changes a complex in place, so each walk needs its own copy built from the
        // same cells.
        auto resumed = complexOf(sets[k]);
        auto literal = complexOf(sets[k]);
        const int n = resumed().reduceFirstFound();
        ASSERT_EQ(n, literalFirstFound(literal()));
        // Equal counts could hide a different choice of pairs; the remaining generators and
        // coefficients must agree as well.
        ASSERT_EQ(resumed().boundaries, literal().boundaries);
        ASSERT_EQ(resumed().coboundaries, literal().coboundaries);
        expectConsistent(resumed());
        ASSERT_FALSE(hasUnit(resumed()));
    }
}

TEST(ChainComplex, FirstFoundGoesBackToAnEarlierGeneratorThatGainedAUnit)
{
    // Reducing (edge 1, vertex 0) turns the boundary 2 v0 - 3 v1 of edge 0
    // into -v1, so edge 0 comes before edge 2 again; edge 2 follows with v2.
    BoundaryTable table(2);
    table[0] = {{0, {}}, {1, {}}, {2, {}}};
    // Edge 0 has no unit at first, so the walk passes it and pairs edge 1 with v0. Then edge 0
    // becomes 2 v0 - 3 v1 - 2 (v0 - v1) = -v1, behind the place the walk has reached.
    table[1] = {{0, {{0, 2}, {1, -3}}}, {1, {{0, 1}, {1, -1}}}, {2, {{1, 1}, {2, -1}}}};
    auto resumed = complexOf(table);
    auto literal = complexOf(table);
    resumed().reductionLogEnabled = true;
    EXPECT_EQ(resumed().reduceFirstFound(), 3);
    EXPECT_EQ(literalFirstFound(literal()), 3);
    ASSERT_EQ(resumed().reductionLog.size(), 3u);
    // A walk that simply went on would take edge 2 here, so the second log entry tells the two
    // orders apart.
    EXPECT_EQ(resumed().reductionLog[1].coface, 0);
    EXPECT_EQ(resumed().reductionLog[1].face, 1);
    EXPECT_EQ(resumed().reductionLog[2].coface, 2);
    EXPECT_EQ(resumed().reductionLog[2].cofaceBoundary, (Chain{{2, 1}})); // -1 * (-v2)
    EXPECT_TRUE(resumed().boundaries[1].empty());
    EXPECT_TRUE(resumed().boundaries[0].empty());
}

TEST(ChainComplex, FirstFoundTakesTheSmallestOfSeveralEarlierGenerators)
{
    // Reducing (edge 2, vertex 0) turns both 2 v0 + 3 v1 and 3 v0 + 4 v1
    // into v1: the restarting walk takes edge 0 first, not edge 1.
    BoundaryTable table(2);
    table[0] = {{0, {}}, {1, {}}};
    // With edge 2 reduced, edge 0 becomes 2 v0 + 3 v1 - 2 (v0 + v1) = v1, and edge 1 becomes 3 v0
    // + 4 v1 - 3 (v0 + v1) = v1.
    table[1] = {{0, {{0, 2}, {1, 3}}}, {1, {{0, 3}, {1, 4}}}, {2, {{0, 1}, {1, 1}}}};
    auto resumed = complexOf(table);
    auto literal = complexOf(table);
    resumed().reductionLogEnabled = true;
    EXPECT_EQ(resumed().reduceFirstFound(), 2);
    EXPECT_EQ(literalFirstFound(literal()), 2);
    ASSERT_EQ(resumed().reductionLog.size(), 2u);
    EXPECT_EQ(resumed().reductionLog[0].coface, 2);
    EXPECT_EQ(resumed().reductionLog[0].face, 0);
    EXPECT_EQ(resumed().reductionLog[1].coface, 0);
    EXPECT_EQ(resumed().reductionLog[1].face, 1);
    EXPECT_EQ(resumed().boundaries, literal().boundaries);
    // Pairing edge 0 with v1 leaves edge 1 with v1 - v1 = 0: it remains as a cycle.
    EXPECT_TRUE(resumed().boundaries[1].at(1).empty());
}

TEST(ChainComplex, AllStrategiesLeaveNoUnit)
{
    std::mt19937 rng(2718);
    for (int k = 0; k < 15; ++k) {
        SCOPED_TRACE(k);
        const Cells cells = randomCubicalSet(rng, 4, 40);
        auto byMeasure = complexOf(cells);
        auto perDim = complexOf(cells);
        // The two strategies may choose different pairs, so their results are not compared with
        // each other, just checked for consistency and for units left over.
        byMeasure().reduceByMeasure();
        perDim().reduceByMeasurePerDim();
        expectConsistent(byMeasure());
        expectConsistent(perDim());
        EXPECT_FALSE(hasUnit(byMeasure()));
        EXPECT_FALSE(hasUnit(perDim()));
    }
}

TEST(ChainComplex, PairMeasure)
{
    BoundaryTable table(2);
    table[0] = {{0, {}}, {1, {}}, {2, {}}};
    table[1] = {{0, {}}, {1, {{0, -1}, {1, 1}}}, {2, {{0, 1}, {1, -1}}}};
    auto c = complexOf(table);
    // Edge 1 has two faces and vertex 0 has two cofaces; the measure multiplies the counts without
    // the pair itself.
    EXPECT_EQ(c().pairMeasure(1, 1, 0), 1); // (2 - 1) * (2 - 1)
    try {
        // Edge 0 has an empty boundary, which is refused with a thrown std::string, not an
        // exception class, so the handler must catch that type.
        c().pairMeasure(1, 0, 0);
        FAIL();
    } catch (const std::string& s) {
        EXPECT_EQ(s, "Bad measure for pair 0 0. Boundary of coface is 0\n");
    }
    try {
        c().pairMeasure(1, 1, 2);
        FAIL();
    } catch (const std::string& s) {
        // In this message 1_1 is generator 1 of dimension 1 and 0_2 is generator 2 of dimension 0,
        // the vertex that no edge meets.
        EXPECT_EQ(s, "Bad measure for pair 1_1 0_2\nCoboundary of face is 0\nBundary of coface is 2\n");
    }
}

TEST(ChainComplex, CoefficientOverflowIsRefused)
{
    // Reducing (0, 0) makes the boundary of edge 1 -M*M at vertex 1.
    const int m = 65537;
    BoundaryTable table(2);
    table[0] = {{0, {}}, {1, {}}};
    // Edge 1 becomes m v0 - m (v0 + m v1) = -m*m v1, that is -4295098369, which does not fit a
    // 32-bit int. Wrapped round it would be -131073, a plausible but wrong coefficient, hence the
    // demand for an exception.
    table[1] = {{0, {{0, 1}, {1, m}}}, {1, {{0, m}}}};
    auto c = complexOf(table);
    EXPECT_THROW(c().reduceFirstFound(), std::runtime_error);
}

TEST(ChainComplex, VectorConstructorReportsMemoryFailure)
{
    // A cube type whose boundary cannot get memory.
    struct Hungry {
        int embDim = 1;
        int id = 0;
        int dimension() const { return id; }
        void boundary(std::map<Hungry, int>&) const { throw std::bad_alloc(); }
        // The map in boundary() uses Hungry as its key and so needs this order; id alone decides
        // it.
        bool operator<(const Hungry& o) const { return id < o.id; }
    };
    // The second value is the id, which is also the dimension, so this is a cube of dimension 1.
    const std::vector<Hungry> cubes{Hungry{1, 1}};
    try {
        ReducibleFreeChainComplex c(cubes);
        FAIL();
    } catch (const std::runtime_error& e) {
        // std::bad_alloc is not a std::runtime_error, so reaching this handler shows that the
        // constructor replaced the one thrown by boundary().
        EXPECT_STREQ(e.what(), "Memory request for ReducibleFreeChainComplex from vector<GeneratorType2> failed");
    }
}
