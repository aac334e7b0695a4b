// Free face and free coface collapses: the known shavings and coreductions of
// small sets, the cell predicates, homology kept on random closed sets
// (checked against counts made here from the cells alone), and sets that are
// not closed, which the coreductions leave alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cellsets/CubCellSetT.h"
#include "tests/test_collapse_support.h"
#include "tests/test_cubcellset_cells.h"

namespace {

using cellstest::CellList;
using cellstest::cellsOf;
using cellstest::Coords;

using collapsetest::addBox;
using collapsetest::addRandomClosure;
using collapsetest::makeSet;

int dimensionOf(const Coords& x)
{
    return int(std::count_if(x.begin(), x.end(), [](int c) { return c % 2 != 0; }));
}

CellList square(int x0, int y0)
{
    CellList c;
    addBox(c, {x0, y0}, {x0 + 2, y0 + 2});
    return c;
}

// The eight unit squares around the unit hole (2..4)^2 in the grid 0..6.
CellList annulus()
{
    CellList c;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (i != 1 || j != 1)
                addBox(c, {2 * i, 2 * j}, {2 * i + 2, 2 * j + 2});
    return c;
}

// Homology invariants computed from the cells alone, as a chain complex whose
// boundaries are restricted to the cells present: the Euler characteristic,
// and b0 = vertices - rank of the edge boundaries, the rank being the size of
// a spanning forest in which an edge with one vertex left joins that vertex
// to a ground node.
struct Invariants {
    std::int64_t euler = 0;
    std::int64_t b0 = 0;
    bool operator==(const Invariants& o) const { return euler == o.euler && b0 == o.b0; }
};

Invariants invariantsOf(const CellList& cells)
{
    Invariants inv;
    std::vector<Coords> vertices;
    for (const Coords& c : cells) {
        const int d = dimensionOf(c);
        inv.euler += d % 2 ? -1 : 1;
        if (d == 0)
            vertices.push_back(c);
    }
    std::vector<std::size_t> parent(vertices.size() + 1);
    std::iota(parent.begin(), parent.end(), 0);
    const std::size_t ground = vertices.size();
    std::function<std::size_t(std::size_t)> find = [&](std::size_t a) {
        return parent[a] == a ? a : parent[a] = find(parent[a]);
    };
    auto indexOf = [&](const Coords& v) {
        auto it = std::lower_bound(vertices.begin(), vertices.end(), v);
        return it != vertices.end() && *it == v ? std::size_t(it - vertices.begin()) : ground;
    };
    std::int64_t rank = 0;
    for (const Coords& c : cells) {
        if (dimensionOf(c) != 1)
            continue;
        const std::size_t axis = std::size_t(std::find_if(c.begin(), c.end(), [](int v) { return v % 2; }) - c.begin());
        Coords lo = c, hi = c;
        --lo[axis];
        ++hi[axis];
        const std::size_t a = indexOf(lo), b = indexOf(hi);
        if (a == ground && b == ground)
            continue;
        const std::size_t ra = find(a), rb = find(b);
        if (ra != rb) {
            parent[ra] = rb;
            ++rank;
        }
    }
    inv.b0 = std::int64_t(vertices.size()) - rank;
    return inv;
}

enum class Pass { Face, Coface, FaceThenCoface };

struct Example {
    std::string name;
    std::vector<int> widths;
    CellList cells;
    Pass pass;
    std::int64_t count; // pairs removed, or searches for the coface pass
    CellList left;
};

TEST(CollapseExamples, TwoDimensionalSetsGiveTheirKnownResults)
{
    CellList vertices = {{0, 0}, {4, 0}, {2, 4}, {6, 6}};
    CellList twoSquares = square(0, 0);
    for (const Coords& c : square(4, 0))
        twoSquares.insert(c);
    const CellList edge = {{0, 0}, {1, 0}, {2, 0}};
    const std::vector<Example> examples = {
        {"empty set, faces", {5, 5}, {}, Pass::Face, 0, {}},
        {"unit square, faces", {3, 3}, square(0, 0), Pass::Face, 4, {{2, 2}}},
        {"edge with its vertices, faces", {3, 1}, edge, Pass::Face, 1, {{2, 0}}},
        {"isolated vertices, faces", {7, 7}, vertices, Pass::Face, 0, vertices},
        {"empty set, cofaces", {5, 5}, {}, Pass::Coface, 0, {}},
        {"open edge alone, cofaces", {3, 3}, {{1, 0}}, Pass::Coface, 0, {{1, 0}}},
        {"isolated vertices, cofaces", {7, 7}, vertices, Pass::Coface, 4, vertices},
        {"edge with its vertices, cofaces", {3, 1}, edge, Pass::Coface, 1, {{0, 0}}},
        {"unit square, cofaces", {3, 3}, square(0, 0), Pass::Coface, 1, {{0, 0}}},
        {"two squares apart, cofaces", {7, 3}, twoSquares, Pass::Coface, 2, {{0, 0}, {4, 0}}},
        {"annulus, cofaces", {7, 7}, annulus(), Pass::Coface, 1, {{0, 0}, {3, 4}, {3, 5}, {3, 6}}},
        {"annulus, faces then cofaces", {7, 7}, annulus(), Pass::FaceThenCoface, 1, {{2, 2}, {3, 6}}},
    };
    for (const Example& ex : examples) {
        SCOPED_TRACE(ex.name);
        auto s = makeSet<2>(ex.widths, ex.cells);
        std::int64_t count = 0;
        if (ex.pass == Pass::Face)
            count = s->freeFaceCollapses();
        else if (ex.pass == Pass::Coface)
            count = s->freeCofaceCollapses();
        else {
            s->freeFaceCollapses();
            count = s->freeCofaceCollapses();
        }
        EXPECT_EQ(count, ex.count);
        EXPECT_EQ(cellsOf(*s), ex.left);
    }
}

// The annulus shaves to a cycle of six vertices and six edges around the hole.
TEST(CollapseExamples, AnnulusShavesToACycleAroundTheHole)
{
    const CellList cells = annulus();
    ASSERT_EQ(cells.size(), 48u);
    auto s = makeSet<2>({7, 7}, cells);
    EXPECT_EQ(s->freeFaceCollapses(), 18);
    const CellList left = cellsOf(*s);
    ASSERT_EQ(left.size(), 12u);
    std::size_t vertices = 0;
    for (const Coords& c : left) {
        ASSERT_LE(dimensionOf(c), 1);
        if (dimensionOf(c) == 1)
            continue;
        ++vertices;
        int degree = 0;
        for (const Coords& e : CellList{{c[0] - 1, c[1]}, {c[0] + 1, c[1]}, {c[0], c[1] - 1}, {c[0], c[1] + 1}})
            degree += int(left.count(e));
        EXPECT_EQ(degree, 2);
    }
    EXPECT_EQ(vertices, 6u);
    // Closed, connected, every vertex on two edges: a single cycle.
    EXPECT_TRUE(s->isClosedUnderFaces());
    EXPECT_EQ(invariantsOf(left), (Invariants{0, 1}));
}

// The coface search queues a cell again on every turn of each of its faces,
// which grows fast with the dimension; the higher dimensions shave only.
template <int dim>
void checkUnitCube(bool coreduce)
{
    SCOPED_TRACE(dim);
    const std::vector<int> widths(dim, 3);
    CellList cube;
    addBox(cube, Coords(dim, 0), Coords(dim, 2));
    auto shaved = makeSet<dim>(widths, cube);
    std::int64_t pairs = 1;
    for (int i = 0; i < dim; ++i)
        pairs *= 3;
    EXPECT_EQ(shaved->freeFaceCollapses(), (pairs - 1) / 2);
    EXPECT_EQ(cellsOf(*shaved), CellList{Coords(dim, 2)});

    if (!coreduce)
        return;
    auto coreduced = makeSet<dim>(widths, cube);
    EXPECT_EQ(coreduced->freeCofaceCollapses(), 1);
    EXPECT_EQ(cellsOf(*coreduced), CellList{Coords(dim, 0)});
}

TEST(CollapseExamples, UnitCubeOfEveryDimensionShrinksToOneVertex)
{
    checkUnitCube<2>(true);
    checkUnitCube<3>(true);
    checkUnitCube<4>(true);
    checkUnitCube<7>(true);
    checkUnitCube<12>(false);
}

// An even cell on the last column before the padding looks at the first
// padding column for its upper coface and finds nothing there.
TEST(CollapseExamples, LastColumnFindsNoCofaceInThePadding)
{
    CellList cells;
    addBox(cells, {28, 0}, {30, 2}); // a square whose right edge lies at x0 = 30
    auto s = makeSet<2>({31, 3}, cells);
    EXPECT_EQ(s->actualBitWidth0, 31);
    EXPECT_EQ(s->freeFaceCollapses(), 4);
    EXPECT_EQ(cellsOf(*s), (CellList{{30, 2}}));
}

// Random full cubes of small grids, closed by the constructor, and random
// closures of cells of every dimension.
template <int dim>
void checkRandomClosedSets(std::uint32_t seed)
{
    std::mt19937 rng(seed);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(testing::Message() << "dim " << dim << " round " << round);
        // Cubes per axis; up to 40 along axis 0 in dimensions 2 and 3, so
        // that lines of cells span two and three words.
        int m[dim];
        int total = 1, sum = 0;
        std::vector<int> widths(dim);
        for (int i = 0; i < dim; ++i) {
            m[i] = 2 + int(rng() % (dim > 3 ? 3 : i == 0 ? 39 : 6));
            widths[i] = 2 * m[i] + 1;
            total *= m[i];
            sum += m[i];
        }
        CellList cells;
        if (round % 2 == 0) {
            // Full cubes at a random density, through the constructor.
            EuclBitSetT<BitSet, dim> cubes(m, true);
            const unsigned density = 30 + rng() % 60;
            int x[dim];
            for (int n = 0; n < total; ++n) {
                int r = n;
                for (int i = 0; i < dim; r /= m[i], ++i)
                    x[i] = r % m[i];
                if (rng() % 100 < density)
                    cubes.setPoint(x);
            }
            cells = cellsOf(CubCellSet<dim>(cubes));
        } else {
            // Closures of random cells of any dimension.
            const int n = 1 + int(rng() % (4 * sum));
            for (int k = 0; k < n; ++k) {
                addRandomClosure(cells, widths, rng);
            }
        }
        const Invariants input = invariantsOf(cells);

        auto s = makeSet<dim>(widths, cells);
        ASSERT_TRUE(s->isClosedUnderFaces());
        s->freeFaceCollapses();
        EXPECT_TRUE(s->isClosedUnderFaces());
        EXPECT_EQ(invariantsOf(cellsOf(*s)), input);
        s->freeCofaceCollapses();
        const CellList left = cellsOf(*s);
        EXPECT_EQ(invariantsOf(left), input);
        EXPECT_LE(left.size(), cells.size());

        auto coreducedOnly = makeSet<dim>(widths, cells);
        coreducedOnly->freeCofaceCollapses();
        EXPECT_EQ(invariantsOf(cellsOf(*coreducedOnly)), input);
    }
}

