/*
 * Keeps sorted runs of chain entries in one growing pool and addresses them by 32-bit offsets, one
 * slot per id. Ids are added first; setChain or setMirrorOf then fills empty slots with blocks
 * placed at the end of the pool. Later edits rewrite a run in place while it fits its capacity;
 * otherwise allocate supplies a block from the free lists or the pool's end and release files the
 * old one. Whatever reaches growPool may move the pool, so offsets survive such a call but
 * pointers and ChainRefs into it do not.
 */
#include "algebra/ChainMap.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "algebra/CheckedArithmetic.h"

namespace {

// The order of std::lower_bound over a run: by id alone.
bool idBelow(const ChainEntry& e, int id) { return e.first < id; }

} // namespace

const ChainEntry* ChainRef::find(int id) const
{
    const ChainEntry* it = std::lower_bound(first_, last_, id, idBelow);
    // lower_bound stops at the first id not below the wanted one, so a miss can land on a larger
    // id; both kinds of miss return last_.
    return it != last_ && it->first == id ? it : last_;
}

int ChainRef::at(int id) const
{
    const ChainEntry* it = find(id);
    if (it == last_)
        throw std::out_of_range("Chain: no entry of this id");
    return it->second;
}

// The sizes are compared first because std::equal reads as many entries from b as a has.
bool operator==(ChainRef a, ChainRef b) { return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin()); }

std::ostream& operator<<(std::ostream& os, ChainRef chain)
{
    os << "{";
    for (const ChainEntry& e : chain)
        os << " " << e.first << ":" << e.second;
    return os << " }";
}

namespace {

// Smallest k with 2^k >= n, for n >= 1.
int classAtLeast(std::size_t n) { return n <= 1 ? 0 : 64 - __builtin_clzll(static_cast<unsigned long long>(n - 1)); }

// Largest k with 2^k <= n, for n >= 1.
int classAtMost(std::size_t n) { return 63 - __builtin_clzll(static_cast<unsigned long long>(n)); }

} // namespace

ChainRef ChainMap::at(int id) const
{
    if (!contains(id))
        throw std::out_of_range("ChainMap: no generator of this id");
    return chain(id);
}

void ChainMap::addIds(std::size_t count)
{
    // The limit is tested by subtraction so that a huge count cannot wrap the sum; it keeps
    // idCount() within int.
    if (count > static_cast<std::size_t>(std::numeric_limits<int>::max()) - slots_.size())
        throw std::runtime_error("ReducibleFreeChainComplex: too many generators in one dimension");
    slots_.resize(slots_.size() + count);
    present_ += count;
}

void ChainMap::growPool(std::size_t entries)
{
    if (entries <= poolCapacity_)
        return;
    // Slots store offsets in 32 bits, so the pool may not outgrow them.
    if (entries > std::numeric_limits<std::uint32_t>::max())
        throw std::runtime_error("ReducibleFreeChainComplex: too many chain entries in one dimension");
    // Growing by at least half keeps repeated appends cheap: from 100 entries, a request for 101
    // gives 150 and one for 400 gives 400. The clamp below still covers the request, which has
    // passed the same limit.
    std::size_t capacity = std::max(entries, poolCapacity_ + poolCapacity_ / 2);
    capacity = std::min<std::size_t>(capacity, std::numeric_limits<std::uint32_t>::max());
    // realloc moves a large pool by remapping its pages, without a copy.
    void* grown = std::realloc(pool_.get(), capacity * sizeof(ChainEntry));
    // A failed realloc leaves the old block alive and still owned by pool_, so the map is
    // unchanged when this throws.
    if (grown == nullptr)
        throw std::bad_alloc();
    // realloc has already disposed of the old block; the pointer is let go without its deleter, or
    // reset would free it a second time.
    pool_.release();
    pool_.reset(static_cast<ChainEntry*>(grown));
    poolCapacity_ = capacity;
}

void ChainMap::reservePool(std::size_t entries) { growPool(poolUsed_ + entries); }

void ChainMap::setChain(int id, const ChainEntry* entries, std::size_t count)
{
    // Any block the slot already had would not be released here, so the slot must not own one.
    Slot& s = slots_[static_cast<std::size_t>(id)];
    if (count == 0)
        return;
    growPool(poolUsed_ + count);
    s.offset = static_cast<std::uint32_t>(poolUsed_);
    s.size = static_cast<std::int32_t>(count);
    s.capacity = static_cast<std::uint32_t>(count);
    std::copy(entries, entries + count, pool_.get() + poolUsed_); // a few entries: no library call
    poolUsed_ += count;
}

