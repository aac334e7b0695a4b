// bmd and BMP bitmap files: round trips, header rules and hostile files.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bitsets/EuclBitSetT.h"
#include "tests/test_bitset_support.h"
#include "tests/test_support.h"

namespace {

// The dimension picks the file format: at dimension 2, readBitmapFile and writeBitmapFile work on
// BMP pictures, while the higher dimensions tested here use the bmd format.
template <int d>
using Set = EuclBitSetT<BitSet, d>;
using Set2 = Set<2>;
using Set3 = Set<3>;

// Ends in a slash, so a fixture's name is appended to it directly.
const std::string fixtures = std::string(ZORVAT_TEST_DATA) + "/bitsets/";

// In the scratch directory of the test process, removed when the tests end.
std::string tempPath(const std::string& name)
{
    // Created at the first call and shared by later ones, so equal names give the same path. Tests
    // that reuse a name, such as the loops over "hostile.bmd", overwrite the previous file.
    static const testsupport::ScratchDir scratch;
    return scratch.file("bits_" + name);
}

using testsupport::readFile;
using testsupport::writeFile;
using Bmp = testsupport::BmpFile;
using testsupport::bmdFile;

// Row 0 comes first and '1' is black. The picture is its own mirror image from top to bottom, so
// it cannot show rows read in the wrong order; the first case of PixelRulesTable does that.
const std::vector<std::string> ring = {"11111", "10001", "10001", "11111"};

// Returns the points as (x, y) in the order of the iterator. Callers compare whole vectors, so
// this order, row by row with x rising, is part of what they check.
std::vector<std::pair<int, int>> pointsOf(const Set2& s)
{
    std::vector<std::pair<int, int>> out;
    for (Set2::PointCoordIter it(s); it < s.bitEnd(); ++it)
        out.emplace_back(it.coord(0), it.coord(1));
    return out;
}

// The outer loop runs over y so that the result has the same order as pointsOf.
std::vector<std::pair<int, int>> blackOf(const std::vector<std::string>& rows)
{
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; x < int(rows[std::size_t(y)].size()); ++x)
            if (rows[std::size_t(y)][std::size_t(x)] == '1')
                out.emplace_back(x, y);
    return out;
}

// E is named by the caller and S is deduced. An exception that is not an E passes through and
// fails the test, so each use checks the type as well as the text; a read that succeeds gives "no
// exception".
template <class E, class S>
std::string errorOf(S& s, const std::string& path)
{
    return thrownText<E>([&] { s.readBitmapFile(path.c_str()); });
}

// Joining two draws with & leaves about a quarter of the bits set. The fixed seed makes a failure
// repeatable. Whole words are filled, padding columns included, so a caller that needs a set
// within its widths must trim it afterwards.
template <int dim>
void scatter(Set<dim>& s, unsigned seed)
{
    std::mt19937 gen(seed);
    for (BitSet::Word* w = s.wordsBegin; w != s.wordsEnd; ++w)
        *w = gen() & gen();
}

// The width of axis 0 is compared unpadded as well, because different widths can share a padded
// one: 33 and 40 both become 64. The ASSERT on the length leaves only this helper, not the calling
// test, and keeps == from running on sets of different length.
template <int dim>
void expectSameSet(const Set<dim>& a, const Set<dim>& b)
{
    EXPECT_EQ(a.actualBitWidth0, b.actualBitWidth0);
    for (int i = 0; i < dim; ++i)
        EXPECT_EQ(a.paddedBitWidth[i], b.paddedBitWidth[i]) << "axis " << i;
    ASSERT_EQ(a.length(), b.length());
    EXPECT_TRUE(a == b);
}

// A hostile file and a part of the message it must give.
struct Refusal {
    const char* name;
    // The whole content of the file; a std::string because it contains zero bytes.
    std::string bytes;
    const char* expected;
};

