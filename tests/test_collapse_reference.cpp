// Both collapses against a literal, cell-by-cell rendering of their sweeps
// and of the breadth-first search kept here as the oracle: the set left after
// each pass (and so every printed count) must be the reference's, for both
// forms of the coface search, on random closed sets of dimensions 2 to 8, on
// sets after face collapses and on shells. Small sets whose result depends on the order of the sweep pin the
// order itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <string>
#include <type_traits>
#include <vector>

#include "cellsets/CubCellSetT.h"
#include "cellsets/readCubCellSet.h"
#include "tests/test_big_grids.h"
#include "tests/test_collapse_support.h"
#include "tests/test_cubcellset_cells.h"

namespace {

using cellstest::CellList;
using cellstest::cellsOf;
using cellstest::Coords;
using collapsetest::addBox;
using collapsetest::addRandomClosure;
using collapsetest::makeSet;

// Storage order: the last axis decides first, axis 0 runs fastest.
struct StorageOrder {
    bool operator()(const Coords& a, const Coords& b) const
    {
        for (std::size_t i = a.size(); i-- > 0;)
            if (a[i] != b[i])
                return a[i] < b[i];
        return false;
    }
};
using Cells = std::set<Coords, StorageOrder>;

// The reference: a set of cells in storage order over a grid whose widths
// bound the cofaces (axis 0 at its padded width).
struct Reference {
    Cells cells;
    Coords width;

    bool has(const Coords& x) const { return cells.count(x) != 0; }

    static int oddCount(const Coords& x)
    {
        int n = 0;
        for (int v : x)
            n += v & 1;
        return n;
    }

    // The neighbours across the axes whose coordinate has the given parity
    // (1: faces, 0: cofaces), axis by axis, the lower first, inside the grid.
    std::vector<Coords> neighbours(const Coords& x, int parity) const
    {
        std::vector<Coords> out;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if ((x[i] & 1) != parity)
                continue;
            Coords y = x;
            if (x[i] - 1 >= 0) {
                y[i] = x[i] - 1;
                out.push_back(y);
            }
            if (x[i] + 1 <= width[i] - 1) {
                y[i] = x[i] + 1;
                out.push_back(y);
            }
        }
        return out;
    }

    // True when exactly one of them is in the set; it goes to found.
    bool single(const Coords& x, int parity, Coords& found) const
    {
        int n = 0;
        for (const Coords& y : neighbours(x, parity))
            if (has(y)) {
                if (++n == 2)
                    return false;
                found = y;
            }
        return n == 1;
    }

    std::int64_t freeFaceCollapses()
    {
        std::int64_t count = 0;
        for (int q = int(width.size()) - 1; q >= 0; --q)
            for (auto it = cells.begin(); it != cells.end();) {
                const Coords c = *it;
                Coords coface;
                if (oddCount(c) == q && single(c, 0, coface)) {
                    cells.erase(c);
                    cells.erase(coface);
                    ++count;
                }
                it = cells.upper_bound(c);
            }
        return count;
    }

    // Two shortcuts that look harmless and are not, kept to show it:
    // not queuing a cell already waiting in the queue, and skipping the turn
    // of a cell when nothing was removed since its last turn in the search.
    enum class Shortcut { none, skipWaiting, skipUnchangedRepeat };
    Shortcut shortcut = Shortcut::none;
    std::vector<std::pair<Coords, Coords>> removed; // (coface, face), in order

    void search(const Coords& v)
    {
        std::deque<Coords> queue;
        std::map<Coords, int> waiting;
        std::map<Coords, std::size_t> lastTurn;
        cells.erase(v);
        queue.push_back(v);
        bool first = true;
        while (!queue.empty()) {
            const Coords c = queue.front();
            queue.pop_front();
            --waiting[c];
            if (!first && !has(c))
                continue;
            if (shortcut == Shortcut::skipUnchangedRepeat) {
                const auto last = lastTurn.find(c);
                if (last != lastTurn.end() && last->second == removed.size())
                    continue;
                lastTurn[c] = removed.size();
            }
            first = false;
            Coords f;
            std::vector<Coords> list;
            if (single(c, 1, f)) {
                cells.erase(c);
                cells.erase(f);
                removed.emplace_back(c, f);
                list = neighbours(f, 0);
            } else
                list = neighbours(c, 0);
            for (const Coords& y : list)
                if (has(y) && !(shortcut == Shortcut::skipWaiting && waiting[y] > 0)) {
                    queue.push_back(y);
                    ++waiting[y];
                }
        }
    }

