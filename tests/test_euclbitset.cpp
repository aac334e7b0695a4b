// Euclidean bit sets: layout, positions, walks, coordinates, queries and
// point-set operations, in every dimension from 2 to 12 where it matters.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bitsets/EuclBitSetT.h"
#include "bitsets/MemoryGuard.h"
#include "tests/test_bitset_support.h"
#include "tests/test_support.h"

namespace {

// Checks bit sets that represent a grid of points in 32-bit words, with axis 0 padded to whole
// words. Expected values come from small tables worked out by hand or from a definition evaluated
// point by point, for which scatter fills a grid from a seed and forEachGridPoint visits its
// positions, padding included. Iterators are compared by word and bit, or by the single number
// from bitNumber. Two pieces of state outlive a set: the machine memory setting, which a test must
// put back, and the failNext flag of FailingBitSet, which must be raised just before the operation
// meant to fail.
template <int d>
using Set = EuclBitSetT<BitSet, d>;
using Set2 = Set<2>;
using Set3 = Set<3>;

using testsupport::forEachDimension;

// ---------------- layout ----------------

TEST(EuclBitSetLayout, WidthZeroPlaceholderInEveryDimension)
{
    // The argument carries the dimension in its type, so it can be read as a constant and used as
    // a template argument.
    forEachDimension([](auto d) {
        constexpr int dim = decltype(d)::value;
        for (bool clear : {false, true}) {
            Set<dim> s(0, clear);
            EXPECT_EQ(s.length(), 0u);
            EXPECT_EQ(s.wordsBegin, nullptr);
            EXPECT_EQ(s.actualBitWidth0, 0);
            EXPECT_EQ(s.cornerOffset, 1);
            // Axis 0 keeps stride 1 even without words. The other strides are 0, so the corner
            // offset is 1 + 0 + ... = 1 and each higher neighbour step is 0 - 2 * 1 = -2.
            EXPECT_EQ(s.wordStride[0], 1);
            EXPECT_EQ(s.neighbourInc[0], 1);
            for (int i = 0; i < dim; ++i) {
                EXPECT_EQ(s.paddedBitWidth[i], 0);
                EXPECT_EQ(s.wordDims[i], 0);
                if (i > 0) {
                    EXPECT_EQ(s.wordStride[i], 0);
                    EXPECT_EQ(s.neighbourInc[i], -2);
                }
            }
            EXPECT_EQ(s.embDim(), dim);
        }
    });
}

// Strides count words, while cornerOffset and neighbourInc count bits. For widths 33, 2, 2 the
// rows pad to 64 bits, so the bit strides are 1, 64 and 128. Their sum 193 leads from a centre
// back to its lowest neighbour. A neighbour step on axis i is its stride less twice the sum of the
// lower strides, because the lower axes return from +1 to -1: 128 - 2 * 65 = -2 on axis 2. A zero
// width on a later axis leaves the lower strides intact.
TEST(EuclBitSetLayout, Table)
{
    struct Case {
        std::vector<int> widths;
        std::vector<int> padded, wordDims;
        std::uint32_t length;
        std::vector<std::int64_t> wordStride;
        std::int64_t cornerOffset;
        std::vector<std::int64_t> neighbourInc;
    } cases[] = {
        {{5, 4, 3}, {32, 4, 3}, {1, 4, 3}, 12, {1, 1, 4}, 161, {1, 30, 62}},
        {{32, 4, 3}, {32, 4, 3}, {1, 4, 3}, 12, {1, 1, 4}, 161, {1, 30, 62}},
        {{33, 2, 2}, {64, 2, 2}, {2, 2, 2}, 8, {1, 2, 4}, 1 + 64 + 128, {1, 62, 128 - 2 * 65}},
        {{1, 1, 1}, {32, 1, 1}, {1, 1, 1}, 1, {1, 1, 1}, 1 + 32 + 32, {1, 30, 32 - 66}},
        {{31, 3, 0}, {32, 3, 0}, {1, 3, 0}, 0, {1, 1, 3}, 1 + 32 + 96, {1, 30, 96 - 66}},
        {{0, 7, 7}, {0, 7, 7}, {0, 7, 7}, 0, {1, 0, 0}, 1, {1, -2, -2}},
    };
    for (const Case& c : cases) {
        Set3 s(c.widths.data(), true);
        EXPECT_EQ(s.length(), c.length);
        EXPECT_EQ(s.actualBitWidth0, c.widths[0]);
        EXPECT_EQ(s.cornerOffset, c.cornerOffset);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(s.paddedBitWidth[i], c.padded[i]) << "axis " << i;
            EXPECT_EQ(s.wordDims[i], c.wordDims[i]) << "axis " << i;
            EXPECT_EQ(s.wordStride[i], c.wordStride[i]) << "axis " << i;
            EXPECT_EQ(s.neighbourInc[i], c.neighbourInc[i]) << "axis " << i;
        }
    }
    // The far corner (4,3,2) must land in the last of the 12 words: 3 * 1 + 2 * 4 = 11, at bit 4.
    // Twelve words of 4 bytes give 48.
    const int widths[3] = {5, 4, 3};
    Set3 s(widths, true);
    const int x[3] = {4, 3, 2};
    Set3::BitIter it(s, x);
    EXPECT_EQ(it.wIt - s.wordsBegin, 11);
    EXPECT_EQ(it.bit, 4);
    EXPECT_EQ(s.getByteLength(), 48);
}

TEST(EuclBitSetLayout, AxisZeroPadding)
{
    // Exact multiples of 32 gain no extra word; one bit more adds a whole word. The width asked
    // for is kept beside the padded one.
    for (auto [w, padded] : {std::pair{1, 32}, {31, 32}, {32, 32}, {33, 64}}) {
        const int widths[2] = {w, 2};
        Set2 s(widths, false);
        EXPECT_EQ(s.paddedBitWidth[0], padded);
        EXPECT_EQ(s.actualBitWidth0, w);
        EXPECT_EQ(s.getPaddedBitWidth()[0], padded);
    }
}

// The layout of a grid far beyond 2^32 words, computed without its words:
// the length, the strides and the word of the far corner are exact.
TEST(EuclBitSetLayout, SizesBeyond32BitsAreExact)
{
    // A placeholder owns no words, so its widths can be overwritten and the size functions called
    // without allocating. 4097 bits round up to 129 words, or 4128 bits, which is the row length
    // in the expected values.
    Set3 s(0, false);
    const int widths[3] = {4097, 4097, 4097};
    std::copy(widths, widths + 3, s.paddedBitWidth);
    EXPECT_EQ(s.computeSizes(), std::size_t(129) * 4097 * 4097);
    s.computeStrides();
    EXPECT_EQ(s.wordStride[2], std::int64_t(129) * 4097);
    EXPECT_EQ(s.cornerOffset, 1 + 4128 + std::int64_t(4128) * 4097);
    EXPECT_EQ(s.neighbourInc[2], std::int64_t(4128) * 4097 - 2 * (1 + 4128));
    const int corner[3] = {4096, 4096, 4096};
    // The far corner lies in the last word, so its index is the length less one.
    EXPECT_EQ(s.wordIndexOf(corner), std::int64_t(129) * 4097 * 4097 - 1);
}

