// Elementary cubes and elementary cells side by side: the storage, copying,
// order, faces and boundary they share, and their product notations.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "cellsets/ElementaryCell.h"
#include "cubetext/ElementaryCube.h"
#include "tests/test_factor_support.h"

namespace {

// What differs between the two: the notation of a factor and the name in
// the messages of their constructors.
template <class E>
struct Notation;

template <>
struct Notation<ElementaryCube> {
    static constexpr const char* constructor = "ElementaryCube::ElementaryCube";
    // A product, its doubled coordinates, its dimension and the character
    // left after it.
    struct Read {
        std::string text;
        std::vector<int> coords;
        // The number of odd coordinates, that is of nondegenerate factors, not the number of
        // factors.
        int dimension;
        // An int, as istream::get() returns it, so that EOF stays distinct from every character.
        int next;
    };
    static std::vector<Read> products()
    {
        // In the last product no 'x' follows the factor, so the reader has to stop there and leave
        // the 'y' in the stream.
        return {{"[0,1]x[2]x[5,6]", {1, 4, 11}, 2, EOF}, {"[0,1] x [7,8]", {1, 15}, 2, EOF}, {"[1]y", {2}, 0, 'y'}};
    }
    // The trailing 'x' promises another factor, so the failure comes from the reader of a single
    // factor and carries its name.
    static constexpr const char* cutShort = "[0,1]x";
    static constexpr const char* cutShortMessage = "ElementaryInterval::operator>>: Failed to read '['";
    static constexpr const char* written = "[0,1]x[5,5]";
};

template <>
struct Notation<ElementaryCell> {
    static constexpr const char* constructor = "ElementaryCell::ElementaryCell";
    using Read = Notation<ElementaryCube>::Read;
    static std::vector<Read> products()
    {
        // The coordinates equal those of the cube products above; only the brackets differ, so one
        // typed test can check both readers.
        return {{"(0,1) x [2]x(5,6)", {1, 4, 11}, 2, EOF}, {"(0,1) x (7,8)", {1, 15}, 2, EOF}, {"[1]y", {2}, 0, 'y'}};
    }
    static constexpr const char* cutShort = "(0,1)x";
    static constexpr const char* cutShortMessage = "ElementaryOneDimCell::operator>>: Failed to read '[' or '('";
    static constexpr const char* written = "(0,1)x[5,5]";
};

// The cube or cell of these doubled coordinates, through the constructor
// from left ends and flags that both have.
template <class E>
E make(const std::vector<int>& c)
{
    std::vector<int> left;
    std::vector<unsigned char> flag;
    for (int v : c) {
        // Each v is split as 2 * left + flag, with the left end rounded down: -3 gives left -2 and
        // flag 1, and 2 * -2 + 1 is -3 again. Truncation would give left -1 and turn -3 into -1.
        left.push_back(elementary::floorHalf(v));
        flag.push_back(static_cast<unsigned char>(elementary::parity(v)));
    }
    return E(left.data(), flag.data(), static_cast<int>(c.size()));
}

// Rekeys a chain by plain coordinate vectors, so one expected map serves both types. The qualified
// call inside picks the overload for a single element.
template <class E>
std::map<std::vector<int>, int> coordsOf(const std::map<E, int>& chain)
{
    std::map<std::vector<int>, int> out;
    for (const auto& [e, s] : chain)
        out[::coordsOf(e)] = s;
    return out;
}

template <class E>
class ElementaryProductTest : public ::testing::Test {
};

using Products = ::testing::Types<ElementaryCube, ElementaryCell>;
// Every TYPED_TEST below runs once per listed type, with TypeParam naming it; the fixture holds no
// state.
TYPED_TEST_SUITE(ElementaryProductTest, Products);

} // namespace

TYPED_TEST(ElementaryProductTest, DistinctTypesWithNoexceptMoves)
{
    static_assert(!std::is_convertible<ElementaryCube, ElementaryCell>::value, "cubes and cells never mix");
    static_assert(!std::is_convertible<ElementaryCell, ElementaryCube>::value, "cubes and cells never mix");
    // std::vector moves its elements when it grows only if their move constructor is noexcept;
    // otherwise it copies those that can be copied.
    EXPECT_TRUE(std::is_nothrow_move_constructible<TypeParam>::value);
    EXPECT_TRUE(std::is_nothrow_move_assignable<TypeParam>::value);
}

