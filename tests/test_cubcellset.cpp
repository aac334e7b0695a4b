// The cell set's grid and bits as its three constructors build them, and swap.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cellsets/CubCellSetT.h"
#include "tests/test_cubcellset_cells.h"
#include "tests/test_support.h"
#include "cellsets/ElementaryCell.h"
#include "cubetext/ElementaryCube.h"
#include "cubetext/RepSet.h"

namespace {

using cellstest::CellList;
using cellstest::cellsOf;
using cellstest::Coords;
using cellstest::widthsOf;

// A failed read throws out of operator>>, so a mistyped literal ends the test with an error
// instead of quietly handing a shorter set to the constructor.
template <class ESET>
RepSet<ESET> parse(const std::string& text)
{
    RepSet<ESET> set;
    std::istringstream in(text);
    in >> set;
    return set;
}

// Widths and cells are in doubled grid coordinates counted from the lower corner of the set: an
// even coordinate is a point, an odd one an open interval.
struct RepSetCase {
    std::string text;
    bool cubes; // read as cubes (closures) or as cells (each alone)
    Coords widths;
    CellList cells;
};

TEST(CubCellSetLayout, RepSetConstructorsPlaceTheCellsOnTheirGrid)
{
    // The last case traced: axis 0 runs from -3 to -1, hence 2 * 2 + 1 = 5 points, with (-3,-2) at
    // 1 and [-1] at 2 * (-1 + 3) = 4. Axis 1 runs from 5 to 7 and gives 1 and 4 in the same way.
    const std::vector<RepSetCase> cases = {
        {"{[3]x[-2]}", false, {1, 1}, {{0, 0}}},
        {"{(0,1)x[0]}", false, {3, 1}, {{1, 0}}},
        {"{[0,1]x[0]}", true, {3, 1}, {{0, 0}, {1, 0}, {2, 0}}},
        {"{[-3,-2]x[5]}", true, {3, 1}, {{0, 0}, {1, 0}, {2, 0}}},
        {"{(-3,-2)x(5,6),[-1]x[7]}", false, {5, 5}, {{1, 1}, {4, 4}}},
    };
    for (const RepSetCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The element type of the RepSet picks the constructor at compile time, so each reading
        // needs its own branch with its own set.
        if (c.cubes) {
            CubCellSet<2> s(parse<ElementaryCube>(c.text));
            EXPECT_EQ(widthsOf(s), c.widths);
            EXPECT_EQ(cellsOf(s), c.cells);
        } else {
            CubCellSet<2> s(parse<ElementaryCell>(c.text));
            EXPECT_EQ(widthsOf(s), c.widths);
            EXPECT_EQ(cellsOf(s), c.cells);
        }
    }
    // A grid one cell wide still takes a whole 32-bit word per row.
    CubCellSet<2> vertex(parse<ElementaryCell>("{[3]x[-2]}"));
    EXPECT_EQ(vertex.paddedBitWidth[0], 32);
    EXPECT_EQ(vertex.wordCount, 1u);
}

TEST(CubCellSetLayout, AxesOfDifferentExtentKeepTheirOwnWidths)
{
    // Axis 1 spans 0 to 5 and gets 2 * 5 + 1 = 11 points. The squares lie at 0..2 and 8..10 there
    // and share nothing, so the closures add up to 9 + 9 = 18 cells.
    CubCellSet<2> s(parse<ElementaryCube>("{[0,1]x[0,1],[0,1]x[4,5]}"));
    EXPECT_EQ(widthsOf(s), (Coords{3, 11}));
    const CellList cells = cellsOf(s);
    EXPECT_EQ(cells.size(), 18u);
    for (const Coords& c : cells)
        EXPECT_TRUE(c[1] <= 2 || c[1] >= 8) << c[0] << "," << c[1];
}

TEST(CubCellSetLayout, CubesOfLowerDimensionGetTheirClosures)
{
    // A square in the plane x2 = 2 and an edge: 9 + 3 cells, the vertex (2,2,x) shared.
    CubCellSet<3> s(parse<ElementaryCube>("{[0,1]x[0,1]x[2],[1,2]x[1]x[2]}"));
    EXPECT_EQ(widthsOf(s), (Coords{5, 3, 1}));
    EXPECT_EQ(s.cardinality(), 11);
    EXPECT_TRUE(s.isClosedUnderFaces());
}

TEST(CubCellSetLayout, EmptyInputsGiveEmptyGrids)
{
    // An empty RepSet reports embedding dimension 0, yet it is accepted for every dimension here
    // and gives one clear cell per axis.
    CubCellSet<3> cells(RepSet<ElementaryCell>{});
    EXPECT_EQ(widthsOf(cells), (Coords{1, 1, 1}));
    EXPECT_EQ(cells.cardinality(), 0);
    CubCellSet<3> cubes(RepSet<ElementaryCube>{});
    EXPECT_EQ(widthsOf(cubes), (Coords{1, 1, 1}));

    // A bit set brings its own extents, so the grid is 2n + 1 on each axis even when no cube is
    // set: 4, 2, 3 become 9, 5, 7.
    const int n[3] = {4, 2, 3};
    EuclBitSetT<BitSet, 3> none(n, true);
    CubCellSet<3> fromBits(none);
    EXPECT_EQ(widthsOf(fromBits), (Coords{9, 5, 7}));
    EXPECT_EQ(fromBits.cardinality(), 0);
}

TEST(CubCellSetLayout, ForeignEmbeddingDimensionIsRefused)
{
    // Both constructors report this one text, also the one that takes cells, so the two halves of
    // the test compare with the same string.
    const std::string message =
        "CubCellSetT<P_EuclSet,P_CubCellSetSimplificator>::importRepSetOfElementaryCube: incorrect embedding dimension";
    try {
        CubCellSet<2> s(parse<ElementaryCube>("{[0,1]x[0,1]x[0]}"));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), message);
    }
    try {
        CubCellSet<2> s(parse<ElementaryCell>("{(0,1)x[0]x[0]}"));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), message);
    }
}

