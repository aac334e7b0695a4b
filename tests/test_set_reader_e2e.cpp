// Sets in the set notation whose elements have more coordinates than the
// first dimensions tried: the reader stops at the first element there, and
// the fault further on in the text is still the one reported, once the
// dimension of the elements is reached. Elements of more than 12 coordinates,
// a set of mixed dimensions and a missing separator keep their messages too.
#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"

namespace {

struct Case {
    const char* what;
    const char* text;
    const char* console;
};

const Case cases[] = {
    {"4-D cells, a bad interval in the second", "{(0,1)x[0]x[0]x[0],\n(0,1)x[0]x[0]x[5,7]}\n",
     "Caught exception: ElementaryOneDimCell::operator>>: Non elementary interval found\n"},
    {"13-D cells, a degenerate open factor in the second",
     "{[0]x[0]x[0]x[0]x[0]x[0]x[0]x[0]x[0]x[0]x[0]x[0]x[0],"
     "[0]x[0]x[0]x[0]x[0]x[0]x[0]x[0]x[0]x[0]x[0]x[0]x(0,0)}\n",
     "Caught exception: ElementaryOneDimCell::operator>>: '(' followed by a degenerate cell found\n"},
    {"a 4-D cell, then a 3-D one", "{(0,1)x[0]x[0]x[0],(0,1)x[0]x[0]}\n",
     "Caught exception: operator>>(std::istream&,RepSet<ESET>&): inconsistent embedding dimension found on input!\n"},
    {"4-D cubes, a bad interval in the second", "{[0,1]x[0,1]x[0,1]x[0,1],\n[0,1]x[0,1]x[0,1]x[3,5]}\n",
     "Caught exception: ElementaryOneDimCell::operator>>: '[' followed by a nondegenerate cell found\n"},
    {"4-D cells, no closing brace", "{(0,1)x[0]x[0]x[0],\n(0,1)x[0]x[0]x[1];\n",
     "Caught exception: operator>>(std::istream&,RepSet<ESET>&): '}' or ',' expected\n"},
};

TEST(SetReaderProbe, FaultsBeyondTheFirstElementAreReportedAtEveryLevel)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int verbose : {0, 3}) {
            testsupport::ScratchDir dir;
            const std::string file = dir.file("set.txt");
            testsupport::writeFile(file, c.text);
            const testsupport::RunResult r =
                testsupport::runZorvat({file, "verbose=" + std::to_string(verbose)}, dir.path);
            EXPECT_EQ(r.status, 1); // every reported error
            EXPECT_EQ(r.console, c.console);
            EXPECT_EQ(r.report, c.console);
        }
    }
}

// The first element decides nothing by itself: a 3-D set is read whole at
// dimension 3 and its homology printed.
TEST(SetReaderProbe, ASetOfTheDimensionTriedIsReadWhole)
{
    testsupport::ScratchDir dir;
    const std::string file = dir.file("set.txt");
    testsupport::writeFile(file, "{[0,1]x[0,1]x[0],\n[0,1]x[0,1]x[1],\n[0,1]x[0]x[0,1],\n[0,1]x[1]x[0,1],\n"
                                 "[0]x[0,1]x[0,1],\n[1]x[0,1]x[0,1]}\n");
    const testsupport::RunResult r = testsupport::runZorvat({file, "verbose=0"}, dir.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.console, "\n1 0 1 0 \n"); // the sphere of the six faces
}

} // namespace
