// Elementary cells: the cell notation, order, faces and signed boundaries.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cellsets/ElementaryCell.h"
#include "tests/test_factor_support.h"

namespace {

ElementaryCell cell(std::vector<int> c) { return ElementaryCell(c.data(), static_cast<int>(c.size())); }

} // namespace

TEST(ElementaryOneDimCell, ReadsEveryAcceptedForm)
{
    const std::vector<std::pair<std::string, int>> cases = {
        {"[3]", 6},     {"[ 3 , 3 ]", 6}, {"[3,3)", 6},  {"(3,4)", 7},    {"(3,4]", 7},
        {"(-1,0)", -1}, {"[-2]", -4},     {"(3]", 6},    {" \n(+3,4)", 7}, {"[-1,-1]", -2},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(readFactor<ElementaryOneDimCell>(text), value) << text;
}

TEST(ElementaryOneDimCell, MessagesOfMalformedFactors)
{
    const std::string prefix = "ElementaryOneDimCell::operator>>: ";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"(3)", "Failed to read ','"},
        {"[3)", "Failed to read ','"},
        {"[x]", "Failed to read ','"},
        {"[3", "Failed to read ','"},
        {"[99999999999]", "Failed to read ','"},
        {"[3,5]", "Non elementary interval found"},
        {"(3,2)", "Non elementary interval found"},
        {"[3,x]", "Non elementary interval found"},
        {"[3,4]", "'[' followed by a nondegenerate cell found"},
        {"(3,3)", "'(' followed by a degenerate cell found"},
        {"{", "Failed to read '[' or '('"},
        {"", "Failed to read '[' or '('"},
        {"[3,3,", "Failed to read ']' or ')'"},
        {"[3,3", "Failed to read ']' or ')'"},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(factorError<ElementaryOneDimCell>(text), prefix + message) << text;
}

TEST(ElementaryOneDimCell, DoubledCoordinateOutsideIntIsRefused)
{
    EXPECT_THROW(readFactor<ElementaryOneDimCell>("(1073741824,1073741825)"), std::runtime_error);
    EXPECT_EQ(readFactor<ElementaryOneDimCell>("(1073741823,1073741824)"), 2147483647);
    EXPECT_EQ(readFactor<ElementaryOneDimCell>("[-1073741824]"), -2147483647 - 1);
}

TEST(ElementaryOneDimCell, WritesBothKinds)
{
    std::ostringstream out;
    out << ElementaryOneDimCell(-1) << ElementaryOneDimCell(-2) << ElementaryOneDimCell(7) << ElementaryOneDimCell(6);
    EXPECT_EQ(out.str(), "(-1,0)[-1,-1](3,4)[3,3]");
}

TEST(ElementaryCell, ProductReader)
{
    std::istringstream in("(0,1) x [2]x(5,6)");
    ElementaryCell c;
    in >> c;
    EXPECT_EQ(coordsOf(c), (std::vector<int>{1, 4, 11}));
    EXPECT_EQ(c.dimension(), 2);

    std::istringstream rest("[1]y");
    rest >> c;
    EXPECT_EQ(coordsOf(c), (std::vector<int>{2}));
    EXPECT_EQ(rest.get(), 'y');
}

TEST(ElementaryCell, FailedProductLeavesTheCellUnchanged)
{
    ElementaryCell c = cell({3, 4});
    std::istringstream in("(0,1)x");
    try {
        in >> c;
        FAIL() << "no exception";
    } catch (const std::ios_base::failure& e) {
        EXPECT_STREQ(e.what(), "ElementaryOneDimCell::operator>>: Failed to read '[' or '('");
    }
    EXPECT_EQ(coordsOf(c), (std::vector<int>{3, 4}));
}

TEST(ElementaryCell, WriterRoundTrips)
{
    std::ostringstream out;
    out << cell({1, 10});
    EXPECT_EQ(out.str(), "(0,1)x[5,5]");
    std::istringstream in(out.str());
    ElementaryCell back;
    in >> back;
    EXPECT_EQ(coordsOf(back), (std::vector<int>{1, 10}));
}

TEST(ElementaryCell, OrderAndDimension)
{
    EXPECT_TRUE(cell({1, 4}) < cell({1, 5}));
    EXPECT_TRUE(cell({1, 4}) < cell({2, 0}));
    EXPECT_FALSE(cell({1, 4}) < cell({1, 4}));
    EXPECT_TRUE(cell({-3, 0}) < cell({-2, 0}));
    EXPECT_EQ(cell({-1, 2}).dimension(), 1);
    EXPECT_EQ(ElementaryCell().embDim, 0);
    EXPECT_EQ(ElementaryCell().dimension(), 0);
}