TEST(EuclBitSetLayout, LengthLimits)
{
    // Only bit offsets beyond a signed 64-bit position are too long (the
    // neighbourhood steps reach 2 dim times the bit count): the first axis
    // that makes them so is named, with the length below it.
    const int tooLong[3] = {INT_MAX - 31, INT_MAX, INT_MAX};
    // Axis 0 alone gives (2^31 - 32) / 32 = 67108863 words, which is fine. Axis 1 brings this to
    // about 2^62 bits, and six times that no longer fits a signed 64-bit number, so axis 1 is the
    // one named.
    EXPECT_EQ(thrownText<std::runtime_error>([&] { Set3 s(tooLong, false); }),
              "Size of unsigned long int is to small to contain the length of the bitmap:\n"
              "  paddedBitWidth[1]=2147483647 length=67108863\n");
    // A width of 0 after the axes that overflow leaves no words, but the
    // strides below it would still overflow: refused all the same.
    const int zeroAfterHuge[7] = {24784, 1, 5963776, 8, 5046272, 0, 255};
    // 24784 bits take 775 words, and 775 * 1 * 5963776 * 8 = 36975411200 is the length reported
    // below axis 4.
    EXPECT_EQ(thrownText<std::runtime_error>([&] { Set<7> s(zeroAfterHuge, true); }),
              "Size of unsigned long int is to small to contain the length of the bitmap:\n"
              "  paddedBitWidth[4]=5046272 length=36975411200\n");
    // 2^32 words and more, once refused for a 32-bit byte count, now meet
    // only the memory guard, before anything is allocated.
    const std::uint64_t before = setMachineMemoryBytes(std::uint64_t(8) << 30);
    // 2^21 bits are 2^16 words per row; 2^16 rows of them make 2^32 words of 4 bytes, or 16 GiB.
    const int beyond32Bits[2] = {1 << 21, 1 << 16};
    EXPECT_EQ(thrownText<std::runtime_error>([&] { Set2 s(beyond32Bits, false); }),
              "A bitmap of 4294967296 words needs 16.0 GiB; this machine has 8.0 GiB");
    setMachineMemoryBytes(before);
    const int negative[3] = {4, -1, 2};
    EXPECT_EQ(thrownText<std::runtime_error>([&] { Set3 s(negative, true); }),
              "EuclBitSetT: negative width -1 of axis 1\n");
    // The largest multiple of 32 that an int holds is 2^31 - 32 = 2147483616. One bit more would
    // have to round up to 2^31.
    const int unpaddable[2] = {2147483647 - 30, 1};
    EXPECT_EQ(thrownText<std::runtime_error>([&] { Set2 s(unpaddable, true); }),
              "EuclBitSetT: width 2147483617 of axis 0 exceeds the largest padded width 2147483616\n");
}

// The biggest sets BitSet admits have bit strides far beyond 2^31.
TEST(EuclBitSetLayout, StridesOfTheLargestSetsAre64Bit)
{
    // As above, the widths are set by hand and only the sizes computed. A row has 2^26 - 1 words,
    // so 16 rows have 2^30 - 16, just under the limit, while the bit stride of axis 2 is close to
    // 2^35.
    Set3 s(0, false);
    const std::int64_t w0 = (std::int64_t(1) << 31) - 32;
    s.paddedBitWidth[0] = int(w0);
    s.paddedBitWidth[1] = 16;
    s.paddedBitWidth[2] = 1;
    const std::uint32_t length = s.computeSizes();
    s.computeStrides();
    EXPECT_EQ(length, (1u << 30) - 16);
    EXPECT_LT(length, BitSet::lengthLimit);
    const std::int64_t s1 = w0, s2 = w0 * 16;
    EXPECT_EQ(s.wordStride[1], w0 / 32);
    EXPECT_EQ(s.wordStride[2], w0 / 32 * 16);
    EXPECT_EQ(s.neighbourInc[1], s1 - 2);
    EXPECT_EQ(s.neighbourInc[2], s2 - 2 * (1 + s1));
    EXPECT_EQ(s.cornerOffset, 1 + s1 + s2);
    EXPECT_EQ(s.length(), 0u); // sizing alone allocates nothing
}

TEST(EuclBitSetConstruction, FromOtherSetWordsAndAssignment)
{
    const int widths[2] = {5, 3};
    Set2 src(widths, true);
    // A row is one word here, so word 1 is row 1, and 0x15 sets its columns 0, 2 and 4, all inside
    // the width of 5.
    src.wordsBegin[1] = 0x15;
    // With a flag of true the new set takes over the layout alone and starts empty; with false, or
    // no flag, the points come along.
    Set2 copy(src, false), cleared(src, true), plain(src);
    for (const Set2* s : {&copy, &cleared, &plain}) {
        EXPECT_EQ(s->actualBitWidth0, 5);
        EXPECT_EQ(s->paddedBitWidth[0], 32);
        EXPECT_EQ(s->length(), 3u);
    }
    EXPECT_TRUE(copy == src);
    EXPECT_TRUE(plain == src);
    EXPECT_TRUE(cleared.isEmpty());
    // Changing the copy must not show in the source, so the two cannot share words.
    plain.wordsBegin[1] = 0;
    EXPECT_EQ(src.wordsBegin[1], 0x15u);

    // 70 bits need three words in one row, the same length as the three one-word rows of src. The
    // assignment therefore has to bring the widths across even though the number of words agrees.
    const int other[2] = {70, 1};
    Set2 target(other, true);
    // Assigning a set to itself must leave its layout usable.
    target = target;
    EXPECT_EQ(target.actualBitWidth0, 70);
    target = src;
    EXPECT_EQ(target.actualBitWidth0, 5);
    EXPECT_EQ(target.length(), 3u);
    EXPECT_TRUE(target == src);

    // The set works on this very array instead of a copy, and the test does not delete it
    // afterwards. Cardinality counts set padding bits as well: 32 + 0 + 3 = 35, though only 5
    // columns are within the width.
    BitSet::Word* words = new BitSet::Word[3]{0xFFFFFFFFu, 0, 7};
    Set2 adopted(widths, words);
    EXPECT_EQ(adopted.wordsBegin, words);
    EXPECT_EQ(adopted.wordsBegin[0], 0xFFFFFFFFu); // padding bits kept as given
    EXPECT_EQ(adopted.cardinality(), 35);
}

