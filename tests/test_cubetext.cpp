// Elementary cubes and intervals, and sets of cubes or cells in the set
// notation.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cellsets/ElementaryCell.h"
#include "cubetext/ElementaryCube.h"
#include "cubetext/RepSet.h"
#include "tests/test_factor_support.h"

namespace {

// The elements come in the iteration order of the set, not in that of the text, so expected lists
// must be written in that order.
template <class E>
std::vector<std::vector<int>> contents(const RepSet<E>& s)
{
    std::vector<std::vector<int>> all;
    for (const E& e : s)
        all.push_back(coordsOf(e));
    return all;
}

// Reads a set, returning the message of the failure ("" when none) and what
// the set holds afterwards.
template <class E>
std::string readSet(const std::string& text, RepSet<E>& s, std::istringstream& in)
{
    // str() replaces the text but leaves the state flags alone. A stream that has failed must be
    // cleared or renewed before it is passed in again, as a read would otherwise fail at once.
    in.str(text);
    try {
        in >> s;
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(ElementaryInterval, ReadsAcceptedForms)
{
    // The point [c] is stored as 2c and the interval [c,c+1] as 2c + 1, so [3] is 6, [3,4] is 7
    // and [-1,0] is 2 * -1 + 1 = -1.
    const std::vector<std::pair<std::string, int>> cases = {
        {"[3]", 6}, {"[ 3 ]", 6}, {"[3,3]", 6}, {"[3,4]", 7}, {"[-1,0]", -1}, {"\n[ -2 , -2 ]", -4},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(readFactor<ElementaryInterval>(text), value) << text;
}

TEST(ElementaryInterval, MessagesOfMalformedIntervals)
{
    const std::string prefix = "ElementaryInterval::operator>>: ";
    // The message depends on where reading stops. An unreadable first end is reported at the sign
    // that should follow it, while an unreadable second end counts as a non elementary interval,
    // just like one that is neither c nor c + 1.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"(3,4)", "Failed to read '['"},
        {"", "Failed to read '['"},
        {"[3)", "Failed to read ',' or ']'"},
        {"[x]", "Failed to read ',' or ']'"},
        {"[3", "Failed to read ',' or ']'"},
        {"[3,4)", "Failed to read ']'"},
        {"[3,4", "Failed to read ']'"},
        {"[3,5]", "Non elementary interval found"},
        {"[3,2]", "Non elementary interval found"},
        {"[3,x]", "Non elementary interval found"},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(factorError<ElementaryInterval>(text), prefix + message) << text;
}

TEST(ElementaryInterval, WriterAndFloorOfNegatives)
{
    // Points are written in the long form [3,3], which the reader takes back. For -1 the lower end
    // must be the floor of -1/2, which is -1; division towards zero would write [0,1].
    std::ostringstream out;
    out << ElementaryInterval(6) << ElementaryInterval(7) << ElementaryInterval(-1) << ElementaryInterval(-4);
    EXPECT_EQ(out.str(), "[3,3][3,4][-1,0][-2,-2]");
}

TEST(ElementaryCube, FullCubeFromLowerCorner)
{
    // Each corner coordinate x becomes 2x + 1, so -1 stays -1.
    const int x[3] = {2, -1, 0};
    EXPECT_EQ(coordsOf(ElementaryCube(x, 3)), (std::vector<int>{5, -1, 1}));
    EXPECT_EQ(coordsOf(ElementaryCube(std::vector<int>{-3, 4})), (std::vector<int>{-5, 9}));
    // These are the outermost corners that fit: 2 * 1073741823 + 1 is the largest int. One more,
    // as in tooBig, leaves the range and must throw.
    const int big[2] = {1073741823, -1073741824};
    EXPECT_EQ(coordsOf(ElementaryCube(big, 2)), (std::vector<int>{2147483647, -2147483647}));
    const int tooBig[2] = {0, 1073741824};
    EXPECT_THROW(ElementaryCube(tooBig, 2), std::runtime_error);
}

TEST(RepSet, ReadsCubesAndCells)
{
    std::istringstream in;
    RepSet<ElementaryCube> cubes;
    EXPECT_EQ(readSet("{[0,1]x[0,1]}", cubes, in), "");
    EXPECT_EQ(contents(cubes), (std::vector<std::vector<int>>{{1, 1}}));

    RepSet<ElementaryCell> cells;
    EXPECT_EQ(readSet("{ (0,1)x[0] ,\n [1]x(0,1) }", cells, in), "");
    EXPECT_EQ(contents(cells), (std::vector<std::vector<int>>{{1, 0}, {2, 1}}));

    RepSet<ElementaryCube> twice;
    // A repeated element is no error and is kept once.
    EXPECT_EQ(readSet("{[0,1]x[0,1],[0,1]x[0,1]}", twice, in), "");
    EXPECT_EQ(twice.size(), 1u);

    RepSet<ElementaryCell> openOnly;
    EXPECT_EQ(readSet("{(0,1)}", openOnly, in), "");
    EXPECT_EQ(contents(openOnly), (std::vector<std::vector<int>>{{1}}));
}

// Each failure keeps what was read and puts back the character refused.
TEST(RepSet, ReaderMessages)
{
    const std::string prefix = "operator>>(std::istream&,RepSet<ESET>&): ";
    struct Case {
        std::string text, message;
        std::size_t kept;
        // An int, as get() returns it, so that EOF stays distinct from every character.
        int next; // the next character of the stream, EOF when it ended
    };
    // In the first case the odd cube is read whole before its dimension is compared, so '}' comes
    // next. Comment lines are refused at this level. "{}" fails because an element must follow the
    // brace. In the last case the interval reader has already taken '(', which leaves '0' as the
    // next character.
    const std::vector<Case> cases = {
        {"{[0,1]x[0,1],[0,1]}", prefix + "inconsistent embedding dimension found on input!", 1, '}'},
        {"[0,1]", prefix + "'{' expected", 0, '['},
        {"# cubes\n{[0,1]}", prefix + "'{' expected", 0, '#'},
        {"", prefix + "'{' expected", 0, EOF},
        {"{[0,1]x[0,1];", prefix + "'}' or ',' expected", 1, ';'},
        {"{[0,1]x[0,1]", prefix + "'}' or ',' expected", 1, EOF},
        {"{[0,1],[1,2]", prefix + "'}' or ',' expected", 2, EOF},
        {"{}", "ElementaryInterval::operator>>: Failed to read '['", 0, EOF},
        {"{(0,1)}", "ElementaryInterval::operator>>: Failed to read '['", 0, '0'},
    };
    for (const Case& c : cases) {
        RepSet<ElementaryCube> s;
        std::istringstream in;
        EXPECT_EQ(readSet(c.text, s, in), c.message) << c.text;
        EXPECT_EQ(s.size(), c.kept) << c.text;
        // Without clear() the failed stream would answer EOF for every case and hide the real next
        // character.
        in.clear();
        EXPECT_EQ(in.get(), c.next) << c.text;
    }
}

TEST(RepSet, InconsistentDimensionIsTheProbeSignal)
{
    RepSet<ElementaryCell> s;
    std::istringstream in("{[0]x[0],[1]}");
    // The type matters, not only the failure: a plain runtime_error with the same text would not
    // pass.
    EXPECT_THROW(in >> s, EmbDimException);
}

TEST(RepSet, Boxes)
{
    std::istringstream in;
    RepSet<ElementaryCell> cells;
    readSet("{(0,1)x[0],[1]x(0,1)}", cells, in);
    // The sevens make an entry that was not written show up.
    int lower[2] = {7, 7}, upper[2] = {7, 7};
    cells.enclosingBox(lower, upper);
    // enclosingBox works in undoubled coordinates and rounds outwards, the lower end down and the
    // upper end up: the cells (1,0) and (2,1) give 0..1 on both axes.
    EXPECT_EQ(std::vector<int>(lower, lower + 2), (std::vector<int>{0, 0}));
    EXPECT_EQ(std::vector<int>(upper, upper + 2), (std::vector<int>{1, 1}));

    RepSet<ElementaryCube> neg;
    // The inner cube is (-1,5). The outer constructor replaces it by its lower face on axis 1,
    // which is 4.
    neg.insert(ElementaryCube(ElementaryCube(std::vector<int>{-1, 2}), 1, false)); // (-1,4)
    ASSERT_EQ(contents(neg), (std::vector<std::vector<int>>{{-1, 4}}));
    neg.enclosingBox(lower, upper);
    EXPECT_EQ(std::vector<int>(lower, lower + 2), (std::vector<int>{-1, 2}));
    EXPECT_EQ(std::vector<int>(upper, upper + 2), (std::vector<int>{0, 2}));

    RepSet<ElementaryCube> cubes;
    readSet("{[0,1]x[0,1],[2,3]x[1,2]}", cubes, in);
    // cubeIndexBox rounds both ends down, as it bounds lower corners: [2,3] counts as 2, where
    // enclosingBox would give 3.
    cubes.cubeIndexBox(lower, upper);
    EXPECT_EQ(std::vector<int>(lower, lower + 2), (std::vector<int>{0, 0}));
    EXPECT_EQ(std::vector<int>(upper, upper + 2), (std::vector<int>{2, 1}));

    RepSet<ElementaryCube> negCubes;
    readSet("{[-3,-2]x[5],[-1,0]x[-4,-3]}", negCubes, in);
    negCubes.cubeIndexBox(lower, upper);
    EXPECT_EQ(std::vector<int>(lower, lower + 2), (std::vector<int>{-3, -4}));
    EXPECT_EQ(std::vector<int>(upper, upper + 2), (std::vector<int>{-1, 5}));
    negCubes.enclosingBox(lower, upper);
    EXPECT_EQ(std::vector<int>(lower, lower + 2), (std::vector<int>{-3, -4}));
    EXPECT_EQ(std::vector<int>(upper, upper + 2), (std::vector<int>{0, 5}));

    RepSet<ElementaryCube> empty;
    // An empty set leaves the arrays as they were, so a caller must test for it before using them.
    lower[0] = upper[0] = 42;
    empty.enclosingBox(lower, upper);
    empty.cubeIndexBox(lower, upper);
    EXPECT_EQ(lower[0], 42);
    EXPECT_EQ(upper[0], 42);
    EXPECT_EQ(empty.embDim(), 0);
}

TEST(RepSet, AlgebraAndWriter)
{
    std::istringstream in;
    RepSet<ElementaryCube> a, b, empty;
    readSet("{[0,1]x[0,1],[1,2]x[0,1],[2,3]x[0,1]}", a, in);
    readSet("{[1,2]x[0,1],[5,6]x[0,1]}", b, in);
    // The 5 is the doubled coordinate of [2,3], left over from a, and not the cube [5,6] of b.
    EXPECT_EQ(contents(a - b), (std::vector<std::vector<int>>{{1, 1}, {5, 1}}));
    EXPECT_EQ(contents(a * b), (std::vector<std::vector<int>>{{3, 1}}));
    // Three cubes and two with one in common: 3 + 2 - 1 = 4.
    EXPECT_EQ((a + b).size(), 4u);
    EXPECT_TRUE((a * b).isSubsetOf(a));
    EXPECT_FALSE(b.isSubsetOf(a));
    EXPECT_TRUE(empty.isSubsetOf(a));

    RepSet<ElementaryCube> one;
    readSet("{[0,1]x[0,1]}", one, in);
    std::ostringstream out;
    out << one;
    EXPECT_EQ(out.str(), "{\n  [0,1]x[0,1]\n}\n");
}
