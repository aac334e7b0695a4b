#pragma once
// Files for the loader tests, written byte by byte here so that the tests do
// not depend on the program's own writers: bmd files of any dimension, 1-bit
// BMP pictures, and the masked lines the loader prints.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace loadertest {

using testsupport::maskTimes;
using testsupport::readFile;
using testsupport::writeFile;
using TempDir = testsupport::ScratchDir;

inline void putLE(std::string& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A bmd file: the two type bytes, the dimension, the word count, the
// unpadded axis-0 width, the padded axis widths, then the words with point x
// at bit x0 % 32 of word x0/32 + W0*(x1 + w1*(x2 + ...)).
inline std::string bmdBytes(char t0, char t1, const std::vector<int>& widths,
                            const std::vector<std::vector<int>>& points)
{
    const int dim = static_cast<int>(widths.size());
    const int words0 = (widths[0] + 31) / 32;
    std::uint64_t count = words0;
    for (int i = 1; i < dim; ++i)
        count *= widths[i];
    std::vector<std::uint32_t> words(count, 0);
    for (const auto& x : points) {
        std::uint64_t w = 0;
        for (int i = dim - 1; i >= 1; --i)
            w = w * widths[i] + x[i];
        w = w * words0 + x[0] / 32;
        words[w] |= std::uint32_t(1) << (x[0] % 32);
    }
    std::string out{t0, t1};
    putLE(out, dim, 4);
    putLE(out, static_cast<std::uint32_t>(count), 4);
    putLE(out, widths[0], 4);
    putLE(out, 32 * words0, 4);
    for (int i = 1; i < dim; ++i)
        putLE(out, widths[i], 4);
    for (std::uint32_t w : words)
        putLE(out, w, 4);
    return out;
}

// How a 1-bit BMP stores its picture: the 40-byte information header with
// the rows from the bottom up (a positive height) or from the top down (a
// negative height), or the 12-byte OS/2 core header with 16-bit width and
// height and 3-byte palette entries.
enum class BmpLayout { bottomUp, topDown, core };

// A 1-bit BMP in the given layout whose listed pixels (x, y) are the points,
// y counted from the bottom row (the row stored first when bottom-up). The
// points are black; with blackFirst the palette lists black as entry 0, so
// the points are the pixels of value 0.
inline std::string bmpPicture(BmpLayout layout, int width, int height, const std::vector<std::vector<int>>& points,
                              bool blackFirst = false)
{
    const int rowBytes = (width + 31) / 32 * 4;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(rowBytes) * height, 0);
    auto flip = [&](int x, int y) {
        const int stored = layout == BmpLayout::topDown ? height - 1 - y : y;
        pixels[static_cast<std::size_t>(stored) * rowBytes + x / 8] ^= static_cast<unsigned char>(0x80 >> (x % 8));
    };
    for (const auto& p : points)
        flip(p[0], p[1]);
    if (blackFirst)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                flip(x, y);
    const bool core = layout == BmpLayout::core;
    const std::uint32_t infoSize = core ? 12 : 40;
    const std::uint32_t entrySize = core ? 3 : 4;
    const std::uint32_t offset = 14 + infoSize + 2 * entrySize;
    std::string out = "BM";
    putLE(out, offset + static_cast<std::uint32_t>(pixels.size()), 4);
    putLE(out, 0, 4);
    putLE(out, offset, 4);
    putLE(out, infoSize, 4);
    if (core) {
        putLE(out, static_cast<std::uint32_t>(width), 2);
        putLE(out, static_cast<std::uint32_t>(height), 2);
        putLE(out, 1, 2);
        putLE(out, 1, 2);
    } else {
        putLE(out, static_cast<std::uint32_t>(width), 4);
        putLE(out, static_cast<std::uint32_t>(layout == BmpLayout::topDown ? -height : height), 4);
        putLE(out, 1, 2);
        putLE(out, 1, 2);
        putLE(out, 0, 4);
        putLE(out, static_cast<std::uint32_t>(pixels.size()), 4);
        putLE(out, 2835, 4);
        putLE(out, 2835, 4);
        putLE(out, 2, 4);
        putLE(out, 0, 4);
    }
    putLE(out, blackFirst ? 0x000000 : 0xFFFFFF, entrySize); // entry 0
    putLE(out, blackFirst ? 0xFFFFFF : 0x000000, entrySize); // entry 1
    for (unsigned char b : pixels)
        out += static_cast<char>(b);
    return out;
}

// A 1-bit BMP whose listed pixels (x, y), y the row in file order, are the
// points: their palette entry (black) is the smaller one.
inline std::string bmpBytes(int width, int height, const std::vector<std::vector<int>>& points)
{
    return bmpPicture(BmpLayout::bottomUp, width, height, points);
}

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
    return "Found " + std::to_string(n) + " cells with enclosing box: (" + widths + ")\nCovering is: " +
           std::to_string(percent) + "%\n";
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
