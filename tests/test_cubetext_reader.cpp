// The cube-file reader: its three forms, comments, header lines, the box
// pass, line numbers in messages, the progress line, and input that must end
// in an error instead of a read that never ends.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bitsets/EuclBitSetT.h"
#include "cubetext/CubeFileReader.h"

namespace {

using Points = std::vector<std::vector<int>>;

// Widths and points are filled in only for "ok"; after an exception they stay empty and the
// message holds its text.
struct Outcome {
    std::string kind; // "ok", "EmbDim", "Dim", "failure", "runtime"
    std::string message;
    std::vector<int> widths; // actualBitWidth0, then paddedBitWidth[i]
    Points points;
};

// Undoes the word layout. With 2 words per row, bit 7 of word 3 gives x0 = 32 * (3 % 2) + 7 = 39
// and then x1 = 3 / 2 = 1.
template <int dim>
Points pointsOf(const EuclBitSetT<BitSet, dim>& set)
{
    Points points;
    // Words are taken in ascending order, so the points come with axis 0 running fastest, and
    // expected lists must follow that order.
    for (std::uint32_t w = 0; w < set.wordCount; ++w)
        for (int b = 0; b < 32; ++b)
            if ((set.wordsBegin[w] >> b) & 1u) {
                std::vector<int> x(dim);
                std::uint32_t rest = w;
                x[0] = 32 * static_cast<int>(rest % set.wordDims[0]) + b;
                rest /= set.wordDims[0];
                for (int i = 1; i < dim; ++i) {
                    x[i] = static_cast<int>(rest % set.wordDims[i]);
                    rest /= set.wordDims[i];
                }
                points.push_back(x);
            }
    return points;
}

template <int dim>
Outcome readFrom(std::istream& in)
{
    // The target starts 3 wide on purpose, so the widths seen after a read come from the input or
    // show that the target was left alone.
    EuclBitSetT<BitSet, dim> set(3, true);
    Outcome o;
    try {
        in >> set;
        o.kind = "ok";
    } catch (const EmbDimException& e) {
        o = {"EmbDim", e.what(), {}, {}};
    } catch (const DimException& e) {
        o = {"Dim", e.what(), {}, {}};
    } catch (const std::ios_base::failure& e) {
        o = {"failure", e.what(), {}, {}};
    } catch (const std::runtime_error& e) {
        // This handler has to come last: ios_base::failure derives from runtime_error and would
        // otherwise be reported as "runtime".
        o = {"runtime", e.what(), {}, {}};
    }
    if (o.kind == "ok") {
        o.widths.push_back(set.actualBitWidth0);
        for (int i = 1; i < dim; ++i)
            o.widths.push_back(set.paddedBitWidth[i]);
        o.points = pointsOf(set);
    }
    return o;
}

template <int dim>
Outcome read(const std::string& text)
{
    std::istringstream in(text);
    return readFrom<dim>(in);
}

struct MessageCase {
    std::string text, kind, message;
};

template <int dim>
void expectMessages(const std::vector<MessageCase>& cases)
{
    for (const MessageCase& c : cases) {
        const Outcome o = read<dim>(c.text);
        EXPECT_EQ(o.kind, c.kind) << c.text;
        EXPECT_EQ(o.message, c.message) << c.text;
    }
}

} // namespace

TEST(CubeFileReader, StreamAtItsEndOnEntry)
{
    std::istringstream in("x");
    // The first get() takes the 'x' and the second runs into the end and sets eofbit. An empty
    // text whose end has not been met yet gives another message, as the list form messages show.
    in.get();
    in.get();
    ASSERT_TRUE(in.eof());
    const Outcome o = readFrom<2>(in);
    EXPECT_EQ(o.kind, "runtime");
    EXPECT_EQ(o.message, "cubfile seems to be empty!");
}

