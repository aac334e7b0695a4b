#pragma once
// The free coface search above 6-D, finding each removal without taking the
// turns between removals one by one. Included by cellsets/FreeCofaceCollapses.h.
//
// Why it is exact. While no pair goes the set does not change, so after a
// queue R the turns are R, then s(R), s(s(R)), ..., where s(y) is the list of
// y's set cofaces in axis order, lower first: every cell that stays queues
// s(y), and the turns of s(y) come after those of the whole of R. So the
// queue can be held as nodes: a node (x, depth M) stands for every path of M
// coface steps down from x, in the order of the search, its last cells being
// the turns still to come, and its cells in between the turns already taken.
// A cell in between was in the set when its turn came, and the set it was
// tested in is the one that stood at that time: the node keeps, for each of
// its levels, the number of removals made by then (its version), and a cell
// removed since counts as set for the levels of older versions. Bits are only
// cleared during a search, so a last cell is taken as it is now. A node whose
// turns all pass without a removal comes back one level deeper, at the
// present version; a node of no set last cell with a set coface is gone for
// good, as no bit comes back. When a turn removes a pair, the node splits
// along the path to that turn into the turns that follow it (to the front, as
// they come first) and the turns before it, one level deeper (to the back,
// behind what is there), and the face's cofaces follow. Within the turns
// between two removals a last cell that was taken and stayed stays again,
// and a node seen whole before, at the same versions, holds no removal: both
// are looked up instead of walked, and these are the only shortcuts. A node
// one level deeper over a few cells in between is queued as those cells
// instead, nodes of depth 1, which is the same turns and a shorter walk.
//
// Cost (bench/highdim.sh): on the boundary of the unit 12-cube 5 turns per
// cell walked instead of 1241 taken, 1.3 s and 72 MB alone; a node is 12 or 16
// bytes, and the lookups live between two removals. Where turns repeat
// little, a walk costs several times a turn of the key forms (3 to 5 times
// on random 8-D to 12-D sets), so the default search hands over to this one
// only once its queue has outgrown the set.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <utility>
#include <vector>

#include "cellsets/CellGrid.h"
#include "cellsets/CofaceKeyGrid.h"
#include "cellsets/CofaceKeyLayout.h"
#include "cellsets/CofaceSearchStats.h"
#include "cellsets/KeyQueue.h"
#include "cellsets/StampedTable.h"

template <int dim, class Key>
class CofaceFactoredSearch : CofaceKeyGrid<dim, Key> {
    using Base = CofaceKeyGrid<dim, Key>;

public:
    using Grid = CellGrid<dim>;
    using Word = typename Grid::Word;

    // Up to this many cells of the grid (16 MB) removals are kept by cell.
    static constexpr std::int64_t maxDirectCells = std::int64_t(1) << 22;

    // directCells: the largest grid whose removals are kept by cell (the
    // tests take the table on small grids too).
    CofaceFactoredSearch(const Grid& grid, const CofaceKeyLayout<dim>& keys, std::int64_t directCells = maxDirectCells)
        : Base(grid, keys)
    {
        // Along axis 0 every value of the key's field has its place: a
        // coface may lie in the clear padding columns beyond the key's width.
        std::int64_t cells = 1;
        for (int i = 0; i < dim; ++i) {
            if (cells <= directCells)
                keys.addPositions(cellPosition, i, cells);
            const std::int64_t w = i == 0 ? std::int64_t(keys.mask[0]) + 1 : keys.width[i];
            cells = std::min(cells, directCells + 1) * w;
        }
        if (cells <= directCells)
            removedAtCell.assign(std::size_t(cells), 0);
        else
            removedBits.assign(std::size_t(g.wordCount), 0);
    }

    // Counting into stats, a form's that hands its search over.
    CofaceFactoredSearch(const Grid& grid, const CofaceKeyLayout<dim>& keys, CofaceSearchStats& counts)
        : CofaceFactoredSearch(grid, keys)
    {
        statsOf = &counts;
    }

    // The search from the start vertex at bit position pos with coordinates x.
    void run(std::int64_t pos, const int* x)
    {
        clear(pos);
        Key key = 0;
        for (int i = 0; i < dim; ++i)
            key |= Key(fieldOf(i, x[i]));
        begin();
        // The start vertex's own turn: it stays and queues its cofaces.
        if (hasSetCoface(key, pos))
            queue.push_back(Node{key, emptyList, 1, 0, std::uint8_t(2 * dim)});
        walkQueue();
    }

    // Goes on with a search of the key-per-turn or the record form: each key
    // waiting is the cell whose cofaces' turns come next.
    void takeOver(KeyQueue<Key>& keys)
    {
        begin();
        while (!keys.empty())
            queue.push_back(Node{keys.pop(), emptyList, 1, 0, std::uint8_t(2 * dim)});
        walkQueue();
    }

