#pragma once
// The boundaries of the pairs of one walk, kept in the order the pairs were
// made, each addressed by a key that grows with that order, also across a
// clear: the block's serial number in the high 32 bits, the run's offset in
// the low ones. A run is (face, sign), (size, pair index), then the other
// entries of the boundary.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "algebra/ChainMap.h"

class PairRuns {
public:
    static constexpr std::uint64_t none = ~std::uint64_t(0);
    static constexpr std::size_t header = 2;

    // A run longer than a block gets a block of its own; a chain's size
    // fits an int32, so offsets fit 32 bits.
    explicit PairRuns(std::size_t blockEntries = std::size_t(1) << 20) : blockEntries_(blockEntries) {}

    // Keeps the run; entries holds the boundary without the face.
    std::uint64_t keep(ChainEntry face, int index, const ChainEntry* entries, std::size_t count)
    {
        const std::size_t size = header + count;
        if (blocks_.empty() || used_ + size > blockSize_) {
            if (firstSerial_ + blocks_.size() > 0xffffffffu)
                throw std::runtime_error("ReducibleFreeChainComplex: too many pair boundaries");
            blockSize_ = std::max(blockEntries_, size);
            blocks_.emplace_back(new ChainEntry[blockSize_]);
            used_ = 0;
        }
        ChainEntry* run = blocks_.back().get() + used_;
        run[0] = face;
        run[1] = {static_cast<int>(count), index};
        std::memcpy(static_cast<void*>(run + header), entries, count * sizeof(ChainEntry));
        const std::uint64_t serial = firstSerial_ + blocks_.size() - 1;
        const std::uint64_t key = (serial << 32) | used_;
        used_ += size;
        entries_ += size;
        return key;
    }

    const ChainEntry* run(std::uint64_t key) const
    {
        return blocks_[static_cast<std::size_t>((key >> 32) - firstSerial_)].get() + (key & 0xffffffffu);
    }

    // Entries held, headers included.
    std::size_t entries() const { return entries_; }

    // Frees every run; keys given later are larger than all before.
    void clear()
    {
        firstSerial_ += blocks_.size();
        blocks_.clear();
        used_ = blockSize_ = entries_ = 0;
    }

private:
    std::size_t blockEntries_;
    std::vector<std::unique_ptr<ChainEntry[]>> blocks_;
    std::uint64_t firstSerial_ = 0;
    std::size_t used_ = 0;
    std::size_t blockSize_ = 0;
    std::size_t entries_ = 0;
};
