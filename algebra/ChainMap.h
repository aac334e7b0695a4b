#pragma once
// The chains of one direction (boundary or coboundary) of one dimension of a
// reducible complex, stored flat: a chain is a sorted contiguous run of
// (id, coefficient) entries in one pooled block of memory, and the generators
// are a dense array of slots indexed by id, since ids are numbered densely
// from 0 and never renumbered.
// Invariants: a present slot's run lies inside the pool, holds size entries
// in strictly increasing id and no coefficient 0, and has room for capacity
// entries; an absent slot (a generator removed) has size -1 and owns no
// block. Freed blocks wait on per-size free lists, so the steady state of
// the reductions allocates nothing.
// Cost (measured on dense 3-D and 4-D volumes by bench/algebra.sh): 12 bytes
// per generator and 8 bytes per entry, plus the unused room of the grown
// chains.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

// (id, coefficient), named like the entries of std::map<int, int>, the
// ordered-map form of a chain; trivially copyable, so runs move as raw memory.
struct ChainEntry {
    int first;
    int second;
};
inline bool operator==(const ChainEntry& a, const ChainEntry& b) { return a.first == b.first && a.second == b.second; }
inline bool operator<(const ChainEntry& a, const ChainEntry& b)
{
    return a.first < b.first || (a.first == b.first && a.second < b.second);
}
inline std::ostream& operator<<(std::ostream& os, const ChainEntry& e)
{
    return os << "(" << e.first << ", " << e.second << ")";
}
static_assert(std::is_trivially_copyable<ChainEntry>::value, "chain entries are moved as raw memory");

// A read-only view of a sorted run of entries.
class ChainRef {
public:
    using value_type = ChainEntry;
    using iterator = const ChainEntry*;
    using const_iterator = const ChainEntry*;

    ChainRef() = default;
    ChainRef(const ChainEntry* first, std::size_t count) : first_(first), last_(first + count) {}

    const ChainEntry* begin() const { return first_; }
    const ChainEntry* end() const { return last_; }
    std::size_t size() const { return static_cast<std::size_t>(last_ - first_); }
    bool empty() const { return first_ == last_; }
    // The entry of id, or end().
    const ChainEntry* find(int id) const;
    std::size_t count(int id) const { return find(id) == last_ ? 0 : 1; }
    // The coefficient of id; std::out_of_range when the chain has none.
    int at(int id) const;

private:
    const ChainEntry* first_ = nullptr;
    const ChainEntry* last_ = nullptr;
};

bool operator==(ChainRef a, ChainRef b);
inline bool operator!=(ChainRef a, ChainRef b) { return !(a == b); }
std::ostream& operator<<(std::ostream& os, ChainRef chain);

// A chain that owns its entries (the reduction log keeps copies).
class Chain {
public:
    using value_type = ChainEntry;
    using iterator = std::vector<ChainEntry>::const_iterator;
    using const_iterator = std::vector<ChainEntry>::const_iterator;

    Chain() = default;
    // Entries in increasing id, no coefficient 0.
    Chain(std::initializer_list<ChainEntry> entries) : entries_(entries) {}
    explicit Chain(ChainRef chain) : entries_(chain.begin(), chain.end()) {}
    operator ChainRef() const { return ChainRef(entries_.data(), entries_.size()); }

    iterator begin() const { return entries_.begin(); }
    iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    int at(int id) const { return ChainRef(*this).at(id); }
    void push_back(const ChainEntry& entry) { entries_.push_back(entry); }

private:
    std::vector<ChainEntry> entries_;
};

inline bool operator==(const Chain& a, const Chain& b) { return ChainRef(a) == ChainRef(b); }
inline bool operator==(const Chain& a, ChainRef b) { return ChainRef(a) == b; }
inline bool operator==(ChainRef a, const Chain& b) { return a == ChainRef(b); }
inline std::ostream& operator<<(std::ostream& os, const Chain& chain) { return os << ChainRef(chain); }

class ChainMap {
public:
    // Walks the present generators in increasing id; *it is (id, chain).
    class const_iterator {
    public:
        using value_type = std::pair<int, ChainRef>;
        struct Arrow {
            value_type value;
            const value_type* operator->() const { return &value; }
        };
        const_iterator(const ChainMap* map, int id) : map_(map), id_(id) {}
        value_type operator*() const { return {id_, map_->chain(id_)}; }
        Arrow operator->() const { return {**this}; }
        const_iterator& operator++()
        {
            id_ = map_->nextPresent(id_ + 1);
            return *this;
        }
        bool operator==(const const_iterator& o) const { return id_ == o.id_; }
        bool operator!=(const const_iterator& o) const { return id_ != o.id_; }
        int id() const { return id_; }

