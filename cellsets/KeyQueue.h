#pragma once
// A first-in first-out queue of cell keys, each stored in the fewest whole
// bytes its grid needs (3 for the 24-bit keys of a 12-D grid of width 3), in
// blocks that are freed as soon as they have been read out, one kept spare.
// Key is an unsigned integer type wide enough for the given byte count. A key
// is written and read whole, on a little-endian machine, and masked: each
// block has room for the bytes of one more key beyond its last.
#include <cstddef>
#include <cstring>
#include <deque>
#include <memory>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "KeyQueue packs keys little-endian");

template <class Key>
class KeyQueue {
public:
    explicit KeyQueue(int bytesPerKey)
        : bytes(bytesPerKey), mask(bytesPerKey >= int(sizeof(Key)) ? ~Key(0) : (Key(1) << 8 * bytesPerKey) - 1)
    {
    }

    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }

    void push(Key key)
    {
        if (blocks.empty() || tail == blockKeys) {
            blocks.push_back(spare ? std::move(spare)
                                   : std::make_unique<unsigned char[]>(blockKeys * bytes + sizeof(Key)));
            tail = 0;
        }
        std::memcpy(blocks.back().get() + tail * bytes, &key, sizeof(Key));
        ++tail;
        ++count;
    }

    // The front key, taken out; the queue must not be empty.
    Key pop()
    {
        Key key;
        std::memcpy(&key, blocks.front().get() + head * bytes, sizeof(Key));
        key &= mask;
        --count;
        if (++head == blockKeys || count == 0) {
            // A block read out; the last one is also left when the queue runs
            // dry, so the next push starts a block of its own.
            spare = std::move(blocks.front());
            blocks.pop_front();
            head = 0;
            if (blocks.empty())
                tail = 0;
        }
        return key;
    }

private:
    static constexpr std::size_t blockKeys = 1 << 12;

    int bytes;
    Key mask;
    std::deque<std::unique_ptr<unsigned char[]>> blocks;
    std::unique_ptr<unsigned char[]> spare;
    std::size_t head = 0; // keys read out of the first block
    std::size_t tail = 0; // keys written into the last block
    std::size_t count = 0;
};