    std::int64_t freeCofaceCollapses()
    {
        std::int64_t count = 0;
        for (auto it = cells.begin(); it != cells.end();) {
            const Coords c = *it;
            if (oddCount(c) != 0) {
                ++it;
                continue;
            }
            ++count;
            search(c);
            it = cells.upper_bound(c);
            cells.insert(c);
        }
        return count;
    }

    CellList list() const { return CellList(cells.begin(), cells.end()); }
};

template <int dim>
Reference referenceOf(const CubCellSet<dim>& s)
{
    const CellList cells = cellsOf(s);
    Reference r;
    r.cells = Cells(cells.begin(), cells.end());
    r.width = Coords(s.paddedBitWidth, s.paddedBitWidth + dim);
    return r;
}

// Face collapses, then coface collapses, on the set and on the reference,
// and coface collapses alone on a second copy: after each pass the two agree.
template <int dim, CofaceSearchPath path>
void checkPathAgainstReference(const std::vector<int>& widths, const CellList& cells)
{
    SCOPED_TRACE(path == CofaceSearchPath::neighbourhood ? "neighbourhood path"
                 : path == CofaceSearchPath::keyPerTurn  ? "key-per-turn path"
                 : path == CofaceSearchPath::factored    ? "factored path"
                                                         : "record path");
    auto s = makeSet<dim>(widths, cells);
    Reference r = referenceOf(*s);
    ASSERT_TRUE(s->isClosedUnderFaces());
    EXPECT_EQ(s->freeFaceCollapses(), r.freeFaceCollapses());
    ASSERT_EQ(cellsOf(*s), r.list());
    EXPECT_EQ(s->template freeCofaceCollapses<path>(), r.freeCofaceCollapses());
    ASSERT_EQ(cellsOf(*s), r.list());

    auto t = makeSet<dim>(widths, cells);
    Reference rt = referenceOf(*t);
    EXPECT_EQ(t->template freeCofaceCollapses<path>(), rt.freeCofaceCollapses());
    ASSERT_EQ(cellsOf(*t), rt.list());
}

// Both forms of the search, whichever the dimension would choose.
template <int dim>
void checkAgainstReference(const std::vector<int>& widths, const CellList& cells)
{
    checkPathAgainstReference<dim, CofaceSearchPath::neighbourhood>(widths, cells);
    checkPathAgainstReference<dim, CofaceSearchPath::keyPerTurn>(widths, cells);
    checkPathAgainstReference<dim, CofaceSearchPath::records>(widths, cells);
    checkPathAgainstReference<dim, CofaceSearchPath::factored>(widths, cells);
}

// Closures of random cells in a grid of random odd widths: some sparse
// (paths and thin pieces), some dense (solid with holes); at most
// maxClosures of them, which keeps the reference quick in high dimensions.
template <int dim>
void checkRandomSets(std::uint32_t seed, int rounds, int maxExtent, int maxClosures = 1 << 30)
{
    std::mt19937 rng(seed);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(testing::Message() << "dim " << dim << " round " << round);
        std::vector<int> widths(dim);
        int cellsInGrid = 1;
        for (int i = 0; i < dim; ++i) {
            // Along axis 0 lines of up to three words in the low dimensions.
            const int extent = 1 + int(rng() % (i == 0 && dim <= 3 ? 40 : maxExtent));
            widths[i] = 2 * extent + 1;
            cellsInGrid *= widths[i];
        }
        CellList cells;
        const int n = std::min(maxClosures, 1 + int(rng() % (cellsInGrid / (round % 3 == 0 ? 20 : 3) + 1)));
        for (int k = 0; k < n; ++k) {
            addRandomClosure(cells, widths, rng);
        }
        checkAgainstReference<dim>(widths, cells);
    }
}