TEST(CubeFileReader, ListForm)
{
    struct Case {
        std::string text;
        std::vector<int> widths;
        Points points;
    };
    // Without a declared box the points are counted from the smallest coordinates: (5,5) and (7,5)
    // become 0 and 2 in a grid 3 wide. A box given by "b" after a "d" line starts at 0 and leaves
    // them as written; without the "d" line it has no effect. In the last case the coordinates lie
    // near the ends of int but differ by only 1, so the grid is 2 by 2.
    const std::vector<Case> cases = {
        {"(0,0)\n(2,3)\n", {3, 4}, {{0, 0}, {2, 3}}},
        {"(5,5) (7,5)", {3, 1}, {{0, 0}, {2, 0}}},
        {"(-1,-1)\n(0,0)", {2, 2}, {{0, 0}, {1, 1}}},
        {"(1,2)(1,2)", {1, 1}, {{0, 0}}},
        {"some text\n( 3 , 4 )\t( 4,4 )", {2, 1}, {{0, 0}, {1, 0}}},
        {"d 2\nb 4 4\n", {0, 0}, {}}, // no cube: no words for the box
        {"d 2\nb 4 4\n(3,0) (0,3)", {4, 4}, {{3, 0}, {0, 3}}},
        {"dimension 2\n(0,0)", {1, 1}, {{0, 0}}},
        {"d 2 b 40 2 (39,1)", {40, 2}, {{39, 1}}},
        {"d 2\nxyz (1,1)", {1, 1}, {{0, 0}}},
        {"b 4 4\n(1,1)", {1, 1}, {{0, 0}}},
        {"; comment\n(0 ;c\n, 0) % after\n# more\n(1,1)", {2, 2}, {{0, 0}, {1, 1}}},
        {"(-2147483647,2147483647)\n(-2147483646,2147483646)", {2, 2}, {{1, 0}, {0, 1}}},
    };
    for (const Case& c : cases) {
        const Outcome o = read<2>(c.text);
        ASSERT_EQ(o.kind, "ok") << c.text << ": " << o.message;
        EXPECT_EQ(o.widths, c.widths) << c.text;
        EXPECT_EQ(o.points, c.points) << c.text;
    }
    // The dimension is a template argument, so the case in three dimensions cannot join the table.
    const Outcome three = read<3>("d 3\n(0,0,0)");
    EXPECT_EQ(three.points, (Points{{0, 0, 0}}));
}

