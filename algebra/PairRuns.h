#pragma once
// The boundaries of the pairs of one walk since the last clear, kept in the
// order the pairs were made, each addressed by a 31-bit key that grows with
// that order: the block's number above the low 20 bits, the run's offset in
// them. A run is (face, sign), (size, pair index), then the other entries of
// the boundary.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "algebra/ChainMap.h"

class PairRuns {
public:
    static constexpr std::uint32_t none = 0x7fffffffu;
    static constexpr std::size_t header = 2;
    static constexpr int offsetBits = 20;
    static constexpr std::size_t largestBlock = std::size_t(1) << offsetBits;

    // Blocks of blockEntries (at most largestBlock); a run longer than that
    // gets a block of its own.
    explicit PairRuns(std::size_t blockEntries = largestBlock) : blockEntries_(std::min(blockEntries, largestBlock)) {}

    // Whether the next run may need a block number that no key can hold:
    // time to clear.
    bool full() const { return blocks_.size() + 1 >= (none >> offsetBits); }

    // Keeps the run; entries holds the boundary without the face. Not full().
    std::uint32_t keep(ChainEntry face, int index, const ChainEntry* entries, std::size_t count)
    {
        const std::size_t size = header + count;
        if (blocks_.empty() || used_ + size > blockSize_) {
            blockSize_ = std::max(blockEntries_, size);
            blocks_.emplace_back(new ChainEntry[blockSize_]);
            used_ = 0;
        }
        ChainEntry* run = blocks_.back().get() + used_;
        run[0] = face;
        run[1] = {static_cast<int>(count), index};
        std::copy(entries, entries + count, run + header);
        const std::uint32_t key = static_cast<std::uint32_t>(((blocks_.size() - 1) << offsetBits) | used_);
        used_ += size;
        entries_ += size;
        return key;
    }

    const ChainEntry* run(std::uint32_t key) const
    {
        return blocks_[key >> offsetBits].get() + (key & (largestBlock - 1));
    }

    // Entries held, headers included.
    std::size_t entries() const { return entries_; }

    // Frees every run; keys start again from 0.
    void clear()
    {
        blocks_.clear();
        used_ = blockSize_ = entries_ = 0;
    }

private:
    std::size_t blockEntries_;
    std::vector<std::unique_ptr<ChainEntry[]>> blocks_;
    std::size_t used_ = 0;
    std::size_t blockSize_ = 0;
    std::size_t entries_ = 0;
};