    CofaceSearchStats stats;
    // When set, every pair removed, (coface, face), in order: for the tests.
    std::vector<std::pair<Key, Key>>* log = nullptr;

private:
    using Base::axisAt;
    using Base::clear;
    using Base::fieldMask;
    using Base::g;
    using Base::hasSetCoface;
    using Base::isSet;
    using Base::lastField;
    using Base::parityBits;
    using Base::positionOf;
    using Base::stride;
    using Base::unit;
    using Base::usedBytes;
    static constexpr int keyBytes = Base::keyBytes;

    // A node: the paths of depth coface steps down from x whose first step is
    // one of x's cofaces numbered from..to-1 (2i the lower, 2i+1 the upper
    // along axis i); versions: the list of the versions at which the cells
    // 1, 2, ..., depth - 1 steps down were taken.
    struct Node {
        Key x;
        std::uint32_t versions;
        std::uint8_t depth;
        std::uint8_t from, to;
    };

    Key fieldOf(int i, int coordinate) const { return Key(coordinate) * unit[i]; }

    void begin()
    {
        now = 0;
        forgetRemovals();
        lists.assign(1, Cons{0, 0});
        listIndex.newRound();
        seen.newRound();
        appended.newRound();
    }

    void walkQueue()
    {
        while (!queue.empty()) {
            const Node n = queue.front();
            queue.pop_front();
            walk(n);
        }
    }

    std::int64_t cellIndexOf(Key key) const { return ::positionOf(cellPosition, usedBytes, key); }

    // Whether the cell was in the set at the given version.
    bool wasSet(Key key, std::int64_t pos, std::uint32_t version)
    {
        if (isSet(pos))
            return true;
        if (version >= now)
            return false;
        return removedAt(key, pos) >= version + 1;
    }

    // The cofaces of the cell that were set at the version (the present set
    // when version is now), as bits 2i and 2i+1.
    std::uint32_t setCofaces(Key key, std::int64_t pos, std::uint32_t version)
    {
        std::uint32_t m = 0;
        for (Key even = ~key & parityBits; even; even &= even - 1) {
            const int i = axisAt[__builtin_ctzll(even)];
            const Key field = key & fieldMask[i];
            if (field != 0 && wasSet(key - unit[i], pos - stride[i], version))
                m |= std::uint32_t(1) << 2 * i;
            if (field != lastField[i] && wasSet(key + unit[i], pos + stride[i], version))
                m |= std::uint32_t(2) << 2 * i;
        }
        return m;
    }

    // The single set face of the cell (its bit number), or -1 when it has
    // none or more.
    int singleSetFace(Key key, std::int64_t pos) const
    {
        int found = -1;
        for (Key odd = key & parityBits; odd; odd &= odd - 1) {
            const int i = axisAt[__builtin_ctzll(odd)];
            if (isSet(pos - stride[i])) {
                if (found >= 0)
                    return -1;
                found = 2 * i;
            }
            if (isSet(pos + stride[i])) {
                if (found >= 0)
                    return -1;
                found = 2 * i + 1;
            }
        }
        return found;
    }

    Key step(Key key, int n) const { return n & 1 ? key + unit[n >> 1] : key - unit[n >> 1]; }
    std::int64_t step(std::int64_t pos, int n) const { return n & 1 ? pos + stride[n >> 1] : pos - stride[n >> 1]; }
    static std::uint32_t range(int from, int to)
    {
        return (to >= 32 ? ~std::uint32_t(0) : (std::uint32_t(1) << to) - 1) & ~((std::uint32_t(1) << from) - 1);
    }

    // ---- version lists, shared: a list is its first version and the list
    // of the rest, and each list is made once per search ----
    struct Cons {
        std::uint32_t head, tail;
    };
    struct ListSlot {
        std::uint32_t stamp;
        std::uint32_t id;
    };
    static constexpr std::uint32_t emptyList = 0;

    static std::uint64_t hashOf(Cons c) { return mixBits(std::uint64_t(c.head) << 32 | c.tail); }

    std::uint32_t cons(std::uint32_t head, std::uint32_t tail)
    {
        const Cons c{head, tail};
        ListSlot& slot = listIndex.find(
            hashOf(c), [&](const ListSlot& e) { return lists[e.id].head == head && lists[e.id].tail == tail; });
        if (listIndex.holds(slot))
            return slot.id;
        const std::uint32_t id = std::uint32_t(lists.size());
        lists.push_back(c);
        listIndex.insert(slot, ListSlot{0, id}, [&](const ListSlot& e) { return hashOf(lists[e.id]); });
        return id;
    }

    // The list with version v added at its end.
    std::uint32_t append(std::uint32_t list, std::uint32_t v)
    {
        if (list == emptyList)
            return cons(v, emptyList);
        const Cons c = lists[list];
        return cons(c.head, append(c.tail, v));
    }

