// The reduce stage: its four lines, the counts they report, the set reduced
// in place behind the handle, and sets that are not closed under faces.
#include <gtest/gtest.h>

#include <iostream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>

#include "cellsets/CubCellSetT.h"
#include "engine/CoreductionEngine.h"
#include "shell/CRef.h"
#include "shell/ofstreamcout.h"
#include "tests/test_support.h"

namespace {

using testsupport::maskTimes;

template <int dim>
using Engine = CoreductionEngine<CubCellSet<dim>>;

// Runs the stage with the output flag as given and returns what reached the
// console; the report file is not open here.
template <int dim>
std::string runStage(CRef<CubCellSet<dim>>& set, bool enabled, CRef<CubCellSet<dim>>* result = nullptr)
{
    std::ostringstream console;
    std::streambuf* old = std::cout.rdbuf(console.rdbuf());
    const bool wasEnabled = reportOut.enabled;
    reportOut.enabled = enabled;
    try {
        CRef<CubCellSet<dim>> r = Engine<dim>::shaveAndCoreduce(set);
        if (result)
            *result = r;
    } catch (...) {
        std::cout.rdbuf(old);
        reportOut.enabled = wasEnabled;
        throw;
    }
    std::cout.rdbuf(old);
    reportOut.enabled = wasEnabled;
    return console.str();
}

// The four lines with the given counts, timing masked.
std::string linesWith(long long shaved, long long coreduced)
{
    const std::string time = "T proc secs (T world secs)";
    return "Starting shaving via free face collapses.\nReduced in " + time + " to " + std::to_string(shaved)
           + " cells.\nStarting free coface collapses.\nReduced in " + time + " to " + std::to_string(coreduced)
           + " cells.\n";
}

template <int dim>
CRef<CubCellSet<dim>> unitCube()
{
    EuclBitSetT<BitSet, dim> one(1, true);
    const int origin[dim] = {};
    one.setPoint(origin);
    return CRef<CubCellSet<dim>>(new CubCellSet<dim>(one));
}

TEST(ReduceStage, PrintsItsFourLinesInOrder)
{
    auto set = unitCube<3>();
    CRef<CubCellSet<3>> result;
    const std::string out = runStage<3>(set, true, &result);
    EXPECT_EQ(maskTimes(out), linesWith(1, 1)) << out;
    // The result is the argument's object, reduced in place.
    EXPECT_EQ(&result(), &set());
    EXPECT_EQ(set.useCount(), 2);
    EXPECT_EQ(set().cardinality(), 1);
}

TEST(ReduceStage, CountsCellsOfEveryDimensionAfterEachPass)
{
    // Two squares apart keep one vertex each after shaving; a face pass that
    // removes nothing reports the input count again.
    const int n[2] = {3, 1};
    EuclBitSetT<BitSet, 2> cubes(n, true);
    const int a[2] = {0, 0}, b[2] = {2, 0};
    cubes.setPoint(a);
    cubes.setPoint(b);
    CRef<CubCellSet<2>> squares(new CubCellSet<2>(cubes));
    EXPECT_EQ(maskTimes(runStage<2>(squares, true)), linesWith(2, 2));

    const int w[2] = {5, 5};
    CRef<CubCellSet<2>> vertices(new CubCellSet<2>(w, true));
    for (int x : {0, 2, 4}) {
        const int p[2] = {x, 4};
        vertices().setPoint(p);
    }
    EXPECT_EQ(maskTimes(runStage<2>(vertices, true)), linesWith(3, 3));
}

TEST(ReduceStage, BelowLevelThreeItPrintsNothingAndStillReduces)
{
    auto set = unitCube<4>();
    EXPECT_EQ(runStage<4>(set, false), "");
    EXPECT_EQ(set().cardinality(), 1);
}

TEST(ReduceStage, EmptyHandleFailsAfterTheFirstLine)
{
    CRef<CubCellSet<2>> none;
    std::ostringstream console;
    std::streambuf* old = std::cout.rdbuf(console.rdbuf());
    reportOut.enabled = true;
    try {
        Engine<2>::shaveAndCoreduce(none);
        ADD_FAILURE() << "no error";
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "CRef::operator() : null reference");
    }
    reportOut.enabled = false;
    std::cout.rdbuf(old);
    EXPECT_EQ(console.str(), "Starting shaving via free face collapses.\n");
}

// The path {[1]x[0],[1]x(0,1),[1]x[1],(1,2)x[0],[2]x[0],[2]x(0,1)} lacks its
// last end vertex; its chain complex has no homology. Coreductions would
// leave a vertex and a cycle, so they leave a set that is not closed alone.
TEST(ReduceStage, OpenPathIsOnlyShaved)
{
    const int w[2] = {3, 3};
    CRef<CubCellSet<2>> path(new CubCellSet<2>(w, true));
    for (const auto& c : {std::pair<int, int>{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}, {2, 1}}) {
        const int p[2] = {c.first, c.second};
        path().setPoint(p);
    }
    EXPECT_EQ(maskTimes(runStage<2>(path, true)), linesWith(4, 4));
    // Left: the vertices (0,0) and (2,0), the edge between them and the edge
    // (2,1) with one vertex, whose boundary matrix has full rank 2.
    for (const auto& c : {std::pair<int, int>{0, 0}, {1, 0}, {2, 0}, {2, 1}}) {
        const int p[2] = {c.first, c.second};
        EXPECT_TRUE(path().getPoint(p)) << c.first << "," << c.second;
    }
}

// A file of cells whose last cell, an open edge on the last column of the
// only word, has its upper face outside the words; under the sanitizer build
// any read there fails.
TEST(ReduceStage, CellFileWithAnOpenCellOnTheLastColumn)
{
    const std::string file = std::string(ZORVAT_TEST_DATA) + "/cells/open_path_last_column.bmd";
    CRef<CubCellSet<3>> set(new CubCellSet<3>(0, false));
    set().readBitmapFile(file.c_str());
    ASSERT_EQ(set().wordCount, 1u);
    ASSERT_EQ(set().cardinality(), 6);
    EXPECT_FALSE(set().isClosedUnderFaces());
    // A path of three edges, the last one open at the end: nothing is left.
    EXPECT_EQ(maskTimes(runStage<3>(set, true)), linesWith(0, 0));

    // The coface collapses on their own leave a set that is not closed as it is.
    CubCellSet<3> raw(0, false);
    raw.readBitmapFile(file.c_str());
    const BitSet::Word before = raw.wordsBegin[0];
    EXPECT_EQ(raw.freeCofaceCollapses(), 0);
    EXPECT_EQ(raw.wordCount, 1u);
    EXPECT_EQ(raw.wordsBegin[0], before);
}

// The whole program on the open path: its chain complex has no homology, so
// no dimension may show a Z.
TEST(ReduceStage, OpenPathHasNoHomologyEndToEnd)
{
    const testsupport::RunResult run =
        testsupport::runZorvat({std::string(ZORVAT_TEST_DATA) + "/engine/six_cell_path.cub", "verbose=3"});
    const std::string& text = run.console;
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(text.find("Reduced in "), std::string::npos) << text;
    EXPECT_TRUE(std::regex_search(
        text, std::regex(" to 4 cells\\.\nStarting free coface collapses\\.\nReduced in [^\\n]* to 4 cells\\.\n")))
        << text;
    EXPECT_EQ(text.find("Z^"), std::string::npos) << text;
    EXPECT_EQ(text.find("Z/"), std::string::npos) << text;
    EXPECT_NE(text.find("\n\n  0\n\n"), std::string::npos) << text;
}

} // namespace
