#pragma once
// A reducible free chain complex over the integers with coefficients of type
// S (int, std::int64_t or mpz_class): the form the exact tiers work in when
// 32-bit coefficients do not suffice, and the form of the small complex the
// coreduction sweep leaves. Chains are sorted vectors; the reductions are
// those of ReducibleFreeChainComplex, step for step, with arithmetic that
// refuses to wrap (or cannot, for mpz_class).
// Invariants: bd and cobd have top + 1 dimensions with the same generators
// present; a present generator's chains are sorted by id, hold no 0 and
// mirror each other; an absent generator's chains are empty.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "algebra/CheapestFirst.h"
#include "algebra/CheckedArithmetic.h"
#include "algebra/CoefficientFigures.h"
#include "algebra/ReducibleFreeChainComplex.h"

template <class S>
class ExactChainComplex {
public:
    struct Entry {
        int first;
        S second;
    };
    using Chain = std::vector<Entry>;

    // Generators 0..count[q]-1 of each dimension, with empty chains.
    explicit ExactChainComplex(const std::vector<int>& counts);
    // The same generators and chains as the complex.
    explicit ExactChainComplex(const ReducibleFreeChainComplex& complex);

    int top() const { return static_cast<int>(bd.size()) - 1; }
    int idCount(int q) const { return static_cast<int>(bd[static_cast<std::size_t>(q)].size()); }
    bool contains(int q, int id) const { return present[static_cast<std::size_t>(q)][static_cast<std::size_t>(id)]; }
    const Chain& boundary(int q, int id) const { return bd[static_cast<std::size_t>(q)][static_cast<std::size_t>(id)]; }
    const Chain& coboundary(int q, int id) const
    {
        return cobd[static_cast<std::size_t>(q)][static_cast<std::size_t>(id)];
    }

    // Building: the boundary of (q, id), sorted, no 0; then mirror() once.
    void setBoundary(int q, int id, Chain chain) { bd[static_cast<std::size_t>(q)][static_cast<std::size_t>(id)] = std::move(chain); }
    // Every coboundary becomes the mirror of the boundaries.
    void mirror();

    // The pairs ReducibleFreeChainComplex::reduceFirstFound takes: dimension
    // by dimension from the top, the first unit entry in increasing coface
    // and face id, again and again. Returns their number.
    int reduceFirstFound();
    // Every unit pair, cheapest first (CheapestFirst).
    int reduceCheapestFirst() { return CheapestFirst<ExactChainComplex>(*this).run(); }
    // Removes the coface c (dimension q) and its face f (coefficient b, a
    // unit), correcting the chains around them.
    void reducePair(int q, int c, int f, const S& b);
    // Removes the generators with empty boundary and coboundary, listing
    // their ids per dimension; true when no other generator was there.
    bool extractFreeGenerators(std::vector<std::vector<int>>& out);

    // chain += factor * addend, dropping sums that are 0; scratch is reused
    // from call to call. New coefficients count for the figures under place.
    static void addMultiple(Chain& chain, const S& factor, const Chain& addend, Chain& scratch, const char* place);

private:
    // The 32-bit tier keeps no figures.
    static constexpr bool noted = !std::is_same<S, int>::value;
    static void eraseEntry(Chain& chain, int id);
    static const Entry* firstUnit(const Chain& chain);
    void release(int q, int id);

    std::vector<std::vector<Chain>> bd;
    std::vector<std::vector<Chain>> cobd;
    std::vector<std::vector<char>> present;
    Chain merged; // scratch of addMultiple
};

template <class S>
ExactChainComplex<S>::ExactChainComplex(const std::vector<int>& counts)
    : bd(counts.size()), cobd(counts.size()), present(counts.size())
{
    for (std::size_t q = 0; q < counts.size(); ++q) {
        bd[q].resize(static_cast<std::size_t>(counts[q]));
        cobd[q].resize(static_cast<std::size_t>(counts[q]));
        present[q].assign(static_cast<std::size_t>(counts[q]), 1);
    }
}

template <class S>
ExactChainComplex<S>::ExactChainComplex(const ReducibleFreeChainComplex& complex)
    : bd(complex.boundaries.size()), cobd(complex.boundaries.size()), present(complex.boundaries.size())
{
    for (std::size_t q = 0; q < bd.size(); ++q) {
        const ChainMap& map = complex.boundaries[q];
        const std::size_t n = static_cast<std::size_t>(map.idCount());
        bd[q].resize(n);
        cobd[q].resize(n);
        present[q].assign(n, 0);
        for (const auto& generator : map) {
            const std::size_t id = static_cast<std::size_t>(generator.first);
            present[q][id] = 1;
            Chain& chain = bd[q][id];
            chain.reserve(generator.second.size());
            for (const ChainEntry& e : generator.second)
                chain.push_back({e.first, S(e.second)});
        }
    }
    mirror();
}

template <class S>
void ExactChainComplex<S>::mirror()
{
    for (std::size_t q = 0; q < cobd.size(); ++q)
        for (Chain& chain : cobd[q])
            chain.clear();
    // Boundaries walked in increasing id give coboundaries in increasing id.
    for (std::size_t q = 1; q < bd.size(); ++q)
        for (std::size_t y = 0; y < bd[q].size(); ++y)
            for (const Entry& e : bd[q][y])
                cobd[q - 1][static_cast<std::size_t>(e.first)].push_back({static_cast<int>(y), e.second});
}

