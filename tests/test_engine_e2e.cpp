// The whole program on fixture files of every input kind, each with the
// homology that is true of its space, at verbose levels 0 and 2, and the exact
// progress transcript of level 3. The program runs in a fresh directory of
// its own; timing values are masked.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <string>

#include "shell/Banner.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string dataDir = std::string(ZORVAT_TEST_DATA) + "/engine/";

using testsupport::maskTimes;

// A masked Stopwatch reading, as text and as a regular expression.
const std::string T = "T proc secs (T world secs)";
const std::string Tre = "T proc secs \\(T world secs\\)";

testsupport::RunResult runZorvat(const std::string& file, int verbose)
{
    return testsupport::runZorvat({dataDir + file, "verbose=" + std::to_string(verbose)});
}

struct Space {
    const char* file;
    const char* what;
    const char* level0; // the Betti numbers, dimension 0 up to one past the last entry
    const char* level2; // the homology lines
};

// The answers are those of the spaces, not of any run of the program.
const Space spaces[] = {
    {"point.cub", "a point: one degenerate cube in the interval notation", "1 0 ", "  H^0 = Z^1\n"},
    {"two_squares.cub", "two disjoint squares, list form", "2 0 ", "  H^0 = Z^2\n"},
    {"annulus.bmp", "a circle: 3x3 pixels without the centre", "1 1 0 ", "  H^0 = Z^1\n  H^1 = Z^1\n"},
    {"annulus8.cub", "the same annulus, list form", "1 1 0 ", "  H^0 = Z^1\n  H^1 = Z^1\n"},
    {"disk_two_holes.bmp", "a disk with two holes", "1 2 0 ", "  H^0 = Z^1\n  H^1 = Z^2\n"},
    {"hollow_cube.bmd", "S^2: 3x3x3 cubes without the centre, bmd", "1 0 1 0 ",
     "  H^0 = Z^1\n  H^1 = 0\n  H^2 = Z^1\n"},
    {"hollow_cube.cub", "the same hollow cube, one cube per line", "1 0 1 0 ", "  H^0 = Z^1\n  H^1 = 0\n  H^2 = Z^1\n"},
    {"cube_faces.cub", "S^2: the six faces of a cube, set notation", "1 0 1 0 ",
     "  H^0 = Z^1\n  H^1 = 0\n  H^2 = Z^1\n"},
    {"sphere_cells.bmd", "S^2: the cells of a cube's surface, bmd of cells", "1 0 1 0 ",
     "  H^0 = Z^1\n  H^1 = 0\n  H^2 = Z^1\n"},
    {"solid_torus.cub", "a solid torus, list form with a header", "1 1 0 ", "  H^0 = Z^1\n  H^1 = Z^1\n"},
    {"torus_shell.bmd", "a thickened torus surface", "1 2 1 0 ", "  H^0 = Z^1\n  H^1 = Z^2\n  H^2 = Z^1\n"},
    {"hollow_4cube.bmd", "S^3: 3^4 cubes without the centre, bmd", "1 0 0 1 0 ",
     "  H^0 = Z^1\n  H^1 = 0\n  H^2 = 0\n  H^3 = Z^1\n"},
    {"hollow_4cube.cub", "the same hollow 4-cube, list form", "1 0 0 1 0 ",
     "  H^0 = Z^1\n  H^1 = 0\n  H^2 = 0\n  H^3 = Z^1\n"},
    {"klein_bottle.bmd", "a Klein bottle in R^4 thickened to full cubes", "1 1 0 ", "  H^0 = Z^1\n  H^1 = Z^1 + Z/2\n"},
    {"klein_bottle_cells.bmd", "the same Klein bottle as a bmd of cells", "1 1 0 ", "  H^0 = Z^1\n  H^1 = Z^1 + Z/2\n"},
    {"square_loop_cells.cub", "a circle: the boundary of a square in the cell notation", "1 1 0 ",
     "  H^0 = Z^1\n  H^1 = Z^1\n"},
    {"six_cell_path.cub", "an open path whose chain complex is acyclic", "0 ", "  0\n"},
};

class EngineEndToEnd : public ::testing::TestWithParam<Space> {};