// A swap exchanges the word pointers and the whole layout, so the pointer value moves unchanged
// and the filled set ends as a placeholder. Width 40 pads to two words, which gives a word stride
// of 2 * 2 = 4 on axis 2 and a corner offset of 1 + 64 + 128.
TEST(EuclBitSetConstruction, SwapWithPlaceholder)
{
    Set3 placeholder(0, false);
    const int widths[3] = {40, 2, 3};
    Set3 filled(widths, true);
    filled.wordsBegin[5] = 1;
    BitSet::Word* words = filled.wordsBegin;
    placeholder.swap(filled);
    EXPECT_EQ(placeholder.wordsBegin, words);
    EXPECT_EQ(placeholder.actualBitWidth0, 40);
    EXPECT_EQ(placeholder.paddedBitWidth[0], 64);
    EXPECT_EQ(placeholder.wordStride[2], 4);
    EXPECT_EQ(placeholder.cornerOffset, 1 + 64 + 128);
    EXPECT_EQ(placeholder.cardinality(), 1);
    EXPECT_EQ(filled.length(), 0u);
    EXPECT_EQ(filled.wordsBegin, nullptr);
    EXPECT_EQ(filled.paddedBitWidth[0], 0);
}

// ---------------- positions and set-bit walks ----------------

TEST(EuclBitSetPositions, PointRuleAndGridSteps)
{
    // Rows have two words: (5,2) is bit 5 of word 2 * 2 = 4, and (33,1) is bit 1 of word 2 + 1 =
    // 3. A step along axis 1 moves two words and leaves the bit alone.
    const int widths[2] = {64, 3};
    Set2 s(widths, true);
    const int a[2] = {5, 2}, b[2] = {33, 1}, c[2] = {5, 1};
    Set2::BitIter pa(s, a), pb(s, b);
    EXPECT_EQ(pa.wIt - s.wordsBegin, 4);
    EXPECT_EQ(pa.bit, 5);
    EXPECT_EQ(pb.wIt - s.wordsBegin, 3);
    EXPECT_EQ(pb.bit, 1);
    Set2::BitIter pc(s, c);
    pc.incInDir(1);
    EXPECT_EQ(pc.wIt, pa.wIt);
    EXPECT_EQ(pc.bit, pa.bit);
    EXPECT_EQ(s.wordIndexOf(a), 4);

    // Steps along axis 0 must carry from bit 31 into the next word and borrow on the way back.
    Set2::BitIter last(s, 0, 31);
    last.incInDir(0);
    EXPECT_EQ(bitNumber(last), 32);
    last.decInDir(0);
    EXPECT_EQ(bitNumber(last), 31);
}

TEST(EuclBitSetPositions, StepsReturnInEveryAxis)
{
    const int widths[4] = {70, 3, 4, 5};
    Set<4> s(widths, true);
    // The point leaves room for one step up on each axis. Stepping is checked against a position
    // built directly from the moved coordinates, then undone.
    const int x[4] = {33, 1, 2, 3};
    for (int axis = 0; axis < 4; ++axis) {
        Set<4>::BitIter it(s, x);
        const Set<4>::BitIter start = it;
        it.incInDir(axis);
        int y[4] = {33, 1, 2, 3};
        ++y[axis];
        Set<4>::BitIter expected(s, y);
        EXPECT_EQ(it.wIt, expected.wIt);
        EXPECT_EQ(it.bit, expected.bit);
        it.decInDir(axis);
        EXPECT_EQ(it.wIt, start.wIt);
        EXPECT_EQ(it.bit, start.bit);
    }
}

TEST(EuclBitSetPositions, PointIterWalk)
{
    const int widths[3] = {45, 3, 2};
    Set3 s(widths, true);
    // On an empty set the search for a first point runs to the end of the words.
    EXPECT_EQ(Set3::PointIter(s).wIt, s.wordsEnd);
    // The list covers both sides of a word boundary, bit 63 in the padding of row 0, empty words
    // in between, and bit 383, the very last of the grid. Set padding bits are visited like
    // others.
    const std::vector<std::int64_t> bits = {3, 31, 32, 63, 64 * 3 + 44, 64 * 5 + 63};
    for (std::int64_t b : bits)
        s.wordsBegin[b / 32] |= BitSet::Word(1) << (b % 32);
    std::vector<std::int64_t> seen;
    for (Set3::PointIter it(s); it < s.bitEnd(); ++it)
        seen.push_back(bitNumber(it));
    EXPECT_EQ(seen, bits);
    EXPECT_EQ(std::int64_t(seen.size()), s.cardinality());

    // Built from a position, the iterator stays there if that bit is set and otherwise moves on to
    // the next set one: from word 2, bit 0, which is bit 64, to bit 64 * 3 + 44 = 236.
    Set3::PointIter on(Set3::BitIter(s, 0, 31));
    EXPECT_EQ(bitNumber(on), 31);
    ++on;
    EXPECT_EQ(bitNumber(on), 32);
    Set3::PointIter after(Set3::BitIter(s, 2, 0));
    EXPECT_EQ(bitNumber(after), 64 * 3 + 44);
}

// ---------------- neighbourhood walks ----------------

struct WalkCase {
    // The bit numbers in visited follow walk order, with axis 0 fastest. endBit is where the walk
    // stops, one bit past the last neighbour. The centre needs neighbours inside the grid on all
    // axes.
    std::vector<int> widths;
    std::vector<int> centre;
    std::vector<std::int64_t> visited;
    std::int64_t endBit;
};

// Compares the visited positions and then the end iterator itself. The loop iterator must finish
// on the same bit as the end, since being past it would also satisfy the loop condition.
template <int dim>
void checkWalk(const WalkCase& c)
{
    Set<dim> s(c.widths.data(), true);
    const typename Set<dim>::BitIter centre(s, c.centre.data());
    auto it = s.neighbBegin(centre);
    const auto end = s.neighbEnd(centre);
    std::vector<std::int64_t> seen;
    for (; it < end; ++it)
        seen.push_back(bitNumber(it));
    EXPECT_EQ(seen, c.visited);
    EXPECT_EQ(bitNumber(end), c.endBit);
    EXPECT_EQ(bitNumber(it), c.endBit);
    EXPECT_EQ(end.counter[0], 1);
    for (int i = 1; i < dim; ++i)
        EXPECT_EQ(end.counter[i], 0);
}

TEST(EuclBitSetNeighbours, WalksPositionByPosition)
{
    // The centre (1,1) is bit 33, and the corner offset 1 + 32 takes it back to bit 0. After bit 2
    // the step is 32 - 2 = 30 bits, which leads to 32.
    checkWalk<2>({{32, 3}, {1, 1}, {0, 1, 2, 32, 33, 34, 64, 65, 66}, 67});
    checkWalk<3>({{32, 4, 3},
                  {1, 1, 1},
                  {0,   1,   2,   32,  33,  34,  64,  65,  66,  128, 129, 130, 160, 161,
                   162, 192, 193, 194, 256, 257, 258, 288, 289, 290, 320, 321, 322},
                  323});
    // Crosses a word boundary inside one row, then steps 62 bits into the next row.
    checkWalk<2>({{64, 3}, {31, 1}, {30, 31, 32, 94, 95, 96, 158, 159, 160}, 161});
}