template <class S>
const typename ExactChainComplex<S>::Entry* ExactChainComplex<S>::firstUnit(const Chain& chain)
{
    for (const Entry& e : chain)
        if (exact::isUnit(e.second))
            return &e;
    return nullptr;
}

template <class S>
void ExactChainComplex<S>::eraseEntry(Chain& chain, int id)
{
    auto it = std::lower_bound(chain.begin(), chain.end(), id, [](const Entry& e, int v) { return e.first < v; });
    if (it != chain.end() && it->first == id)
        chain.erase(it);
}

template <class S>
void ExactChainComplex<S>::addMultiple(Chain& chain, const S& factor, const Chain& addend, Chain& merged,
                                       const char* place)
{
    merged.clear();
    auto a = chain.begin();
    for (const Entry& e : addend) {
        while (a != chain.end() && a->first < e.first)
            merged.push_back(std::move(*a++));
        if (a != chain.end() && a->first == e.first) {
            S value = std::move(a->second);
            exact::addProductTo(value, factor, e.second);
            ++a;
            if (!exact::isZero(value)) {
                if (noted)
                    coefficientFigures.note(exact::bitLength(value), place);
                merged.push_back({e.first, std::move(value)});
            }
        } else {
            S value = exact::product(factor, e.second);
            if (noted)
                coefficientFigures.note(exact::bitLength(value), place);
            merged.push_back({e.first, std::move(value)});
        }
    }
    while (a != chain.end())
        merged.push_back(std::move(*a++));
    chain.swap(merged);
}

template <class S>
void ExactChainComplex<S>::release(int q, int id)
{
    const std::size_t uq = static_cast<std::size_t>(q), uid = static_cast<std::size_t>(id);
    Chain().swap(bd[uq][uid]);
    Chain().swap(cobd[uq][uid]);
    present[uq][uid] = 0;
}

template <class S>
void ExactChainComplex<S>::reducePair(int q, int c, int f, const S& b)
{
    const std::size_t uq = static_cast<std::size_t>(q);
    // Copies: the merges below change the chains of the neighbours only,
    // but c's and f's own entries are read while they are written.
    const Chain boundaryOfC = bd[uq][static_cast<std::size_t>(c)];
    const Chain coboundaryOfF = cobd[uq - 1][static_cast<std::size_t>(f)];
    if (q < top())
        for (const Entry& u : cobd[uq][static_cast<std::size_t>(c)])
            eraseEntry(bd[uq + 1][static_cast<std::size_t>(u.first)], c);
    if (q > 1)
        for (const Entry& w : bd[uq - 1][static_cast<std::size_t>(f)])
            eraseEntry(cobd[uq - 2][static_cast<std::size_t>(w.first)], f);
    const S minusB = exact::negated(b);
    for (const Entry& x : boundaryOfC)
        if (x.first != f)
            addMultiple(cobd[uq - 1][static_cast<std::size_t>(x.first)], exact::product(minusB, x.second),
                        coboundaryOfF, merged, "pair reductions");
    for (const Entry& y : coboundaryOfF)
        if (y.first != c)
            addMultiple(bd[uq][static_cast<std::size_t>(y.first)], exact::product(minusB, y.second), boundaryOfC,
                        merged, "pair reductions");
    release(q, c);
    release(q - 1, f);
}

template <class S>
int ExactChainComplex<S>::reduceFirstFound()
{
    int count = 0;
    for (int q = top(); q >= 1; --q) {
        const std::size_t uq = static_cast<std::size_t>(q);
        const int n = idCount(q);
        // Every present generator below position that is not waiting in
        // changed holds no unit; a pair changes only the boundaries of the
        // generators in its face's coboundary.
        int position = 0;
        std::vector<int> changed; // a min-heap of ids
        for (;;) {
            int coface = -1;
            const Entry* unit = nullptr;
            while (!changed.empty()) {
                std::pop_heap(changed.begin(), changed.end(), std::greater<int>());
                const int id = changed.back();
                changed.pop_back();
                if (contains(q, id) && (unit = firstUnit(bd[uq][static_cast<std::size_t>(id)])) != nullptr) {
                    coface = id;
                    break;
                }
            }
            if (coface < 0) {
                while (position < n
                       && !(contains(q, position)
                            && (unit = firstUnit(bd[uq][static_cast<std::size_t>(position)])) != nullptr))
                    ++position;
                if (position == n)
                    break;
                coface = position;
            }
            const int f = unit->first;
            const S b = unit->second;
            for (const Entry& y : cobd[uq - 1][static_cast<std::size_t>(f)])
                if (y.first < position && y.first != coface) {
                    changed.push_back(y.first);
                    std::push_heap(changed.begin(), changed.end(), std::greater<int>());
                }
            reducePair(q, coface, f, b);
            if (count == std::numeric_limits<int>::max())
                throw std::runtime_error("ReducibleFreeChainComplex: too many pairs reduced to count");
            ++count;
        }
    }
    return count;
}

template <class S>
bool ExactChainComplex<S>::extractFreeGenerators(std::vector<std::vector<int>>& out)
{
    out.assign(bd.size(), std::vector<int>());
    bool allFree = true;
    for (int q = top(); q >= 0; --q)
        for (int id = 0; id < idCount(q); ++id) {
            if (!contains(q, id))
                continue;
            if (!boundary(q, id).empty() || !coboundary(q, id).empty()) {
                allFree = false;
                continue;
            }
            out[static_cast<std::size_t>(q)].push_back(id);
            release(q, id);
        }
    return allFree;
}