TEST(CubCellSetLayout, GridWiderThanAnIntIsRefusedBeforeAllocating)
{
    // lower -2^30 and upper 2^30 - 1: 2 * (2^31 - 1) + 1 points on axis 0.
    const auto cells = parse<ElementaryCell>("{[-1073741824]x[0],[1073741823]x[0]}");
    // Both vertices still fit an int when doubled (-2^31 and 2^31 - 2), so the set parses. Parsing
    // stays outside the macro, so that only the constructor can satisfy the expected throw.
    EXPECT_THROW(CubCellSet<2> s(cells), std::runtime_error);
}

// The one cube has its centre at (1,...,1) and reaches one step each way, which fills the whole
// 3^dim grid.
template <int dim>
void checkSinglePoint()
{
    EuclBitSetT<BitSet, dim> one(1, true);
    const int origin[dim] = {};
    one.setPoint(origin);
    CubCellSet<dim> s(one);
    EXPECT_EQ(widthsOf(s), Coords(dim, 3));
    std::int64_t all = 1;
    for (int i = 0; i < dim; ++i)
        all *= 3;
    EXPECT_EQ(s.cardinality(), all);
}

TEST(CubCellSetLayout, OneFullCubeSetsItsWholeNeighbourhood)
{
    testsupport::forEachDimension([](auto d) { checkSinglePoint<decltype(d)::value>(); });
}

TEST(CubCellSetLayout, TwoWordRowsKeepTheirPaddingClear)
{
    // The source row of 40 cubes takes two words and the result row of 81 cells takes three.
    const int n[2] = {40, 2};
    EuclBitSetT<BitSet, 2> cubes(n, true);
    // Cube c covers the cells 2c to 2c + 2. Cubes 15 and 16 meet in column 32 and cubes 31 and 32
    // in column 64, where result words begin, so bits must carry over. Cube 39 ends in column 80,
    // the last one before the padding.
    for (int c0 : {0, 15, 16, 31, 32, 39}) {
        const int p[2] = {c0, 1};
        cubes.setPoint(p);
    }
    CubCellSet<2> s(cubes);
    EXPECT_EQ(s.actualBitWidth0, 81);
    EXPECT_EQ(s.paddedBitWidth[0], 96);
    EXPECT_EQ(widthsOf(s), (Coords{81, 5}));
    for (const Coords& c : cellsOf(s))
        EXPECT_LE(c[0], 80);
    // Cubes 15 and 16 and 31 and 32 share a face: 6 cubes, 4 shared edges of 3 cells.
    EXPECT_EQ(s.cardinality(), 6 * 9 - 2 * 3);
}

