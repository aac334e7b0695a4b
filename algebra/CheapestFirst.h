#pragma once
// Pair reductions taken cheapest first: the pair (c, f) whose reduction
// touches the fewest entries, (|bd c| - 1) * (|cobd f| - 1), which is 0 for a
// coreduction (f is c's only face) or a collapse (c is f's only coface) and
// small for short chains. Taking the cheapest pair each time keeps the chains
// short, as the least-fill pivot order does in sparse elimination, where a
// fixed order fills chains in along its front.
//
// The queue is lazy: a generator is queued at its measure when that measure
// may have dropped; when it comes up, its measure is taken again and it goes
// back if it has grown. Within a measure the last queued comes first, so the
// reductions stay near each other. Measures from `lastBucket` on share one
// bucket. The reductions end with no unit coefficient left in any boundary.
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "algebra/CheckedArithmetic.h"

// `Complex`: top(), idCount(q), contains(q, id), boundary(q, id) and
// coboundary(q, id) (sized ranges of entries with the id in `first` and the
// coefficient in `second`), and reducePair(q, coface, face, coefficient).
template <class Complex>
class CheapestFirst {
    using Coefficient = std::decay_t<decltype(std::declval<Complex&>().boundary(0, 0).begin()->second)>;

public:
    explicit CheapestFirst(Complex& complex) : complex(complex) {}

    // Reduces every unit pair; returns their number.
    int run();

private:
    static constexpr std::uint8_t lastBucket = 254;
    static constexpr std::uint8_t notQueued = 255;
    static constexpr std::size_t noMeasure = std::numeric_limits<std::size_t>::max();

    // The least measure of c's unit faces, with the face and coefficient.
    std::size_t measure(int q, int c, int& face, Coefficient& b) const;
    void queueIfCheaper(int q, int c);
    void queueAt(int q, int c, std::size_t m);
    // For the generators of dimension q - 1 whose coboundary has shrunk
    // (from the size beside each): their pairs with their cofaces are
    // cheaper now, by that size alone.
    void queueCofacesOf(int q, const std::vector<std::pair<int, std::size_t>>& faces);

    Complex& complex;
    // Per dimension and measure, the ids queued there.
    std::vector<std::vector<std::vector<int>>> buckets;
    std::vector<std::vector<std::uint8_t>> queuedAt;       // per q and id
    std::size_t lowest = 0;                                // no bucket below is filled
    std::vector<int> cofaceIds, above;
    std::vector<std::pair<int, std::size_t>> faceIds, below; // with their coboundary sizes
};

template <class Complex>
std::size_t CheapestFirst<Complex>::measure(int q, int c, int& face, Coefficient& b) const
{
    const auto& boundary = complex.boundary(q, c);
    const std::size_t nb = boundary.size();
    std::size_t best = noMeasure;
    for (const auto& e : boundary) {
        if (!exact::isUnit(e.second))
            continue;
        const std::size_t m = (nb - 1) * (complex.coboundary(q - 1, e.first).size() - 1);
        if (m < best) {
            best = m;
            face = e.first;
            b = e.second;
            if (m == 0)
                break;
        }
    }
    return best;
}

template <class Complex>
void CheapestFirst<Complex>::queueIfCheaper(int q, int c)
{
    if (q < 1 || !complex.contains(q, c))
        return;
    int face = 0;
    Coefficient b{};
    const std::size_t m = measure(q, c, face, b);
    if (m != noMeasure)
        queueAt(q, c, m);
}

template <class Complex>
void CheapestFirst<Complex>::queueAt(int q, int c, std::size_t m)
{
    const std::uint8_t bucket = m < lastBucket ? static_cast<std::uint8_t>(m) : lastBucket;
    std::uint8_t& at = queuedAt[static_cast<std::size_t>(q)][static_cast<std::size_t>(c)];
    if (bucket >= at)
        return;
    at = bucket;
    buckets[static_cast<std::size_t>(q)][bucket].push_back(c);
    if (bucket < lowest)
        lowest = bucket;
}