TYPED_TEST(ElementaryProductTest, OrderAndDimension)
{
    using E = TypeParam;
    EXPECT_TRUE(make<E>({1, 4}) < make<E>({1, 5}));
    // The first differing coordinate decides, even though the second falls from 4 to 0.
    EXPECT_TRUE(make<E>({1, 4}) < make<E>({2, 0}));
    EXPECT_FALSE(make<E>({1, 4}) < make<E>({1, 4}));
    EXPECT_TRUE(make<E>({-3, 0}) < make<E>({-2, 0}));
    // -1 counts as odd although -1 % 2 is -1 in C++, so a parity test against 1 would miss it.
    EXPECT_EQ(make<E>({-1, 2}).dimension(), 1);
    EXPECT_EQ(make<E>({1, 15}).dimension(), 2);
    EXPECT_EQ(E().embDim, 0);
    // A default value owns no storage, and dimension() has to cope with the null pointer.
    EXPECT_EQ(E().coords, nullptr);
    EXPECT_EQ(E().dimension(), 0);
}

TYPED_TEST(ElementaryProductTest, CopiesAreDeepAndMovesEmptyTheSource)
{
    using E = TypeParam;
    E a = make<E>({1, 2, 3});
    E b(a);
    E c;
    c = a;
    // Writing to the source after both copies exposes storage shared with either of them.
    a.coords[0] = 9;
    EXPECT_EQ(coordsOf(b), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(coordsOf(c), (std::vector<int>{1, 2, 3}));
    E& self = c;
    // Self-assignment must not release the storage before it has been copied.
    c = self;
    EXPECT_EQ(coordsOf(c), (std::vector<int>{1, 2, 3}));

    E moved(std::move(b));
    EXPECT_EQ(coordsOf(moved), (std::vector<int>{1, 2, 3}));
    // The moved-from value is back in the default state, with no coordinates and a null pointer.
    EXPECT_EQ(b.embDim, 0);
    EXPECT_EQ(b.coords, nullptr);
    E target = make<E>({4});
    target = std::move(moved);
    EXPECT_EQ(coordsOf(target), (std::vector<int>{1, 2, 3}));
    // a still carries the 9 written above, which tells the two sides apart after the swap.
    target.swap(a);
    EXPECT_EQ(coordsOf(target), (std::vector<int>{9, 2, 3}));
    EXPECT_EQ(coordsOf(a), (std::vector<int>{1, 2, 3}));
}

TYPED_TEST(ElementaryProductTest, FromLeftEndsAndFlags)
{
    using E = TypeParam;
    // The last factor reaches the largest int exactly: 2 * 1073741823 + 1 = 2147483647.
    const int left[3] = {-1, 0, 1073741823};
    const unsigned char flag[3] = {1, 0, 1};
    EXPECT_EQ(coordsOf(E(left, flag, 3)), (std::vector<int>{-1, 0, 2147483647}));
    const int small[3] = {-1, 0, 2};
    EXPECT_EQ(coordsOf(E(small, flag, 3)), (std::vector<int>{-1, 0, 5}));
    const unsigned char points[2] = {0, 0};
    const std::string message = std::string(Notation<E>::constructor) + ": doubled coordinate out of the int range";
    // With zero flags the doubled values are -2147483650 here and 2147483648 below, both outside
    // int. One sits in the last factor and the other in the first, so each position is checked.
    const int tooLow[2] = {0, -1073741825};
    EXPECT_EQ(thrownText<std::runtime_error>([&] { E(tooLow, points, 2); }), message);
    const int tooHigh[2] = {1073741824, 0};
    EXPECT_EQ(thrownText<std::runtime_error>([&] { E(tooHigh, points, 2); }), message);
}

TYPED_TEST(ElementaryProductTest, FacesAcrossAnAxis)
{
    using E = TypeParam;
    const E c = make<E>({-1, 4});
    // The face constructor copies c and moves one odd coordinate down or up by one: -1 becomes -2
    // for the lower face and 0 for the upper. The source keeps its coordinates.
    EXPECT_EQ(coordsOf(E(c, 0, false)), (std::vector<int>{-2, 4}));
    EXPECT_EQ(coordsOf(E(c, 0, true)), (std::vector<int>{0, 4}));
    EXPECT_EQ(coordsOf(E(make<E>({1, 5}), 1, false)), (std::vector<int>{1, 4}));
    EXPECT_EQ(coordsOf(c), (std::vector<int>{-1, 4}));
}

TYPED_TEST(ElementaryProductTest, SignedBoundary)
{
    using E = TypeParam;
    std::map<E, int> bd;
    make<E>({1, 5}).boundary(bd);
    // On the first nondegenerate axis the lower face has sign -1 and the upper +1; on the second
    // the signs are reversed.
    EXPECT_EQ(coordsOf(bd), (std::map<std::vector<int>, int>{{{0, 5}, -1}, {{2, 5}, 1}, {{1, 4}, 1}, {{1, 6}, -1}}));

    std::map<E, int> none;
    // Both coordinates are even, so this is a vertex and nothing is inserted.
    make<E>({2, -4}).boundary(none);
    EXPECT_TRUE(none.empty());
}

TYPED_TEST(ElementaryProductTest, BoundaryInsertsWithoutOverwriting)
{
    using E = TypeParam;
    std::map<E, int> bd;
    bd.emplace(make<E>({0, 5}), 7);
    make<E>({1, 5}).boundary(bd);
    // The face {0,5} would get -1, but boundary() leaves an existing key alone and adds only the
    // other three. It does not accumulate, so sums of boundaries need a fresh map for each term.
    EXPECT_EQ(bd.at(make<E>({0, 5})), 7);
    EXPECT_EQ(bd.size(), 4u);
}

// The boundary of the boundary of every cell of a 3-cube's closure vanishes.
TYPED_TEST(ElementaryProductTest, BoundaryOfBoundaryIsZero)
{
    using E = TypeParam;
    // Odd values are intervals and even ones points, so the 27 products range from the vertex
    // {0,0,4} to full dimension 3.
    for (int a = -1; a <= 1; ++a)
        for (int b = 0; b <= 2; ++b)
            for (int c = 3; c <= 5; ++c) {
                std::map<E, int> bd;
                make<E>({a, b, c}).boundary(bd);
                std::map<E, int> sum;
                for (const auto& [face, s] : bd) {
                    std::map<E, int> bd2;
                    face.boundary(bd2);
                    // Each face of codimension two is reached along two paths with opposite signs.
                    // From {1,1,4} to {0,0,4}, the path through {0,1,4} gives -1 * -1 = 1 and the
                    // one through {1,0,4} gives 1 * -1 = -1.
                    for (const auto& [f2, t] : bd2)
                        sum[f2] += s * t;
                }
                for (const auto& [f2, v] : sum)
                    EXPECT_EQ(v, 0);
            }
}

TYPED_TEST(ElementaryProductTest, PrimaryFacesLowerThenUpper)
{
    using E = TypeParam;
    std::vector<E> faces;
    make<E>({1, 4, 5}).primaryFaces(faces);
    // Faces come axis by axis, and the even coordinate 4 contributes none. The size is asserted
    // because the lines below index the vector.
    ASSERT_EQ(faces.size(), 4u);
    EXPECT_EQ(coordsOf(faces[0]), (std::vector<int>{0, 4, 5}));
    EXPECT_EQ(coordsOf(faces[1]), (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(coordsOf(faces[2]), (std::vector<int>{1, 4, 4}));
    EXPECT_EQ(coordsOf(faces[3]), (std::vector<int>{1, 4, 6}));

    std::vector<E> ofInterval;
    make<E>({1}).primaryFaces(ofInterval);
    ASSERT_EQ(ofInterval.size(), 2u);
    EXPECT_EQ(coordsOf(ofInterval[0]), std::vector<int>{0});
    EXPECT_EQ(coordsOf(ofInterval[1]), std::vector<int>{2});
}

TYPED_TEST(ElementaryProductTest, ProductReader)
{
    using E = TypeParam;
    for (const auto& c : Notation<E>::products()) {
        std::istringstream in(c.text);
        E e;
        in >> e;
        EXPECT_EQ(coordsOf(e), c.coords) << c.text;
        EXPECT_EQ(e.dimension(), c.dimension) << c.text;
        // get() returns the first character the reader did not consume, so this catches a reader
        // that takes too much or too little.
        EXPECT_EQ(in.get(), c.next) << c.text;
    }
}

TYPED_TEST(ElementaryProductTest, FailedProductLeavesTheValueUnchanged)
{
    using E = TypeParam;
    E e = make<E>({1, 15});
    std::istringstream in(Notation<E>::cutShort);
    try {
        in >> e;
        FAIL() << "no exception";
    } catch (const std::ios_base::failure& x) {
        EXPECT_STREQ(x.what(), Notation<E>::cutShortMessage);
    }
    // The value and the cut text both start with coordinate 1, so it is the surviving 15 that
    // shows nothing was replaced, although one factor had been read before the failure.
    EXPECT_EQ(coordsOf(e), (std::vector<int>{1, 15}));
}

TYPED_TEST(ElementaryProductTest, WriterRoundTrips)
{
    using E = TypeParam;
    std::ostringstream out;
    out << make<E>({1, 10});
    // The writer gives both ends of a degenerate factor, [5,5] for 10, and the reader must turn
    // this longer form back into 10.
    EXPECT_EQ(out.str(), Notation<E>::written);
    std::istringstream in(out.str());
    E back;
    in >> back;
    EXPECT_EQ(coordsOf(back), (std::vector<int>{1, 10}));
}