TEST(CollapseHomology, RandomClosedSetsKeepEulerCharacteristicAndComponents)
{
    checkRandomClosedSets<2>(11);
    checkRandomClosedSets<3>(12);
    checkRandomClosedSets<4>(13);
}

// A path whose last end vertex is missing: the coreductions would leave a
// vertex and a cycle-like edge, where the complex has no homology at all.
const CellList openPath = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}, {2, 1}};

TEST(CollapseOpenSets, ClosedCheckFindsTheMissingFace)
{
    auto s = makeSet<2>({3, 3}, openPath);
    EXPECT_FALSE(s->isClosedUnderFaces());
    CellList closed = openPath;
    closed.insert({2, 2});
    EXPECT_TRUE(makeSet<2>({3, 3}, closed)->isClosedUnderFaces());
    EXPECT_EQ(invariantsOf(openPath), (Invariants{0, 0}));
}

TEST(CollapseOpenSets, FaceCollapsesKeepTheEmptyHomologyOfTheOpenPath)
{
    auto s = makeSet<2>({3, 3}, openPath);
    EXPECT_EQ(s->freeFaceCollapses(), 1);
    const CellList left = cellsOf(*s);
    EXPECT_EQ(left, (CellList{{0, 0}, {1, 0}, {2, 0}, {2, 1}}));
    EXPECT_EQ(invariantsOf(left), (Invariants{0, 0}));
    // Still not closed: the coreductions, which would make a component and a
    // 1-cycle of nothing, leave it as it is.
    EXPECT_EQ(s->freeCofaceCollapses(), 0);
    EXPECT_EQ(cellsOf(*s), left);
}