// Every position of the walk is the centre plus the offset of the same step of
// NeighbOffset, and 3^dim steps from the start give the end, counters included.
TEST(EuclBitSetNeighbours, WalkMatchesOffsetsInEveryDimension)
{
    forEachDimension([](auto d) {
        constexpr int dim = decltype(d)::value;
        int widths[dim], centre[dim];
        // Columns 30 to 32 straddle a word boundary, and a width of 3 on the other axes lets the
        // neighbourhood fill them exactly.
        for (int i = 0; i < dim; ++i) {
            widths[i] = i == 0 ? 40 : 3;
            centre[i] = i == 0 ? 31 : 1;
        }
        Set<dim> s(widths, true);
        const typename Set<dim>::BitIter c(s, centre);
        auto it = s.neighbBegin(c);
        const auto end = s.neighbEnd(c);
        auto offset = Set<dim>::NeighbOffset::first();
        std::int64_t steps = 0, expectedSteps = 1;
        for (int i = 0; i < dim; ++i)
            expectedSteps *= 3;
        bool allMatch = true;
        for (; it < end; ++it, ++offset, ++steps) {
            int x[dim];
            it.getCoords(x);
            for (int i = 0; i < dim; ++i)
                allMatch = allMatch && x[i] == centre[i] + offset.offset[i];
            // Marking each position lets the cardinality show that the 3^dim positions are all
            // different; the step count alone would not.
            it.set();
        }
        EXPECT_TRUE(allMatch) << "dim " << dim;
        EXPECT_EQ(steps, expectedSteps);
        EXPECT_EQ(s.cardinality(), expectedSteps);
        // Repeats the walk by count, without the comparison with the end, so that the end state is
        // checked apart from the loop condition.
        auto again = s.neighbBegin(c);
        for (std::int64_t k = 0; k < expectedSteps; ++k)
            ++again;
        EXPECT_EQ(again.wIt, end.wIt);
        EXPECT_EQ(again.bit, end.bit);
        for (int i = 0; i < dim; ++i)
            EXPECT_EQ(again.counter[i], end.counter[i]);
    });
}