TEST(CubeFileReader, ListFormMessages)
{
    // The two endings tell the passes apart: one goes over the cubes to find the box, the other
    // stores them. A declared box spares the first pass, so the same kind of fault is then
    // reported by the second.
    const std::string bbox = " when determining the bounding box of a cubfile!";
    const std::string reading = " when reading a cubfile!";
    // A box of 4 admits 0 to 3, so 4 is refused. Coordinates in these messages are relative to the
    // lower corner: for "(1,2x3)" the box pass ends up with 3 where the strict pass reads 2, hence
    // 2 - 3 = -1, and "(1.5,2)" gives 1 - 5 = -4 likewise.
    expectMessages<2>({
        {"   \n# only a comment\n", "runtime",
         "operator>>: No opening ( found when trying to determine the dimension in a list of cubes!"},
        {"", "runtime", "operator>>: No opening ( found when trying to determine the dimension in a list of cubes!"},
        {"(1,2", "runtime",
         "operator>>: No closing ) found when trying to determine the dimension in a list of cubes!"},
        {"d 3\n(0,0,0)", "EmbDim", "Declared dimension is 3 but must be 2! \n"},
        {"d 99999999999\n(0,0)", "EmbDim", "Declared dimension is 0 but must be 2! \n"},
        {"d 2\nb 4 4\n(4,0)", "runtime", "operator>>: Coordinate 4 on line 3 is out of the provided bounding box!"},
        {"d 2\nb 4 4\n(1,1)\n(0,-1)", "runtime",
         "operator>>: Coordinate -1 on line 4 is out of the provided bounding box!"},
        {"d 2\nb 4 4\n(1,2,3)", "EmbDim", "Found box of dimension different from 2 on line 3" + reading},
        {"d 2\nb 4 4\n(1)", "EmbDim", "Found box of dimension different from 2 on line 3" + reading},
        {"d 2\nb 4 4\n(1,1)\nx", "runtime", "Got 'x' on line 4 and '(' expected" + reading},
        {"d 2\nb 4 4\n(1;c\n1)", "runtime", "Got '1' on line 3 and ',' or ')' expected" + reading},
        {"(1,2)\nx(3,4)", "runtime", "Got 'x' on line 1 and '(' expected" + reading},
        {"d 2\n(1,2) y", "runtime", "Got 'y' on line 2 and '(' expected" + reading},
        {"(1,2)\n(3 4)", "runtime", "Got '4' on line 2 and ',' or ')' expected" + bbox},
        {"(1,2)\n(3,4,5)", "EmbDim", "Found box of dimension different from 2 on line 2" + bbox},
        {"d 2 (1,2)\n(3,4)\n(5)", "EmbDim", "Found box of dimension different from 2 on line 4" + bbox},
        {"d 2\n(1.5,2)", "runtime", "operator>>: Coordinate -4 on line 1 is out of the provided bounding box!"},
        {"(1,2x3)", "runtime", "operator>>: Coordinate -1 on line 1 is out of the provided bounding box!"},
        // A number that cannot be read leaves the last character and number.
        {"(1,2)(3,x)", "EmbDim", "Found box of dimension different from 2 on line 2" + bbox},
        {"(1,2)(x,4)", "runtime", "Got '(' on line 2 and ',' or ')' expected" + bbox},
        {"d 2\nb 4 4\n(x,1)", "runtime", "Got '(' on line 3 and ',' or ')' expected" + reading},
    });
    expectMessages<3>({
        {"(0,0)", "EmbDim", "Found box of dimension 2 but 3 expected!"},
        // The first cube is read leniently by the box pass, strictly after it.
        {"(0,1x2,3)(0,0,0)", "runtime", "Got 'x' on line 1 and ',' or ')' expected when reading a cubfile!"},
    });
}

// Each of these would read forever if the reading went on with a failed
// stream; they end with an error instead.
TEST(CubeFileReader, ReadsThatFindNothingEnd)
{
    // Most of these break off or garble a number where one must follow. Only the kind of the error
    // is compared, not its text; a reader that loops would hang the test here, not fail it.
    const std::vector<std::string> texts = {
        "d",
        "d   ; no number\n",
        "d 2\nb",
        "d 2\nb 4 x\n(0,0)",
        "d 2\nb 4\n(0,0)",
        "d 2\nb 4 ; no comment before a number\n",
        "(a,1)",
        "(1,,2)",
        "(1,)",
        "(#c\n1,2)",
        "(1,#c\n2)",
        "(1 2)",
        "(1,2 x,3)",
    };
    for (const std::string& text : texts) {
        const Outcome o = read<2>(text);
        EXPECT_EQ(o.kind, "runtime") << text << ": " << o.message;
    }
}

// Box sizes cut off by the end of the file: the ones there are read and the
// last of them stands for the missing ones, a box without cubes, so the
// empty set without words.
TEST(CubeFileReader, BoxHeaderCutOffByTheEnd)
{
    struct Case {
        std::string text;
        std::vector<int> widths;
    };
    // The missing size is taken to be 4 as well. This holds only at the end of the input: "d 2\nb
    // 4\n(0,0)" among the texts above is an error.
    for (const Case& c : std::vector<Case>{{"d 2\nb 4", {0, 0}}, {"d 2\nb 4\n", {0, 0}}}) {
        const Outcome o = read<2>(c.text);
        ASSERT_EQ(o.kind, "ok") << c.text << ": " << o.message;
        EXPECT_EQ(o.widths, c.widths) << c.text;
        EXPECT_TRUE(o.points.empty()) << c.text;
    }
    for (const Case& c : std::vector<Case>{{"d 3\nb 2 5", {0, 0, 0}}, {"d 3 b 7 ", {0, 0, 0}}}) {
        const Outcome o = read<3>(c.text);
        ASSERT_EQ(o.kind, "ok") << c.text << ": " << o.message;
        EXPECT_EQ(o.widths, c.widths) << c.text;
        EXPECT_TRUE(o.points.empty()) << c.text;
    }
}

