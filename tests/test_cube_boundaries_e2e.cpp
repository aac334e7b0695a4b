// The boundary of the unit d-cube, every d from 2 to 12, end to end: written
// here in the cell notation (every cell of [0,1]^d but the open top cell, so
// no cell is a free face), it is a (d-1)-sphere, Z in dimensions 0 and d-1.
// At verbose 3 the face pass removes nothing and the coface pass leaves the
// start vertex and one cell of the top dimension.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>
#include <string>

#include "tests/test_support.h"

namespace {

using testsupport::maskTimes;

// Every product of [0], (0,1) and [1] but (0,1)x...x(0,1), in the order of
// coordinates, the last axis fastest.
void writeCubeBoundary(const std::string& path, int d)
{
    static const char* const factors[3] = {"[0]", "(0,1)", "[1]"};
    std::ofstream out(path);
    out << "{";
    std::vector<int> digit(d, 0);
    bool first = true;
    for (;;) {
        bool top = true;
        for (int v : digit)
            top = top && v == 1;
        if (!top) {
            out << (first ? "" : ",\n");
            first = false;
            for (int i = 0; i < d; ++i)
                out << (i ? "x" : "") << factors[digit[i]];
        }
        int i = d - 1;
        while (i >= 0 && ++digit[i] == 3)
            digit[i--] = 0;
        if (i < 0)
            break;
    }
    out << "}\n";
}

std::string homologyOfSphere(int d)
{
    std::string lines;
    for (int i = 0; i < d; ++i)
        lines += "  H^" + std::to_string(i) + " = " + (i == 0 || i == d - 1 ? "Z^1" : "0") + "\n";
    return lines;
}

TEST(CubeBoundaries, EveryDimensionGivesTheHomologyOfASphere)
{
    for (int d = minEmbDim; d <= maxEmbDim; ++d) {
        SCOPED_TRACE(d);
        testsupport::ScratchDir dir;
        const std::string file = dir.file("boundary.txt");
        writeCubeBoundary(file, d);

        const testsupport::RunResult r = testsupport::runZorvat({file, "verbose=3"}, dir.path);
        ASSERT_EQ(r.status, 0) << r.console;
        const std::string out = maskTimes(r.console);
        const std::string cells = std::to_string(testsupport::power(3, d) - 1);
        EXPECT_NE(out.find("Found " + cells + " cells"), std::string::npos) << out;
        const std::string T = "T proc secs (T world secs)";
        EXPECT_NE(out.find("Starting shaving via free face collapses.\nReduced in " + T + " to " + cells
                           + " cells.\nStarting free coface collapses.\nReduced in " + T + " to 2 cells.\n"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("\n\n" + homologyOfSphere(d) + "\n"), std::string::npos) << out;
        EXPECT_EQ(maskTimes(r.report), out);
    }
}

} // namespace