template <class Complex>
void CheapestFirst<Complex>::queueCofacesOf(int q, const std::vector<std::pair<int, std::size_t>>& faces)
{
    if (q < 1 || q > complex.top())
        return;
    for (const auto& [x, before] : faces) {
        const auto& cofaces = complex.coboundary(q - 1, x);
        const std::size_t n = cofaces.size();
        if (n >= before)
            continue;
        // x's coefficient in the boundary of w is w's in the coboundary of x.
        for (const auto& w : cofaces)
            if (exact::isUnit(w.second))
                queueAt(q, w.first, (complex.boundary(q, w.first).size() - 1) * (n - 1));
    }
}

template <class Complex>
int CheapestFirst<Complex>::run()
{
    const int top = complex.top();
    if (top <= 0)
        return 0;
    buckets.assign(static_cast<std::size_t>(top + 1), std::vector<std::vector<int>>(lastBucket + 1));
    queuedAt.resize(static_cast<std::size_t>(top + 1));
    // Every generator with a unit face, queued at its measure; counted
    // first, so the lists take no more room than they need.
    for (int q = 1; q <= top; ++q) {
        std::vector<std::uint8_t>& at = queuedAt[static_cast<std::size_t>(q)];
        at.assign(static_cast<std::size_t>(complex.idCount(q)), notQueued);
        std::vector<std::size_t> counts(lastBucket + 1, 0);
        for (int c = 0; c < complex.idCount(q); ++c) {
            int face = 0;
            Coefficient b{};
            const std::size_t m = complex.contains(q, c) ? measure(q, c, face, b) : noMeasure;
            if (m == noMeasure)
                continue;
            at[static_cast<std::size_t>(c)] = m < lastBucket ? static_cast<std::uint8_t>(m) : lastBucket;
            ++counts[at[static_cast<std::size_t>(c)]];
        }
        std::vector<std::vector<int>>& lists = buckets[static_cast<std::size_t>(q)];
        for (std::size_t k = 0; k <= lastBucket; ++k)
            lists[k].reserve(counts[k]);
        // Pushed from the highest id, so the lowest comes first.
        for (int c = complex.idCount(q) - 1; c >= 0; --c)
            if (at[static_cast<std::size_t>(c)] != notQueued)
                lists[at[static_cast<std::size_t>(c)]].push_back(c);
    }
    lowest = 0;
    int count = 0;
    while (lowest <= lastBucket) {
        int q = 1;
        while (q <= top && buckets[static_cast<std::size_t>(q)][lowest].empty())
            ++q;
        if (q > top) {
            ++lowest;
            continue;
        }
        std::vector<int>& bucket = buckets[static_cast<std::size_t>(q)][lowest];
        const int c = bucket.back();
        bucket.pop_back();
        std::uint8_t& at = queuedAt[static_cast<std::size_t>(q)][static_cast<std::size_t>(c)];
        if (at != lowest || !complex.contains(q, c))
            continue; // queued again lower, or gone
        at = notQueued;
        int f = 0;
        Coefficient b{};
        const std::size_t m = measure(q, c, f, b);
        if (m == noMeasure)
            continue;
        if (m > lowest && lowest < lastBucket) {
            queueIfCheaper(q, c);
            continue;
        }
        // Whose measures the pair changes: the generators whose boundary
        // holds f, the cofaces of c's faces, the cofaces of c, and the
        // generators below whose faces f leaves.
        cofaceIds.clear();
        for (const auto& y : complex.coboundary(q - 1, f))
            if (y.first != c)
                cofaceIds.push_back(y.first);
        faceIds.clear();
        for (const auto& x : complex.boundary(q, c))
            if (x.first != f)
                faceIds.emplace_back(x.first, complex.coboundary(q - 1, x.first).size());
        above.clear();
        below.clear();
        if (q < top)
            for (const auto& u : complex.coboundary(q, c))
                above.push_back(u.first);
        if (q > 1)
            for (const auto& w : complex.boundary(q - 1, f))
                below.emplace_back(w.first, complex.coboundary(q - 2, w.first).size());
        complex.reducePair(q, c, f, b);
        if (count == std::numeric_limits<int>::max())
            throw std::runtime_error("ReducibleFreeChainComplex: too many pairs reduced to count");
        ++count;
        for (int y : cofaceIds)
            queueIfCheaper(q, y);
        queueCofacesOf(q, faceIds);
        for (int u : above)
            queueIfCheaper(q + 1, u);
        queueCofacesOf(q - 1, below);
    }
    return count;
}