TEST(CubeFileReader, SizesOutsideIntAreRefused)
{
    // A negative box size is refused as an error, not turned into an empty grid.
    EXPECT_EQ(read<2>("d 2\nb 4 -4\n(0,0)").kind, "runtime");
    // Each coordinate fits an int, but the width 2147483647 + 2147483648 + 1 = 2^32 does not.
    EXPECT_EQ(read<2>("(-2147483648,0)\n(2147483647,0)").kind, "runtime");
}

TEST(CubeFileReader, OneCubePerLine)
{
    struct Case {
        std::string text;
        std::vector<int> widths;
        Points points;
    };
    // With the two characters in front and one digit behind, 252 blanks make a line of 255
    // characters; a second digit makes it 256.
    const std::string pad252(252, ' ');
    // In this form a minus sign is not part of a number: the line "-3 4" and what follows it add
    // nothing, so only the first cube is left. Numbers also end at the first other text, which is
    // why "1 2 x 7 8" is the single cube (1,2).
    const std::vector<Case> cases = {
        {"1 2\n3 4\n", {3, 3}, {{0, 0}, {2, 2}}},
        {"1 2\n-3 4\n5 5", {1, 1}, {{0, 0}}},
        {"# c\n1 2 ; note\n\n3 4", {3, 3}, {{0, 0}, {2, 2}}},
        {"1 2\n1 2", {1, 1}, {{0, 0}}},
        {"1 2 x 7 8\n", {1, 1}, {{0, 0}}},
        {"1\t2\r\n3 2\r\n", {3, 1}, {{0, 0}, {2, 0}}},
        // A line is read whole, however long: no number is cut in two, and
        // the text after its numbers never becomes a line of its own.
        {"1 " + std::string(252, ' ') + "2\n", {1, 1}, {{0, 0}}},
        {"1 " + std::string(252, ' ') + "23\n", {1, 1}, {{0, 0}}},
        {"1 " + std::string(5000, ' ') + "2\n3 4\n", {3, 3}, {{0, 0}, {2, 2}}},
        {"1 2" + pad252 + "abc\n3 4\n", {3, 3}, {{0, 0}, {2, 2}}},
        {"1 2" + pad252 + "; a comment\n3 4\n", {3, 3}, {{0, 0}, {2, 2}}},
        {"1 2" + pad252 + "-3\n3 4", {3, 3}, {{0, 0}, {2, 2}}},
    };
    for (const Case& c : cases) {
        const Outcome o = read<2>(c.text);
        ASSERT_EQ(o.kind, "ok") << c.text << ": " << o.message;
        EXPECT_EQ(o.widths, c.widths) << c.text;
        EXPECT_EQ(o.points, c.points) << c.text;
    }
    EXPECT_EQ(read<3>("1 2 3").points, (Points{{0, 0, 0}}));
}

TEST(CubeFileReader, OneCubePerLineMessages)
{
    // The minus sign ends the numbers of the first line, so "1 -2" counts as a line of dimension
    // 1.
    expectMessages<2>({
        {"1 -2", "EmbDim", "Found box of dimension 1 different from expected 2 when reading a cubfile!"},
        {"1 2 3", "EmbDim", "Found box of dimension 3 different from expected 2 when reading a cubfile!"},
        {"1 2\n3\n", "EmbDim", "Found box of dimension 1 different from expected 2 when reading a cubfile!"},
    });
    // Never the number read before it, whether the line goes on or not.
    EXPECT_EQ(read<2>("1 99999999999 3").kind, "runtime");
    // A number too large for an int at the very end of the input must fail too, although reading
    // it also meets the end.
    EXPECT_EQ(read<2>("1 99999999999").kind, "runtime");
    // 2x+1 leaves the int range.
    EXPECT_EQ(read<2>("1073741824 0").kind, "runtime");
}