TEST(EuclBitSetNeighbours, OffsetsAndForeignCentres)
{
    using Off = Set2::NeighbOffset;
    // Axis 0 changes fastest, as in the bit order of the words, so offsets and neighbour positions
    // can be advanced side by side.
    const int order[9][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    Off o = Off::first();
    for (int k = 0; k < 9; ++k, ++o) {
        EXPECT_EQ(o.offset[0], order[k][0]);
        EXPECT_EQ(o.offset[1], order[k][1]);
    }
    EXPECT_EQ(o.offset[0], -1); // last() wraps to first()
    EXPECT_EQ(o.offset[1], -1);
    // There are 3^5 = 243 offsets, so 242 steps lead from the first to the last.
    Set<5>::NeighbOffset five = Set<5>::NeighbOffset::first();
    for (int k = 0; k < 242; ++k)
        ++five;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(five.offset[i], Set<5>::NeighbOffset::last().offset[i]);

    const int widths[2] = {32, 3};
    Set2 a(widths, true), b(widths, true);
    const int x[2] = {1, 1};
    // The centre belongs to a, but the iterator must point into the words of b at the same place.
    // It stands on the centre itself, bit 33, and not on the lowest neighbour at bit 0.
    Set2::NeighbIter n(b, Set2::BitIter(a, x));
    EXPECT_EQ(n.wIt - b.wordsBegin, 1);
    EXPECT_EQ(n.bit, 1);
    EXPECT_EQ(n.owner, &b);
}

// ---------------- coordinates ----------------

TEST(EuclBitSetCoords, BitCoordIterMoves)
{
    const int w323[2] = {32, 3};
    Set2 s(w323, true);
    // Stepping off the end of a row moves to bit 0 of the next word, while the coordinates carry
    // from (31,0) to (0,1).
    const int p[2] = {31, 0};
    Set2::BitCoordIter it(s, p);
    ++it;
    EXPECT_EQ(it.wIt - s.wordsBegin, 1);
    EXPECT_EQ(it.bit, 0);
    EXPECT_EQ(it.coord(0), 0);
    EXPECT_EQ(it.coord(1), 1);
    // One step past the last position the coordinates wrap to the origin, which is also the value
    // of a default point. The end must therefore be recognised by position, not by coordinates.
    const int lastPoint[2] = {31, 2};
    Set2::BitCoordIter last(s, lastPoint);
    ++last;
    EXPECT_EQ(last.wIt, s.wordsEnd);
    EXPECT_EQ(last.bit, 0);
    EXPECT_EQ(Set2::EuclPoint(last), Set2::EuclPoint());

    // incCoords moves the coordinates alone and reports the wrap by false; the position stays at
    // bit 32 * 3 - 1 = 95.
    Set2::BitCoordIter wrap(s, lastPoint);
    EXPECT_FALSE(wrap.incCoords());
    EXPECT_EQ(wrap.coord(0), 0);
    EXPECT_EQ(wrap.coord(1), 0);
    EXPECT_EQ(bitNumber(wrap), 95);

    const int w643[2] = {64, 3};
    Set2 t(w643, true);
    // Column 32 of row 1 is bit 0 of word 3, so the step down borrows into word 2, and the step
    // along axis 1 adds two words.
    const int q[2] = {32, 1};
    Set2::BitCoordIter c(t, q);
    c.decInDir(0);
    EXPECT_EQ(c.wIt - t.wordsBegin, 2);
    EXPECT_EQ(c.bit, 31);
    EXPECT_EQ(c.coord(0), 31);
    c.incInDir(1);
    EXPECT_EQ(c.wIt - t.wordsBegin, 4);
    EXPECT_EQ(c.bit, 31);
    EXPECT_EQ(c.coord(1), 2);
    // Coordinates worked out from a bare position: word 4, bit 31 is bit 159 = 2 * 64 + 31, hence
    // (31,2).
    Set2::BitCoordIter fromIndex(Set2::BitIter(t, 4, 31));
    EXPECT_EQ(fromIndex.coord(0), 31);
    EXPECT_EQ(fromIndex.coord(1), 2);
    // Word offset and coordinates are taken over as they stand; neither is recomputed for the
    // shorter rows of s.
    Set2::BitCoordIter mirrored(s, c);
    EXPECT_EQ(mirrored.wIt - s.wordsBegin, 4);
    EXPECT_EQ(mirrored.coord(0), 31);
}

// A full walk keeps position and coordinates in step, padding columns included.
TEST(EuclBitSetCoords, FullWalkStaysInStep)
{
    const int widths[3] = {40, 3, 2};
    Set3 s(widths, true);
    std::int64_t n = 0;
    bool inStep = true;
    // The walk updates coordinates step by step, and they are compared with getCoords at each
    // position. A row counts 64 columns, not 40, hence 64 * 3 * 2 steps.
    for (Set3::BitCoordIter it(s); it < s.bitEnd(); ++it, ++n) {
        int x[3];
        it.getCoords(x);
        inStep = inStep && x[0] == it.coord(0) && x[1] == it.coord(1) && x[2] == it.coord(2);
    }
    EXPECT_TRUE(inStep);
    EXPECT_EQ(n, 64 * 3 * 2);
}

TEST(EuclBitSetCoords, PointCoordIter)
{
    const int widths[2] = {64, 2};
    Set2 s(widths, true);
    const int a[2] = {3, 0}, b[2] = {40, 1};
    s.setPoint(a);
    s.setPoint(b);
    // The constructor already stands on the first set point, so the coordinates can be read before
    // any step. The point (40,1) is bit 64 + 40 = 104, which is word 3, bit 8.
    Set2::PointCoordIter it(s);
    EXPECT_EQ(it.coord(0), 3);
    EXPECT_EQ(it.coord(1), 0);
    ++it;
    EXPECT_EQ(it.wIt - s.wordsBegin, 3);
    EXPECT_EQ(it.bit, 8);
    EXPECT_EQ(it.coord(0), 40);
    EXPECT_EQ(it.coord(1), 1);
    ++it;
    // After the last point the iterator rests at the end with zero coordinates, and a further
    // search reports false.
    EXPECT_EQ(it.wIt, s.wordsEnd);
    EXPECT_EQ(it.coord(0), 0);
    EXPECT_EQ(it.coord(1), 0);
    EXPECT_FALSE(it.seekPoint());

    // From bit 4, which is not set, the search goes on to bit 104, and the coordinates must
    // follow.
    Set2::PointCoordIter fromPos(Set2::BitIter(s, 0, 4));
    EXPECT_EQ(fromPos.coord(0), 40);
    EXPECT_EQ(fromPos.coord(1), 1);
    EXPECT_EQ(Set2::EuclPoint(Set2::BitIter(s, 3, 8)), Set2::EuclPoint(b));

    const int c4[2] = {4, 0}, c41[2] = {41, 1};
    Set2::PointCoordIter add(s);
    // The coordinates are overwritten to test the addition by itself: (4,0) is bit 4, and 4 + 100
    // = 104 is (40,1).
    std::copy(c4, c4 + 2, add.coords);
    EXPECT_TRUE(add.addToCoords(100));
    EXPECT_EQ(add.coord(0), 40);
    EXPECT_EQ(add.coord(1), 1);
    // (41,1) is bit 105, and 105 + 23 = 128 is just past the last of the 2 * 64 positions, so the
    // sum wraps to the origin and returns false.
    std::copy(c41, c41 + 2, add.coords);
    EXPECT_FALSE(add.addToCoords(23));
    EXPECT_EQ(add.coord(0), 0);
    EXPECT_EQ(add.coord(1), 0);
}

TEST(EuclBitSetCoords, SetWithoutWordsNeverDivides)
{
    // Turning a bit number into coordinates divides by the row length, which is 0 here.
    // Construction, stepping and searching all have to stop before that division.
    Set3 empty(0, true);
    Set3::PointCoordIter it(empty);
    EXPECT_EQ(it.wIt, empty.wordsEnd);
    EXPECT_FALSE(it.seekPoint());
    ++it;
    Set3::PointCoordIter fromPos(empty.bitEnd());
    EXPECT_EQ(fromPos.coord(0), 0);
    Set3::BitCoordIter c(empty.bitBegin());
    EXPECT_EQ(c.coord(2), 0);
    // Here axis 0 has a usable width and a middle axis is empty, so a guard on axis 0 alone would
    // not be enough.
    const int widths[3] = {5, 0, 4};
    Set3 flat(widths, true);
    Set3::PointCoordIter f(flat);
    EXPECT_FALSE(f.addToCoords(40));
    EXPECT_FALSE(f.seekPoint());
}

TEST(EuclBitSetCoords, SmallValueTypes)
{
    const int widths[3] = {20, 6, 6};
    Set3 s(widths, true);
    // The dimension counts odd coordinates, as in doubled cell coordinates: 3 and 5 are odd and 4
    // is even, which gives 2.
    const int x[3] = {3, 4, 5};
    Set3::BitCoordIter it(s, x);
    EXPECT_EQ(it.dimension(), 2);
    EXPECT_TRUE(it.isOdd(0));
    EXPECT_FALSE(it.isOdd(1));
    EXPECT_TRUE(it.isOdd(2));
    EXPECT_EQ(it.embDim(), 3);
    EXPECT_EQ(it.getCoordArray()[2], 5);
    // Both columns lie within the padded 32, but only 19 is below the actual width of 20.
    const int in[3] = {19, 0, 0}, out[3] = {20, 0, 0};
    EXPECT_TRUE(Set3::BitCoordIter(s, in).inActualWidth());
    EXPECT_FALSE(Set3::BitCoordIter(s, out).inActualWidth());
    EXPECT_EQ(&it.getPosition().getOwner(), &s);

    const int w2[2] = {32, 3}, p[2] = {5, 2};
    Set2 t(w2, true);
    const std::string text = Set2::BitCoordIter(t, p).debugString();
    EXPECT_EQ(text.rfind("BitCooordIter for bitmap at ", 0), 0u);
    EXPECT_NE(text.find(" bit=5 at pixel BitCoordIt at(5,2)\n"), std::string::npos);

    using R = Set2::IntRange;
    // Multiplying ranges intersects them by the larger lo and the smaller hi, both ends inclusive.
    // Disjoint ranges give lo above hi, here 5 and 3, and that marks the empty range. A default
    // range is 0 to 0, which still holds one value.
    R r(2, 5);
    r *= R(4, 9);
    EXPECT_EQ(r.lo, 4);
    EXPECT_EQ(r.hi, 5);
    R e(2, 3);
    e *= R(5, 9);
    EXPECT_EQ(e.lo, 5);
    EXPECT_EQ(e.hi, 3);
    EXPECT_TRUE(e.isEmpty());
    EXPECT_EQ(R(7).lo, 7);
    EXPECT_EQ(R(7).hi, 7);
    EXPECT_EQ(R().lo, 0);
    EXPECT_EQ(R().hi, 0);
    EXPECT_FALSE(R().isEmpty());

    const int a[3] = {1, 2, 3};
    // A difference on a single axis must be enough to make points unequal, whichever axis it is.
    for (int i = 0; i < 3; ++i) {
        int b[3] = {1, 2, 3};
        ++b[i];
        EXPECT_FALSE(Set3::EuclPoint(a) == Set3::EuclPoint(b));
    }
    EXPECT_TRUE(Set3::EuclPoint(a) == Set3::EuclPoint(a));
}

// ---------------- queries ----------------

TEST(EuclBitSetQueries, Table)
{
    Set2 none(0, true);
    EXPECT_EQ(none.bitBegin().wIt, none.bitEnd().wIt);
    // The sentinel -7 shows that a failed query leaves the output as it was.
    int out[2] = {-7, -7};
    EXPECT_FALSE(none.findFirstPoint(out));
    EXPECT_FALSE(none.meanPoint(out));
    EXPECT_EQ(out[0], -7);
    const int anywhere[2] = {0, 0};
    EXPECT_FALSE(none.containsPoint(anywhere));
    EXPECT_FALSE(none.getPoint(anywhere));

    const int widths[2] = {20, 4};
    Set2 s(widths, true);
    // Column 25 is padding: getPoint reads the bit there, while containsPoint accepts only columns
    // below the actual width of 20. Points outside the grid on either side give false from both
    // kinds of query.
    const int pad[2] = {25, 0}, left[2] = {-1, 0}, top[2] = {19, 4}, far[2] = {0, 1000000};
    s.setPoint(pad);
    EXPECT_TRUE(s.getPoint(pad));
    EXPECT_FALSE(s.containsPoint(pad));
    EXPECT_FALSE(s.containsPoint(left));
    EXPECT_FALSE(s.containsPoint(top));
    EXPECT_FALSE(s.getPoint(far));
    EXPECT_EQ(s.getActualBitWidth(0), 20);
    EXPECT_EQ(s.getActualBitWidth(1), 4);
    EXPECT_EQ(&s.getBitSet(), static_cast<const BitSet*>(&s));
    EXPECT_EQ(Set<12>(0, false).embDim(), 12);

    const int w323[2] = {32, 3};
    Set2 f(w323, true);
    // The points are set in reverse order. The first point goes by position, so (5,1) at bit 37
    // comes before (3,2) at bit 67, although its column is larger.
    const int p51[2] = {5, 1}, p32[2] = {3, 2};
    f.setPoint(p32);
    f.setPoint(p51);
    EXPECT_TRUE(f.containsPoint(Set2::EuclPoint(p51)));
    ASSERT_TRUE(f.findFirstPoint(out));
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[1], 1);
}

