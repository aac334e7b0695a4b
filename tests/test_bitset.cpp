// Word bit set and its position iterator.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "bitsets/BitSet.h"
#include "bitsets/MemoryGuard.h"
#include "tests/test_bitset_support.h"

namespace {

using Word = BitSet::Word;

// Checks the word array under the bit sets and the iterator that walks its bits. Position p is bit
// p % 32 of word p / 32, counted from the lowest bit, and the tests build sets from literal words
// with this helper and look at wordsBegin directly. The iterator tests turn a word pointer and a
// bit back into one number with bitNumber. Since the helper writes every word itself, it needs no
// clearing from the constructor.
BitSet wordsOf(std::initializer_list<Word> ws)
{
    BitSet s(std::uint32_t(ws.size()), false);
    Word* w = s.wordsBegin;
    for (Word v : ws)
        *w++ = v;
    return s;
}

TEST(BitSet, SetWithoutWords)
{
    // Without words both ends are null, and each operation below has to cope with that; the
    // iterator starts on null and stays there.
    BitSet s(0, true);
    EXPECT_EQ(s.wordsBegin, nullptr);
    EXPECT_EQ(s.wordsEnd, nullptr);
    s.clear();
    s.complement();
    EXPECT_EQ(s.cardinality(), 0);
    EXPECT_TRUE(s.isEmpty());
    BitSetIter it = s.begin();
    EXPECT_FALSE(it.nextSetBit());
    EXPECT_EQ(it.wIt, nullptr);
}

// Only a length whose bit count no signed 64-bit position holds is refused
// for its length; below that the machine's memory decides, before anything
// is allocated.
TEST(BitSet, LengthLimit)
{
    // This is (2^63 - 1) / 32 rounded down, or 2^58 - 1.
    EXPECT_EQ(BitSet::lengthLimit, std::size_t(288230376151711743u));
    EXPECT_EQ(thrownText<std::runtime_error>([] { BitSet s(BitSet::lengthLimit + 1, false); }),
              "Requested bitmap length of 288230376151711744 words exceeds the size of long (when counted in bits)");
    EXPECT_EQ(thrownText<std::runtime_error>([] { BitSet s(SIZE_MAX, true); }),
              "Requested bitmap length of 18446744073709551615 words exceeds the size of long (when counted in bits)");
    // The limit itself passes the length check and fails on memory: just under 2^58 words of 4
    // bytes are about 2^60 bytes. The text is cut at the semicolon because what follows depends on
    // the machine.
    EXPECT_EQ(thrownText<std::runtime_error>([] { BitSet s(BitSet::lengthLimit, false); }).substr(0, 51),
              "A bitmap of 288230376151711743 words needs 1.0 EiB;");
    // 2^30 words, once beyond a 32-bit byte count, are refused by the memory alone.
    const std::uint64_t before = setMachineMemoryBytes(std::uint64_t(1) << 30);
    EXPECT_EQ(thrownText<std::runtime_error>([] { BitSet s(std::size_t(1) << 30, false); }),
              "A bitmap of 1073741824 words needs 4.0 GiB; this machine has 1.0 GiB");
    // 2^28 words take exactly the 1 GiB set above, so a request equal to the memory is still
    // granted.
    EXPECT_EQ(thrownText<std::runtime_error>([] { BitSet s(std::size_t(1) << 28, true); }), "no exception");
    // The figure outlives the test, so it must be put back or later tests would run against 1 GiB.
    setMachineMemoryBytes(before);
}

TEST(BitSet, CopiesOwnTheirWords)
{
    BitSet a = wordsOf({5, 7});
    BitSet b(a);
    b.wordsBegin[0] = 0;
    EXPECT_EQ(a.wordsBegin[0], 5u);
    // With the flag true only the length is taken over, and the words start at zero.
    BitSet c(a, true);
    EXPECT_TRUE(c.isEmpty());
    EXPECT_EQ(c.length(), 2u);
    BitSet d(1, true);
    d = a;
    // Self-assignment must keep the words; freeing the old array before copying would lose them.
    d = d;
    EXPECT_EQ(d.length(), 2u);
    EXPECT_TRUE(d == a);
    a.wordsBegin[1] = 0;
    EXPECT_EQ(d.wordsBegin[1], 7u);
}

TEST(BitSet, AdoptedWordsAreKept)
{
    Word* words = new Word[2]{0xDEADBEEFu, 3};
    // The set takes over the array itself without copying or clearing it, so the test does not
    // delete it.
    BitSet s(2, words);
    EXPECT_EQ(s.wordsBegin, words);
    EXPECT_EQ(s.wordsBegin[0], 0xDEADBEEFu);
    EXPECT_EQ(s.cardinality(), 24 + 2);
}

TEST(BitSet, Algebra)
{
    BitSet a = wordsOf({0b1100, 0xF0000000u});
    BitSet b = wordsOf({0b1010, 0x10000000u});
    BitSet u(a), i(a), d(a);
    // In word 0, 1100 and 1010 give the union 1110, the intersection 1000 and the difference 0100.
    u += b;
    i *= b;
    d -= b;
    EXPECT_EQ(u.wordsBegin[0], 0b1110u);
    EXPECT_EQ(i.wordsBegin[0], 0b1000u);
    EXPECT_EQ(i.wordsBegin[1], 0x10000000u);
    EXPECT_EQ(d.wordsBegin[0], 0b0100u);
    EXPECT_EQ(d.wordsBegin[1], 0xE0000000u);
    // The operator <= means "is a subset of", not an order of numbers.
    EXPECT_TRUE(i <= a);
    EXPECT_FALSE(a <= i);
    EXPECT_TRUE(a == a);
    EXPECT_FALSE(a == b);
    BitSet z(3, true);
    z.complement();
    // This level knows no padding, so the complement sets all 3 * 32 bits.
    EXPECT_EQ(z.cardinality(), 96);
}

TEST(BitSet, DifferentLengthsAreRefused)
{
    BitSet a(2, true), b(3, true);
    const std::string compare = "Request to compare two bitmaps of different length\n";
    EXPECT_EQ(thrownText<const char*>([&] { (void)(a == b); }), compare);
    EXPECT_EQ(thrownText<const char*>([&] { (void)(a <= b); }), compare);
    EXPECT_EQ(thrownText<const char*>([&] { a *= b; }), "Request to multiply two bitmaps of different length\n");
    EXPECT_EQ(thrownText<const char*>([&] { a += b; }), "Request to add two bitmaps of different length\n");
    // Unlike the operators above, which throw bare texts, -= throws a std::runtime_error, so the
    // type to catch differs.
    EXPECT_EQ(thrownText<std::runtime_error>([&] { a -= b; }),
              "Request to assign to a bitmap of different lengths: 2 and 3");
}

TEST(BitSet, WordTransforms)
{
    BitSet s = wordsOf({0x00000001u, 0x12345678u});
    s.reverseBitsInWords();
    EXPECT_EQ(s.wordsBegin[0], 0x80000000u);
    EXPECT_EQ(s.wordsBegin[1], 0x1E6A2C48u);
    // Applied on top of the bit reversal, the byte swap brings each byte back to its place with
    // its own bits reversed: 0x12 ends as 0x48, still the top byte.
    s.swapBytesInWords();
    EXPECT_EQ(s.wordsBegin[0], 0x00000080u);
    EXPECT_EQ(s.wordsBegin[1], 0x482C6A1Eu);
}

TEST(BitSet, TextForm)
{
    // White space is skipped and the first digit is bit 0, so the digits 1001 give 1 + 8 = 9.
    BitSet nine("1 0\n01");
    ASSERT_EQ(nine.length(), 1u);
    EXPECT_EQ(nine.wordsBegin[0], 9u);
    EXPECT_EQ(BitSet(std::string(33, '1')).length(), 2u);
    EXPECT_EQ(BitSet("  \n").length(), 0u);

    BitSet target("11");
    std::istringstream bad("01x1");
    EXPECT_EQ(thrownText<std::runtime_error>([&] { bad >> target; }),
              "Incorrect character 'x' found when reading bitmap. It must be 0 or 1! \n");
    // The two valid digits before the 'x' must not reach the target.
    EXPECT_EQ(target.wordsBegin[0], 3u);

    std::ostringstream out;
    out << wordsOf({1});
    EXPECT_EQ(out.str(), "1" + std::string(31, '0'));
    // 65 digits need three words, so the output grows to 96 digits with 31 zeros at the end.
    const std::string text = "0110" + std::string(60, '0') + "1";
    std::ostringstream again;
    again << BitSet(text);
    EXPECT_EQ(again.str(), text + std::string(31, '0'));
}

TEST(BitSetIter, NextSetBit)
{
    BitSet s = wordsOf({0, 0x80000000u, 0, 0, 0x10u, 0});
    BitSetIter it = s.begin();
    ASSERT_TRUE(it.nextSetBit());
    EXPECT_EQ(bitNumber(it), 63);
    ASSERT_TRUE(it.nextSetBit()); // already on a set bit: stays
    EXPECT_EQ(bitNumber(it), 63);
    ++it;
    ASSERT_TRUE(it.nextSetBit());
    EXPECT_EQ(bitNumber(it), 4 * 32 + 4);
    ++it;
    // A failed search parks the iterator on bit 0 of wordsEnd, and a repeated search must not run
    // past it.
    EXPECT_FALSE(it.nextSetBit());
    EXPECT_EQ(it.wIt, s.wordsEnd);
    EXPECT_EQ(it.bit, 0);
    EXPECT_FALSE(it.nextSetBit());
    EXPECT_EQ(it.wIt, s.wordsEnd);
}

TEST(BitSetIter, NextSetBitInWord)
{
    BitSet s = wordsOf({0b100100, 1});
    // Starting at bit 3 passes over the set bit 2 and finds bit 5.
    BitSetIter it(s, 0, 3);
    EXPECT_TRUE(it.nextSetBitInWord());
    EXPECT_EQ(it.bit, 5);
    it.incInWord();
    EXPECT_FALSE(it.nextSetBitInWord());
    // The search stops at the word's end and is left on bit 32, without reporting that this bit is
    // set.
    EXPECT_EQ(bitNumber(it), 32);
}

TEST(BitSetIter, Moves)
{
    BitSet s(8, true);
    struct Case {
        // Positions and step in bits. Most cases cross a word border: 64 - 33 goes from word 2,
        // bit 0 to word 0, bit 31, where a plain division of the negative bit sum would round the
        // wrong way.
        std::int64_t from, by, to;
    } cases[] = {
        {32 + 31, 1, 64}, {32, 33, 65},  {64, -1, 63},   {64, -32, 32},  {64, -33, 31},
        {3, 0, 3},        {5, 200, 205}, {250, -250, 0}, {100, -64, 36},
    };
    for (const Case& c : cases) {
        BitSetIter it(s, c.from / 32, int(c.from % 32));
        it += c.by;
        EXPECT_EQ(bitNumber(it), c.to) << c.from << " + " << c.by;
        EXPECT_GE(it.bit, 0);
        EXPECT_LE(it.bit, 31);
        it -= c.by;
        EXPECT_EQ(bitNumber(it), c.from);
    }
    BitSetIter it(s, 1, 31);
    ++it;
    EXPECT_EQ(bitNumber(it), 64);
    --it;
    EXPECT_EQ(bitNumber(it), 63);
}

TEST(BitSetIter, OrderAndBitAccess)
{
    BitSet s(3, true);
    BitSetIter low(s, 0, 31), high(s, 1, 0), same(s, 1, 5);
    // The word decides first and the bit only within one word, so bit 31 of word 0 comes before
    // bit 0 of word 1.
    EXPECT_TRUE(low < high);
    EXPECT_FALSE(high < low);
    EXPECT_TRUE(high < same);
    same.set();
    EXPECT_TRUE(same.isSet());
    // Dereferencing gives the whole word, here 1 << 5, not the single bit.
    EXPECT_EQ(*same, 32u);
    same.assign(false);
    EXPECT_EQ(s.wordsBegin[1], 0u);
    BitSetIter fromPair(s, std::make_pair(2, (unsigned char)7));
    fromPair.assign(true);
    EXPECT_EQ(s.wordsBegin[2], 128u);
    BitSet t(3, true);
    // Takes the word and bit offset of the other iterator and applies them to t.
    BitSetIter mirrored(t, fromPair);
    EXPECT_EQ(mirrored.wIt, t.wordsBegin + 2);
    EXPECT_EQ(mirrored.bit, 7);
}

} // namespace