// The dimension each dimension signal says the file has: the declared one,
// or that of the first cube, line or element; the dimension tried itself when
// the file has it and fails further on.
template <int dim>
int foundDimension(const std::string& text)
{
    std::istringstream in(text);
    // The target's own size plays no part in the result; what is asked for is the foundDim that
    // the exception carries.
    EuclBitSetT<BitSet, dim> set(3, true);
    try {
        in >> set;
    } catch (const EmbDimException& e) {
        return e.foundDim;
    }
    // Reached only when the whole text was read without an exception. The -1 is no dimension, so
    // the caller's comparison fails as well.
    ADD_FAILURE() << text << " gave no dimension signal";
    return -1;
}

TEST(CubeFileReader, DimensionSignalsSayWhatTheyFound)
{
    struct Case {
        std::string text;
        int found; // read at dimension 2 and at 5, which the file does not have
    };
    // A declared dimension wins over that of the cubes: "d 4" with (0,0) gives 4. A line of text
    // starting with 'd' counts as such a declaration, with the first number found in it, so "data
    // from run 3" declares 3. When elements disagree the first one decides. The long element shows
    // that 13, above the largest dimension supported, is still reported as found.
    const std::vector<Case> cases = {
        {"(0,0,0)\n", 3},
        {"(0,0,0,0)\n(1,1,1,1)", 4},
        {"d 4\n(0,0)", 4},
        {"data from run 3\n(0,0)\n", 3},
        {"d 3\nb 2 2 2\n(0,0)\n", 3},
        {"(0,0,0)\n(1,0)\n", 3},
        {"1 2 3\n", 3},
        {"1 2 3 4\n1 2\n", 4},
        {"{[0,1]x[0,1]x[0,1]x[0,1]}", 4},
        {"{[0,1]x[0,1]x[0,1]x[0,1]x[0,1]x[0,1]x[0,1]x[0,1]x[0,1]x[0,1]x[0,1]x[0,1]x[0,1]}", 13},
        {"{[0,1],[0,1]x[0,1]}", 1},
        {"(7)\n", 1},
    };
    for (const Case& c : cases) {
        // Two different wrong dimensions must get the same answer, which shows that it comes from
        // the file and not from the dimension tried.
        EXPECT_EQ(foundDimension<2>(c.text), c.found) << c.text;
        EXPECT_EQ(foundDimension<5>(c.text), c.found) << c.text;
    }
    // Faults after the first test, at the dimension the file has.
    for (const char* text : {"(0,0)\n(1,0,1)\n", "(0,0)\n(1,0\n(2,0)", "(0,0)\n(2,O)", "1 2\n2 x\n", "d 2\n(0,0,0)\n",
                             "d 2\nb 4 4\n(1,2,3)\n", "{[0,1]x[0,1],[0,1]}"})
        EXPECT_EQ(foundDimension<2>(text), 2) << text;
}