TEST(EuclBitSetQueries, MeanPoint)
{
    // Means are rounded to the nearest integer with halves going up: y = 1/3 gives 0, x = 1/2
    // gives 1 and y = 2/3 gives 1.
    struct Case {
        std::vector<std::pair<int, int>> points;
        int mean[2];
    } cases[] = {
        {{{0, 0}, {1, 0}, {2, 1}}, {1, 0}},
        {{{0, 0}, {1, 0}}, {1, 0}},
        {{{0, 0}, {1, 1}, {2, 1}}, {1, 1}},
    };
    for (const Case& c : cases) {
        const int widths[2] = {8, 3};
        Set2 s(widths, true);
        for (auto [x, y] : c.points) {
            const int p[2] = {x, y};
            s.setPoint(p);
        }
        int m[2];
        ASSERT_TRUE(s.meanPoint(m));
        EXPECT_EQ(m[0], c.mean[0]);
        EXPECT_EQ(m[1], c.mean[1]);
    }
}

// ---------------- sub-boxes and point-set operations ----------------

// A deterministic scatter of points over the whole grid, padding included.
template <int dim>
void scatter(Set<dim>& s, unsigned seed, int perMille)
{
    // The same seed gives the same points in each run. Bits are only added, so points already in
    // the set would stay.
    std::mt19937 gen(seed);
    for (BitSet::Word* w = s.wordsBegin; w != s.wordsEnd; ++w)
        for (int b = 0; b < 32; ++b)
            if (int(gen() % 1000) < perMille)
                *w |= BitSet::Word(1) << b;
}

// The callback gets the iterator's own coordinate array, which changes with the next step, so it
// must not keep the pointer.
template <int dim, class F>
void forEachGridPoint(const Set<dim>& s, F f)
{
    for (typename Set<dim>::BitCoordIter it(s); it < s.bitEnd(); ++it)
        f(it.coords);
}

// The boxes start off a word boundary, cover the whole grid, hold one point, or reach into the
// padding of the source, whose 100 columns pad to 128. The last box lies entirely in that padding
// and must come out empty despite the scattered bits there.
TEST(EuclBitSetSubBox, MatchesSourcePointByPoint)
{
    const int widths[3] = {100, 5, 4};
    Set3 src(widths, true);
    scatter(src, 7, 400);
    struct Case {
        int lo[3], hi[3];
    } cases[] = {
        {{7, 1, 0}, {90, 3, 3}},   {{0, 0, 0}, {99, 4, 3}},  {{33, 2, 1}, {33, 2, 1}},
        {{90, 0, 2}, {127, 4, 3}}, {{31, 4, 0}, {64, 4, 3}}, {{100, 0, 0}, {127, 0, 0}},
    };
    for (const Case& c : cases) {
        Set3 part(src, c.lo, c.hi);
        EXPECT_EQ(part.actualBitWidth0, c.hi[0] - c.lo[0] + 1);
        bool same = true;
        forEachGridPoint(part, [&](const int* x) {
            const int q[3] = {c.lo[0] + x[0], c.lo[1] + x[1], c.lo[2] + x[2]};
            // Two rules meet here: padding of the source does not count as points, and the padding
            // of the part itself must be clear.
            const bool expected = x[0] < part.actualBitWidth0 && src.containsPoint(q);
            same = same && part.getPoint(x) == expected;
        });
        EXPECT_TRUE(same) << "lo " << c.lo[0] << "," << c.lo[1] << "," << c.lo[2];
    }
    const int lo[3] = {0, 0, 0}, hi[3] = {99, 4, 3};
    Set3 whole(src, std::vector<int>(lo, lo + 3), std::vector<int>(hi, hi + 3));
    EXPECT_EQ(whole.paddedBitWidth[0], src.paddedBitWidth[0]);
    EXPECT_EQ(whole.length(), src.length());
    const int one[3] = {33, 2, 1};
    Set3 single(src, one, one);
    EXPECT_EQ(single.length(), 1u);
    EXPECT_EQ(single.paddedBitWidth[0], 32);
    // Comparing the whole word shows that the one point is moved to bit 0 and nothing from its
    // neighbours comes with it.
    EXPECT_EQ(single.wordsBegin[0], src.getPoint(one) ? 1u : 0u);
}

TEST(EuclBitSetSubBox, IncorrectParts)
{
    const int widths[2] = {20, 3};
    Set2 src(widths, true);
    // Each box breaks one rule: a negative corner, an upper corner beyond the padded width or the
    // height, or a lower corner above the upper one on either axis.
    struct Case {
        int lo[2], hi[2];
    } bad[] = {{{-1, 0}, {5, 1}}, {{0, -1}, {5, 1}}, {{0, 0}, {32, 1}},
               {{0, 0}, {5, 3}},  {{6, 0}, {5, 1}},  {{0, 2}, {5, 1}}};
    for (const Case& c : bad)
        EXPECT_EQ(thrownText<const char*>([&] { Set2 part(src, c.lo, c.hi); }), "EuclBitSetT: incorrect part\n");
    // Vectors must have one entry per axis; a short one is refused with the same message.
    EXPECT_EQ(thrownText<const char*>([&] {
                  Set2 part(src, std::vector<int>{0}, std::vector<int>{1, 1});
              }),
              "EuclBitSetT: incorrect part\n");
    // Column 31 is padding yet still within the padded width, so this box is accepted.
    const int lo[2] = {0, 0}, hi[2] = {31, 2};
    EXPECT_EQ(thrownText<const char*>([&] { Set2 part(src, lo, hi); }), "no exception");
}

