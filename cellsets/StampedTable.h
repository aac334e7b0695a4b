#pragma once
// An open-addressing hash table (linear probing, at most half full) whose
// entries carry the stamp of the round they were written in. Entries of an
// older round count as empty, so a new round empties the table at once,
// which is what a table emptied many times between few entries needs; no
// single entry is ever erased, so probe sequences stay unbroken.
// Entry: a trivially copyable type with a member std::uint32_t stamp.
#include <cstddef>
#include <cstdint>
#include <vector>

template <class Entry>
class StampedTable {
public:
    StampedTable() : slots_(minSlots) {}

    // Empties the table. One that a round far smaller than itself leaves is
    // halved, so that the probes of small rounds stay in the caches; the
    // halvings cost no more than the growths before them.
    void newRound()
    {
        if (slots_.size() > minSlots && 64 * count_ < slots_.size()) {
            std::vector<Entry>(slots_.size() / 2).swap(slots_);
        } else if (++stamp_ == 0) {
            for (Entry& e : slots_)
                e.stamp = 0;
            stamp_ = 1;
        }
        count_ = 0;
    }

    bool holds(const Entry& e) const { return e.stamp == stamp_; }

    // The entry of this round for which match holds, or the empty slot where
    // it goes. Match: callable as bool(const Entry&).
    template <class Match>
    Entry& find(std::uint64_t hash, Match match)
    {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = std::size_t(hash) & mask;; i = (i + 1) & mask) {
            Entry& e = slots_[i];
            if (e.stamp != stamp_ || match(e))
                return e;
        }
    }

    // Writes value into the empty slot that find returned. References into
    // the table are void afterwards: it may grow. Hash: callable as
    // std::uint64_t(const Entry&), the hash that find was given.
    template <class Hash>
    void insert(Entry& slot, const Entry& value, Hash hashOf)
    {
        slot = value;
        slot.stamp = stamp_;
        if (2 * ++count_ > slots_.size())
            grow(hashOf);
    }

private:
    static constexpr std::size_t minSlots = 1024;

    template <class Hash>
    void grow(Hash hashOf)
    {
        std::vector<Entry> old(2 * slots_.size());
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Entry& e : old)
            if (e.stamp == stamp_) {
                std::size_t i = std::size_t(hashOf(e)) & mask;
                while (slots_[i].stamp == stamp_)
                    i = (i + 1) & mask;
                slots_[i] = e;
            }
    }

    std::vector<Entry> slots_;
    std::uint32_t stamp_ = 1;
    std::size_t count_ = 0;
};

// A 64-bit finaliser: spreads every input bit over the low bits the tables
// take.
inline std::uint64_t mixBits(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}
