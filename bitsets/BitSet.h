#pragma once
// BitSet: an owned, counted array of 32-bit words with a small set algebra.
// Bit b of a word w is (w >> b) & 1; seen as one bit sequence, bit k is bit
// k % 32 of word k / 32. Every bit of every word belongs to the set. Word
// and bit counts are 64-bit: a set may hold far more than 2^32 bits.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <new>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bitsets/MemoryGuard.h"
#include "shell/Exceptions.h"

// The word of every bit set and cell grid: bit b of a word w is (w >> b) & 1,
// and bit k of a sequence of words is bit k & wordMask of word k >> wordShift.
using Word = std::uint32_t;
constexpr int wordBits = 32;
constexpr int wordShift = 5;
constexpr int wordMask = wordBits - 1;
static_assert(sizeof(Word) * CHAR_BIT == wordBits && 1 << wordShift == wordBits, "one word layout");

// The iterator works on the words above.
#include "bitsets/BitSetIter.h"

// The set bits of one word. Written out, since __builtin_popcount calls a
// library routine on a processor baseline without the instruction.
inline std::uint32_t wordBitCount(Word w)
{
    w = w - ((w >> 1) & 0x55555555u);
    w = (w & 0x33333333u) + ((w >> 2) & 0x33333333u);
    return (((w + (w >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24;
}

class BitSet;
std::istream& operator>>(std::istream& in, BitSet& set);

class BitSet {
public:
    using Word = ::Word;
    // The longest set whose bit count still fits a signed 64-bit (long)
    // position; a longer one cannot be addressed, whatever the memory.
    static constexpr std::size_t lengthLimit = std::size_t(PTRDIFF_MAX) / wordBits;

    BitSet(std::size_t length, bool clearWords) : wordCount(length)
    {
        allocateWords();
        if (clearWords)
            clear();
    }
    // Takes over an array from array new; nothing is copied or zeroed.
    BitSet(std::size_t length, Word* takenWords)
        : wordCount(length), wordsBegin(takenWords), wordsEnd(takenWords ? takenWords + length : nullptr)
    {
    }
    BitSet(const BitSet& other, bool clearWords) : wordCount(other.wordCount)
    {
        allocateWords();
        if (clearWords)
            clear();
        else
            copyWordsFrom(other);
    }
    BitSet(const BitSet& other) : BitSet(other, false) {}
    explicit BitSet(const std::string& text) : wordCount(0)
    {
        allocateWords();
        std::istringstream in(text);
        in >> *this;
    }
    ~BitSet() { delete[] wordsBegin; }

    BitSet& operator=(const BitSet& other)
    {
        if (this == &other)
            return *this;
        wordCount = other.wordCount;
        delete[] wordsBegin;
        allocateWords();
        copyWordsFrom(other);
        return *this;
    }

    // Sets begin and end to null, checks the length and the machine's memory
    // and allocates uncleared words.
    void allocateWords()
    {
        wordsBegin = nullptr;
        wordsEnd = nullptr;
        if (wordCount > lengthLimit) {
            std::string msg;
            msg << "Requested bitmap length of " << wordCount
                << " words exceeds the size of long (when counted in bits)";
            throw std::runtime_error(msg);
        }
        if (wordCount == 0)
            return;
        std::string what;
        what << "A bitmap of " << wordCount << " words";
        requireMemory(what, 4.0L * wordCount);
        try {
            wordsBegin = new Word[wordCount];
        } catch (const std::bad_alloc&) {
            std::string msg;
            msg << "Memory request for bitmap of " << std::uint64_t(4) * wordCount << " bytes failed";
            throw std::runtime_error(msg);
        }
        wordsEnd = wordsBegin + wordCount;
    }

    BitSet& clear()
    {
        for (Word* w = wordsBegin; w != wordsEnd; ++w)
            *w = 0;
        return *this;
    }
    std::size_t length() const { return wordCount; }
    BitSet& complement()
    {
        for (Word* w = wordsBegin; w != wordsEnd; ++w)
            *w = ~*w;
        return *this;
    }
    void reverseBitsInWords()
    {
        for (Word* w = wordsBegin; w != wordsEnd; ++w)
            *w = reverseBytes(reverseBitsInBytes(*w));
    }
    void swapBytesInWords()
    {
        for (Word* w = wordsBegin; w != wordsEnd; ++w)
            *w = reverseBytes(*w);
    }

    bool operator==(const BitSet& other) const
    {
        if (wordCount != other.wordCount)
            throw "Request to compare two bitmaps of different length\n";
        for (std::size_t i = 0; i < wordCount; ++i)
            if (wordsBegin[i] != other.wordsBegin[i])
                return false;
        return true;
    }
    bool operator<=(const BitSet& other) const
    {
        if (wordCount != other.wordCount)
            throw "Request to compare two bitmaps of different length\n";
        for (std::size_t i = 0; i < wordCount; ++i)
            if ((wordsBegin[i] & other.wordsBegin[i]) != wordsBegin[i])
                return false;
        return true;
    }
    BitSet& operator-=(const BitSet& other)
    {
        if (wordCount != other.wordCount) {
            std::string msg;
            msg << "Request to assign to a bitmap of different lengths: " << wordCount << " and " << other.wordCount;
            throw std::runtime_error(msg);
        }
        for (std::size_t i = 0; i < wordCount; ++i)
            wordsBegin[i] &= ~other.wordsBegin[i];
        return *this;
    }
    BitSet& operator*=(const BitSet& other)
    {
        if (wordCount != other.wordCount)
            throw "Request to multiply two bitmaps of different length\n";
        for (std::size_t i = 0; i < wordCount; ++i)
            wordsBegin[i] &= other.wordsBegin[i];
        return *this;
    }
    BitSet& operator+=(const BitSet& other)
    {
        if (wordCount != other.wordCount)
            throw "Request to add two bitmaps of different length\n";
        for (std::size_t i = 0; i < wordCount; ++i)
            wordsBegin[i] |= other.wordsBegin[i];
        return *this;
    }

    // Number of set bits; 64-bit since a set may hold up to 2^35 bits.
    std::int64_t cardinality() const
    {
        std::int64_t n = 0;
        for (const Word* w = wordsBegin; w != wordsEnd; ++w)
            n += wordBitCount(*w);
        return n;
    }
    bool isEmpty() const
    {
        for (const Word* w = wordsBegin; w != wordsEnd; ++w)
            if (*w)
                return false;
        return true;
    }
    BitSetIter begin() const { return BitSetIter(*this); }
    BitSetIter end() const { return BitSetIter(*this, wordsEnd); }

    // Exchange of contents: all three fields, no word copied.
    void swap(BitSet& other)
    {
        std::swap(wordCount, other.wordCount);
        std::swap(wordsBegin, other.wordsBegin);
        std::swap(wordsEnd, other.wordsEnd);
    }

    static Word reverseBitsInBytes(Word w)
    {
        w = ((w >> 1) & 0x55555555u) | ((w & 0x55555555u) << 1);
        w = ((w >> 2) & 0x33333333u) | ((w & 0x33333333u) << 2);
        return ((w >> 4) & 0x0F0F0F0Fu) | ((w & 0x0F0F0F0Fu) << 4);
    }
    static Word reverseBytes(Word w)
    {
        return (w >> 24) | ((w >> 8) & 0x0000FF00u) | ((w << 8) & 0x00FF0000u) | (w << 24);
    }

    // Named apart from the members length(), begin() and end().
    std::size_t wordCount = 0;
    Word* wordsBegin = nullptr; // null when the set has no words
    Word* wordsEnd = nullptr;   // wordsBegin + wordCount, null with it

private:
    void copyWordsFrom(const BitSet& other)
    {
        for (std::size_t i = 0; i < wordCount; ++i)
            wordsBegin[i] = other.wordsBegin[i];
    }
};

// --- BitSetIter members that need the complete BitSet ---

inline BitSetIter::BitSetIter(const BitSet& o) : wIt(o.wordsBegin), bit(0), owner(&o) {}
inline BitSetIter::BitSetIter(const BitSet& o, std::pair<std::int64_t, unsigned char> wordAndBit)
    : wIt(o.wordsBegin + wordAndBit.first), bit(wordAndBit.second), owner(&o)
{
}
inline BitSetIter::BitSetIter(const BitSet& o, Word* const& word) : wIt(word), bit(0), owner(&o) {}
inline BitSetIter::BitSetIter(const BitSet& o, const BitSetIter& other)
    : wIt(o.wordsBegin + (other.wIt - other.owner->wordsBegin)), bit(other.bit), owner(&o)
{
}
inline BitSetIter::BitSetIter(const BitSet& o, std::int64_t wordIndex, int bitNumber)
    : wIt(o.wordsBegin + wordIndex), bit(bitNumber), owner(&o)
{
}

inline bool BitSetIter::nextSetBitInWord()
{
    if (bit < 32) {
        const Word rest = *wIt >> bit;
        if (rest) {
            bit += __builtin_ctz(rest);
            return true;
        }
    }
    bit = 0;
    ++wIt;
    return false;
}

inline bool BitSetIter::nextSetBit()
{
    Word* const stop = owner->wordsEnd;
    if (wIt >= stop)
        return false;
    if (nextSetBitInWord())
        return true;
    while (wIt < stop && *wIt == 0)
        ++wIt;
    if (wIt == stop)
        return false;
    bit = __builtin_ctz(*wIt);
    return true;
}

inline std::istream& operator>>(std::istream& in, BitSet& set)
{
    std::vector<bool> bits;
    char c;
    while (in >> c) {
        if (c != '0' && c != '1') {
            std::string msg;
            msg << "Incorrect character '" << c << "' found when reading bitmap. It must be 0 or 1! \n";
            throw std::runtime_error(msg);
        }
        bits.push_back(c == '1');
    }
    const std::size_t n = bits.size();
    BitSet fresh(n / 32 + (n % 32 != 0), true);
    for (std::size_t k = 0; k < n; ++k)
        if (bits[k])
            fresh.wordsBegin[k / 32] |= BitSet::Word(1) << (k % 32);
    set.swap(fresh);
    return in;
}

inline std::ostream& operator<<(std::ostream& out, const BitSet& set)
{
    for (const BitSet::Word* w = set.wordsBegin; w != set.wordsEnd; ++w)
        for (int b = 0; b < 32; ++b)
            out << int((*w >> b) & 1);
    return out;
}
