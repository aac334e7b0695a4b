// Inputs that used to get a wrong answer or a misleading error, run as a user
// runs them: sets of cells whose boundary does not square to zero (as text
// and as bmd files of cells) next to the sets of cells that do form a chain
// complex, long lines of one cube each, typos in text files, reported with
// the reader's own message at the file's dimension, and bmd files cut short
// before their dimension.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/Banner.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

using testsupport::bmdBytes;
using testsupport::freshDirectory;
using testsupport::maskTimes;
using testsupport::readFile;
using testsupport::RunResult;
using testsupport::runZorvat;
using testsupport::writeFile;

const std::string data = ZORVAT_TEST_DATA;

std::string result(const std::string& groups)
{
    return bannerLine() + "\n\n" + groups + "\nQV homology algorithm finished in T proc secs (T world secs)\n";
}

std::string caught(const std::string& message) { return "Caught exception: " + message + "\n"; }

std::string fixture(const std::string& path) { return readFile(data + "/" + path); }

std::string notAComplex(const std::string& cell, const std::string& face, const std::string& present,
                        const std::string& missing)
{
    return caught("The boundary of the input cells does not square to zero: the cell " + cell + " and its face " + face
                  + " are in the set, and " + present + " between them is, but " + missing + " is not");
}

const std::string noDimension = "QV is incorrect or not available for this dimension.\n";

std::string unsupported(int found)
{
    return caught(noDimension + "The file has embedding dimension " + std::to_string(found)
                  + "; the dimensions 2 to 12 are supported.\n");
}

std::string cutBeforeDimension(int bytes)
{
    return caught("Bitmap file input is truncated: its header needs 6 bytes to give its dimension, the file holds "
                  + std::to_string(bytes) + "\n");
}

// The cells of a 2-D set on the 3 x 3 grid of one square, as a 3-D bmd file
// of cells one layer thick (2-D files are BMP pictures of full cubes).
std::string cellsBmd(const std::vector<std::vector<int>>& cells2d)
{
    std::vector<std::vector<int>> cells;
    for (const auto& c : cells2d)
        cells.push_back({c[0], c[1], 0});
    return bmdBytes('B', 'R', {3, 3, 1}, cells);
}

struct Case {
    const char* what;
    std::string input; // the bytes of the file, written as "input" in a fresh working directory
    int status;
    std::string console; // stdout, and report.txt too; timings masked
    std::string errors;  // stderr
};

