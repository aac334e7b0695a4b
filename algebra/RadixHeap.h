#pragma once
// A min-queue of unsigned keys for walks whose pops never decrease: every
// key pushed is at least the last one popped. A key waits in the bucket of
// the highest bit in which it differs from the last key popped, so a pop
// only sorts out the lowest non-empty bucket, and a key moves down at most
// once per bit. Buckets keep their memory from use to use.
// `Key`: an unsigned integer type.
#include <algorithm>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <vector>

template <class Key>
class RadixHeap {
    static_assert(std::is_unsigned<Key>::value, "radix heap keys are unsigned");
    static constexpr int bits = std::numeric_limits<Key>::digits;

public:
    bool empty() const { return size_ == 0; }

    // Empties the queue; the next keys may be any.
    void clear()
    {
        for (std::vector<Key>& b : buckets_)
            b.clear();
        size_ = 0;
        last_ = 0;
    }

    // key >= the last key popped.
    void push(Key key)
    {
        buckets_[bucketOf(key)].push_back(key);
        ++size_;
    }

    Key pop()
    {
        if (buckets_[0].empty()) {
            std::size_t i = 1;
            while (buckets_[i].empty())
                ++i;
            std::vector<Key>& from = buckets_[i];
            last_ = *std::min_element(from.begin(), from.end());
            for (Key key : from)
                buckets_[bucketOf(key)].push_back(key);
            from.clear();
        }
        --size_;
        buckets_[0].pop_back();
        return last_;
    }

private:
    std::size_t bucketOf(Key key) const
    {
        const unsigned long long differ = static_cast<unsigned long long>(key ^ last_);
        return differ == 0 ? 0 : static_cast<std::size_t>(64 - __builtin_clzll(differ));
    }

    std::vector<Key> buckets_[bits + 1];
    std::size_t size_ = 0;
    Key last_ = 0;
};