// Points in the padding columns of the source, as a file with dirty row ends
// may hold them, are no cubes and write nothing outside the grid.
TEST(CubCellSetLayout, SourcePointsInThePaddingAreIgnored)
{
    const int n[3] = {31, 1, 1};
    EuclBitSetT<BitSet, 3> cubes(n, true);
    const int last[3] = {30, 0, 0};
    cubes.setPoint(last);
    // Built before the stray bit is set, so it stands for the answer that the dirty source has to
    // match.
    CubCellSet<3> clean(cubes);
    // The word is written directly to plant the bit. Taken as a cube it would cover the cells 62
    // to 64, while the padded result row ends at 63.
    cubes.wordsBegin[0] |= 1u << 31; // x0 = 31, beyond actualBitWidth0
    CubCellSet<3> dirty(cubes);
    EXPECT_EQ(widthsOf(dirty), (Coords{63, 3, 3}));
    EXPECT_EQ(cellsOf(dirty), cellsOf(clean));
    EXPECT_EQ(dirty.cardinality(), 27);
}

// The word-wise closure against the plain rule: every cell within one step of
// the centre 2c+1 of a source cube.
template <int dim>
void checkAgainstNeighbourhoods(std::uint32_t seed)
{
    // A fixed seed makes a failing round repeatable; the trace message names the dimension and the
    // round.
    std::mt19937 rng(seed);
    for (int round = 0; round < 20; ++round) {
        int n[dim];
        // Up to 70 cubes on axis 0 give source rows of one, two or three words, so carries between
        // words occur. The other axes stay at 1 to 4 to keep the plain enumeration small.
        for (int i = 0; i < dim; ++i)
            n[i] = 1 + int(rng() % (i == 0 ? 70 : 4));
        EuclBitSetT<BitSet, dim> cubes(n, true);
        CellList expected;
        int c[dim] = {};
        for (;;) {
            if (rng() % 3 == 0) {
                cubes.setPoint(c);
                // d runs through all 3^dim offsets from -1 to 1 like an odometer. Neighbouring
                // cubes produce the same cells again, and the set keeps them once.
                Coords d(dim, -1);
                for (;;) {
                    Coords x(dim);
                    for (int i = 0; i < dim; ++i)
                        x[i] = 2 * c[i] + 1 + d[i];
                    expected.insert(x);
                    int j = 0;
                    while (j < dim && ++d[j] > 1)
                        d[j++] = -1;
                    if (j == dim)
                        break;
                }
            }
            int j = 0;
            while (j < dim && ++c[j] >= n[j])
                c[j++] = 0;
            if (j == dim)
                break;
        }
        CubCellSet<dim> s(cubes);
        SCOPED_TRACE(testing::Message() << "dim " << dim << " round " << round);
        // cellsOf also reports padding columns, so a stray bit at a row's end fails this
        // comparison.
        EXPECT_EQ(cellsOf(s), expected);
        for (int i = 0; i < dim; ++i)
            EXPECT_EQ(widthsOf(s)[i], 2 * n[i] + 1);
        EXPECT_TRUE(s.isClosedUnderFaces());
    }
}

TEST(CubCellSetLayout, FullCubeClosureMatchesTheNeighbourhoodRule)
{
    checkAgainstNeighbourhoods<2>(1);
    checkAgainstNeighbourhoods<3>(2);
    checkAgainstNeighbourhoods<4>(3);
}

TEST(CubCellSetLayout, SwapExchangesGridAndWordsWithoutCopying)
{
    CubCellSet<2> a(parse<ElementaryCube>("{[0,1]x[0,1]}"));
    // Width 0 gives a set without words, so after the swap the other side must show a null pointer
    // and no words.
    CubCellSet<2> b(0, false);
    // Equal contents would not rule out a copy; the same address after the swap does.
    const BitSet::Word* words = a.wordsBegin;
    a.swap(b);
    EXPECT_EQ(b.wordsBegin, words);
    EXPECT_EQ(widthsOf(b), (Coords{3, 3}));
    EXPECT_EQ(b.cardinality(), 9);
    EXPECT_EQ(a.wordsBegin, nullptr);
    EXPECT_EQ(a.wordCount, 0u);
    EXPECT_EQ(widthsOf(a), (Coords{0, 0}));
}

} // namespace
