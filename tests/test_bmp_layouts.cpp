// 1-bit BMP pictures in the layouts that common tools write: rows stored
// from the top down (a negative height) and the 12-byte OS/2 core header.
// Whatever the layout, one picture gives one set, row 0 at the bottom.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bitsets/EuclBitSetT.h"
#include "tests/test_bitset_support.h"
#include "tests/test_loader_support.h"

namespace {

using Set2 = EuclBitSetT<BitSet, 2>;
using loadertest::BmpLayout;
using loadertest::bmpPicture;
using loadertest::putLE;
using loadertest::writeFile;
using Points = std::vector<std::vector<int>>;

// Every set bit of the words, padding columns included, as (x, y).
Points pointsOf(const Set2& s)
{
    Points points;
    for (std::uint32_t w = 0; w < s.length(); ++w)
        for (int b = 0; b < 32; ++b)
            if ((s.wordsBegin[w] >> b) & 1u)
                points.push_back(
                    {32 * int(w % std::uint32_t(s.wordDims[0])) + b, int(w / std::uint32_t(s.wordDims[0]))});
    return points;
}

Set2 readPicture(const std::string& bytes)
{
    loadertest::TempDir dir;
    const std::string path = dir.file("picture.bmp");
    writeFile(path, bytes);
    Set2 s(0, false);
    s.readBitmapFile(path.c_str());
    return s;
}

std::string errorOfPicture(const std::string& bytes)
{
    return thrownText<std::runtime_error>([&] { readPicture(bytes); });
}

// An L of pixels with a lone pixel in the top right corner: no mirror or
// turn of it is itself, so a row read in the wrong place shows. The width
// 37 puts a point into the second word of a row.
const int width = 37;
const int height = 5;
const Points lShape = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}, {36, 4}, {33, 3}};

TEST(BmpLayouts, EveryLayoutAndPaletteOrderGivesTheSamePoints)
{
    const std::vector<std::pair<const char*, BmpLayout>> layouts = {
        {"bottom-up", BmpLayout::bottomUp}, {"top-down", BmpLayout::topDown}, {"OS/2 core", BmpLayout::core}};
    for (const auto& [name, layout] : layouts)
        for (bool blackFirst : {false, true}) {
            SCOPED_TRACE(std::string(name) + (blackFirst ? ", black first" : ", white first"));
            const Set2 s = readPicture(bmpPicture(layout, width, height, lShape, blackFirst));
            EXPECT_EQ(s.actualBitWidth0, width);
            EXPECT_EQ(s.paddedBitWidth[0], 64);
            EXPECT_EQ(s.paddedBitWidth[1], height);
            Points expected = lShape;
            std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
                return std::make_pair(a[1], a[0]) < std::make_pair(b[1], b[0]);
            });
            EXPECT_EQ(pointsOf(s), expected);
        }
}

// The row stored first is the top row when the height is negative.
TEST(BmpLayouts, TopDownRowsAreTurnedRound)
{
    std::string bytes = bmpPicture(BmpLayout::bottomUp, 3, 3, {{0, 0}, {2, 1}});
    // The same bytes with the height -3: what was row 0 is now the top row.
    bytes.replace(22, 4, std::string("\xFD\xFF\xFF\xFF", 4));
    EXPECT_EQ(pointsOf(readPicture(bytes)), (Points{{2, 1}, {0, 2}}));
    // One row and an even number of rows turn round as well.
    EXPECT_EQ(pointsOf(readPicture(bmpPicture(BmpLayout::topDown, 2, 1, {{1, 0}}))), (Points{{1, 0}}));
    EXPECT_EQ(pointsOf(readPicture(bmpPicture(BmpLayout::topDown, 2, 4, {{1, 0}, {0, 3}}))), (Points{{1, 0}, {0, 3}}));
}

TEST(BmpLayouts, EmptyPicturesHaveNoWords)
{
    for (BmpLayout layout : {BmpLayout::bottomUp, BmpLayout::topDown, BmpLayout::core}) {
        const Set2 noColumns = readPicture(bmpPicture(layout, 0, 7, {}));
        EXPECT_EQ(noColumns.length(), 0u);
        EXPECT_EQ(noColumns.cardinality(), 0);
        const Set2 noRows = readPicture(bmpPicture(layout, 7, 0, {}));
        EXPECT_EQ(noRows.length(), 0u);
    }
}

// A 40-byte header with its width and height replaced.
std::string withSize(const std::string& picture, std::int32_t w, std::int32_t h)
{
    std::string bytes = picture;
    std::string fields;
    putLE(fields, std::uint32_t(w), 4);
    putLE(fields, std::uint32_t(h), 4);
    bytes.replace(18, 8, fields);
    return bytes;
}

TEST(BmpLayouts, HostileHeadersAreRefused)
{
    const std::string one = bmpPicture(BmpLayout::bottomUp, 1, 1, {{0, 0}});
    std::string eightBitCore = bmpPicture(BmpLayout::core, 1, 1, {{0, 0}});
    eightBitCore[24] = 8;
    std::string coreOffsetInHeader = bmpPicture(BmpLayout::core, 1, 1, {{0, 0}});
    coreOffsetInHeader[10] = 20;
    std::string coreCutShort = bmpPicture(BmpLayout::core, 40, 30, {{0, 0}});
    coreCutShort.resize(coreCutShort.size() - 1);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {withSize(one, -8, 1), "negative width -8 of axis 0"},
        {withSize(one, -8, -1), "negative width -8 of axis 0"},
        {withSize(one, 1, INT_MIN), "declares 2147483648 rows"},
        {withSize(one, 1, -(1 << 30)), "is truncated"},
        {eightBitCore, "This is not a black and white image. Field bits must be one and is: 8 colors\n"},
        {coreOffsetInHeader, "puts its pixels at byte 20, inside its header of 32 bytes"},
        {coreCutShort, "is truncated"},
    };
    for (const auto& [bytes, expected] : cases) {
        const std::string message = errorOfPicture(bytes);
        EXPECT_NE(message.find(expected), std::string::npos) << expected << ": " << message;
    }
}

// The core header's pixels start where its offset says, not at byte 62.
TEST(BmpLayouts, CorePixelsStartAtTheOffset)
{
    std::string bytes = bmpPicture(BmpLayout::core, 2, 1, {{1, 0}});
    bytes.insert(32, std::string(6, '\xFF')); // a gap of six bytes after the palette
    bytes[10] = 38;
    EXPECT_EQ(pointsOf(readPicture(bytes)), (Points{{1, 0}}));
}

} // namespace