// Each file gives a clear error, allocates nothing large and leaves the set,
// whose planted word holds two points, as it was.
template <int dim>
void expectRefusals(const std::vector<Refusal>& cases, const std::vector<int>& widths, std::size_t word,
                    BitSet::Word planted, const std::string& fileName)
{
    // The planted word must lie inside the set and its two bits inside the width. For widths {3,
    // 2, 2} there are four words, one per row, so word 3 is the last, and 5 sets columns 0 and 2.
    // A fresh set for each case keeps one failure from spoiling the next.
    for (const Refusal& c : cases) {
        const std::string path = tempPath(fileName);
        writeFile(path, c.bytes);
        Set<dim> s(widths.data(), true);
        s.wordsBegin[word] = planted;
        const std::string message = errorOf<std::runtime_error>(s, path);
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": " << message;
        EXPECT_EQ(s.actualBitWidth0, widths[0]) << c.name;
        EXPECT_EQ(s.cardinality(), 2) << c.name;
    }
}

// ---------------- bmd ----------------

// The set's points inside its box; the readers clear the padding columns.
template <int dim>
Set<dim> scatteredInside(const int* widths, unsigned seed)
{
    // The box has inclusive corners, hence the upper corner of width - 1. With width 40 a row
    // takes 64 columns and the copy keeps 0 to 39. Without this trimming a round trip would
    // differ, since scatter also fills columns 40 to 63, which the reader clears.
    Set<dim> s(widths, true);
    scatter(s, seed);
    std::vector<int> lo(dim, 0), hi(widths, widths + dim);
    for (int& h : hi)
        --h;
    return Set<dim>(s, lo, hi);
}

// The copy taken before writing shows that the writer leaves its set unchanged. The set read back
// starts empty, so its sizes can come only from the file; cornerOffset is compared here because
// expectSameSet does not look at it.
template <int dim>
void bmdRoundTrip(const std::vector<int>& widths)
{
    Set<dim> s = scatteredInside<dim>(widths.data(), dim);
    const Set<dim> before(s);
    for (int type : {17474, 21058}) {
        const std::string path = tempPath("round" + std::to_string(dim) + "_" + std::to_string(type) + ".bmd");
        s.writeBitmapFile(path.c_str(), type);
        expectSameSet(s, before);
        Set<dim> back(0, false);
        back.readBitmapFile(path.c_str());
        expectSameSet(back, s);
        EXPECT_EQ(back.cornerOffset, s.cornerOffset);
    }
}

TEST(BmdFile, RoundTripBothTypes)
{
    // Widths 40 and 33 need two words per row and 7 needs one; axes of width 1 are mixed in. The
    // last case has 2 * 96 = 192 words.
    bmdRoundTrip<3>({40, 3, 5});
    bmdRoundTrip<5>({7, 2, 3, 1, 4});
    bmdRoundTrip<12>({33, 2, 1, 2, 1, 2, 1, 2, 1, 1, 2, 3});
}

TEST(BmdFile, ReaderClearsRowPadding)
{
    Set3 s(0, false);
    s.readBitmapFile((fixtures + "cubes3d.bmd").c_str());
    EXPECT_EQ(s.actualBitWidth0, 3);
    EXPECT_EQ(s.paddedBitWidth[1], 2);
    EXPECT_EQ(s.paddedBitWidth[2], 2);
    EXPECT_EQ(s.cardinality(), 4); // the stray bit 31 of word 0 is gone
    // Together with the count of 4, finding these four points proves that the set holds no others.
    for (auto p : {std::vector<int>{0, 0, 0}, {2, 1, 0}, {1, 0, 1}, {0, 1, 1}})
        EXPECT_TRUE(s.containsPoint(p.data()));
}

