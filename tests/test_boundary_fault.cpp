// The test that the boundary of a set of cells squares to zero: the word-wise
// search against a literal walk over every cell, every pair of open axes and
// every pair of signs, on random sets in several dimensions with cells on the
// grid's edge and in the padding columns of axis 0; and known sets.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "cellsets/BoundaryFault.h"
#include "cellsets/CubCellSetT.h"
#include "tests/test_collapse_support.h"
#include "tests/test_support.h"

namespace {

using cellstest::CellList;
using cellstest::Coords;
using testsupport::forEachDimension;

// The cell at x, clear outside the grid (axis 0 at its padded width).
template <int dim>
bool literalIsSet(const CubCellSet<dim>& s, const int* x)
{
    for (int i = 0; i < dim; ++i)
        if (x[i] < 0 || x[i] >= s.paddedBitWidth[i])
            return false;
    std::int64_t word = 0;
    for (int i = dim - 1; i >= 1; --i)
        word = word * s.paddedBitWidth[i] + x[i];
    word = word * s.wordDims[0] + x[0] / 32;
    return (s.wordsBegin[word] >> (x[0] % 32)) & 1u;
}

// Every cell in storage order, axis 0 fastest; for a set one, every pair of
// open axes i < j and signs a, b (-1 first): the face set while exactly one
// of the two cells between is. The first such case, or false.
template <int dim>
bool literalFault(const CubCellSet<dim>& s, BoundaryFault<dim>& fault)
{
    std::int64_t total = 1;
    for (int i = 0; i < dim; ++i)
        total *= s.paddedBitWidth[i];
    for (std::int64_t n = 0; n < total; ++n) {
        int x[dim];
        std::int64_t rest = n;
        for (int i = 0; i < dim; ++i) {
            x[i] = static_cast<int>(rest % s.paddedBitWidth[i]);
            rest /= s.paddedBitWidth[i];
        }
        if (!literalIsSet(s, x))
            continue;
        for (int i = 0; i < dim; ++i)
            for (int j = i + 1; j < dim; ++j) {
                if (x[i] % 2 == 0 || x[j] % 2 == 0)
                    continue;
                for (int a : {-1, 1})
                    for (int b : {-1, 1}) {
                        int xa[dim], xb[dim], xf[dim];
                        for (int k = 0; k < dim; ++k)
                            xa[k] = xb[k] = xf[k] = x[k];
                        xa[i] += a;
                        xb[j] += b;
                        xf[i] += a;
                        xf[j] += b;
                        const bool setA = literalIsSet(s, xa), setB = literalIsSet(s, xb);
                        if (!literalIsSet(s, xf) || setA == setB)
                            continue;
                        for (int k = 0; k < dim; ++k) {
                            fault.cell[k] = x[k];
                            fault.face[k] = xf[k];
                            fault.present[k] = setA ? xa[k] : xb[k];
                            fault.missing[k] = setA ? xb[k] : xa[k];
                        }
                        return true;
                    }
            }
    }
    return false;
}

template <int dim>
Coords asCoords(const int* x)
{
    return Coords(x, x + dim);
}

// Returns whether a fault was found.
template <int dim>
bool expectSameAsLiteral(const CubCellSet<dim>& s, const std::string& what)
{
    BoundaryFault<dim> fast, literal;
    const bool found = findBoundaryFault(CellGrid<dim>(s), fast);
    EXPECT_EQ(found, literalFault(s, literal)) << what;
    if (!found)
        return false;
    EXPECT_EQ(asCoords<dim>(fast.cell), asCoords<dim>(literal.cell)) << what;
    EXPECT_EQ(asCoords<dim>(fast.face), asCoords<dim>(literal.face)) << what;
    EXPECT_EQ(asCoords<dim>(fast.present), asCoords<dim>(literal.present)) << what;
    EXPECT_EQ(asCoords<dim>(fast.missing), asCoords<dim>(literal.missing)) << what;
    return true;
}

// Widths from 1 up, odd and even; axis 0 sometimes over two or three words.
template <int dim>
std::vector<int> randomWidths(std::mt19937& rng)
{
    std::vector<int> w(dim);
    const int cells = dim <= 3 ? 9 : dim <= 5 ? 5 : 3;
    for (int i = 0; i < dim; ++i)
        w[i] = 1 + int(rng() % unsigned(cells));
    if (rng() % 3 == 0)
        w[0] = 30 + int(rng() % 60);
    return w;
}

// Random bits anywhere in the padded grid, the padding columns and the last
// layer of every axis included, at the given density in percent.
template <int dim>
void setRandomBits(CubCellSet<dim>& s, std::mt19937& rng, unsigned percent)
{
    const CellGrid<dim> g(s);
    int x[dim] = {};
    int end[dim];
    for (int i = 0; i < dim; ++i)
        end[i] = s.paddedBitWidth[i];
    do
        if (rng() % 100 < percent)
            g.cellAt(x).setBit();
    while (odometer::step(x, odometer::Uniform<int>{0}, end, 0, dim) != dim);
}

TEST(BoundaryFault, WordWiseSearchFindsWhatTheLiteralWalkFinds)
{
    std::mt19937 rng(18);
    forEachDimension<2>([&](auto d) {
        constexpr int dim = decltype(d)::value;
        if (dim > 7)
            return; // the literal walk visits every cell of the padded grid
        int failing = 0, passing = 0;
        for (int round = 0; round < 80; ++round) {
            std::vector<int> widths = randomWidths<dim>(rng);
            const std::string what = "round " + std::to_string(round);
            if (round % 2) {
                CubCellSet<dim> s(widths.data(), true);
                const unsigned percent = round % 8 == 1 ? 2 : round % 8 == 3 ? 20 : round % 8 == 5 ? 60 : 97;
                setRandomBits(s, rng, percent);
                (expectSameAsLiteral(s, what) ? failing : passing)++;
                continue;
            }
            // A closed set with one or two bits turned: the faults lie next
            // to sound cells. Odd widths, so that every closure fits.
            for (int& w : widths)
                w |= 1;
            CellList cells;
            for (int k = 0; k < 4; ++k)
                collapsetest::addRandomClosure(cells, widths, rng);
            auto s = collapsetest::makeSet<dim>(widths, cells);
            const CellGrid<dim> g(*s);
            for (int flips = 1 + int(rng() % 2); flips > 0; --flips) {
                int x[dim];
                for (int i = 0; i < dim; ++i)
                    x[i] = int(rng() % unsigned(s->paddedBitWidth[i]));
                const auto c = g.cellAt(x);
                if (c.isSet())
                    c.clearBit();
                else
                    c.setBit();
            }
            (expectSameAsLiteral(*s, what + " turned") ? failing : passing)++;
        }
        EXPECT_GT(failing, 10);
        EXPECT_GT(passing, 10);
    });
}

// Closures of random cells, and such a closure minus another one inside it,
// never fail, whatever the grid.
TEST(BoundaryFault, ClosedSetsAndClosedMinusClosedPass)
{
    std::mt19937 rng(7);
    forEachDimension<2>([&](auto d) {
        constexpr int dim = decltype(d)::value;
        for (int round = 0; round < 10; ++round) {
            std::vector<int> widths(dim, dim <= 4 ? 7 : 3);
            if (round % 2)
                widths[0] = 65;
            CellList x, y;
            for (int k = 0; k < 6; ++k)
                collapsetest::addRandomClosure(x, widths, rng);
            for (int k = 0; k < 2; ++k)
                collapsetest::addRandomClosure(y, widths, rng);
            CellList xMinusY;
            for (const Coords& c : x)
                if (!y.count(c))
                    xMinusY.insert(c);
            BoundaryFault<dim> f;
            EXPECT_FALSE(findBoundaryFault(CellGrid<dim>(*collapsetest::makeSet<dim>(widths, x)), f));
            EXPECT_FALSE(findBoundaryFault(CellGrid<dim>(*collapsetest::makeSet<dim>(widths, xMinusY)), f));
        }
    });
}

// The open square with one edge and the corner vertex at the end of that
// edge that the other side does not reach, in both mirrors: refused; the
// square with one corner vertex alone, or an open square: passed.
TEST(BoundaryFault, KnownSets)
{
    struct Case {
        const char* what;
        CellList cells;
        bool fails;
        Coords face, missing;
    };
    const std::vector<Case> cases = {
        {"edge below, vertex at its left end", {{1, 1}, {1, 0}, {2, 1}, {0, 0}}, true, {0, 0}, {0, 1}},
        {"mirrored in y", {{1, 1}, {1, 2}, {2, 1}, {0, 2}}, true, {0, 2}, {0, 1}},
        {"a square with one corner vertex", {{1, 1}, {0, 0}}, false, {}, {}},
        {"an open square", {{1, 1}}, false, {}, {}},
        {"a square with its edge below and both its ends", {{1, 1}, {1, 0}, {0, 0}, {2, 0}}, true, {0, 0}, {0, 1}},
        {"the closed square less its open top cell",
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}},
         false,
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto s = collapsetest::makeSet<2>({3, 3}, c.cells);
        BoundaryFault<2> f;
        ASSERT_EQ(findBoundaryFault(CellGrid<2>(*s), f), c.fails);
        expectSameAsLiteral(*s, c.what);
        if (c.fails) {
            EXPECT_EQ(asCoords<2>(f.cell), (Coords{1, 1}));
            EXPECT_EQ(asCoords<2>(f.face), c.face);
            EXPECT_EQ(asCoords<2>(f.missing), c.missing);
        }
    }
}