// A set straight from a file of cells: open cells on the last column of the
// padded axis 0 and on the last layer of the last axis, whose upper faces lie
// outside the words. Under the sanitizer build any read there fails the test.
TEST(CollapseOpenSets, CellsOnTheGridBorderReadNothingOutsideTheWords)
{
    // 32 x 3: one word per line, the last line is the last word.
    CellList cells = {{31, 2}, {30, 2}, {31, 1}, {29, 2}, {28, 2}, {5, 2}, {4, 2}};
    auto s = makeSet<2>({32, 3}, cells);
    EXPECT_EQ(s->paddedBitWidth[0], 32);
    EXPECT_FALSE(s->isClosedUnderFaces());

    const CubCellSet<2>::Grid g(*s);
    int at[2] = {31, 2};
    auto cell = g.cellAt(at);
    decltype(cell) face;
    EXPECT_TRUE(s->isFreeCoface(cell, face)); // only (30,2): (32,2) is outside
    EXPECT_EQ(face.x[0], 30);
    EXPECT_EQ(cell.x[0], 31);
    s->freeFaceCollapses();
    s->freeCofaceCollapses();

    // Layer x2 = 1 is the last of a grid 3 x 3 x 2: the open x2 there has its
    // upper face outside the words.
    CellList open = {{0, 0, 1}, {1, 2, 1}};
    auto u = makeSet<3>({3, 3, 2}, open);
    EXPECT_FALSE(u->isClosedUnderFaces());
    const CubCellSet<3>::Grid gu(*u);
    int atU[3] = {1, 2, 1};
    auto cu = gu.cellAt(atU);
    decltype(cu) fu;
    EXPECT_FALSE(u->isFreeCoface(cu, fu));
    u->freeFaceCollapses();
    u->freeCofaceCollapses();
}