    private:
        const ChainMap* map_;
        int id_;
    };
    using iterator = const_iterator;

    ChainMap() = default;
    ChainMap(ChainMap&&) noexcept = default;
    ChainMap& operator=(ChainMap&&) noexcept = default;

    // ---- what the ordered map offered ----
    const_iterator begin() const { return const_iterator(this, nextPresent(0)); }
    const_iterator end() const { return const_iterator(this, idCount()); }
    std::size_t size() const { return present_; }
    bool empty() const { return present_ == 0; }
    bool contains(int id) const { return id >= 0 && id < idCount() && slots_[static_cast<std::size_t>(id)].size >= 0; }
    std::size_t count(int id) const { return contains(id) ? 1 : 0; }
    const_iterator find(int id) const { return contains(id) ? const_iterator(this, id) : end(); }
    // std::out_of_range for an id that is not there.
    ChainRef at(int id) const;

    // ---- flat access ----
    // Every id ever numbered, present or removed.
    int idCount() const { return static_cast<int>(slots_.size()); }
    // The chain of a present id, unchecked.
    ChainRef chain(int id) const
    {
        const Slot& s = slots_[static_cast<std::size_t>(id)];
        return ChainRef(pool_.get() + s.offset, static_cast<std::size_t>(s.size));
    }
    // The first present id from id on, or idCount().
    int nextPresent(int id) const
    {
        const int n = idCount();
        while (id < n && slots_[static_cast<std::size_t>(id)].size < 0)
            ++id;
        return id;
    }

    // ---- building ----
    // count new ids after the last one, present with empty chains.
    void addIds(std::size_t count);
    // Room for so many entries in all, so that setChain does not reallocate.
    void reservePool(std::size_t entries);
    // Gives the (empty) chain of id the given entries, in a block of exactly
    // that size at the end of the pool.
    void setChain(int id, const ChainEntry* entries, std::size_t count);
    // Rewrites the pool with the chains in increasing id and no room to
    // spare, so that walks in id order read it front to back.
    void compactInIdOrder();
    // Every chain of this map (all empty so far) becomes the mirror of the
    // chains of other, one dimension up or down: the entry (x, a) in the
    // chain of y there is the entry (y, a) in the chain of x here. Runs come
    // out in increasing id, in exactly sized blocks.
    void setMirrorOf(const ChainMap& other);
    // Every present chain becomes empty and the pool is given back, ready
    // for setMirrorOf.
    void clearChains();

    // ---- editing, for the reductions ----
    // chain(id) += factor * addend, dropping sums that are 0. The addend must
    // not lie in this map's pool (the pool may move); scratch is the merge
    // buffer, reused from call to call.
    void addMultiple(int id, int factor, ChainRef addend, std::vector<ChainEntry>& scratch);
    // Asks the memory for the slot of id, and for the chain of id once its
    // slot is there, ahead of an update.
    void prefetchSlot(int id) const { __builtin_prefetch(&slots_[static_cast<std::size_t>(id)]); }
    void prefetchChain(int id) const { __builtin_prefetch(pool_.get() + slots_[static_cast<std::size_t>(id)].offset); }
    // The chain of the present id becomes the given run (increasing id, no
    // coefficient 0), which must not lie in this map's pool.
    void assign(int id, const ChainEntry* entries, std::size_t count);
    // Drops the entry of entryId from chain(id), if it is there.
    void eraseEntry(int id, int entryId);
    // The generator id is gone; its block is freed.
    void erase(int id);

    bool operator==(const ChainMap& other) const;
    bool operator!=(const ChainMap& other) const { return !(*this == other); }

    // Bytes held, for the figures of the benchmarks.
    std::size_t bytesHeld() const;

private:
    struct Slot {
        std::uint32_t offset = 0;
        std::int32_t size = 0; // -1: absent
        std::uint32_t capacity = 0;
    };
    struct FreePool {
        void operator()(ChainEntry* p) const { std::free(p); }
    };
    static constexpr int classCount = 33;

    // A block of at least count entries; returns its offset, sets capacity.
    std::uint32_t allocate(std::size_t count, std::uint32_t& capacity);
    void release(const Slot& slot);
    // The pool holds at least entries entries.
    void growPool(std::size_t entries);

    std::vector<Slot> slots_;
    std::size_t present_ = 0;
    std::unique_ptr<ChainEntry, FreePool> pool_;
    std::size_t poolUsed_ = 0;
    std::size_t poolCapacity_ = 0;
    // Offsets of free blocks of capacity at least 2^k, by k.
    std::vector<std::uint32_t> freeBlocks_[classCount];
};