TEST(ElementaryCell, CopiesAreDeep)
{
    ElementaryCell a = cell({1, 2, 3});
    ElementaryCell b(a);
    ElementaryCell c;
    c = a;
    a.coords[0] = 9;
    EXPECT_EQ(coordsOf(b), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(coordsOf(c), (std::vector<int>{1, 2, 3}));
    ElementaryCell& self = c;
    c = self;
    EXPECT_EQ(coordsOf(c), (std::vector<int>{1, 2, 3}));
}

TEST(ElementaryCell, ConstructorsFromLeftEndsAndFaces)
{
    const int left[3] = {-1, 0, 2};
    const unsigned char flag[3] = {1, 0, 1};
    EXPECT_EQ(coordsOf(ElementaryCell(left, flag, 3)), (std::vector<int>{-1, 0, 5}));
    const int tooHigh[2] = {1073741824, 0};
    const unsigned char points[2] = {0, 0};
    EXPECT_EQ(thrownText<std::runtime_error>([&] { ElementaryCell(tooHigh, points, 2); }),
              "ElementaryCell::ElementaryCell: doubled coordinate out of the int range");
    const ElementaryCell c = cell({-1, 4});
    EXPECT_EQ(coordsOf(ElementaryCell(c, 0, false)), (std::vector<int>{-2, 4}));
    EXPECT_EQ(coordsOf(ElementaryCell(c, 0, true)), (std::vector<int>{0, 4}));
}

TEST(ElementaryCell, SignedBoundary)
{
    std::map<ElementaryCell, int> bd;
    cell({1, 5}).boundary(bd);
    const std::map<std::vector<int>, int> expected = {{{0, 5}, -1}, {{2, 5}, 1}, {{1, 4}, 1}, {{1, 6}, -1}};
    std::map<std::vector<int>, int> got;
    for (const auto& [face, s] : bd)
        got[coordsOf(face)] = s;
    EXPECT_EQ(got, expected);

    std::map<ElementaryCell, int> none;
    cell({2, -4}).boundary(none);
    EXPECT_TRUE(none.empty());
}

TEST(ElementaryCell, BoundaryInsertsWithoutOverwriting)
{
    std::map<ElementaryCell, int> bd;
    bd.emplace(cell({0, 5}), 7);
    cell({1, 5}).boundary(bd);
    EXPECT_EQ(bd.at(cell({0, 5})), 7);
    EXPECT_EQ(bd.size(), 4u);
}

// The boundary of the boundary of every cell of a 3-cube's closure vanishes.
TEST(ElementaryCell, BoundaryOfBoundaryIsZero)
{
    for (int a = -1; a <= 1; ++a)
        for (int b = 0; b <= 2; ++b)
            for (int c = 3; c <= 5; ++c) {
                std::map<ElementaryCell, int> bd;
                cell({a, b, c}).boundary(bd);
                std::map<ElementaryCell, int> sum;
                for (const auto& [face, s] : bd) {
                    std::map<ElementaryCell, int> bd2;
                    face.boundary(bd2);
                    for (const auto& [f2, t] : bd2)
                        sum[f2] += s * t;
                }
                for (const auto& [f2, v] : sum)
                    EXPECT_EQ(v, 0);
            }
}

// A coface's boundary gives this cell the coefficient the coboundary lists.
TEST(ElementaryCell, CoboundaryMirrorsBoundary)
{
    const ElementaryCell v = cell({1, 4, 7, -2});
    std::map<ElementaryCell, int> cbd;
    v.coboundary(cbd);
    ASSERT_EQ(cbd.size(), 4u);
    for (const auto& [coface, s] : cbd) {
        std::map<ElementaryCell, int> bd;
        coface.boundary(bd);
        EXPECT_EQ(bd.at(v), s);
    }
}

TEST(ElementaryCell, PrimaryFacesLowerThenUpper)
{
    std::vector<ElementaryCell> faces;
    cell({1, 4, 5}).primaryFaces(faces);
    ASSERT_EQ(faces.size(), 4u);
    EXPECT_EQ(coordsOf(faces[0]), (std::vector<int>{0, 4, 5}));
    EXPECT_EQ(coordsOf(faces[1]), (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(coordsOf(faces[2]), (std::vector<int>{1, 4, 4}));
    EXPECT_EQ(coordsOf(faces[3]), (std::vector<int>{1, 4, 6}));
}