TEST(EuclBitSetOps, PointsAndBoxesTable)
{
    const int widths[2] = {20, 5};
    Set2 s(widths, true);
    const int p[2] = {3, 4};
    // Setting or clearing a point twice changes nothing the second time.
    s.setPoint(p);
    s.setPoint(p);
    EXPECT_EQ(s.cardinality(), 1);
    s.clearPoint(p);
    s.clearPoint(p);
    EXPECT_TRUE(s.isEmpty());
    // Column 40 is beyond even the padded width. Taken as a bare bit offset it would land in the
    // next row at (8,2), so it has to be ignored.
    const int outside[2] = {40, 1};
    s.setPoint(outside);
    EXPECT_TRUE(s.isEmpty());

    const int lo[2] = {15, 1}, hi[2] = {25, 2};
    s.addBox(lo, hi); // runs into the padding columns
    // Columns 15 to 25 are 11 positions, in two rows.
    EXPECT_EQ(s.cardinality(), 22);
    s.clear();
    // A box of one point is all boundary, so the point is set.
    const int c[2] = {2, 2};
    s.addBoxBoundary(c, c);
    EXPECT_EQ(s.cardinality(), 1);
    s.clear();
    const int a[2] = {1, 1}, b[2] = {3, 3};
    s.addBoxBoundary(a, b);
    // A 3 by 3 box has 9 points, and its centre (2,2) is the one not on a face.
    EXPECT_EQ(s.cardinality(), 8);
    EXPECT_FALSE(s.getPoint(c));
}

// Box, box boundary and hyperplanes against the definition, boxes reaching
// beyond the grid included.
TEST(EuclBitSetOps, BoxesAndHyperplanesMatchTheirDefinition)
{
    const int widths[3] = {45, 4, 3};
    // Boxes of width 1 on some axes, inside the grid and reaching beyond it, then random ones.
    const int flat[][2][3] = {
        {{3, 1, 0}, {40, 1, 2}}, {{10, 0, 1}, {10, 3, 1}}, {{-4, 2, -1}, {50, 2, 5}},
        {{5, 1, 1}, {5, 1, 1}},  {{31, 0, 0}, {33, 3, 0}}, {{44, -2, 2}, {44, 9, 2}},
    };
    const int flatCount = int(sizeof flat / sizeof flat[0]);
    std::mt19937 gen(11);
    // The first rounds use the listed boxes and the remaining 40 are drawn at random.
    for (int round = 0; round < 40 + flatCount; ++round) {
        int lo[3], hi[3];
        for (int i = 0; i < 3; ++i) {
            if (round < flatCount) {
                lo[i] = flat[round][0][i];
                hi[i] = flat[round][1][i];
                continue;
            }
            lo[i] = int(gen() % 70) - 5;
            // hi can fall up to 3 below lo. Such a box is empty and must add nothing, which the
            // definition below gives by itself.
            hi[i] = lo[i] + int(gen() % 40) - 3;
        }
        Set3 box(widths, true), border(widths, true);
        scatter(box, round, 50);
        Set3 before(box);
        // The copy has to be taken before addBox, so that both operations start from the same
        // scattered points.
        border = box;
        box.addBox(lo, hi);
        border.addBoxBoundary(lo, hi);
        bool ok = true;
        forEachGridPoint(box, [&](const int* x) {
            bool inside = true, onFace = false;
            for (int i = 0; i < 3; ++i) {
                inside = inside && lo[i] <= x[i] && x[i] <= hi[i];
                // A face outside the grid matches no position, so a box cut off by the grid gets
                // no substitute face along the border.
                onFace = onFace || x[i] == lo[i] || x[i] == hi[i];
            }
            ok = ok && box.getPoint(x) == (before.getPoint(x) || inside);
            ok = ok && border.getPoint(x) == (before.getPoint(x) || (inside && onFace));
        });
        EXPECT_TRUE(ok) << "round " << round;

        // The remainder can be as large as the period or larger. No coordinate meets such a
        // family, so the set then stays as it was, or becomes empty when the others are cleared.
        const HyperplaneFamily planes{int(gen() % 3), int(gen() % 4) + 1, int(gen() % 4)};
        for (bool clearOthers : {false, true}) {
            Set3 h(before);
            h.addHyperplanes(planes, clearOthers);
            bool hok = true;
            forEachGridPoint(h, [&](const int* x) {
                const bool on = x[planes.axis] % planes.period == planes.remainder;
                hok = hok && h.getPoint(x) == (on || (!clearOthers && before.getPoint(x)));
            });
            EXPECT_TRUE(hok) << "axis " << planes.axis << " period " << planes.period;
        }
    }
}

TEST(EuclBitSetOps, HyperplaneEdgeCases)
{
    const int widths[2] = {20, 3};
    Set2 s(widths, true);
    // Period 1 with remainder 0 meets each coordinate, so the whole grid is filled.
    s.addHyperplanes({0, 1, 0}, false);
    EXPECT_EQ(s.cardinality(), 32 * 3); // padding positions included
    Set2 keep(s);
    // Four families that select nothing: remainder not below the period, period 0, and an axis
    // above or below the valid ones. Period 0 must be caught before a remainder is taken.
    for (const HyperplaneFamily& never : {HyperplaneFamily{0, 3, 3}, HyperplaneFamily{1, 0, 0},
                                          HyperplaneFamily{2, 1, 0}, HyperplaneFamily{-1, 1, 0}}) {
        Set2 t(keep);
        t.addHyperplanes(never, false);
        EXPECT_TRUE(t == keep);
        t.addHyperplanes(never, true);
        EXPECT_TRUE(t.isEmpty());
    }
}