TEST(BmdFile, HeaderLengthAndRoundedWidthHaveNoEffect)
{
    // One distinct bit per word, so a misplaced word would show. Width 40 gives two words per row
    // and three rows. The bit of word 5, value 32, is column 32 + 5 = 37, still inside the width,
    // so clearing the padding leaves it alone.
    const std::vector<std::uint32_t> words = {1, 2, 4, 8, 16, 32};
    for (int length : {0, 6, 9999}) {
        const std::string path = tempPath("fields.bmd");
        writeFile(path, bmdFile(21058, 3, length, 40, {12345, 1, 3}, words));
        Set3 s(0, false);
        s.readBitmapFile(path.c_str());
        EXPECT_EQ(s.actualBitWidth0, 40);
        EXPECT_EQ(s.paddedBitWidth[0], 64);
        EXPECT_EQ(s.wordDims[0], 2);
        ASSERT_EQ(s.length(), 6u);
        EXPECT_EQ(s.wordsBegin[5], 32u);
    }
    const std::string path = tempPath("zero.bmd");
    // Width 0 gives no words, although the other two axes have width 4.
    writeFile(path, bmdFile(17474, 3, 0, 0, {0, 4, 4}, {}));
    Set3 s(0, false);
    s.readBitmapFile(path.c_str());
    EXPECT_EQ(s.length(), 0u);
    EXPECT_EQ(s.cardinality(), 0);
}

TEST(BmdFile, TypeAndDimensionChecks)
{
    const std::string five = tempPath("five.bmd");
    writeFile(five, bmdFile(17474, 5, 1, 1, {32, 1, 1, 1, 1}, {1}));
    Set3 s3(0, false);
    EXPECT_EQ(errorOf<EmbDimException>(s3, five), "When reading BmpHeader found dimension 5. Should be 3\n");
    Set<5> s5(0, false);
    s5.readBitmapFile(five.c_str());
    EXPECT_EQ(s5.cardinality(), 1);
    // Cut inside its dimension, the file has no dimension to be tried at:
    // every reader says it is cut short, not that it is of another one.
    const std::string cut = tempPath("five_cut.bmd");
    // The type takes bytes 0 and 1 and the dimension bytes 2 to 5, so three bytes end inside the
    // dimension.
    writeFile(cut, readFile(five).substr(0, 3));
    const std::string cutMessage =
        "Bitmap file " + cut + " is truncated: its header needs 6 bytes to give its dimension, the file holds 3\n";
    EXPECT_EQ(errorOf<std::runtime_error>(s3, cut), cutMessage);
    EXPECT_EQ(errorOf<std::runtime_error>(s5, cut), cutMessage);

    const std::string typeMessage = ". Should be 17474 (multidim bitmap) or 21058 (repset multidim bitmap) \n";
    EXPECT_EQ(errorOf<std::runtime_error>(s3, fixtures + "ring_white_black.bmp"), "Got file type 19778" + typeMessage);
    // A file that cannot be opened is reported as type 0, through the same message as a wrong
    // type.
    EXPECT_EQ(errorOf<std::runtime_error>(s3, tempPath("does_not_exist.bmd")), "Got file type 0" + typeMessage);

    // The writer stores whatever type it is given.
    const int widths[3] = {3, 1, 1};
    Set3 one(widths, true);
    const std::string odd = tempPath("odd.bmd");
    // The type field has 16 bits: 0x12345 keeps 0x2345, stored low byte first as 45 23 and read
    // back as 9029.
    one.writeBitmapFile(odd.c_str(), 0x12345);
    EXPECT_EQ(readFile(odd).substr(0, 2), std::string("\x45\x23", 2));
    EXPECT_EQ(errorOf<std::runtime_error>(s3, odd), "Got file type 9029" + typeMessage);
}

