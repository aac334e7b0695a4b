// The two stores of the first-found walk on their own: the radix heap
// against a binary heap on walks whose pops never decrease, and the pairs'
// boundaries, whose keys must grow with the order of the pairs across
// blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <random>
#include <vector>

#include "algebra/PairRuns.h"
#include "algebra/RadixHeap.h"

namespace {

template <class Key>
void expectSameAsABinaryHeap(std::mt19937_64& rng, Key low, Key high)
{
    RadixHeap<Key> radix;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        radix.clear();
        std::priority_queue<Key, std::vector<Key>, std::greater<Key>> binary;
        std::uniform_int_distribution<Key> start(low, high);
        Key last = start(rng);
        for (int step = 0; step < 2000; ++step) {
            const bool pushing = binary.empty() || rng() % 3 != 0;
            if (pushing) {
                // At least the last key popped, sometimes equal to it, up to
                // the top of the key range.
                const Key room = high - last;
                const Key key = rng() % 4 == 0 || room == 0 ? last : last + static_cast<Key>(rng() % room);
                radix.push(key);
                binary.push(key);
            } else {
                ASSERT_FALSE(radix.empty());
                last = radix.pop();
                ASSERT_EQ(last, binary.top());
                binary.pop();
            }
        }
        while (!binary.empty()) {
            ASSERT_EQ(radix.pop(), binary.top());
            binary.pop();
        }
        EXPECT_TRUE(radix.empty());
    }
}

TEST(RadixHeap, PopsInTheOrderOfABinaryHeap)
{
    std::mt19937_64 rng(5);
    expectSameAsABinaryHeap<std::uint32_t>(rng, 0, 1000);
    expectSameAsABinaryHeap<std::uint32_t>(rng, 0, std::numeric_limits<std::uint32_t>::max());
    expectSameAsABinaryHeap<std::uint64_t>(rng, 0, std::numeric_limits<std::uint64_t>::max());
    // Keys that differ only in their high half, as pair keys of later blocks do.
    expectSameAsABinaryHeap<std::uint64_t>(rng, std::uint64_t(7) << 32, std::uint64_t(9) << 32);
}

TEST(RadixHeap, ClearAllowsSmallerKeysAgain)
{
    RadixHeap<std::uint64_t> heap;
    heap.push(std::uint64_t(1) << 40);
    heap.push(3);
    EXPECT_EQ(heap.pop(), 3u);
    heap.clear();
    EXPECT_TRUE(heap.empty());
    heap.push(2);
    heap.push(1);
    EXPECT_EQ(heap.pop(), 1u);
    EXPECT_EQ(heap.pop(), 2u);
    EXPECT_TRUE(heap.empty());
}

TEST(PairRuns, KeysGrowWithThePairsAcrossBlocks)
{
    PairRuns runs(8); // blocks of 8 entries: most runs start a new one
    std::mt19937 rng(11);
    for (int clearing = 0; clearing < 3; ++clearing) {
        SCOPED_TRACE(::testing::Message() << "after " << clearing << " clears");
        std::vector<std::uint32_t> keys;
        std::vector<std::vector<ChainEntry>> kept;
        for (int k = 0; k < 50; ++k) {
            // Sizes 0 to 12: runs that fit a block's rest, fill it exactly,
            // or are longer than a whole block.
            std::vector<ChainEntry> entries;
            const int size = static_cast<int>(rng() % 13);
            for (int e = 0; e < size; ++e)
                entries.push_back({static_cast<int>(rng() % 1000), static_cast<int>(rng() % 7) - 3});
            const std::uint32_t key = runs.keep({k * 3, k % 2 == 0 ? 1 : -1}, k, entries.data(), entries.size());
            if (k > 0) {
                EXPECT_GT(key, keys.back()) << "pair " << k;
            }
            EXPECT_NE(key, PairRuns::none);
            keys.push_back(key);
            kept.push_back(entries);
        }
        // Every run reads back as kept, after later runs filled new blocks.
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const ChainEntry* run = runs.run(keys[k]);
            const int index = static_cast<int>(k);
            EXPECT_EQ(run[0], (ChainEntry{index * 3, k % 2 == 0 ? 1 : -1}));
            EXPECT_EQ(run[1], (ChainEntry{static_cast<int>(kept[k].size()), index}));
            EXPECT_EQ(std::vector<ChainEntry>(run + PairRuns::header, run + PairRuns::header + kept[k].size()),
                      kept[k]);
        }
        runs.clear();
        EXPECT_EQ(runs.entries(), 0u);
    }
}

// Block numbers run out before a key could reach PairRuns::none.
TEST(PairRuns, FullBeforeTheKeysRunOut)
{
    PairRuns runs(1); // every run takes a block of its own
    const ChainEntry entry{5, 1};
    std::uint32_t last = 0;
    int kept = 0;
    while (!runs.full()) {
        last = runs.keep({0, 1}, kept++, &entry, 1);
    }
    EXPECT_EQ(kept, static_cast<int>(PairRuns::none >> PairRuns::offsetBits) - 1);
    EXPECT_LT(last, PairRuns::none);
    // The one run still allowed when full() turns true fits as well.
    EXPECT_LT(runs.keep({0, 1}, kept, &entry, 1), PairRuns::none);
    EXPECT_EQ(runs.run(last)[PairRuns::header], entry);
    runs.clear();
    EXPECT_FALSE(runs.full());
    EXPECT_EQ(runs.keep({0, 1}, 0, &entry, 1), 0u);
}

} // namespace