    // The list with the present version added at its end; the same lists
    // get it many times between two removals.
    struct Appended {
        std::uint32_t stamp;
        std::uint32_t list, result;
    };

    std::uint32_t appendNow(std::uint32_t list)
    {
        Appended& slot = appended.find(mixBits(list), [&](const Appended& e) { return e.list == list; });
        if (appended.holds(slot))
            return slot.result;
        const std::uint32_t result = append(list, now);
        appended.insert(slot, Appended{0, list, result}, [](const Appended& e) { return mixBits(e.list); });
        return result;
    }

    // ---- what is known of the turns since the last removal ----
    // (cell, levels below it, their versions) whose turns are all taken and
    // hold no removal; productive: a last cell among them stays with a set
    // coface. Levels 0: the cell's own turn.
    struct Seen {
        std::uint32_t stamp;
        std::uint32_t versions;
        Key key;
        std::uint8_t rest;
        bool productive;
    };

    static std::uint64_t hashOf(Key key, int rest, std::uint32_t versions)
    {
        return mixBits(std::uint64_t(key) ^ (std::uint64_t(versions) << 32 | std::uint64_t(rest) << 24));
    }

    Seen& findSeen(Key key, int rest, std::uint32_t versions)
    {
        return seen.find(hashOf(key, rest, versions),
                         [&](const Seen& e) { return e.key == key && e.rest == rest && e.versions == versions; });
    }

    void remember(Seen& slot, Key key, int rest, std::uint32_t versions, bool productive)
    {
        seen.insert(slot, Seen{0, versions, key, std::uint8_t(rest), productive},
                    [](const Seen& e) { return hashOf(e.key, e.rest, e.versions); });
    }

    // ---- the cells removed during this search, with the version they went
    // at, plus 1 (0: not removed): in an array by cell on a small grid, else
    // in a table ----
    struct Removed {
        std::uint32_t stamp;
        std::uint32_t at;
        Key key;
    };

    // key and pos: one cell, its key and its bit position.
    std::uint32_t removedAt(Key key, std::int64_t pos)
    {
        if (!removedAtCell.empty())
            return removedAtCell[std::size_t(cellIndexOf(key))];
        if (!((removedBits[std::size_t(pos >> wordShift)] >> (pos & wordMask)) & 1))
            return 0;
        const Removed& r = removed.find(mixBits(key), [&](const Removed& e) { return e.key == key; });
        return removed.holds(r) ? r.at : 0;
    }

    void recordRemoval(Key key, std::int64_t pos)
    {
        if (now == ~std::uint32_t(0) - 1)
            throw std::overflow_error("A free coface search of more than 4294967293 removals");
        if (!removedAtCell.empty()) {
            const std::int64_t at = cellIndexOf(key);
            removedAtCell[std::size_t(at)] = now + 1;
            removedCells.push_back(at);
            return;
        }
        removedBits[std::size_t(pos >> wordShift)] |= Word(1) << (pos & wordMask);
        removedCells.push_back(pos);
        Removed& slot = removed.find(mixBits(key), [&](const Removed& e) { return e.key == key; });
        removed.insert(slot, Removed{0, now + 1, key}, [](const Removed& e) { return mixBits(e.key); });
    }

    void forgetRemovals()
    {
        for (const std::int64_t at : removedCells)
            if (removedAtCell.empty())
                removedBits[std::size_t(at >> wordShift)] = 0;
            else
                removedAtCell[std::size_t(at)] = 0;
        removedCells.clear();
        removed.newRound();
    }

    // ---- the walk of one node ----
    struct Frame {
        Key key;
        std::int64_t pos;
        std::uint32_t versions; // of the levels below the cell
        std::uint32_t left;     // the coface bits still to visit
        int at;                 // the bit of the coface being visited
        bool productive;        // a last cell below stays with a set coface
    };