TEST(BmdFile, HostileHeaders)
{
    const std::vector<std::uint32_t> four = {1, 1, 1, 1};
    // The header at dimension 3 takes 2 + 3 * 4 + 3 * 4 = 26 bytes, so a cut at 20 falls among the
    // sizes. Widths {3, 2, 2} need four words, and "words cut short" supplies three. The absurd
    // widths multiply to about 3e26 words, more than 64 bits can count.
    expectRefusals<3>(
        {
            {"negative width 0", bmdFile(17474, 3, 4, -5, {32, 2, 2}, four), "negative width -5 of axis 0"},
            {"negative width 2", bmdFile(17474, 3, 4, 3, {32, 2, -2}, four), "negative width -2 of axis 2"},
            {"words cut short", bmdFile(17474, 3, 4, 3, {32, 2, 2}, {1, 1, 1}), "is truncated"},
            {"header cut short", bmdFile(17474, 3, 4, 3, {32, 2, 2}, {}).substr(0, 20), "is truncated"},
            {"the type alone", bmdFile(17474, 3, 4, 3, {32, 2, 2}, four).substr(0, 2),
             "is truncated: its header needs 6 bytes to give its dimension, the file holds 2\n"},
            {"cut inside the dimension", bmdFile(21058, 3, 4, 3, {32, 2, 2}, four).substr(0, 5),
             "is truncated: its header needs 6 bytes to give its dimension, the file holds 5\n"},
            {"absurd widths", bmdFile(21058, 3, 0, 2147483600, {0, 2147483600, 2147483600}, four),
             "Size of unsigned long int is to small to contain the length of the bitmap"},
        },
        {3, 2, 2}, 3, 5, "hostile.bmd");
    // 2 GiB of words that the sizing rules allow, in a file of 100 bytes.
    Set3 s(0, false);
    const std::string message = errorOf<std::runtime_error>(s, fixtures + "huge_claim.bmd");
    EXPECT_NE(message.find("huge_claim.bmd is truncated"), std::string::npos) << message;
    // The declared size is the 26 header bytes plus 2147483584 bytes of words.
    EXPECT_NE(message.find("declares 2147483610 bytes"), std::string::npos) << message;
    EXPECT_NE(message.find("the file holds 100"), std::string::npos) << message;
}

// Every field of a small written file, byte by byte, the ones the reader ignores included.
TEST(BmdFile, WrittenBytes)
{
    const int widths[3] = {5, 2, 1};
    Set3 s(widths, true);
    const int a[3] = {0, 0, 0}, b[3] = {4, 1, 0};
    s.setPoint(a);
    s.setPoint(b);
    const std::string path = tempPath("bytes.bmd");
    s.writeBitmapFile(path.c_str(), 17474);
    // The explicit length 34 is needed because the literal contains zero bytes, at the first of
    // which a plain conversion would stop. Splitting the literal by field also keeps a hex escape
    // from running into the characters after it.
    const std::string expected("\x42\x44"    // type 17474
                               "\x03\0\0\0"  // dim
                               "\x02\0\0\0"  // length in words
                               "\x05\0\0\0"  // actualWidth0
                               "\x20\0\0\0"  // sizes[0], the padded width 32
                               "\x02\0\0\0"  // sizes[1]
                               "\x01\0\0\0"  // sizes[2]
                               "\x01\0\0\0"  // word 0: the point (0, 0, 0)
                               "\x10\0\0\0", // word 1: the point (4, 1, 0)
                               34);
    EXPECT_EQ(readFile(path), expected);
}

// ---------------- BMP ----------------

TEST(BmpFile, RoundTrip)
{
    // The widths cover rows with one spare-filled word (5), two words with one column in the
    // second (33), an exact fit without padding (64) and four words (100).
    for (auto [w, h] : {std::pair{33, 4}, {5, 1}, {64, 3}, {100, 7}}) {
        const int widths[2] = {w, h};
        const Set2 s = scatteredInside<2>(widths, unsigned(w));
        // A const set does not protect the words behind its pointer, so the copy checks that
        // writing left them as they were.
        const Set2 inside(s);
        const std::string path = tempPath("round.bmp");
        s.writeBitmapFile(path.c_str(), 0);
        expectSameSet(s, inside);
        const std::string bytes = readFile(path);
        ASSERT_EQ(bytes.size(), 62 + 4 * std::size_t(s.length()));
        EXPECT_EQ(bytes.substr(0, 2), "BM");
        // The palette follows 14 + 40 header bytes. White is entry 0 and black entry 1, so a set
        // bit is a black pixel.
        EXPECT_EQ(bytes.substr(54, 8), std::string("\xFF\xFF\xFF\0\0\0\0\0", 8));
        Set2 back(0, false);
        back.readBitmapFile(path.c_str());
        expectSameSet(back, s);
    }
}

