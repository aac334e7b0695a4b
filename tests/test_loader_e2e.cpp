// The built program on files of every kind at verbose 3: the loader's lines
// on the console and in report.txt, and the dimension probe. Only what the
// loader prints is checked here; the engine's output follows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_loader_support.h"

using namespace loadertest;

namespace {

const std::string data = ZORVAT_TEST_DATA;

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

using testsupport::RunResult;

// Runs the program in dir; it writes nothing but to the console and the
// report, and ends with status 0 after a result, 1 after a reported error.
RunResult runZorvat(const TempDir& dir, const std::vector<std::string>& arguments, int status = 0)
{
    RunResult run = testsupport::runZorvat(arguments, dir.path);
    EXPECT_EQ(run.status, status);
    EXPECT_EQ(run.errors, "");
    return run;
}

void expectLoaderLines(const TempDir& dir, const std::string& file, const std::string& lines)
{
    const RunResult run = runZorvat(dir, {file, "verbose=3"});
    EXPECT_TRUE(startsWith(maskTimes(run.console), lines)) << file << "\n" << run.console;
    EXPECT_TRUE(startsWith(maskTimes(run.report), lines)) << file << "\n" << run.report;
}

} // namespace

TEST(LoaderEndToEnd, TextFiles)
{
    TempDir dir;
    struct Case {
        std::string file, lines;
    };
    const std::vector<Case> cases = {
        {"text/list_2d.cub", readingLine + stats(18, "7 3 ", 85)},
        {"text/list_header_5d.cub", readingLine + stats(485, "5 5 5 5 5 ", 15)},
        {"text/list_5d.cub", readingLine + stats(405, "3 3 3 3 5 ", 100)},
        {"text/lines_3d.cub", readingLine + stats(63, "5 5 3 ", 84)},
        {"text/set_full_2d.cub", readingLine + stats(15, "5 3 ", 100)},
        {"text/set_cubes_2d.cub", readingLine + stats(15, "9 3 ", 55)},
        {"text/set_cells_2d.cub", readingLine + stats(3, "3 3 ", 33)},
        {"text/set_cells_3d.cub", readingLine + stats(1, "3 1 1 ", 33)},
    };
    for (const Case& c : cases)
        expectLoaderLines(dir, data + "/" + c.file, c.lines);
}

TEST(LoaderEndToEnd, BitmapFiles)
{
    TempDir dir;
    writeFile(dir.file("two.bmp"), bmpBytes(3, 1, {{0, 0}, {2, 0}}));
    expectLoaderLines(dir, dir.file("two.bmp"), stats(18, "7 3 ", 85));

    for (int dim = 3; dim <= 12; ++dim) {
        const std::string cubes = dir.file("cube" + std::to_string(dim) + ".bmd");
        writeFile(cubes, oneFullCubeBmd(dim));
        expectLoaderLines(dir, cubes, oneFullCubeStats(dim));

        // One vertex, one edge and one square of a 3 x 3 x 1 ... grid; the
        // vertex is the corner that neither cell between it and the square
        // reaches, so the boundary squares to zero.
        const std::string cells = dir.file("cells" + std::to_string(dim) + ".bmd");
        std::vector<int> widthsOfCells(dim, 1);
        widthsOfCells[0] = widthsOfCells[1] = 3;
        std::vector<int> vertex(dim, 0), edge(dim, 0), square(dim, 0);
        vertex[0] = vertex[1] = 2;
        edge[0] = 1;
        square[0] = square[1] = 1;
        writeFile(cells, bmdBytes('B', 'R', widthsOfCells, {vertex, edge, square}));
        std::string cellWidths = "3 3 ";
        for (int i = 2; i < dim; ++i)
            cellWidths += "1 ";
        expectLoaderLines(dir, cells, stats(3, cellWidths, 33));
    }
}

// The probe tries 2, 3, ... 12; a file of dimension 13 fits none of them.
TEST(LoaderEndToEnd, DimensionThirteenEndsInTheProbesMessage)
{
    TempDir dir;
    const std::string probeEnd = "Caught exception: QV is incorrect or not available for this dimension.\n";
    writeFile(dir.file("d13.bmd"), oneFullCubeBmd(13));
    for (const std::string& file : {data + "/text/list_13d.cub", dir.file("d13.bmd")}) {
        const RunResult run = runZorvat(dir, {file, "verbose=3"}, 1);
        EXPECT_TRUE(startsWith(run.console, probeEnd)) << file << "\n" << run.console;
        EXPECT_EQ(run.console.find("Found "), std::string::npos) << run.console;
    }
}

TEST(LoaderEndToEnd, ErrorsAtEveryVerboseLevel)
{
    TempDir dir;
    struct Case {
        std::string file, message;
    };
    const std::string missing = dir.file("missing.cub");
    const std::vector<Case> cases = {
        {missing, "Unable to open file " + missing + " for reading \n"},
        {data + "/loader/empty.txt", "cubfile seems to be empty!"},
        {data + "/loader/header_only.cub", "An empty set found on input "},
        {data + "/loader/bad_interval.cub", "ElementaryOneDimCell::operator>>: Non elementary interval found"},
    };
    for (const Case& c : cases)
        for (const char* level : {"verbose=0", "verbose=3"}) {
            const RunResult run = runZorvat(dir, {c.file, level}, 1);
            EXPECT_NE(run.console.find("Caught exception: " + c.message + "\n"), std::string::npos) << run.console;
        }
}

// The progress line goes to the console at every level, never to the report.
TEST(LoaderEndToEnd, ProgressLine)
{
    TempDir dir;
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "(" + std::to_string(i % 1000) + "," + std::to_string(i / 1000) + ")\n";
    writeFile(dir.file("many.cub"), text);
    const std::string progress = "Read 1 * 100000 bytes \n";
    const RunResult loud = runZorvat(dir, {"many.cub", "verbose=3"});
    EXPECT_TRUE(startsWith(maskTimes(loud.console), progress + readingLine + stats(402201, "2001 201 ", 100)))
        << loud.console;
    EXPECT_EQ(loud.report.find("Read 1"), std::string::npos);
    EXPECT_TRUE(startsWith(maskTimes(loud.report), readingLine));
    const RunResult quiet = runZorvat(dir, {"many.cub", "verbose=0"});
    EXPECT_TRUE(startsWith(quiet.console, progress)) << quiet.console;
    EXPECT_EQ(quiet.console.find("Found "), std::string::npos);
}
