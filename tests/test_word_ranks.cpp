// The ranks of set bits held for the words that are not zero, against a
// prefix count over every word: sparse and dense arrays, lengths that end
// inside a block and a group, empty groups between full ones, and the cursor
// that keeps the rank of its last word.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

#include "engine/WordRanks.h"

namespace {

// Words of which wordPercent in a hundred hold bits, each set there with
// the chance bitPercent in a hundred.
std::vector<Word> randomWords(std::mt19937& rng, std::size_t count, int wordPercent, int bitPercent)
{
    std::uniform_int_distribution<int> roll(0, 99);
    std::vector<Word> words(count, 0);
    for (Word& w : words)
        if (roll(rng) < wordPercent)
            for (int b = 0; b < 32; ++b)
                if (roll(rng) < bitPercent)
                    w |= Word(1) << b;
    return words;
}

void expectMatchesPrefixCounts(const std::vector<Word>& words)
{
    const WordRanks ranks(words.data(), static_cast<std::int64_t>(words.size()));
    std::vector<std::int64_t> visited, nonzero;
    ranks.forEachWord([&](std::int64_t w) { visited.push_back(w); });
    std::uint64_t before = 0;
    WordRanks::Cursor cursor;
    for (std::size_t w = 0; w < words.size(); ++w) {
        if (words[w] != 0)
            nonzero.push_back(static_cast<std::int64_t>(w));
        for (int b = 0; b < 32; ++b) {
            const std::int64_t pos = 32 * static_cast<std::int64_t>(w) + b;
            const bool set = (words[w] >> b) & 1u;
            ASSERT_EQ(ranks.isSet(pos), set) << "position " << pos;
            if (!set)
                continue;
            ASSERT_EQ(ranks.rank(pos), before) << "position " << pos;
            ASSERT_EQ(ranks.rank(pos, cursor), before) << "position " << pos;
            ++before;
        }
    }
    EXPECT_EQ(ranks.count(), before);
    EXPECT_EQ(visited, nonzero);
}

TEST(WordRanks, MatchPrefixCountsOnSparseAndDenseArrays)
{
    std::mt19937 rng(17);
    // Lengths around one block (64 words) and one group (4096 words).
    for (std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(63), std::size_t(64), std::size_t(65),
                              std::size_t(4095), std::size_t(4097), std::size_t(3 * 4096 + 130)})
        for (int wordPercent : {1, 30, 100}) {
            SCOPED_TRACE(::testing::Message() << count << " words, " << wordPercent << " % not zero");
            expectMatchesPrefixCounts(randomWords(rng, count, wordPercent, 40));
        }
}

TEST(WordRanks, SkipEmptyGroupsAndBlocks)
{
    // Full words at the first and last bit of groups and blocks, with whole
    // empty groups between them.
    std::vector<Word> words(5 * 4096 + 7, 0);
    for (std::size_t w :
         {std::size_t(0), std::size_t(63), std::size_t(64), std::size_t(4095), std::size_t(4 * 4096), words.size() - 1})
        words[w] = 0xFFFFFFFFu;
    words[4 * 4096 + 100] = 0x80000001u;
    expectMatchesPrefixCounts(words);
}

// The cursor may be asked for a far earlier word after a later one.
TEST(WordRanks, CursorFollowsJumpsBothWays)
{
    std::mt19937 rng(3);
    const std::vector<Word> words = randomWords(rng, 20000, 20, 50);
    const WordRanks ranks(words.data(), static_cast<std::int64_t>(words.size()));
    std::vector<std::int64_t> set;
    for (std::size_t w = 0; w < words.size(); ++w)
        for (int b = 0; b < 32; ++b)
            if ((words[w] >> b) & 1u)
                set.push_back(32 * static_cast<std::int64_t>(w) + b);
    WordRanks::Cursor cursor;
    std::uniform_int_distribution<std::size_t> pick(0, set.size() - 1);
    for (int k = 0; k < 2000; ++k) {
        const std::size_t r = pick(rng);
        ASSERT_EQ(ranks.rank(set[r], cursor), r);
    }
}

} // namespace