// A cell whose open coordinate lies on the last layer of an axis (as a bmd
// file of cells may have it) meets only cells outside the grid there, which
// count as clear; on axis 0 the last layer is that of the padding columns.
TEST(BoundaryFault, CellsOutsideTheGridCountAsClear)
{
    // The square (1,1) on a grid 3 x 2: its upper neighbours on axis 1 are
    // outside. With (2,1) set and the vertex (2,0) set, the path through
    // (1,0) is clear: refused. Without (2,0) the face is clear: passed.
    EXPECT_TRUE([] {
        const auto s = collapsetest::makeSet<2>({3, 2}, {{1, 1}, {2, 1}, {2, 0}});
        BoundaryFault<2> f;
        return findBoundaryFault(CellGrid<2>(*s), f);
    }());
    const auto edge = collapsetest::makeSet<2>({3, 2}, {{1, 1}, {2, 1}});
    expectSameAsLiteral(*edge, "no face");
    // Bit 31 of a word, open on axis 0: its upper neighbours are bit 0 of
    // the next word of the line, or outside at the end of the line.
    for (int width0 : {32, 33, 64}) {
        CubCellSet<2> s(std::vector<int>{width0, 3}.data(), true);
        const CellGrid<2> g(s);
        for (const Coords& x : CellList{{31, 1}, {32, 1}, {32, 2}}) {
            if (x[0] >= s.paddedBitWidth[0])
                continue;
            g.cellAt(x.data()).setBit();
        }
        expectSameAsLiteral(s, "axis 0 width " + std::to_string(width0));
        BoundaryFault<2> f;
        EXPECT_EQ(findBoundaryFault(g, f), s.paddedBitWidth[0] > 32) << width0;
    }
}

// The refusal names the cells in the input's doubled coordinates.
TEST(BoundaryFault, TheRefusalNamesTheCellTheFaceAndTheMissingCell)
{
    const auto s = collapsetest::makeSet<2>({3, 3}, {{1, 1}, {1, 0}, {2, 1}, {0, 0}});
    const std::int64_t shift[2] = {-4, 6};
    try {
        refuseBoundaryFault(CellGrid<2>(*s), shift);
        ADD_FAILURE() << "not refused";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The boundary of the input cells does not square to zero: the cell (-2,-1)x(3,4) and its face "
                  "[-2,-2]x[3,3] are in the set, and (-2,-1)x[3,3] between them is, but [-2,-2]x(3,4) is not");
    }
    const auto open = collapsetest::makeSet<2>({3, 3}, {{1, 1}});
    EXPECT_NO_THROW(refuseBoundaryFault(CellGrid<2>(*open), shift));
}

} // namespace