// With black as the first palette entry the black pixels are stored as 0 bits, yet the points must
// come out the same.
TEST(BmpFile, BothPaletteOrdersGiveTheBlackPixels)
{
    const auto expected = blackOf(ring);
    for (const char* name : {"ring_white_black.bmp", "ring_black_white.bmp", "ring_v5header.bmp"}) {
        Set2 s(0, false);
        s.readBitmapFile((fixtures + name).c_str());
        EXPECT_EQ(s.actualBitWidth0, 5) << name;
        EXPECT_EQ(s.paddedBitWidth[1], 4) << name;
        EXPECT_EQ(pointsOf(s), expected) << name;
    }
}

TEST(BmpFile, PixelRulesTable)
{
    // Points must be listed by row, then by x, because the comparison with pointsOf depends on
    // order.
    struct Case {
        const char* name;
        Bmp bmp;
        std::vector<std::pair<int, int>> points;
    } cases[] = {
        {"first stored row is row 0", Bmp{{"1000", "0000", "0000"}}, {{0, 0}}},
        {"black first", Bmp{{"0110", "1001"}, 0, 0x00FFFFFF}, {{1, 0}, {2, 0}, {0, 1}, {3, 1}}},
        // With equal entries the builder stores the '0' pixels as value 1.
        {"equal entries: value 1 is a point", Bmp{{"0110"}, 7, 7}, {{0, 0}, {3, 0}}},
        {"padding ones cleared", Bmp{{"101", "010"}, 0x00FFFFFF, 0, 1, 0, 40, -1, -1, true}, {{0, 0}, {2, 0}, {1, 1}}},
        {"108-byte header", Bmp{{"01", "10"}, 0x00FFFFFF, 0, 1, 0, 108}, {{1, 0}, {0, 1}}},
    };
    for (const Case& c : cases) {
        const std::string path = tempPath("rule.bmp");
        writeFile(path, c.bmp.bytes());
        Set2 s(0, false);
        s.readBitmapFile(path.c_str());
        EXPECT_EQ(pointsOf(s), c.points) << c.name;
    }
}

TEST(BmpFile, WidthThirtyThreeWithComplement)
{
    // Black is entry 0 here, so black pixels are 0 bits in the file and the reader has to
    // complement them. Row 0 has no point, row 1 has 33 and row 2 has only column 32.
    Bmp b{{std::string(33, '0'), std::string(33, '1'), std::string(32, '0') + "1"}, 0, 0x00FFFFFF};
    const std::string path = tempPath("w33.bmp");
    writeFile(path, b.bytes());
    Set2 s(0, false);
    s.readBitmapFile(path.c_str());
    EXPECT_EQ(s.actualBitWidth0, 33);
    EXPECT_EQ(s.wordDims[0], 2);
    // The second word of each row holds just column 32, in bit 0. Complementing it turns the
    // padding bits on too, and a value above 1 would mean they were not cleared.
    for (int y = 0; y < 3; ++y)
        EXPECT_LE(s.wordsBegin[2 * y + 1], 1u);
    EXPECT_EQ(s.cardinality(), 33 + 1);
}