std::vector<Case> cases()
{
    const std::string squareEdgeVertex = "{ (0,1)x(0,1), (0,1)x[0], [1]x(0,1), [0]x[0] }\n";
    const std::string mirrored = "{ (0,1)x(0,1), (0,1)x[1], [1]x(0,1), [0]x[1] }\n";
    return {
        // Cells whose boundary does not square to zero: refused, as text and
        // as bmd files of cells, in both mirror images.
        {"square, lower edge, right edge, lower left vertex", squareEdgeVertex, 1,
         notAComplex("(0,1)x(0,1)", "[0,0]x[0,0]", "(0,1)x[0,0]", "[0,0]x(0,1)"), ""},
        {"its mirror image in y", mirrored, 1, notAComplex("(0,1)x(0,1)", "[0,0]x[1,1]", "(0,1)x[1,1]", "[0,0]x(0,1)"),
         ""},
        {"the same cells away from the origin", "{ (4,5)x(-3,-2), (4,5)x[-3], [5]x(-3,-2), [4]x[-3] }", 1,
         notAComplex("(4,5)x(-3,-2)", "[4,4]x[-3,-3]", "(4,5)x[-3,-3]", "[4,4]x(-3,-2)"), ""},
        {"bmd file of cells", cellsBmd({{1, 1}, {1, 0}, {2, 1}, {0, 0}}), 1,
         notAComplex("(0,1)x(0,1)x[0,0]", "[0,0]x[0,0]x[0,0]", "(0,1)x[0,0]x[0,0]", "[0,0]x(0,1)x[0,0]"), ""},
        {"bmd file of cells, mirrored", cellsBmd({{1, 1}, {1, 2}, {2, 1}, {0, 2}}), 1,
         notAComplex("(0,1)x(0,1)x[0,0]", "[0,0]x[1,1]x[0,0]", "(0,1)x[1,1]x[0,0]", "[0,0]x(0,1)x[0,0]"), ""},
        // Sets of cells that form a chain complex: computed as before.
        {"an open square", "{ (0,1)x(0,1) }", 0, result("  H^0 = 0\n  H^1 = 0\n  H^2 = Z^1\n"), ""},
        {"an open edge", "{ (0,1)x[0] }", 0, result("  H^0 = 0\n  H^1 = Z^1\n"), ""},
        {"a square with one corner vertex", "{ (0,1)x(0,1), [0]x[0] }", 0,
         result("  H^0 = Z^1\n  H^1 = 0\n  H^2 = Z^1\n"), ""},
        {"a square with one corner vertex, bmd", cellsBmd({{1, 1}, {0, 0}}), 0,
         result("  H^0 = Z^1\n  H^1 = 0\n  H^2 = Z^1\n"), ""},
        // The closed square less its closed left and right edges: the square
        // relative to two opposite sides, H^1 = Z.
        {"X minus a closed Y", "{ (0,1)x[0], (0,1)x(0,1), (0,1)x[1] }", 0, result("  H^0 = 0\n  H^1 = Z^1\n"), ""},
        {"X minus a closed Y, bmd", cellsBmd({{1, 0}, {1, 1}, {1, 2}}), 0, result("  H^0 = 0\n  H^1 = Z^1\n"), ""},
        // The closed square less its lower left vertex: contractible relative
        // to a point, no homology.
        {"the closed square less a vertex",
         "{ (0,1)x[0], [1]x[0], [0]x(0,1), (0,1)x(0,1), [1]x(0,1), [0]x[1], (0,1)x[1], [1]x[1] }", 0, result("  0\n"),
         ""},
        {"fixture set_cells_2d", fixture("text/set_cells_2d.cub"), 0, result("  H^0 = 0\n  H^1 = Z^1\n"), ""},
        {"fixture set_cells_3d", fixture("text/set_cells_3d.cub"), 0, result("  H^0 = 0\n  H^1 = Z^1\n"), ""},
        {"fixture square_loop_cells", fixture("engine/square_loop_cells.cub"), 0, result("  H^0 = Z^1\n  H^1 = Z^1\n"),
         ""},
        {"fixture six_cell_path", fixture("engine/six_cell_path.cub"), 0, result("  0\n"), ""},
        {"fixture open_path_last_column", fixture("cells/open_path_last_column.bmd"), 0, result("  0\n"), ""},
        {"fixture sphere_cells", fixture("engine/sphere_cells.bmd"), 0, result("  H^0 = Z^1\n  H^1 = 0\n  H^2 = Z^1\n"),
         ""},
        {"fixture klein_bottle_cells", fixture("engine/klein_bottle_cells.bmd"), 0,
         result("  H^0 = Z^1\n  H^1 = Z^1 + Z/2\n"), ""},
        {"example open_square", readFile(data + "/../../examples/open_square.txt"), 0,
         result("  H^0 = 0\n  H^1 = 0\n  H^2 = Z^1\n"), ""},
        {"example squareloop_cells", readFile(data + "/../../examples/squareloop_cells.bmd"), 0,
         result("  H^0 = Z^1\n  H^1 = Z^1\n"), ""},
        // A line of one cube is read whole.
        {"0 0, 300 blanks, 5 5: one 4-D cube", "0 0" + std::string(300, ' ') + "5 5\n", 0, result("  H^0 = Z^1\n"), ""},
        {"a number across character 255", "0 0" + std::string(251, ' ') + "12345\n", 0, result("  H^0 = Z^1\n"), ""},
        {"a long line, then the next cube", "0 0" + std::string(1000, '\t') + "\n2 0\n", 0, result("  H^0 = Z^2\n"),
         ""},
        // A typo: the reader's own message at the file's dimension.
        {"a letter O for a zero", "(0,0)\n(1,0)\n(2,O)\n", 1,
         caught("Found box of dimension different from 2 on line 3 when determining the bounding box of a "
                "cubfile!"),
         ""},
        {"a missing )", "(0,0)\n(1,0\n(2,0)\n", 1,
         caught("Found box of dimension different from 2 on line 2 when determining the bounding box of a "
                "cubfile!"),
         ""},
        {"a 3-coordinate cube among 2-coordinate ones", "(0,0)\n(1,0,1)\n(2,0)\n", 1,
         caught("Found box of dimension different from 2 on line 2 when determining the bounding box of a "
                "cubfile!"),
         ""},
        {"a 3-coordinate cube after a d 2 header", "d 2\n(0,0)\n(1,0,1)\n", 1,
         caught("Found box of dimension different from 2 on line 3 when determining the bounding box of a "
                "cubfile!"),
         ""},
        {"2 x in the one-per-line form", "1 2\n2 x\n3 3\n", 1,
         caught("Found box of dimension 1 different from expected 2 when reading a cubfile!"), ""},
        {"a title line beginning with d", "data from run 3\n(0,0)\n(1,0)\n", 1,
         caught("Found box of dimension 2 but 3 expected!"), ""},
        {"a title line beginning with d, then d 2", "data from run 3\nd 2\n(0,0)\n(1,0)\n", 1,
         caught("Found box of dimension 2 but 3 expected!"), ""},
        {"a 4-D cell, then a 3-D one", "{(0,1)x[0]x[0]x[0],(0,1)x[0]x[0]}\n", 1,
         caught("operator>>(std::istream&,RepSet<ESET>&): inconsistent embedding dimension found on input!"), ""},
        // A dimension outside 2 to 12 is named.
        {"a 13-D cube", "(0,0,0,0,0,0,0,0,0,0,0,0,0)\n", 1, unsupported(13), ""},
        {"1-D cubes", "(0)\n(1)\n", 1, unsupported(1), ""},
        {"a 1-D cube per line", "4\n", 1, unsupported(1), ""},
        {"a header d 13", "d 13\n(0,0)\n", 1, unsupported(13), ""},
        {"a header d 0", "d 0\n(0,0)\n", 1, unsupported(0), ""},
        // A bmd file cut before the end of its dimension is cut short, not of
        // dimension 0 or of what its first bytes would make.
        {"a bmd file of the type alone", "BD", 1, cutBeforeDimension(2), ""},
        {"a bmd file of cells of the type alone", "BR", 1, cutBeforeDimension(2), ""},
        {"a bmd file cut after 1 byte of its dimension", "BD\x03", 1, cutBeforeDimension(3), ""},
        {"a bmd file cut after 2 bytes of its dimension", std::string("BD\x05\0", 4), 1, cutBeforeDimension(4), ""},
        {"a bmd file of cells cut after 3 bytes of its dimension", std::string("BR\x03\0\0", 5), 1,
         cutBeforeDimension(5), ""},
        {"a bmd file cut after its dimension", std::string("BD\x05\0\0\0", 6), 1,
         caught("Bitmap file input is truncated: its header declares 34 bytes, the file holds 6\n"), ""},
        {"a bmd file of dimension 0", std::string("BD\0\0\0\0", 6), 1, unsupported(0), ""},
        // Files that compute keep the probe's way to their dimension.
        {"a 3-D cube", "(0,0,0)\n", 0, result("  H^0 = Z^1\n"), ""},
        {"a 5-D cube under its header", "d 5\n(0,0,0,0,0)\n", 0, result("  H^0 = Z^1\n"), ""},
    };
}

TEST(InputFaults, EndToEnd)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const fs::path work = freshDirectory();
        writeFile(work / "input", c.input);
        const RunResult r = runZorvat({"input"}, work);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(maskTimes(r.console), c.console);
        EXPECT_EQ(maskTimes(r.report), c.console);
        EXPECT_EQ(r.errors, c.errors);
    }
}

} // namespace