TEST(CollapseReference, RandomClosedSetsOfDimensionsTwoToEight)
{
    checkRandomSets<2>(21, 60, 12);
    checkRandomSets<3>(22, 40, 5);
    checkRandomSets<4>(23, 30, 3);
    checkRandomSets<5>(24, 20, 2);
    checkRandomSets<6>(25, 12, 2);
    checkRandomSets<7>(26, 6, 2, 100);
    checkRandomSets<8>(27, 4, 2, 40);
}

// The default form of the search against each form by name: the same cells
// left on the same sets, in the dimensions where the choice changes.
template <int dim>
void checkDefaultPath(std::uint32_t seed, int rounds)
{
    std::mt19937 rng(seed);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(testing::Message() << "dim " << dim << " round " << round);
        const std::vector<int> widths(dim, 5);
        CellList cells;
        const int n = 1 + int(rng() % 600);
        for (int k = 0; k < n; ++k)
            addRandomClosure(cells, widths, rng);
        if (round % 2) {
            // Shaved first, as in the engine.
            auto shaved = makeSet<dim>(widths, cells);
            shaved->freeFaceCollapses();
            cells = cellsOf(*shaved);
        }
        auto byDimension = makeSet<dim>(widths, cells);
        auto single = makeSet<dim>(widths, cells);
        auto keys = makeSet<dim>(widths, cells);
        auto records = makeSet<dim>(widths, cells);
        const std::int64_t searches = byDimension->freeCofaceCollapses();
        EXPECT_EQ(single->template freeCofaceCollapses<CofaceSearchPath::neighbourhood>(), searches);
        EXPECT_EQ(keys->template freeCofaceCollapses<CofaceSearchPath::keyPerTurn>(), searches);
        EXPECT_EQ(records->template freeCofaceCollapses<CofaceSearchPath::records>(), searches);
        const CellList left = cellsOf(*byDimension);
        EXPECT_EQ(cellsOf(*single), left);
        EXPECT_EQ(cellsOf(*keys), left);
        EXPECT_EQ(cellsOf(*records), left);
    }
}

TEST(CollapseReference, BothSearchFormsAgreeInDimensionsThreeToEight)
{
    checkDefaultPath<3>(31, 20);
    checkDefaultPath<4>(32, 20);
    checkDefaultPath<5>(33, 15);
    checkDefaultPath<6>(34, 10);
    checkDefaultPath<7>(35, 8);
    checkDefaultPath<8>(36, 5);
}

// The boundary of a box of unit cubes: every cell of the closed box but the
// open cells of its interior.
template <int dim>
void checkShell(const std::vector<int>& extent)
{
    SCOPED_TRACE(dim);
    std::vector<int> widths(dim);
    Coords lo(dim, 0), hi(dim);
    for (int i = 0; i < dim; ++i) {
        widths[i] = 2 * extent[i] + 1;
        hi[i] = 2 * extent[i];
    }
    CellList box, shell;
    addBox(box, lo, hi);
    for (const Coords& x : box) {
        bool interior = true;
        for (int i = 0; i < dim; ++i)
            interior = interior && x[i] > 0 && x[i] < hi[i];
        if (!interior)
            shell.insert(x);
    }
    checkAgainstReference<dim>(widths, shell);
}

// Above 8-D the grids are of width 3 or so, and the sets sparse enough for the
// literal search.
TEST(CollapseReference, RandomClosedSetsOfDimensionsNineToTwelve)
{
    checkRandomSets<9>(28, 4, 1, 30);
    checkRandomSets<10>(29, 3, 1, 20);
    checkRandomSets<11>(30, 2, 1, 12);
    checkRandomSets<12>(31, 2, 1, 8);
}

TEST(CollapseReference, ShellsOfBoxes)
{
    checkShell<2>({3, 2});
    checkShell<3>({1, 1, 1});
    checkShell<3>({2, 3, 1});
    checkShell<4>({1, 1, 1, 1});
    checkShell<4>({2, 1, 2, 1});
    checkShell<5>({1, 1, 1, 1, 1});
    checkShell<6>({1, 1, 1, 1, 1, 1});
    checkShell<7>({1, 1, 1, 1, 1, 1, 1});
    checkShell<7>({2, 1, 1, 2, 1, 1, 1});
    checkShell<8>({1, 1, 1, 1, 1, 1, 1, 1});
    checkShell<9>({1, 1, 1, 1, 1, 1, 1, 1, 1});
}