    // The turns of the node's last cells, in order, up to a removal.
    void walk(const Node& n)
    {
        const int depth = n.depth;
        // A cell d steps below x has d more open axes than x: d <= dim.
        Frame path[dim + 1];
        path[0] = Frame{n.x, positionOf(n.x), n.versions, 0, -1, false};
        const bool whole = n.from == 0 && n.to == 2 * dim;
        if (whole) {
            const Seen& s = findSeen(n.x, depth, n.versions);
            if (seen.holds(s)) {
                if (s.productive)
                    requeueDeeper(n);
                return;
            }
        }
        path[0].left = setCofaces(n.x, path[0].pos, depth > 1 ? lists[n.versions].head : now) & range(n.from, n.to);
        // The last cells that stay with a set coface, in order, while they
        // are few and every one of them was met.
        flatCount = 0;
        int d = 0;
        for (;;) {
            Frame& f = path[d];
            if (f.left == 0) {
                const bool productive = f.productive;
                if (d > 0 || whole)
                    remember(findSeen(f.key, depth - d, f.versions), f.key, depth - d, f.versions, productive);
                if (d == 0)
                    break;
                --d;
                path[d].productive |= productive;
                continue;
            }
            const int b = __builtin_ctz(f.left);
            f.left &= f.left - 1;
            f.at = b;
            const Key c = step(f.key, b);
            const std::int64_t cp = step(f.pos, b);
            if (d + 1 == depth) {
                // A turn; the cofaces of the present set are set.
                Seen& s = findSeen(c, 0, emptyList);
                if (seen.holds(s)) {
                    f.productive |= s.productive;
                    if (s.productive)
                        keepFlat(c);
                    continue;
                }
                statsOf->turn();
                const int face = singleSetFace(c, cp);
                if (face >= 0) {
                    remove(n, path, d, c, cp, face);
                    return;
                }
                const bool productive = hasSetCoface(c, cp);
                remember(s, c, 0, emptyList, productive);
                f.productive |= productive;
                if (productive)
                    keepFlat(c);
                continue;
            }
            const std::uint32_t below = lists[f.versions].tail;
            const Seen& s = findSeen(c, depth - d - 1, below);
            if (seen.holds(s)) {
                f.productive |= s.productive;
                if (s.productive)
                    flatCount = maxFlat + 1;
                continue;
            }
            path[d + 1] = Frame{c, cp, below, setCofaces(c, cp, d + 2 < depth ? lists[below].head : now), -1, false};
            ++d;
        }
        if (flatCount <= maxFlat) {
            // A node one level deeper whose cells in between are these few
            // holds the turns of their cofaces: each of them stands for its
            // own, cheaper to walk.
            for (int k = 0; k < flatCount; ++k)
                queue.push_back(Node{flat[k], emptyList, 1, 0, std::uint8_t(2 * dim)});
        } else if (path[0].productive)
            requeueDeeper(n);
    }

    void keepFlat(Key c)
    {
        if (flatCount < maxFlat)
            flat[flatCount] = c;
        if (flatCount <= maxFlat)
            ++flatCount;
    }

    // The node's turns all passed: its last cells' cofaces come next, behind
    // what is queued.
    void requeueDeeper(const Node& n)
    {
        queue.push_back(Node{n.x, appendNow(n.versions), std::uint8_t(n.depth + 1), n.from, n.to});
        statsOf->pushed(queue.size());
    }

    // The turn of cell c (one step below path[d]) removes c and its face
    // across bit face, and the node splits along the path.
    void remove(const Node& n, const Frame* path, int d, Key c, std::int64_t cp, int face)
    {
        const int depth = n.depth;
        // The turns after c: under each cell of the path, the cofaces after
        // the one on the path, the deepest first; they come next.
        for (int k = 0; k <= d; ++k) {
            const int from = path[k].at + 1, to = k == 0 ? n.to : 2 * dim;
            if (from < to)
                queue.push_front(
                    Node{path[k].key, path[k].versions, std::uint8_t(depth - k), std::uint8_t(from), std::uint8_t(to)});
        }
        // The turns before c, all taken: one level deeper, at the back.
        for (int k = 0; k <= d; ++k) {
            const int from = k == 0 ? n.from : 0, to = path[k].at;
            if (from < to)
                queue.push_back(Node{path[k].key, appendNow(path[k].versions), std::uint8_t(depth - k + 1),
                                     std::uint8_t(from), std::uint8_t(to)});
        }
        const Key f = step(c, face);
        const std::int64_t fp = step(cp, face);
        clear(cp);
        clear(fp);
        recordRemoval(c, cp);
        recordRemoval(f, fp);
        if (log)
            log->emplace_back(c, f);
        ++now;
        seen.newRound();
        appended.newRound();
        if (hasSetCoface(f, fp))
            queue.push_back(Node{f, emptyList, 1, 0, std::uint8_t(2 * dim)});
    }

    std::int64_t cellPosition[keyBytes][256] = {}; // into removedAtCell

    CofaceSearchStats* statsOf = &stats;

    static constexpr int maxFlat = 4;
    Key flat[maxFlat] = {};
    int flatCount = 0;

    std::deque<Node> queue;  // empty again after every search
    std::uint32_t now = 0;   // the version: removals of this search so far
    std::vector<Cons> lists; // by id; 0 is the empty list
    StampedTable<ListSlot> listIndex;
    StampedTable<Appended> appended; // emptied at every removal
    StampedTable<Seen> seen;         // emptied at every removal
    std::vector<std::uint32_t> removedAtCell;
    std::vector<Word> removedBits;          // else these cells' bits, as in the grid
    std::vector<std::int64_t> removedCells; // where either is not 0
    StampedTable<Removed> removed;          // emptied at every search
};
