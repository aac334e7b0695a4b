#pragma once
// BitSetIter: a bit position in the words of one BitSet, the word pointer wIt
// and the bit number bit (0 to 31 after every carrying move). A plain value,
// valid while the owner keeps its words; positions order by word, then bit.
#include <cstdint>
#include <utility>

// Included by BitSet.h, after its word type.
class BitSet;

class BitSetIter {
public:
    using Word = ::Word;

    explicit BitSetIter(const BitSet& owner);
    BitSetIter(const BitSet& owner, std::pair<std::int64_t, unsigned char> wordAndBit);
    BitSetIter(const BitSet& owner, Word* const& word);
    // The same word index and bit in owner as other has in its own set.
    BitSetIter(const BitSet& owner, const BitSetIter& other);
    BitSetIter(const BitSet& owner, std::int64_t wordIndex, int bitNumber);

    bool isSet() const { return (*wIt >> bit) & 1; }
    void set() { *wIt |= Word(1) << bit; }
    void clear() { *wIt &= ~(Word(1) << bit); }
    void assign(bool value)
    {
        if (value)
            set();
        else
            clear();
    }

    // From the current bit up to 31; on failure moves to bit 0 of the next word.
    bool nextSetBitInWord();
    // First set bit at or after the position, zero words skipped whole; on
    // failure the position is the owner's end with bit 0.
    bool nextSetBit();

    void incInWord(int n) { bit += n; }
    void incInWord() { ++bit; }
    void decInWord(int n) { bit -= n; }
    void decInWord() { --bit; }

    Word& operator*() const { return *wIt; }
    void operator++()
    {
        if (++bit > 31) {
            ++wIt;
            bit = 0;
        }
    }
    void operator--()
    {
        if (--bit < 0) {
            --wIt;
            bit = 31;
        }
    }
    // Moves by n bits either way, carrying across any number of words.
    void operator+=(std::int64_t n)
    {
        const std::int64_t p = bit + n;
        const std::int64_t words = p >= 0 ? p / 32 : -((31 - p) / 32);
        wIt += words;
        bit = static_cast<int>(p - 32 * words);
    }
    void operator-=(std::int64_t n) { *this += -n; }

    bool operator<(const BitSetIter& other) const { return wIt != other.wIt ? wIt < other.wIt : bit < other.bit; }

    Word* wIt;
    int bit;
    const BitSet* owner;
};