// The face sweep reads the live bits: a vertex freed by a removal earlier in
// the same word goes in the same sweep.
TEST(CollapseExamples, FaceSweepSeesRemovalsOfTheSameSweep)
{
    // A path of three edges along axis 0: (0)-(2)-(4)-(6).
    auto s = makeSet<2>({7, 1}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}});
    EXPECT_EQ(s->freeFaceCollapses(), 3);
    EXPECT_EQ(cellsOf(*s), (CellList{{6, 0}}));
    // The same path across a word border of axis 0.
    CellList longPath;
    for (int x = 26; x <= 38; ++x)
        longPath.insert({x, 0});
    auto w = makeSet<2>({40, 1}, longPath);
    EXPECT_EQ(w->freeFaceCollapses(), 6);
    EXPECT_EQ(cellsOf(*w), (CellList{{38, 0}}));
    // The vertex at bit 0 of the second word goes with its only coface, bit 31
    // of the first.
    auto tail = makeSet<2>({40, 1}, {{31, 0}, {32, 0}});
    EXPECT_EQ(tail->freeFaceCollapses(), 1);
    EXPECT_EQ(cellsOf(*tail), CellList{});
}

// The cell predicates on their own: a unit square with a tail edge to the
// right, and an edge across the word border of axis 0.
TEST(CollapseExamples, CellPredicatesFindTheSingleCoface)
{
    CellList cells = square(0, 0);
    cells.insert({{3, 0}, {4, 0}});
    auto s = makeSet<2>({5, 3}, cells);
    const CubCellSet<2>::Grid g(*s);
    struct Case {
        Coords cell;
        bool free;
        Coords coface;
        bool vertex;
    };
    const std::vector<Case> cases = {
        {{0, 0}, false, {}, true},     // two edges
        {{2, 0}, false, {}, true},     // two edges of the square and the tail
        {{4, 0}, true, {3, 0}, true},  // the end of the tail
        {{1, 0}, true, {1, 1}, false}, // a square edge on the grid border
        {{2, 1}, true, {1, 1}, false}, // a square edge facing the empty side
        {{1, 1}, false, {}, false},    // the square has no cofaces
        {{4, 2}, false, {}, true},     // an empty vertex of the grid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell[0] << "," << c.cell[1]);
        auto cell = g.cellAt(c.cell.data());
        decltype(cell) coface;
        EXPECT_EQ(s->isVertex(cell), c.vertex);
        ASSERT_EQ(s->isFreeFace(cell, coface), c.free);
        if (c.free) {
            EXPECT_EQ(Coords(coface.x, coface.x + 2), c.coface);
        }
    }

    auto w = makeSet<2>({40, 1}, {{31, 0}, {32, 0}});
    const CubCellSet<2>::Grid gw(*w);
    const int at[2] = {32, 0};
    auto cell = gw.cellAt(at);
    decltype(cell) coface;
    EXPECT_TRUE(w->isFreeFace(cell, coface));
    EXPECT_EQ(coface.x[0], 31);
    EXPECT_TRUE(coface.isSet());

    CubCellSet<3> space(3, true);
    const CubCellSet<3>::Grid g3(space);
    const int open[3] = {2, 2, 1}, point[3] = {2, 0, 2};
    EXPECT_FALSE(space.isVertex(g3.cellAt(open)));
    EXPECT_TRUE(space.isVertex(g3.cellAt(point)));
}

} // namespace