TEST(BmpFile, HeaderChecks)
{
    Set2 s(0, false);
    Bmp eight{{"1"}};
    eight.bits = 8;
    const std::string path = tempPath("eight.bmp");
    writeFile(path, eight.bytes());
    EXPECT_EQ(errorOf<std::runtime_error>(s, path),
              "This is not a black and white image. Field bits must be one and is: 8 colors\n");
    EXPECT_EQ(errorOf<EmbDimException>(s, fixtures + "cubes3d.bmd"),
              "Got file type 17474. Should be 19778(classical 2 dim bitmap)\n");
    const std::string cells = tempPath("cells.bmd");
    writeFile(cells, bmdFile(21058, 3, 1, 1, {32, 1, 1}, {1}));
    EXPECT_EQ(errorOf<EmbDimException>(s, cells), "Got file type 21058. Should be 19778(classical 2 dim bitmap)\n");
    // A missing file is an EmbDimException at dimension 2, whereas the bmd reader gives a
    // std::runtime_error for it.
    EXPECT_EQ(errorOf<EmbDimException>(s, tempPath("does_not_exist.bmp")),
              "Got file type 0. Should be 19778(classical 2 dim bitmap)\n");
}

TEST(BmpFile, HostileFiles)
{
    Bmp negativeWidth{{"1"}};
    negativeWidth.width = -8;
    Bmp compressed{{"1"}};
    compressed.compression = 1;
    Bmp wide{{"1"}};
    wide.width = 2147483000;
    Bmp tall{{"1"}};
    // At four bytes a row, 2^30 rows take 2^32 bytes, a size that would wrap to 0 in 32-bit
    // arithmetic and hide the truncation.
    tall.height = 1 << 30;
    expectRefusals<2>(
        {
            {"negative width", negativeWidth.bytes(), "negative width -8 of axis 0"},
            {"compressed", compressed.bytes(), "is compressed"},
            {"absurd width", wide.bytes(), "is truncated"},
            {"absurd height", tall.bytes(), "is truncated"},
            {"black first, rows cut short", readFile(fixtures + "ring_cut_short.bmp"), "is truncated"},
            {"header cut inside the palette", Bmp{{"1"}}.bytes().substr(0, 58), "is truncated"},
        },
        {3, 2}, 1, 3, "hostile.bmp");
}

// The 62 header bytes of a small written picture, every field by hand.
TEST(BmpFile, WrittenHeaderBytes)
{
    const int widths[2] = {5, 2};
    Set2 s(widths, true);
    const int p[2] = {0, 1};
    s.setPoint(p);
    const std::string path = tempPath("header.bmp");
    s.writeBitmapFile(path.c_str(), 0);
    const std::string expected("BM"
                               "\x46\0\0\0"       // fileSize 62 + 8
                               "\0\0\0\0"         // reserved1, reserved2
                               "\x3E\0\0\0"       // offset 62
                               "\x28\0\0\0"       // infoSize 40
                               "\x05\0\0\0"       // width
                               "\x02\0\0\0"       // height
                               "\x01\0"           // planes
                               "\x01\0"           // bits
                               "\0\0\0\0"         // compression
                               "\0\0\0\0"         // imageSize
                               "\0\0\0\0\0\0\0\0" // x and y resolution
                               "\x02\0\0\0"       // colors
                               "\0\0\0\0"         // importantColors
                               "\xFF\xFF\xFF\0"   // palette 0: white
                               "\0\0\0\0",        // palette 1: black
                               62);
    const std::string bytes = readFile(path);
    // An ASSERT, since substr(62) below throws on a shorter string.
    ASSERT_EQ(bytes.size(), 70u);
    EXPECT_EQ(bytes.substr(0, 62), expected);
    // The set keeps column 0 in bit 0, but BMP puts the leftmost pixel in the high bit of a byte,
    // so the word 0x01 is written as the byte 0x80. Row 0 comes first as four zero bytes.
    EXPECT_EQ(bytes.substr(62), std::string("\0\0\0\0\x80\0\0\0", 8)); // (0, 1): leftmost pixel of row 1
}

} // namespace
