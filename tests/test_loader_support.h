#pragma once
// Files for the loader tests, written by the shared test writers so that the
// tests do not depend on the program's own writers, and the masked lines the
// loader prints.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace loadertest {

using testsupport::maskTimes;
using testsupport::readFile;
using testsupport::writeFile;
using TempDir = testsupport::ScratchDir;

using testsupport::bmdBytes;
using testsupport::bmpBytes;
using testsupport::BmpLayout;
using testsupport::bmpPicture;
using testsupport::putLE;

inline std::string bmpAllSet(int width, int height)
{
    std::vector<std::vector<int>> all;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            all.push_back({x, y});
    return bmpBytes(width, height, all);
}

// The loader's statistics lines.
inline std::string stats(long long n, const std::string& widths, int percent)
{
    return "Found " + std::to_string(n) + " cells with enclosing box: (" + widths
           + ")\nCovering is: " + std::to_string(percent) + "%\n";
}

// A bmd file of the one full cube at the origin, and the statistics of its
// cell set: 3^dim cells on a grid 3 wide on every axis.
inline std::string oneFullCubeBmd(int dim)
{
    return bmdBytes('B', 'D', std::vector<int>(dim, 1), {std::vector<int>(dim, 0)});
}

inline std::string oneFullCubeStats(int dim)
{
    std::string widths;
    long long cells = 1;
    for (int i = 0; i < dim; ++i) {
        widths += "3 ";
        cells *= 3;
    }
    return stats(cells, widths, 100);
}

// The loader's timing line of a text file, timing masked.
const std::string readingLine = "Reading completed in T proc secs (T world secs)\n";

} // namespace loadertest
