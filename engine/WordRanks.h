#pragma once
// The rank of a set bit among all the set bits of an array of words, held
// for the words that are not zero only, so that a sparse array costs what
// its set bits need and not a counter per word.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "bitsets/BitSet.h"

// Three levels: per group of 4096 words, a mask of its blocks of 64 words
// that hold a set bit; per such block, a mask of its words that do and the
// set bits before the block; per such word, the set bits before it within
// its block (fewer than 64 * 32). Blocks and words are kept in increasing
// order, so the k-th mask bit of a level names the k-th entry below it.
// Ranks are 32-bit: more set bits than that are refused.
class WordRanks {
public:
    using Word = ::Word;

    WordRanks(const Word* words, std::int64_t wordCount) : words_(words)
    {
        const std::int64_t blockCount = (wordCount + blockWords - 1) / blockWords;
        const std::int64_t groupCount = (blockCount + groupBlocks - 1) / groupBlocks;
        groups.resize(static_cast<std::size_t>(groupCount));
        std::uint64_t total = 0;
        for (std::int64_t g = 0; g < groupCount; ++g) {
            Group& group = groups[static_cast<std::size_t>(g)];
            group.firstBlock = blocks.size();
            for (std::int64_t b = g * groupBlocks; b < std::min(blockCount, (g + 1) * groupBlocks); ++b) {
                const std::uint64_t m = nonzeroWordsOf(b, wordCount);
                if (m == 0)
                    continue;
                group.mask |= std::uint64_t(1) << (b - g * groupBlocks);
                blocks.push_back({m, static_cast<std::uint32_t>(offsets.size()), static_cast<std::uint32_t>(total)});
                std::uint32_t inBlock = 0;
                for (std::uint64_t rest = m; rest != 0; rest &= rest - 1) {
                    offsets.push_back(static_cast<std::uint16_t>(inBlock));
                    inBlock += wordBitCount(words[b * blockWords + __builtin_ctzll(rest)]);
                }
                total += inBlock;
                if (total > std::numeric_limits<std::uint32_t>::max())
                    throw std::runtime_error("ReducibleFreeChainComplex: too many cells to number");
            }
        }
        // Grown by doubling: exact again before the complex is built beside them.
        blocks.shrink_to_fit();
        offsets.shrink_to_fit();
        count_ = total;
    }

    // The set bits of the array.
    std::uint64_t count() const { return count_; }

    // The set bits in the words before word w, which must hold a set bit.
    std::uint32_t rankOfWord(std::int64_t w) const
    {
        const Group& group = groups[static_cast<std::size_t>(w >> 12)];
        const Block& block = blocks[group.firstBlock + maskBitCount(group.mask & below((w >> 6) & 63))];
        return block.rankBefore + offsets[block.firstWord + maskBitCount(block.mask & below(w & 63))];
    }

    // The set bits before position pos (bit pos % 32 of word pos / 32),
    // whose word must hold a set bit.
    std::uint32_t rank(std::int64_t pos) const { return rankOfWord(pos >> wordShift) + bitsBelow(pos); }

    // The set bits of pos's word below pos.
    std::uint32_t bitsBelow(std::int64_t pos) const
    {
        return wordBitCount(words_[pos >> wordShift] & ((Word(1) << (pos & wordMask)) - 1));
    }

    // The rank of positions that mostly fall in the word of the last one:
    // that word's rank is kept, and looked up again only for a new word.
    struct Cursor {
        std::int64_t word = -1;
        std::uint32_t before = 0;
    };
    std::uint32_t rank(std::int64_t pos, Cursor& cursor) const
    {
        if ((pos >> wordShift) != cursor.word) {
            cursor.word = pos >> wordShift;
            cursor.before = rankOfWord(cursor.word);
        }
        return cursor.before + bitsBelow(pos);
    }

    // Whether the bit at pos is set. The block mask answers for the words
    // of empty blocks, so a sparse array is read only where it holds bits.
    bool isSet(std::int64_t pos) const
    {
        const std::int64_t w = pos >> wordShift;
        return ((groups[static_cast<std::size_t>(w >> 12)].mask >> ((w >> 6) & 63)) & 1u)
               && ((words_[w] >> (pos & wordMask)) & 1u);
    }

    // Calls visit(word index) for every word that holds a set bit, in
    // increasing order.
    // `Visit`: callable with (std::int64_t).
    template <class Visit>
    void forEachWord(Visit visit) const
    {
        std::size_t k = 0;
        for (std::size_t g = 0; g < groups.size(); ++g)
            for (std::uint64_t bs = groups[g].mask; bs != 0; bs &= bs - 1) {
                const std::int64_t b = static_cast<std::int64_t>(g) * groupBlocks + __builtin_ctzll(bs);
                for (std::uint64_t ws = blocks[k++].mask; ws != 0; ws &= ws - 1)
                    visit(b * blockWords + __builtin_ctzll(ws));
            }
    }

    // The bytes the tables take.
    std::size_t bytes() const
    {
        return groups.capacity() * sizeof(Group) + blocks.capacity() * sizeof(Block)
               + offsets.capacity() * sizeof(std::uint16_t);
    }

private:
    static constexpr std::int64_t blockWords = 64, groupBlocks = 64;

    struct Group {
        std::uint64_t mask = 0;
        std::size_t firstBlock = 0;
    };
    struct Block {
        std::uint64_t mask;
        std::uint32_t firstWord;  // in offsets
        std::uint32_t rankBefore; // set bits of the blocks before
    };

    static std::uint64_t below(std::int64_t n) { return (std::uint64_t(1) << n) - 1; }
    static std::uint32_t maskBitCount(std::uint64_t m)
    {
        m = m - ((m >> 1) & 0x5555555555555555u);
        m = (m & 0x3333333333333333u) + ((m >> 2) & 0x3333333333333333u);
        return static_cast<std::uint32_t>((((m + (m >> 4)) & 0x0F0F0F0F0F0F0F0Fu) * 0x0101010101010101u) >> 56);
    }

    // Bit j for every word j of block b that is not zero.
    std::uint64_t nonzeroWordsOf(std::int64_t b, std::int64_t wordCount) const
    {
        const Word* w = words_ + b * blockWords;
        const int n = static_cast<int>(std::min(blockWords, wordCount - b * blockWords));
        // Most blocks of a set thinned by the collapses are zero.
        Word any = 0;
        for (int j = 0; j < n; ++j)
            any |= w[j];
        std::uint64_t m = 0;
        if (any == 0)
            return m;
        for (int j = 0; j < n; ++j)
            m |= std::uint64_t(w[j] != 0) << j;
        return m;
    }

    const Word* words_;
    std::vector<Group> groups;
    std::vector<Block> blocks;
    std::vector<std::uint16_t> offsets; // per word that is not zero
    std::uint64_t count_ = 0;
};
