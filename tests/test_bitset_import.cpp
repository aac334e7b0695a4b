// A set of full elementary cubes becomes a Euclidean bit set of their lower corners.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bitsets/EuclBitSetT.h"
#include "cubetext/ElementaryCube.h"
#include "cubetext/RepSet.h"
#include "tests/test_bitset_support.h"

namespace {

using Set2 = EuclBitSetT<BitSet, 2>;
using Set3 = EuclBitSetT<BitSet, 3>;

// Imports cube sets written as text and checks the box, the words and the refusals. This helper
// parses the text, and the import shifts the lower corners so that the smallest on each axis
// becomes 0 and sizes the set to fit them.
RepSet<ElementaryCube> cubes(const std::string& text)
{
    RepSet<ElementaryCube> set;
    std::istringstream in(text);
    in >> set;
    return set;
}

TEST(ImportRepSet, PointsAndWidths)
{
    // In the second case the corners have x = -1 and x = 2, so the width is 2 - (-1) + 1 = 4 and
    // the bits 0 and 3 are set. In the third, y runs from 0 to 3 and each row takes its own word.
    struct Case {
        const char* text;
        int width0, width1;
        std::vector<BitSet::Word> words;
    } cases[] = {
        {"{[0,1]x[0,1]}", 1, 1, {1}},
        {"{[-1,0]x[5,6],[2,3]x[5,6]}", 4, 1, {0b1001}},
        {"{[0,1]x[0,1],[0,1]x[3,4]}", 1, 4, {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        Set2 s(0, false);
        s.importRepSetOfElementaryCube(cubes(c.text));
        EXPECT_EQ(s.actualBitWidth0, c.width0) << c.text;
        EXPECT_EQ(s.paddedBitWidth[0], 32) << c.text;
        EXPECT_EQ(s.paddedBitWidth[1], c.width1) << c.text;
        ASSERT_EQ(s.length(), c.words.size()) << c.text;
        EXPECT_EQ(std::vector<BitSet::Word>(s.wordsBegin, s.wordsEnd), c.words) << c.text;
    }
}

TEST(ImportRepSet, RefusedSetsLeaveTheTargetAlone)
{
    const std::string embDim = "EuclBitSetT<P_BitSet,dim>::importRepSetOfElementaryCube: incorrect embedding dimension";
    const int widths[2] = {3, 3};
    Set2 s(widths, true);
    // An empty set is refused as well, with the message for a wrong dimension.
    EXPECT_EQ(thrownText<EmbDimException>([&] { s.importRepSetOfElementaryCube(RepSet<ElementaryCube>()); }), embDim);
    EXPECT_EQ(thrownText<EmbDimException>([&] { s.importRepSetOfElementaryCube(cubes("{[0,1]x[0,1]x[0,1]}")); }),
              embDim);
    // [0] is a single point, so the second cube has the right embedding dimension but is not full.
    EXPECT_EQ(thrownText<DimException>([&] { s.importRepSetOfElementaryCube(cubes("{[0,1]x[0,1],[0,1]x[0]}")); }),
              "EuclBitSetT<P_BitSet,dim>::importRepSetOfElementaryCube: not a full elementary cube");
    EXPECT_EQ(s.actualBitWidth0, 3);
    Set3 t(0, false);
    t.importRepSetOfElementaryCube(cubes("{[0,1]x[0,1]x[0,1]}"));
    EXPECT_EQ(t.cardinality(), 1);
    // A box far beyond the machine's memory (1.1 PiB of words) is refused before it is allocated.
    EXPECT_NE(thrownText<std::runtime_error>([&] {
                  // Two cubes are enough, since the box counts: 10^8 columns take 3125000 words,
                  // times 10^8 rows and 4 bytes.
                  s.importRepSetOfElementaryCube(cubes("{[0,1]x[0,1],[99999999,100000000]x[99999999,100000000]}"));
              }).find("words needs 1.1 PiB; this machine has "),
              std::string::npos);
}

} // namespace