TEST_P(EngineEndToEnd, Level0PrintsTheBettiNumbers)
{
    const Space& s = GetParam();
    const testsupport::RunResult run = runZorvat(s.file, 0);
    const std::string expected = std::string("\n") + s.level0 + "\n";
    EXPECT_EQ(run.status, 0) << s.what;
    EXPECT_EQ(run.console, expected) << s.what;
    EXPECT_EQ(run.report, expected) << s.what;
    EXPECT_EQ(run.errors, "") << s.what;
}

TEST_P(EngineEndToEnd, Level2PrintsTheHomologyGroups)
{
    const Space& s = GetParam();
    const testsupport::RunResult run = runZorvat(s.file, 2);
    const std::string expected = bannerLine() + "\n\n" + s.level2 + "\nQV homology algorithm finished in " + T + "\n";
    EXPECT_EQ(run.status, 0) << s.what;
    EXPECT_EQ(maskTimes(run.console), expected) << s.what;
    EXPECT_EQ(maskTimes(run.report), expected) << s.what;
    EXPECT_EQ(run.errors, "") << s.what;
}

INSTANTIATE_TEST_SUITE_P(Spaces, EngineEndToEnd, ::testing::ValuesIn(spaces),
                         [](const ::testing::TestParamInfo<Space>& info) {
                             std::string name = info.param.file;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// The eight squares around a hole: 49 cells of the 7x7 grid less the open
// centre square; the face collapses leave the cycle of six vertices and six
// edges around the hole, the coface collapses one vertex and one edge whose
// faces are gone, so no pair is left to reduce and both are free.
TEST(EngineTranscript, Level3ListsEveryStageInOrder)
{
    const testsupport::RunResult run = runZorvat("annulus8.cub", 3);
    const std::string expected = "Reading completed in " + T
                                 + "\n"
                                   "Found 48 cells with enclosing box: (7 7 )\n"
                                   "Covering is: 97%\n"
                                   "Starting shaving via free face collapses.\n"
                                   "Reduced in "
                                 + T
                                 + " to 12 cells.\n"
                                   "Starting free coface collapses.\n"
                                   "Reduced in "
                                 + T
                                 + " to 2 cells.\n"
                                   "Reducible chain complex (over Z) construction of CubCelSet completed in "
                                 + T
                                 + "\n"
                                   "Algebraic reductions (AGR) of 0 pairs in "
                                 + T
                                 + "\n"
                                   "Fully reduced, Smith diagonalization not needed \n"
                                 + bannerLine()
                                 + "\n"
                                   "\n"
                                   "  H^0 = Z^1\n"
                                   "  H^1 = Z^1\n"
                                   "\n"
                                   "QV homology algorithm finished in "
                                 + T + "\n";
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(maskTimes(run.console), expected);
    EXPECT_EQ(maskTimes(run.report), expected);
}

// Torsion takes the Smith branch; a bitmap has no reading line. Only the
// order and the texts are checked here, the counts depend on the collapses.
TEST(EngineTranscript, Level3WithTorsionReportsTheSmithStep)
{
    const testsupport::RunResult run = runZorvat("klein_bottle.bmd", 3);
    const std::regex lines(
        "Found [0-9]+ cells with enclosing box: \\(([0-9]+ ){4}\\)\n"
        "Covering is: [0-9]+%\n"
        "Starting shaving via free face collapses.\n"
        "Reduced in "
        + Tre
        + " to [0-9]+ cells.\n"
          "Starting free coface collapses.\n"
          "Reduced in "
        + Tre
        + " to [0-9]+ cells.\n"
          "Reducible chain complex \\(over Z\\) construction of CubCelSet completed in "
        + Tre
        + "\n"
          "Algebraic reductions \\(AGR\\) of [0-9]+ pairs in "
        + Tre
        + "\n"
          "Homology of [1-9][0-9]* generators via Smith diagonalization in "
        + Tre + "\n" + std::regex_replace(bannerLine(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)")
        + "\n\n  H\\^0 = Z\\^1\n  H\\^1 = Z\\^1 \\+ Z/2\n\nQV homology algorithm finished in " + Tre + "\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(std::regex_match(maskTimes(run.console), lines)) << run.console;
    EXPECT_TRUE(std::regex_match(maskTimes(run.report), lines)) << run.report;
}

// Above 6-D the coface search takes another form; these transcripts, written
// from a trusted build, pin its result on random full cubes in 3^7 and 3^8
// boxes (the face and coface counts are the literal collapses' as well,
// tests/test_collapse_reference.cpp). The order of the turns decides them.
struct HighDimTranscript {
    const char* file;
    const char* counts;   // from "Found" to the pairs line, times masked
    const char* homology; // the lines between the banner and the last one
};

const HighDimTranscript highDimTranscripts[] = {
    {"random_7d.bmd",
     "Found 719121 cells with enclosing box: (7 7 7 7 7 7 7 )\n"
     "Covering is: 87%\n"
     "Starting shaving via free face collapses.\n"
     "Reduced in T to 19955 cells.\n"
     "Starting free coface collapses.\n"
     "Reduced in T to 85 cells.\n"
     "Reducible chain complex (over Z) construction of CubCelSet completed in T\n"
     "Algebraic reductions (AGR) of 41 pairs in T\n",
     "  H^0 = Z^1\n  H^1 = 0\n  H^2 = 0\n  H^3 = 0\n  H^4 = Z^2\n"},
    {"random_8d.bmd",
     "Found 5153490 cells with enclosing box: (7 7 7 7 7 7 7 7 )\n"
     "Covering is: 89%\n"
     "Starting shaving via free face collapses.\n"
     "Reduced in T to 79858 cells.\n"
     "Starting free coface collapses.\n"
     "Reduced in T to 970 cells.\n"
     "Reducible chain complex (over Z) construction of CubCelSet completed in T\n"
     "Algebraic reductions (AGR) of 483 pairs in T\n",
     "  H^0 = Z^1\n  H^1 = 0\n  H^2 = 0\n  H^3 = 0\n  H^4 = 0\n  H^5 = Z^3\n"},
};

TEST(EngineTranscript, Level3InSevenAndEightDimensions)
{
    for (const HighDimTranscript& t : highDimTranscripts) {
        SCOPED_TRACE(t.file);
        const testsupport::RunResult run = runZorvat(t.file, 3);
        std::string expected = std::regex_replace(t.counts, std::regex("in T"), "in " + T);
        expected += "Fully reduced, Smith diagonalization not needed \n" + bannerLine() + "\n\n" + t.homology
                    + "\nQV homology algorithm finished in " + T + "\n";
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(maskTimes(run.console), expected);
        EXPECT_EQ(maskTimes(run.report), expected);
    }
}

} // namespace

// A volume whose Smith step overflows 32 bits after its pairs: verbose 3
// reports each step once, though the pairs and the Smith step run again
// exactly, and every level prints the same homology, which the Z/p oracle
// confirms (tests/test_exact_fixtures.cpp).
TEST(EngineE2E, ExactCoefficientsReportEachStepOnce)
{
    const std::string file = std::string(ZORVAT_TEST_DATA) + "/exact/random6d_smith.bmd";
    const std::string homology = "  H^0 = Z^1\n  H^1 = 0\n  H^2 = 0\n  H^3 = Z^262\n  H^4 = Z^629\n  H^5 = Z^1\n";
    const std::string finished = "\nQV homology algorithm finished in " + T + "\n";
    const testsupport::RunResult level3 = testsupport::runZorvat({file, "verbose=3"});
    EXPECT_EQ(level3.status, 0);
    EXPECT_EQ(maskTimes(level3.console),
              "Found 4351591 cells with enclosing box: (13 13 13 13 13 13 )\n"
              "Covering is: 90%\n"
              "Starting shaving via free face collapses.\n"
              "Reduced in " + T + " to 711247 cells.\n"
              "Starting free coface collapses.\n"
              "Reduced in " + T + " to 182749 cells.\n"
              "Reducible chain complex (over Z) construction of CubCelSet completed in " + T + "\n"
              "Algebraic reductions (AGR) of 90845 pairs in " + T + "\n"
              "Homology of 226 generators via Smith diagonalization in " + T + "\n"
              + bannerLine() + "\n\n" + homology + finished);
    EXPECT_EQ(maskTimes(level3.report), maskTimes(level3.console));
    const testsupport::RunResult level2 = testsupport::runZorvat({file});
    EXPECT_EQ(level2.status, 0);
    EXPECT_EQ(maskTimes(level2.console), bannerLine() + "\n\n" + homology + finished);
}
