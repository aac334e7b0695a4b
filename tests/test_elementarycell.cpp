// Elementary cells: the cell notation of a factor and the coboundary; what
// cells share with cubes is tested over both in test_elementaryproduct.cpp.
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
    // An open interval (n,n+1) is held as 2n+1 and a point [n] as 2n, so (3,4) reads as 7 and
    // (-1,0) as -1. A lone number closed by ']' is a point whichever bracket opens it.
    const std::vector<std::pair<std::string, int>> cases = {
        {"[3]", 6},     {"[ 3 , 3 ]", 6}, {"[3,3)", 6}, {"(3,4)", 7},     {"(3,4]", 7},
        {"(-1,0)", -1}, {"[-2]", -4},     {"(3]", 6},   {" \n(+3,4)", 7}, {"[-1,-1]", -2},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(readFactor<ElementaryOneDimCell>(text), value) << text;
}

TEST(ElementaryOneDimCell, MessagesOfMalformedFactors)
{
    const std::string prefix = "ElementaryOneDimCell::operator>>: ";
    // With two numbers the opening bracket must fit the kind: '[' for equal ends, '(' for
    // consecutive ones. A first number too large for int is reported like a missing comma, an
    // unreadable second one as a non elementary interval.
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
    // 2 * 1073741824 + 1 exceeds the largest int, while the next two cases land exactly on the
    // limits, 2147483647 and -2147483648.
    EXPECT_THROW(readFactor<ElementaryOneDimCell>("(1073741824,1073741825)"), std::runtime_error);
    EXPECT_EQ(readFactor<ElementaryOneDimCell>("(1073741823,1073741824)"), 2147483647);
    EXPECT_EQ(readFactor<ElementaryOneDimCell>("[-1073741824]"), -2147483647 - 1);
}

TEST(ElementaryOneDimCell, WritesBothKinds)
{
    std::ostringstream out;
    // The left end of -1 is -1, rounded down; halving by truncation would give 0.
    out << ElementaryOneDimCell(-1) << ElementaryOneDimCell(-2) << ElementaryOneDimCell(7) << ElementaryOneDimCell(6);
    EXPECT_EQ(out.str(), "(-1,0)[-1,-1](3,4)[3,3]");
}

// A coface's boundary gives this cell the coefficient the coboundary lists.
TEST(ElementaryCell, CoboundaryMirrorsBoundary)
{
    // The even coordinates 4 and -2 each extend to either side, to 3 or 5 and to -3 or -1, hence
    // four cofaces.
    const ElementaryCell v = cell({1, 4, 7, -2});
    std::map<ElementaryCell, int> cbd;
    v.coboundary(cbd);
    ASSERT_EQ(cbd.size(), 4u);
    for (const auto& [coface, s] : cbd) {
        std::map<ElementaryCell, int> bd;
        coface.boundary(bd);
        // at() throws if v is not a face of the coface, so a wrong coface fails here too.
        EXPECT_EQ(bd.at(v), s);
    }
}
