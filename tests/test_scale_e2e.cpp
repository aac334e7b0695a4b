// Sets at the scale of the machine: a grid of more than 2^32 bits keeps every
// cell where it belongs, and inputs too large for the machine are refused
// with what they need, before anything large is allocated.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bitsets/MemoryGuard.h"
#include "cellsets/readCubCellSet.h"
#include "shell/Banner.h"
#include "tests/test_big_grids.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

using testsupport::bmdBytes;
using testsupport::bmdFile;
using testsupport::freshDirectory;
using testsupport::maskTimes;
using testsupport::RunResult;
using testsupport::runZorvat;
using testsupport::runZorvatWithin;
using testsupport::writeFile;

using testsupport::bigGridsRun;

std::string result(const std::string& groups)
{
    return bannerLine() + "\n\n" + groups + "\nQV homology algorithm finished in T proc secs (T world secs)\n";
}

std::string caught(const std::string& message) { return "Caught exception: " + message + "\n"; }

// A bar of n cubes along axis 0 with a gap at n/4, a hollow 3x3x3 box at
// its far end and a lone cube beside the bar near that end, in a box of
// n x 3 x 3 cubes: three components and one cavity. Its cell grid has
// 49 (2n + 1) bits (rounded up to whole words on axis 0), more than 2^32 for
// n = 48,000,000, and the cavity lies past bit 2^32.
std::string barWithABoxAtItsEnd(int n)
{
    const std::int64_t rowWords = (n + 31) / 32;
    std::vector<std::uint32_t> words(std::size_t(9 * rowWords), 0);
    auto set = [&](int x, int y, int z) { words[std::size_t(x / 32 + rowWords * (y + 3 * z))] |= 1u << (x % 32); };
    for (int x = 0; x <= n - 4; ++x)
        if (x != n / 4)
            set(x, 0, 0);
    for (int x = n - 3; x < n; ++x)
        for (int y = 0; y < 3; ++y)
            for (int z = 0; z < 3; ++z)
                if (x != n - 2 || y != 1 || z != 1)
                    set(x, y, z);
    set(n - 8, 2, 2);
    return bmdFile(0x4442, 3, std::uint32_t(words.size()), std::uint32_t(n), {int(32 * rowWords), 3, 3}, words);
}

TEST(Scale, AGridOfMoreThan2To32BitsKeepsItsCells)
{
    if (!bigGridsRun)
        GTEST_SKIP() << "a grid of 600 MB is for the release build";
    const int n = 48000000;
    ASSERT_GT(49 * (2 * std::int64_t(n) + 1), std::int64_t(1) << 32);
    const fs::path work = freshDirectory();
    writeFile(work / "bar.bmd", barWithABoxAtItsEnd(n));
    const RunResult r = runZorvat({"bar.bmd"}, work);
    EXPECT_EQ(r.status, 0) << r.console << r.errors;
    EXPECT_EQ(maskTimes(r.console), result("  H^0 = Z^3\n  H^1 = 0\n  H^2 = Z^1\n"));
    EXPECT_EQ(r.errors, "");
}

// Refusals that a header or the box of the cubes decides come before any
// large allocation: each file is a few bytes, and the program runs in an
// address space of 64 MB.
TEST(Scale, RefusalsTheBoxDecidesAllocateNothingLarge)
{
    const std::uint64_t limit = std::uint64_t(64) << 20;
    const std::string gridNeeds = "Caught exception: The cell grid of this set needs ";
    const std::string against =
        testsupport::addressSpaceCanBeLimited ? "; this process may use 64.0 MiB, of which " : "; this machine has ";
    struct Case {
        const char* name;
        std::string text;
        std::string console; // the whole console, or the start of it
        bool whole;
    };
    const std::vector<Case> cases = {
        {"a box of 4 GB without a cube", "d 3\nb 1 1000000 1073\n", caught("An empty set found on input "), true},
        {"two cubes 2,000,000,000 apart", "(0,0,0)\n(2000000000,0,0)\n",
         caught("CubCellSetT<P_EuclSet,P_CubCellSetSimplificator>: grid width out of the int range"), true},
        {"a box of 20001^3 cubes", "(0,0,0)\n(20000,20000,20000)\n", gridNeeds + "7.3 TiB" + against, false},
        {"a 12-dimensional box header", "d 12\nb 32 6 6 6 6 6 6 6 6 6 6 6\n(0,0,0,0,0,0,0,0,0,0,0,0)\n",
         gridNeeds + "19.6 TiB" + against, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path work = freshDirectory();
        writeFile(work / "input.txt", c.text);
        const RunResult r = runZorvatWithin(limit, {"input.txt"}, work);
        EXPECT_EQ(r.status, 1);
        if (c.whole)
            EXPECT_EQ(r.console, c.console);
        else
            EXPECT_EQ(r.console.rfind(c.console, 0), 0u) << r.console;
        EXPECT_EQ(r.errors, "");
    }
}

// What the loader refuses with a machine of 1 MiB injected: the cell grid
// of a box of 100^3 cubes (1.1 MiB), from a text or a bitmap of cubes, is
// refused before the cubes' own bits are allocated; a bitmap of cells larger
// than the machine is refused as the file's bitmap.
TEST(Scale, TheLoaderRefusesWhatTheMachineCannotHold)
{
    const fs::path work = freshDirectory();
    writeFile(work / "cubes.txt", "(0,0,0)\n(99,99,99)\n");
    std::vector<std::vector<int>> corners = {{0, 0, 0}, {99, 99, 99}};
    writeFile(work / "cubes.bmd", bmdBytes('B', 'D', {100, 100, 100}, corners));
    writeFile(work / "cells.bmd", bmdBytes('B', 'R', {300, 300, 100}, corners));
    const std::uint64_t before = setMachineMemoryBytes(std::uint64_t(1) << 20);
    auto refusal = [&](const char* name) {
        try {
            readCubCellSet<3>((work / name).c_str());
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    };
    const std::string grid = "The cell grid of this set needs 1.1 MiB; this machine has 1.0 MiB";
    EXPECT_EQ(refusal("cubes.txt"), grid);
    EXPECT_EQ(refusal("cubes.bmd"), grid);
    EXPECT_EQ(refusal("cells.bmd"), "The bitmap of this file needs 1.1 MiB; this machine has 1.0 MiB");
    setMachineMemoryBytes(before);
    EXPECT_EQ(readCubCellSet<3>((work / "cubes.txt").c_str())().cardinality(), 54);
}

} // namespace