TEST(CubeFileReader, SetForm)
{
    const Outcome one = read<2>("{[0,1]x[0,1]}");
    ASSERT_EQ(one.kind, "ok") << one.message;
    EXPECT_EQ(one.widths, (std::vector<int>{1, 1}));
    EXPECT_EQ(one.points, (Points{{0, 0}}));

    // Comments before the brace are skipped and text after the closing one is ignored. The second
    // cube has the indices (2,-1), so the lower corner is (0,-1): it lands on (2,0) and the first
    // cube on (0,1), in a grid 3 by 2.
    const Outcome commented = read<2>("# cubes\n  ; more\n{[0,1]x[0,1], [2,3]x[-1,0]} trailing text");
    ASSERT_EQ(commented.kind, "ok") << commented.message;
    EXPECT_EQ(commented.widths, (std::vector<int>{3, 2}));
    EXPECT_EQ(commented.points, (Points{{2, 0}, {0, 1}}));

    // The kind shows the stage that failed. [0] is a valid factor and is refused only at the
    // import, as "Dim", while (0,1) already fails in the interval reader.
    expectMessages<2>({
        {"{[0]x[0,1]}", "Dim", "EuclBitSetT<P_BitSet,dim>::importRepSetOfElementaryCube: not a full elementary cube"},
        {"{(0,1)x[0,1]}", "failure", "ElementaryInterval::operator>>: Failed to read '['"},
        {"{[0,2]x[0,1]}", "failure", "ElementaryInterval::operator>>: Non elementary interval found"},
        {"{[0,1]x[0,1]", "runtime", "operator>>(std::istream&,RepSet<ESET>&): '}' or ',' expected"},
        {"{[0,1]x[0,1],[0,1]}", "EmbDim",
         "operator>>(std::istream&,RepSet<ESET>&): inconsistent embedding dimension found on input!"},
    });
    // The set itself is consistent, but it has dimension 2 and the target 3.
    expectMessages<3>({
        {"{[0,1]x[0,1]}", "EmbDim",
         "operator>>(istream&,EuclBitSetT<P_BitSet,dim>::importRepSetOfElementaryCube): incorrect embedding dimension"},
    });
}

TEST(CubeFileReader, ProgressLineEveryHundredThousandCubes)
{
    // The cubes are all different, 1000 to a row: number 99999 is (999,99).
    auto listOf = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "(" + std::to_string(i % 1000) + "," + std::to_string(i / 1000) + ")\n";
        return text;
    };
    struct Case {
        std::string text;
        std::string printed;
    };
    // The line appears with cube 100000 and not before, and the next would need 200000. These
    // lists declare no box and are gone through twice, yet the line is printed once, so only one
    // pass may report.
    const std::vector<Case> cases = {
        {listOf(99999), ""},
        {listOf(100000), "Read 1 * 100000 bytes \n"},
        {listOf(199999), "Read 1 * 100000 bytes \n"},
        {listOf(100000) + "(0,0)\n(1,0)\n", "Read 1 * 100000 bytes \n"},
    };
    for (const Case& c : cases) {
        // Each capture must be ended by GetCapturedStdout before the next one starts, so the
        // output is fetched even where none is expected.
        testing::internal::CaptureStdout();
        const Outcome o = read<2>(c.text);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(o.kind, "ok") << o.message;
    }
    // A cube listed twice counts twice.
    testing::internal::CaptureStdout();
    // The last cube repeats the first, so only 99999 cubes are distinct; the count follows the
    // cubes read and not those stored.
    read<2>(listOf(99999) + "(0,0)\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Read 1 * 100000 bytes \n");

    // As many cubes in the form with one cube per line print nothing.
    std::string lines;
    for (int i = 0; i < 100000; ++i)
        lines += std::to_string(i % 1000) + " " + std::to_string(i / 1000) + "\n";
    testing::internal::CaptureStdout();
    EXPECT_EQ(read<2>(lines).kind, "ok");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// The target is cleared on entry and replaced by what was read.
TEST(CubeFileReader, TargetTakesOverTheResult)
{
    // One number gives the width of both axes, so the old grid is 40 by 40.
    EuclBitSetT<BitSet, 2> set(40, true);
    // The 32 set bits make the clearing visible: without it the cardinality after the failed read
    // would still be 32.
    set.wordsBegin[0] = ~0u;
    std::istringstream bad("(1,2)\n(3 4)");
    EXPECT_THROW(bad >> set, std::runtime_error);
    EXPECT_EQ(set.cardinality(), 0);
    // A failed read costs the target its points but not its grid, as the new layout is taken over
    // only after success.
    EXPECT_EQ(set.actualBitWidth0, 40);

    // Row 5 is the only one used and becomes row 0, so nothing of the old 40 by 40 grid remains.
    std::istringstream good("{[0,1]x[5,6]}");
    good >> set;
    EXPECT_EQ(set.actualBitWidth0, 1);
    EXPECT_EQ(set.paddedBitWidth[1], 1);
    EXPECT_EQ(set.cardinality(), 1);
}