// The literal search takes 30 s here in the release build and near the test
// time limit under the sanitizers, so only the release build runs it; the
// 9-D shell above runs in every build.
TEST(CollapseReference, ShellOfTheTenDimensionalUnitCube)
{
    if (testsupport::instrumented)
        GTEST_SKIP() << "the release build runs this one";
    checkShell<10>({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
}

// The boundaries of the unit 11- and 12-cube take the literal search too long
// (38 million and 659 million turns): there the record form is held to the
// key-per-turn form, which the reference pins above, with and without the
// face collapses first (they remove nothing from a shell).
template <int dim>
void checkShellForms()
{
    SCOPED_TRACE(dim);
    const std::vector<int> widths(dim, 3);
    CellList box, shell;
    addBox(box, Coords(dim, 0), Coords(dim, 2));
    for (const Coords& x : box)
        if (x != Coords(dim, 1))
            shell.insert(x);
    auto keys = makeSet<dim>(widths, shell);
    auto records = makeSet<dim>(widths, shell);
    EXPECT_EQ(records->freeFaceCollapses(), 0);
    EXPECT_EQ(keys->template freeCofaceCollapses<CofaceSearchPath::keyPerTurn>(), 1);
    EXPECT_EQ(records->template freeCofaceCollapses<CofaceSearchPath::records>(), 1);
    EXPECT_EQ(records->cardinality(), 2u);
    EXPECT_EQ(cellsOf(*records), cellsOf(*keys));
}

TEST(CollapseReference, RecordFormOnTheElevenAndTwelveDimensionalShells)
{
    checkShellForms<11>();
    checkShellForms<12>();
}

// The factored search, alone and taking over from the key forms, against
// the literal search: the same pairs removed in the same order, on the set
// as it is and after the face collapses. handOff: the keys the key form may
// queue before it hands over; 0 hands over before the first turn, so that
// every removal is the factored search's and its order can be compared.
template <int dim, CofaceSearchPath first>
void checkFactoredSearch(const std::vector<int>& widths, const CellList& cells, std::size_t handOff)
{
    for (const bool shaveFirst : {false, true}) {
        SCOPED_TRACE(testing::Message() << (shaveFirst ? "shaved, " : "") << "hand-over at " << handOff);
        auto s = makeSet<dim>(widths, cells);
        if (shaveFirst)
            s->freeFaceCollapses();
        Reference r = referenceOf(*s);
        const std::int64_t searches = r.freeCofaceCollapses();
        const CellGrid<dim> g(*s);
        const CofaceKeyLayout<dim> keys(g, g.width[0]);
        std::vector<std::pair<std::uint64_t, std::uint64_t>> log;
        std::int64_t count = 0;
        if constexpr (first == CofaceSearchPath::factored) {
            // For the node search alone, handOff 1 keeps the removals in the
            // table of large grids.
            using Search = CofaceFactoredSearch<dim, std::uint64_t>;
            Search search(g, keys, handOff == 1 ? 0 : Search::maxDirectCells);
            search.log = &log;
            count = s->sweepVertices(g, search);
        } else {
            using First = std::conditional_t<first == CofaceSearchPath::records, CofaceRecordSearch<dim, std::uint64_t>,
                                             CofaceSearch<dim, std::uint64_t, false>>;
            CofaceHandOffSearch<dim, std::uint64_t, First> search(g, keys, handOff);
            search.log = &log;
            count = s->sweepVertices(g, search);
        }
        EXPECT_EQ(count, searches);
        ASSERT_EQ(cellsOf(*s), r.list());
        if (first != CofaceSearchPath::factored && handOff > 0)
            continue;
        const auto coordsOf = [&](std::uint64_t key) {
            Coords x(dim);
            for (int i = 0; i < dim; ++i)
                x[i] = int((key >> keys.shift[i]) & keys.mask[i]);
            return x;
        };
        ASSERT_EQ(log.size(), r.removed.size());
        for (std::size_t k = 0; k < log.size(); ++k)
            ASSERT_EQ(std::make_pair(coordsOf(log[k].first), coordsOf(log[k].second)), r.removed[k]) << k;
    }
}

template <int dim>
void checkFactoredForms(const std::vector<int>& widths, const CellList& cells)
{
    checkFactoredSearch<dim, CofaceSearchPath::factored>(widths, cells, 0);
    checkFactoredSearch<dim, CofaceSearchPath::factored>(widths, cells, 1);
    for (const std::size_t handOff : {std::size_t(0), std::size_t(3), std::size_t(40)}) {
        checkFactoredSearch<dim, CofaceSearchPath::keyPerTurn>(widths, cells, handOff);
        checkFactoredSearch<dim, CofaceSearchPath::records>(widths, cells, handOff);
    }
}

template <int dim>
void checkFactoredOnRandomSets(std::uint32_t seed, int rounds, int maxExtent, int maxClosures)
{
    std::mt19937 rng(seed);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(testing::Message() << "dim " << dim << " round " << round);
        std::vector<int> widths(dim);
        for (int i = 0; i < dim; ++i)
            widths[i] = 2 * (1 + int(rng() % maxExtent)) + 1;
        CellList cells;
        const int n = 1 + int(rng() % maxClosures);
        for (int k = 0; k < n; ++k)
            addRandomClosure(cells, widths, rng);
        checkFactoredForms<dim>(widths, cells);
    }
}

// Every cell of the closed unit cube but the open top cell.
template <int dim>
CellList unitShell()
{
    CellList box, shell;
    addBox(box, Coords(dim, 0), Coords(dim, 2));
    for (const Coords& x : box)
        if (x != Coords(dim, 1))
            shell.insert(x);
    return shell;
}

TEST(CollapseReference, FactoredSearchTakesTheLiteralRemovalsOnRandomSetsOfDimensionsSevenToTwelve)
{
    checkFactoredOnRandomSets<7>(41, 6, 2, 100);
    checkFactoredOnRandomSets<8>(42, 4, 2, 40);
    checkFactoredOnRandomSets<9>(43, 3, 1, 30);
    checkFactoredOnRandomSets<10>(44, 3, 1, 20);
    checkFactoredOnRandomSets<11>(45, 2, 1, 12);
    checkFactoredOnRandomSets<12>(46, 2, 1, 8);
}

TEST(CollapseReference, FactoredSearchTakesTheLiteralRemovalsOnShells)
{
    checkFactoredForms<7>(std::vector<int>(7, 3), unitShell<7>());
    checkFactoredForms<8>(std::vector<int>(8, 3), unitShell<8>());
    checkFactoredForms<9>(std::vector<int>(9, 3), unitShell<9>());
    // A box of 2 x 1 x ... x 1 cubes: turns repeat across the two halves.
    CellList box, shell;
    const Coords hi = {4, 2, 2, 2, 2, 2, 2};
    addBox(box, Coords(7, 0), hi);
    for (const Coords& x : box) {
        bool interior = true;
        for (int i = 0; i < 7; ++i)
            interior = interior && x[i] > 0 && x[i] < hi[i];
        if (!interior)
            shell.insert(x);
    }
    checkFactoredForms<7>({5, 3, 3, 3, 3, 3, 3}, shell);
}

// The literal search of the 10-D shell takes 30 s in the release build.
TEST(CollapseReference, FactoredSearchTakesTheLiteralRemovalsOnTheTenDimensionalShell)
{
    if (testsupport::instrumented)
        GTEST_SKIP() << "the release build runs this one";
    checkFactoredSearch<10, CofaceSearchPath::factored>(std::vector<int>(10, 3), unitShell<10>(), 0);
}

// Beyond the reach of the literal search: the boundaries of the unit 11- and
// 12-cube keep a vertex and an edge whichever form searches, and the default
// hands over there.
TEST(CollapseReference, FactoredSearchOnTheElevenAndTwelveDimensionalShells)
{
    const auto check = [](auto dimTag) {
        constexpr int dim = decltype(dimTag)::value;
        auto keys = makeSet<dim>(std::vector<int>(dim, 3), unitShell<dim>());
        auto factored = makeSet<dim>(std::vector<int>(dim, 3), unitShell<dim>());
        auto byDefault = makeSet<dim>(std::vector<int>(dim, 3), unitShell<dim>());
        EXPECT_EQ(keys->template freeCofaceCollapses<CofaceSearchPath::records>(), 1);
        EXPECT_EQ(factored->template freeCofaceCollapses<CofaceSearchPath::factored>(), 1);
        EXPECT_EQ(byDefault->freeCofaceCollapses(), 1);
        EXPECT_EQ(cellsOf(*factored), cellsOf(*keys));
        EXPECT_EQ(cellsOf(*byDefault), cellsOf(*keys));
        EXPECT_EQ(keys->cardinality(), 2u);
    };
    check(std::integral_constant<int, 11>());
    check(std::integral_constant<int, 12>());
}

// An L-shaped path whose first vertex in storage order, (2,0), is not its
// first in the order of coordinates, (0,2): a sweep in that other order would
// start there and keep it.
TEST(CollapseReference, LShapedPathKeepsTheStartVertexOfTheSweepOrder)
{
    const CellList path = {{2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}};
    auto s = makeSet<2>({3, 3}, path);
    EXPECT_EQ(s->freeCofaceCollapses(), 1);
    EXPECT_EQ(cellsOf(*s), (CellList{{2, 0}}));
    checkAgainstReference<2>({3, 3}, path);
}

// A square with a hook down to an edge below it: the face sweep in storage
// order shaves it to the path along x0 = 2; in the order of coordinates it
// would keep the path turning along x1 = 2 instead.
TEST(CollapseReference, HookedSquareShavesInTheSweepOrder)
{
    const CellList hooked = {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 0}, {3, 2},
                             {3, 3}, {3, 4}, {4, 0}, {4, 2}, {4, 3}, {4, 4}};
    auto s = makeSet<2>({5, 5}, hooked);
    s->freeFaceCollapses();
    EXPECT_EQ(cellsOf(*s), (CellList{{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}));
    checkAgainstReference<2>({5, 5}, hooked);
}

// Inside one search the turns run in queue order: the search from (0,0) on
// the annulus reaches the far side of the hole along both ways round, and
// which edge of the last square survives depends on which way arrives first.
TEST(CollapseReference, SearchOrderDecidesTheSurvivingCells)
{
    CellList annulus;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (i != 1 || j != 1)
                addBox(annulus, {2 * i, 2 * j}, {2 * i + 2, 2 * j + 2});
    auto s = makeSet<2>({7, 7}, annulus);
    EXPECT_EQ(s->freeCofaceCollapses(), 1);
    EXPECT_EQ(cellsOf(*s), (CellList{{0, 0}, {3, 4}, {3, 5}, {3, 6}}));
    checkAgainstReference<2>({7, 7}, annulus);
}

// A set whose cells reach into the padding columns of axis 0 (as a file of
// cells may give it): a square at the last columns of the grid with a path
// on through the padding and up. The search reaches the padding cells and treats
// them as any other.
TEST(CollapseReference, CellsInThePaddingColumnsTakePartInTheSearch)
{
    CellList cells;
    addBox(cells, {8, 0}, {12, 2});
    auto s = makeSet<2>({13, 3}, cells);
    ASSERT_EQ(s->paddedBitWidth[0], 32);
    // Beyond x0 = 15, past what 4 bits of a key would hold.
    const CubCellSet<2>::Grid g(*s);
    for (const Coords& x : CellList{{13, 0}, {14, 0}, {15, 0}, {16, 0}, {17, 0}, {18, 0}, {18, 1}, {18, 2}}) {
        g.cellAt(x.data()).setBit();
        cells.insert(x);
    }
    Reference r = referenceOf(*s);
    ASSERT_EQ(r.list(), cells);
    ASSERT_TRUE(s->isClosedUnderFaces());
    EXPECT_EQ(s->freeCofaceCollapses(), r.freeCofaceCollapses());
    EXPECT_EQ(cellsOf(*s), r.list());
}

// The counts of the level-3 transcripts of the 7-D and 8-D fixtures
// (tests/test_engine_e2e.cpp) are the literal collapses' too: the reference
// shaves the 7-D set itself, and takes the coface pass of both from the set
// the face collapses leave.
template <int dim>
void checkFixtureCounts(const char* name, bool referenceShaves, std::int64_t shaved, std::int64_t coreduced)
{
    SCOPED_TRACE(name);
    const std::string file = std::string(ZORVAT_TEST_DATA) + "/engine/" + name;
    CRef<CubCellSet<dim>> set = readCubCellSet<dim>(file.c_str());
    CubCellSet<dim>& s = set();
    if (referenceShaves) {
        Reference whole = referenceOf(s);
        whole.freeFaceCollapses();
        EXPECT_EQ(std::int64_t(whole.cells.size()), shaved);
    }
    s.freeFaceCollapses();
    ASSERT_EQ(std::int64_t(s.cardinality()), shaved);
    Reference r = referenceOf(s);
    EXPECT_EQ(s.freeCofaceCollapses(), r.freeCofaceCollapses());
    EXPECT_EQ(cellsOf(s), r.list());
    EXPECT_EQ(std::int64_t(r.cells.size()), coreduced);
}

TEST(CollapseReference, TranscriptCountsInSevenAndEightDimensions)
{
    checkFixtureCounts<7>("random_7d.bmd", true, 19955, 85);
    checkFixtureCounts<8>("random_8d.bmd", false, 79858, 970);
}

// The shortcuts of the reference change the removals; the search must not
// take them. Both sets are closed and nothing is shaved first.

template <int dim>
std::vector<std::pair<Coords, Coords>> removalsOf(const CellList& cells, Reference::Shortcut shortcut)
{
    std::vector<int> widths(dim, 0);
    for (const Coords& x : cells)
        for (int i = 0; i < dim; ++i)
            widths[i] = std::max(widths[i], x[i] + 1);
    auto s = makeSet<dim>(widths, cells);
    Reference r = referenceOf(*s);
    r.shortcut = shortcut;
    r.freeCofaceCollapses();
    if (shortcut == Reference::Shortcut::none) {
        s->freeCofaceCollapses();
        EXPECT_EQ(cellsOf(*s), r.list());
    }
    return r.removed;
}

TEST(CollapseReference, NotQueuingACellAlreadyWaitingChangesTheTwelfthRemoval)
{
    CellList cube;
    addBox(cube, {0, 0, 0}, {2, 2, 2});
    const auto literal = removalsOf<3>(cube, Reference::Shortcut::none);
    const auto shortcut = removalsOf<3>(cube, Reference::Shortcut::skipWaiting);
    ASSERT_EQ(literal.size(), 13u);
    ASSERT_GE(shortcut.size(), 12u);
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(shortcut[k], literal[k]) << k;
    EXPECT_NE(shortcut[11], literal[11]);
}

// The six unit cubes with lower corners (1,1,0), (0,1,1), (1,2,1), (1,0,2),
// (1,1,2), (2,1,2): with the turn skipped, an edge goes at another place in
// the order of removals.
TEST(CollapseReference, SkippingAnUnchangedRepeatedTurnChangesTheRemovals)
{
    CellList cubes;
    for (const Coords& corner : std::vector<Coords>{{1, 1, 0}, {0, 1, 1}, {1, 2, 1}, {1, 0, 2}, {1, 1, 2}, {2, 1, 2}})
        addBox(cubes, {2 * corner[0], 2 * corner[1], 2 * corner[2]},
               {2 * corner[0] + 2, 2 * corner[1] + 2, 2 * corner[2] + 2});
    const auto literal = removalsOf<3>(cubes, Reference::Shortcut::none);
    const auto shortcut = removalsOf<3>(cubes, Reference::Shortcut::skipUnchangedRepeat);
    ASSERT_EQ(literal.size(), 65u);
    ASSERT_EQ(shortcut.size(), 65u);
    EXPECT_NE(shortcut, literal);
    EXPECT_EQ(literal[62], std::make_pair(Coords{3, 1, 5}, Coords{4, 1, 5}));
    EXPECT_EQ(shortcut[64], literal[62]);
}

} // namespace