void ChainMap::compactInIdOrder()
{
    std::size_t total = 0;
    for (const Slot& s : slots_)
        total += s.size > 0 ? static_cast<std::size_t>(s.size) : 0;
    ChainMap compact;
    compact.growPool(total);
    constexpr std::size_t ahead = 16;
    for (std::size_t id = 0; id < slots_.size(); ++id) {
        if (id + ahead < slots_.size())
            __builtin_prefetch(pool_.get() + slots_[id + ahead].offset);
        Slot& s = slots_[id];
        if (s.size <= 0)
            continue;
        // The source address is taken before the slot's offset is overwritten with its place in
        // the new pool.
        const ChainEntry* from = pool_.get() + s.offset;
        s.offset = static_cast<std::uint32_t>(compact.poolUsed_);
        s.capacity = static_cast<std::uint32_t>(s.size);
        std::copy(from, from + s.size, compact.pool_.get() + compact.poolUsed_);
        compact.poolUsed_ += static_cast<std::size_t>(s.size);
    }
    pool_.swap(compact.pool_);
    std::swap(poolUsed_, compact.poolUsed_);
    std::swap(poolCapacity_, compact.poolCapacity_);
    // The listed offsets refer to the old pool and mean nothing in the new one. Swapping with a
    // temporary also gives back the vectors' memory, which clear() would keep.
    for (auto& blocks : freeBlocks_)
        std::vector<std::uint32_t>().swap(blocks);
}

void ChainMap::setMirrorOf(const ChainMap& other)
{
    std::size_t total = 0;
    for (const Slot& s : other.slots_)
        if (s.size > 0)
            total += static_cast<std::size_t>(s.size);
    reservePool(total);
    // First pass: capacity serves as a counter of the entries each mirror chain will receive, so
    // it must start at 0 in every slot. Absent slots of other have size -1 and add nothing.
    for (const Slot& s : other.slots_) {
        const ChainEntry* e = other.pool_.get() + s.offset;
        for (std::int32_t k = 0; k < s.size; ++k)
            ++slots_[static_cast<std::size_t>(e[k].first)].capacity;
    }
    // Running sums turn the counts into offsets: counts 0, 2, 1 from an empty pool give offsets 0,
    // 0, 2.
    for (Slot& s : slots_) {
        s.offset = static_cast<std::uint32_t>(poolUsed_);
        poolUsed_ += s.capacity;
    }
    ChainEntry* pool = pool_.get();
    // Second pass: size is the write cursor of each run and ends equal to capacity. Visiting y in
    // increasing order is what leaves the runs sorted: chains 0:{1:1} and 2:{1:-1, 4:1} give
    // 1:{0:1, 2:-1} and 4:{2:1}.
    for (int y = 0; y < other.idCount(); ++y) {
        const Slot& s = other.slots_[static_cast<std::size_t>(y)];
        const ChainEntry* e = other.pool_.get() + s.offset;
        for (std::int32_t k = 0; k < s.size; ++k) {
            Slot& mirror = slots_[static_cast<std::size_t>(e[k].first)];
            pool[mirror.offset + static_cast<std::uint32_t>(mirror.size++)] = {y, e[k].second};
        }
    }
}

void ChainMap::clearChains()
{
    // Removed generators keep size -1, so they stay absent.
    for (Slot& s : slots_)
        if (s.size >= 0)
            s = Slot();
    pool_.reset();
    poolUsed_ = poolCapacity_ = 0;
    for (auto& blocks : freeBlocks_)
        std::vector<std::uint32_t>().swap(blocks);
}

std::uint32_t ChainMap::allocate(std::size_t count, std::uint32_t& capacity)
{
    // Requests round up to a power of two and freed blocks are filed rounding down, so any block
    // in list k holds at least 2^k entries. A request for 5 looks in list 3 for 8; a freed block
    // of 5 goes to list 2 and is reused as 4.
    const int k = classAtLeast(count);
    capacity = std::uint32_t(1) << k;
    std::vector<std::uint32_t>& blocks = freeBlocks_[k];
    if (!blocks.empty()) {
        const std::uint32_t offset = blocks.back();
        blocks.pop_back();
        return offset;
    }
    growPool(poolUsed_ + capacity);
    const std::uint32_t offset = static_cast<std::uint32_t>(poolUsed_);
    poolUsed_ += capacity;
    return offset;
}

void ChainMap::release(const Slot& slot)
{
    if (slot.capacity != 0)
        freeBlocks_[classAtMost(slot.capacity)].push_back(slot.offset);
}

