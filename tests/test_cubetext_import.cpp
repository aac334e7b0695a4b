// The import of a set of elementary cubes into a bit set of full cubes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bitsets/EuclBitSetT.h"
#include "cubetext/ElementaryCube.h"
#include "cubetext/RepSet.h"

namespace {

RepSet<ElementaryCube> cubes(const std::string& text)
{
    std::istringstream in(text);
    RepSet<ElementaryCube> s;
    in >> s;
    return s;
}

// The prefix puts the exception type into the compared string, so the right text thrown as the
// wrong type still fails. An exception of another type ends the test.
template <int dim>
std::string importError(const RepSet<ElementaryCube>& s)
{
    EuclBitSetT<BitSet, dim> set(0, true);
    try {
        set.importRepSetOfElementaryCube(s);
    } catch (const EmbDimException& e) {
        return std::string("EmbDim: ") + e.what();
    } catch (const DimException& e) {
        return std::string("Dim: ") + e.what();
    }
    return "";
}

const std::string wrongDim =
    "EmbDim: EuclBitSetT<P_BitSet,dim>::importRepSetOfElementaryCube: incorrect embedding dimension";

} // namespace

TEST(ImportRepSetOfElementaryCube, EmbeddingDimensionMustFit)
{
    // An empty set has embedding dimension 0, which fits no bit set, so it is refused here and not
    // imported as a set without cubes.
    const RepSet<ElementaryCube> empty;
    EXPECT_EQ(importError<2>(empty), wrongDim);
    EXPECT_EQ(importError<7>(empty), wrongDim);
    const RepSet<ElementaryCube> three = cubes("{[0,1]x[0,1]x[0,1]}");
    EXPECT_EQ(importError<2>(three), wrongDim);
    EXPECT_EQ(importError<4>(three), wrongDim);
    EXPECT_EQ(importError<3>(three), "");
}

TEST(ImportRepSetOfElementaryCube, CubesThatAreNotFull)
{
    const std::string notFull =
        "Dim: EuclBitSetT<P_BitSet,dim>::importRepSetOfElementaryCube: not a full elementary cube";
    EXPECT_EQ(importError<2>(cubes("{[0,1]x[0]}")), notFull);
    // The flawed cube stands between two full ones, so looking at the first or last element alone
    // would miss it.
    EXPECT_EQ(importError<2>(cubes("{[0,1]x[0,1],[5,6]x[7],[8,9]x[0,1]}")), notFull);
    EXPECT_EQ(importError<2>(cubes("{[3]x[4]}")), notFull);
}

TEST(ImportRepSetOfElementaryCube, LayoutAndPoints)
{
    EuclBitSetT<BitSet, 2> one(0, true);
    one.importRepSetOfElementaryCube(cubes("{[0,1]x[0,1]}"));
    // Only axis 0 is padded to whole words; the other axes keep their exact extent.
    EXPECT_EQ(one.paddedBitWidth[0], 32);
    EXPECT_EQ(one.paddedBitWidth[1], 1);
    EXPECT_EQ(one.actualBitWidth0, 1);
    ASSERT_EQ(one.wordCount, 1u);
    EXPECT_EQ(one.wordsBegin[0], 1u);

    // Negative lower corners: the index is floor(c/2), so [-1,0] is -1.
    EuclBitSetT<BitSet, 2> neg(0, true);
    // The indices on axis 0 are -1 and 2, so the width is 2 - (-1) + 1 = 4 and the cubes land on
    // bits 0 and 3. Index 5 on axis 1 becomes row 0.
    neg.importRepSetOfElementaryCube(cubes("{[-1,0]x[5,6],[2,3]x[5,6]}"));
    EXPECT_EQ(neg.actualBitWidth0, 4);
    EXPECT_EQ(neg.paddedBitWidth[1], 1);
    ASSERT_EQ(neg.wordCount, 1u);
    EXPECT_EQ(neg.wordsBegin[0], (1u << 0) | (1u << 3));

    EuclBitSetT<BitSet, 2> tall(0, true);
    // The rows 0 and 3 are used, and the two empty rows between them still get a word each.
    tall.importRepSetOfElementaryCube(cubes("{[0,1]x[0,1],[0,1]x[3,4]}"));
    EXPECT_EQ(tall.actualBitWidth0, 1);
    EXPECT_EQ(tall.paddedBitWidth[1], 4);
    ASSERT_EQ(tall.wordCount, 4u);
    EXPECT_EQ(std::vector<std::uint32_t>(tall.wordsBegin, tall.wordsEnd), (std::vector<std::uint32_t>{1, 0, 0, 1}));

    EuclBitSetT<BitSet, 2> allNeg(0, true);
    // The lower corners (-3,-5) and (-2,-4) become (0,0) and (1,1): bit 0 of the first row and bit
    // 1 of the second, hence the words 1 and 2.
    allNeg.importRepSetOfElementaryCube(cubes("{[-3,-2]x[-5,-4],[-2,-1]x[-4,-3]}"));
    EXPECT_EQ(allNeg.actualBitWidth0, 2);
    EXPECT_EQ(allNeg.paddedBitWidth[1], 2);
    EXPECT_EQ(std::vector<std::uint32_t>(allNeg.wordsBegin, allNeg.wordsEnd), (std::vector<std::uint32_t>{1, 2}));
}