TEST(EuclBitSetOps, ComplementDilateErode)
{
    const int widths[2] = {20, 3};
    Set2 s(widths, true);
    scatter(s, 3, 300);
    Set2 orig(s);
    s.complement();
    // The padding bits are flipped as well and now count as part of the set, so the actual width
    // grows from 20 to the padded 32.
    EXPECT_EQ(s.actualBitWidth0, 32);
    s.complement();
    EXPECT_TRUE(s == orig);

    const int w2[2] = {5, 5}, mid2[2] = {2, 2};
    Set2 one2(w2, true);
    one2.setPoint(mid2);
    // Growing a point by one step on each axis, diagonals included, gives 3^2 = 9 positions, and
    // 3^3 = 27 in three dimensions.
    EXPECT_EQ(one2.dilate().cardinality(), 9);
    const int w3[3] = {5, 5, 5}, mid3[3] = {2, 2, 2};
    Set3 one3(w3, true);
    one3.setPoint(mid3);
    EXPECT_EQ(one3.dilate().cardinality(), 27);
    Set3 none(w3, true);
    EXPECT_TRUE(none.dilate().isEmpty());

    // Border points grow only inside the grid.
    const int corner[2] = {0, 0}, farCorner[2] = {31, 4};
    Set2 b(w2, true);
    b.setPoint(corner);
    // Of the nine positions around a corner, four are inside the grid.
    EXPECT_EQ(b.dilate().cardinality(), 4);
    Set2 e(w2, true);
    e.setPoint(farCorner);
    e.dilate();
    EXPECT_EQ(e.cardinality(), 4);
    // (31,4) is the last bit of the grid. Growth that wrapped round instead of stopping at the
    // border could show up in the first row.
    EXPECT_EQ(e.wordsBegin[0], 0u);

    Set3 full(w3, true);
    full.complement();
    // A full grid survives erosion whole, so positions outside the grid do not eat into the
    // border. The copy keeps full unchanged for the next step.
    EXPECT_EQ(Set3(full).erode().cardinality(), 32 * 25);
    // The hole is an inner point of the padded grid, so erosion removes its complete neighbourhood
    // of 27.
    const int q[3] = {7, 2, 3};
    full.clearPoint(q);
    full.erode();
    EXPECT_EQ(full.cardinality(), 32 * 25 - 27);
    bool ok = true;
    forEachGridPoint(full, [&](const int* x) {
        bool near = true;
        for (int i = 0; i < 3; ++i)
            near = near && x[i] - q[i] >= -1 && x[i] - q[i] <= 1;
        ok = ok && full.getPoint(x) == !near;
    });
    EXPECT_TRUE(ok);
}

// Dilation against its definition: every grid position within one step on
// every axis of a point, border points included.
TEST(EuclBitSetOps, DilateMatchesDefinition)
{
    const int widths[3] = {40, 4, 3};
    Set3 s(widths, true);
    // At 15 in a thousand the points are sparse enough for gaps to remain after the dilation.
    scatter(s, 5, 15);
    Set3 before(s);
    s.dilate();
    bool ok = true;
    forEachGridPoint(s, [&](const int* x) {
        bool expected = false;
        auto o = Set3::NeighbOffset::first();
        for (int k = 0; k < 27; ++k, ++o) {
            const int y[3] = {x[0] + o.offset[0], x[1] + o.offset[1], x[2] + o.offset[2]};
            // The neighbour may lie outside the grid, even at a negative coordinate; getPoint
            // answers false there.
            expected = expected || before.getPoint(y);
        }
        ok = ok && s.getPoint(x) == expected;
    });
    EXPECT_TRUE(ok);
}

// A word set whose next sized allocation fails, as a refused memory request would.
struct FailingBitSet : BitSet {
    using BitSet::BitSet;
    FailingBitSet(std::size_t length, bool clearWords) : BitSet(length, clearWords)
    {
        // Constructing an empty set does not use up the flag. It is lowered before the throw, so
        // one request fails and later ones succeed again. The BitSet base is complete by then and
        // is destroyed as the exception leaves.
        if (failNext && length > 0) {
            failNext = false;
            throw std::runtime_error("refused");
        }
    }
    static bool failNext;
};
bool FailingBitSet::failNext = false;

// dilate fails while taking its snapshot: the set is left as it was, and so
// is erode's, its axis-0 width included.
TEST(EuclBitSetOps, FailedSnapshotLeavesTheSetAlone)
{
    using Failing = EuclBitSetT<FailingBitSet, 2>;
    const int widths[2] = {20, 4};
    Failing s(widths, true);
    const int lo[2] = {1, 1}, hi[2] = {18, 2}, p[2] = {5, 1};
    // A box with a hole changes under both dilation and erosion, so work left half done would show
    // in the comparison.
    s.addBox(lo, hi);
    s.clearPoint(p);
    const Failing before(s);
    // The flag is raised after the reference copy is made, since any sized construction in between
    // would consume it.
    FailingBitSet::failNext = true;
    EXPECT_EQ(thrownText<std::runtime_error>([&] { s.dilate(); }), "refused");
    EXPECT_TRUE(s == before);
    FailingBitSet::failNext = true;
    EXPECT_EQ(thrownText<std::runtime_error>([&] { s.erode(); }), "refused");
    EXPECT_TRUE(s == before);
    // Complementing a set widens it to 32 columns, so the width is checked on its own beside the
    // points.
    EXPECT_EQ(s.actualBitWidth0, 20);
    EXPECT_EQ(s.paddedBitWidth[0], 32);
}

// ---------------- big sets ----------------

// 2^26 + 1 words: bit numbers and coordinate sums pass 2^31.
TEST(EuclBitSetBig, SparseSetPast2To31Bits)
{
    // 160 columns are five words, and 5 * 13421773 = 67108865 = 2^26 + 1. That places the last
    // word at bit 2^31.
    const int widths[2] = {160, 13421773};
    Set2 s(widths, true);
    ASSERT_EQ(s.length(), (1u << 26) + 1);
    const int first[2] = {0, 0}, middle[2] = {31, 6710886};
    s.setPoint(first);
    s.setPoint(middle);
    const int lo[2] = {0, 13421771}, hi[2] = {159, 13421772};
    s.addBox(lo, hi);
    // The box covers the last two rows completely, 2 * 160 points, besides the two single ones.
    EXPECT_EQ(s.cardinality(), 2 + 320);

    std::int64_t n = 0;
    int lastX = -1, lastY = -1;
    for (Set2::PointCoordIter it(s); it < s.bitEnd(); ++it, ++n) {
        lastX = it.coord(0);
        lastY = it.coord(1);
    }
    EXPECT_EQ(n, 322);
    EXPECT_EQ(lastX, 159);
    EXPECT_EQ(lastY, 13421772);

    BitSetIter jump = s.begin();
    // 2^31 / 32 = 2^26 is the index of the last word, and the remaining 31 select its top bit,
    // which the box has set.
    jump += (std::int64_t(1) << 31) + 31;
    EXPECT_EQ(jump.wIt, s.wordsEnd - 1);
    EXPECT_EQ(jump.bit, 31);
    EXPECT_TRUE(jump.isSet());

    int m[2];
    ASSERT_TRUE(s.meanPoint(m));
    // x: (31 + 2 (0 + ... + 159)) / 322 = 25471 / 322 = 79.10...
    // y: (6710886 + 160 (13421771 + 13421772)) / 322 = 4301677766 / 322 = 13359247.72...
    EXPECT_EQ(m[0], 79);
    EXPECT_EQ(m[1], 13359248);

    const int centre[2] = {80, 13421771};
    Set2::BitIter c(s, centre);
    std::int64_t around = 0;
    for (auto it = s.neighbBegin(c), end = s.neighbEnd(c); it < end; ++it)
        around += it.isSet();
    // The row below the centre lies outside the box and is empty; the other two rows give three
    // points each.
    EXPECT_EQ(around, 6);
}

} // namespace