// Merges into scratch before touching the run, so a coefficient overflow throws with the chain
// intact. For {1:2, 3:1, 7:4} plus -1 times {3:1, 5:2}, the span is just 3:1; 3 cancels, 5:-2
// enters, and the result is {1:2, 5:-2, 7:4}.
void ChainMap::addMultiple(int id, int factor, ChainRef addend, std::vector<ChainEntry>& scratch)
{
    if (addend.empty())
        return;
    Slot& s = slots_[static_cast<std::size_t>(id)];
    ChainEntry* const first = pool_.get() + s.offset;
    ChainEntry* const last = first + s.size;
    // Only the span between the addend's first and last ids changes; what
    // lies before stays in place and what lies after moves as one block.
    const ChainEntry* lo = std::lower_bound(first, last, addend.begin()->first, idBelow);
    const ChainEntry* hi =
        std::lower_bound(lo, static_cast<const ChainEntry*>(last), (addend.end() - 1)->first + 1, idBelow);
    const std::size_t m = addend.size();
    if (scratch.size() < static_cast<std::size_t>(hi - lo) + m)
        scratch.resize(static_cast<std::size_t>(hi - lo) + m);
    const ChainEntry* a = lo;
    const ChainEntry* b = addend.begin();
    const ChainEntry* const bEnd = addend.end();
    ChainEntry* out = scratch.data();
    while (a != hi && b != bEnd) {
        if (a->first < b->first) {
            *out++ = *a++;
        } else if (b->first < a->first) {
            *out++ = {b->first, checkedMul(factor, b->second)};
            ++b;
        } else {
            const int v = checkedAddProduct(a->second, factor, b->second);
            if (v != 0)
                *out++ = {a->first, v};
            ++a;
            ++b;
        }
    }
    for (; b != bEnd; ++b)
        *out++ = {b->first, checkedMul(factor, b->second)};
    // a == hi here: the addend's last id is at least every id of the span.
    const std::size_t merged = static_cast<std::size_t>(out - scratch.data());
    const std::size_t before = static_cast<std::size_t>(lo - first);
    const std::size_t after = static_cast<std::size_t>(last - hi);
    const std::size_t size = before + merged + after;
    if (size > s.capacity) {
        std::uint32_t capacity = 0;
        // Positions are kept as offsets because first, lo and hi dangle once allocate moves the
        // pool.
        const std::size_t loOffset = before, hiOffset = static_cast<std::size_t>(hi - first);
        const std::uint32_t oldOffset = s.offset;
        const std::uint32_t offset = allocate(size, capacity); // may move the pool
        ChainEntry* const to = pool_.get() + offset;
        const ChainEntry* const from = pool_.get() + oldOffset;
        std::memcpy(static_cast<void*>(to), from, loOffset * sizeof(ChainEntry));
        std::memcpy(static_cast<void*>(to + loOffset + merged), from + hiOffset, after * sizeof(ChainEntry));
        std::memcpy(static_cast<void*>(to + loOffset), scratch.data(), merged * sizeof(ChainEntry));
        // release reads the slot's old offset and capacity, so it comes before they are replaced.
        release(s);
        s.offset = offset;
        s.capacity = capacity;
    } else {
        ChainEntry* const at = first + before;
        // The tail moves first, since a merged run longer than the span would overwrite it; its
        // old and new places may overlap, hence memmove.
        std::memmove(static_cast<void*>(at + merged), hi, after * sizeof(ChainEntry));
        std::memcpy(static_cast<void*>(at), scratch.data(), merged * sizeof(ChainEntry));
    }
    s.size = static_cast<std::int32_t>(size);
}

void ChainMap::assign(int id, const ChainEntry* entries, std::size_t count)
{
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::runtime_error("ReducibleFreeChainComplex: too many entries in one chain");
    Slot& s = slots_[static_cast<std::size_t>(id)];
    // A shorter run stays in its block and keeps the spare capacity. The old entries are not
    // carried to a new block because the whole run is replaced.
    if (count > s.capacity) {
        std::uint32_t capacity = 0;
        const std::uint32_t offset = allocate(count, capacity); // may move the pool
        release(s);
        s.offset = offset;
        s.capacity = capacity;
    }
    if (count > 0)
        std::memcpy(static_cast<void*>(pool_.get() + s.offset), entries, count * sizeof(ChainEntry));
    s.size = static_cast<std::int32_t>(count);
}

void ChainMap::eraseEntry(int id, int entryId)
{
    Slot& s = slots_[static_cast<std::size_t>(id)];
    ChainEntry* first = pool_.get() + s.offset;
    ChainEntry* last = first + s.size;
    ChainEntry* it = std::lower_bound(first, last, entryId, idBelow);
    if (it == last || it->first != entryId)
        return;
    std::memmove(static_cast<void*>(it), it + 1, static_cast<std::size_t>(last - it - 1) * sizeof(ChainEntry));
    --s.size;
}

void ChainMap::erase(int id)
{
    Slot& s = slots_[static_cast<std::size_t>(id)];
    // Erasing an absent id does nothing; otherwise present_ would be decremented twice.
    if (s.size < 0)
        return;
    release(s);
    s = Slot();
    s.size = -1;
    --present_;
}

bool ChainMap::operator==(const ChainMap& other) const
{
    if (size() != other.size())
        return false;
    // Equal present counts let both iterators advance together with only a checked against its
    // end. Removed ids past the last present one do not affect equality.
    for (const_iterator a = begin(), b = other.begin(); a != end(); ++a, ++b)
        if (a.id() != b.id() || chain(a.id()) != other.chain(b.id()))
            return false;
    return true;
}

std::size_t ChainMap::bytesHeld() const
{
    // Counts reserved room rather than entries in use, including the free lists' own storage.
    std::size_t bytes = slots_.capacity() * sizeof(Slot) + poolCapacity_ * sizeof(ChainEntry);
    for (const auto& blocks : freeBlocks_)
        bytes += blocks.capacity() * sizeof(std::uint32_t);
    return bytes;
}
