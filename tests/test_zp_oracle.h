#pragma once
// Homology over Z/p of a reducible complex, computed apart from the algebra
// code: ranks of the boundary maps by sparse column elimination, with a
// lookup of the column that holds each pivot. The integer
// answer is checked through the universal coefficient theorem, which gives
// the same dimensions from Betti numbers and torsion. Used by the tests and
// by the bench tool bench/exact_check.cpp, so it needs nothing but the
// standard library and the complex.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "algebra/ReducibleFreeChainComplex.h"

namespace zporacle {

// The primes the checks use; the last is 2^31 - 1, whose products need 64 bits.
constexpr std::uint32_t checkPrimes[] = {2, 3, 5, 2147483647u};

struct ZpHomology {
    std::uint32_t p = 0;
    std::vector<std::int64_t> generators; // n_q, present ids only
    std::vector<std::int64_t> rank;       // rank d_q over Z/p, rank[0] = 0
    std::vector<std::int64_t> dims;       // dim H_q(X; Z/p)
    // Work figures: column additions made, columns skipped because their
    // cell was a pivot one dimension up, entries of the kept pivot columns.
    std::uint64_t additions = 0;
    std::uint64_t clearedColumns = 0;
    std::uint64_t storedEntries = 0;
};

namespace detail {

struct Entry {
    int row;
    std::uint32_t value; // in 1..p-1
};

inline std::uint32_t reduce(std::int64_t c, std::uint32_t p)
{
    const std::int64_t r = c % static_cast<std::int64_t>(p);
    return static_cast<std::uint32_t>(r < 0 ? r + p : r);
}

inline std::uint32_t mulMod(std::uint32_t a, std::uint32_t b, std::uint32_t p)
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(a) * b % p);
}

inline std::uint32_t inverse(std::uint32_t a, std::uint32_t p)
{
    std::int64_t r0 = p, r1 = a, s0 = 0, s1 = 1;
    while (r1 != 0) {
        const std::int64_t q = r0 / r1;
        std::int64_t t = r0 - q * r1;
        r0 = r1;
        r1 = t;
        t = s0 - q * s1;
        s0 = s1;
        s1 = t;
    }
    if (r0 != 1)
        throw std::invalid_argument("zporacle: modulus is not a prime");
    return reduce(s0, p);
}

// out = a - factor * b, both sorted by row; entries that cancel are dropped.
inline void subtractMultiple(const std::vector<Entry>& a, const Entry* b, const Entry* bEnd, std::uint32_t factor,
                             std::uint32_t p, std::vector<Entry>& out)
{
    out.clear();
    const std::uint32_t neg = p - factor; // factor is never 0
    auto ai = a.begin();
    while (ai != a.end() && b != bEnd) {
        if (ai->row < b->row) {
            out.push_back(*ai++);
        } else if (b->row < ai->row) {
            out.push_back({b->row, mulMod(neg, b->value, p)});
            ++b;
        } else {
            const std::uint32_t v =
                static_cast<std::uint32_t>((ai->value + static_cast<std::uint64_t>(mulMod(neg, b->value, p))) % p);
            if (v != 0)
                out.push_back({ai->row, v});
            ++ai;
            ++b;
        }
    }
    out.insert(out.end(), ai, a.end());
    for (; b != bEnd; ++b)
        out.push_back({b->row, mulMod(neg, b->value, p)});
}

// The rank over Z/p of the map whose columns are the chains of `columns`,
// their entries ids of `rowIds`. Columns are taken in increasing id, or in
// decreasing id with the rows numbered backwards when `backwards`. A column
// whose id is marked in `skip` is known to reduce to zero and is not read.
// Marks in `pivotRows` the row ids that end up as pivots.
inline std::int64_t eliminate(const ChainMap& columns, const ChainMap& rowIds, std::uint32_t p, bool backwards,
                              const std::vector<char>& skip, std::vector<char>& pivotRows, ZpHomology& h)
{
    const int rows = rowIds.idCount();
    const int last = rows - 1;
    // Pivot columns by their lowest row, normalised so that row holds 1.
    std::vector<std::int64_t> pivotStart(static_cast<std::size_t>(rows), -1);
    std::vector<std::uint32_t> pivotLength(static_cast<std::size_t>(rows), 0);
    std::vector<Entry> store, column, scratch;
    pivotRows.assign(static_cast<std::size_t>(rows), 0);
    std::int64_t rank = 0;
    const int count = columns.idCount();
    for (int k = 0; k < count; ++k) {
        const int id = backwards ? count - 1 - k : k;
        if (!columns.contains(id))
            continue;
        if (skip[static_cast<std::size_t>(id)]) {
            ++h.clearedColumns;
            continue;
        }
        const ChainRef chain = columns.chain(id);
        column.clear();
        for (std::size_t i = 0; i < chain.size(); ++i) {
            const ChainEntry& e = backwards ? chain.begin()[chain.size() - 1 - i] : chain.begin()[i];
            if (!rowIds.contains(e.first))
                throw std::invalid_argument("zporacle: a chain names a generator that is not there");
            const std::uint32_t v = reduce(e.second, p);
            if (v != 0)
                column.push_back({backwards ? last - e.first : e.first, v});
        }
        while (!column.empty()) {
            const Entry low = column.back();
            const std::int64_t start = pivotStart[static_cast<std::size_t>(low.row)];
            if (start < 0)
                break;
            const Entry* b = store.data() + start;
            subtractMultiple(column, b, b + pivotLength[static_cast<std::size_t>(low.row)], low.value, p, scratch);
            column.swap(scratch);
            ++h.additions;
            // Exact arithmetic always cancels the lowest entry.
            if (!column.empty() && column.back().row >= low.row)
                throw std::logic_error("zporacle: elimination did not cancel a pivot");
        }
        if (column.empty())
            continue;
        const int row = column.back().row;
        const std::uint32_t inv = inverse(column.back().value, p);
        pivotStart[static_cast<std::size_t>(row)] = static_cast<std::int64_t>(store.size());
        pivotLength[static_cast<std::size_t>(row)] = static_cast<std::uint32_t>(column.size());
        for (const Entry& e : column)
            store.push_back({e.row, mulMod(e.value, inv, p)});
        pivotRows[static_cast<std::size_t>(backwards ? last - row : row)] = 1;
        ++rank;
    }
    h.storedEntries += store.size();
    return rank;
}

} // namespace detail

// Which matrices are eliminated: the same ranks either way, at very
// different costs. On complexes left by the collapses the coboundaries,
// taken in decreasing id, were 3 to 20 times faster than the boundaries
// (and the boundaries of a 5-D one did not finish in minutes); the
// boundaries serve as a cross-check.
enum class Elimination { coboundaries, boundaries };

// Ranks and dimensions over Z/p, p prime and below 2^32. With clearing: a
// column whose cell is a pivot of the map eliminated just before reduces to
// zero, so it is skipped unread. Boundaries go from the top dimension down
// (a pivot row of d_(q+1) is a cell of dimension q whose column in d_q is
// that of a boundary), coboundaries from dimension 0 up (the dual).
inline ZpHomology zpHomology(const ReducibleFreeChainComplex& complex, std::uint32_t p,
                             Elimination elimination = Elimination::coboundaries)
{
    ZpHomology h;
    h.p = p;
    const int top = complex.top();
    const std::size_t dims = top < 0 ? 0 : static_cast<std::size_t>(top + 1);
    h.generators.assign(dims, 0);
    h.rank.assign(dims + 1, 0);
    h.dims.assign(dims, 0);
    if (dims == 0)
        return h;
    for (std::size_t q = 0; q < dims; ++q)
        h.generators[q] = static_cast<std::int64_t>(complex.boundaries[q].size());

    std::vector<char> skip, pivots;
    if (elimination == Elimination::boundaries) {
        skip.assign(static_cast<std::size_t>(complex.boundaries[dims - 1].idCount()), 0);
        for (std::size_t q = dims - 1; q >= 1; --q) {
            h.rank[q] = detail::eliminate(complex.boundaries[q], complex.boundaries[q - 1], p, false, skip, pivots, h);
            skip.swap(pivots);
        }
    } else {
        // The coboundary of dimension q is d_(q+1) transposed.
        skip.assign(static_cast<std::size_t>(complex.coboundaries[0].idCount()), 0);
        for (std::size_t q = 0; q + 1 < dims; ++q) {
            h.rank[q + 1] =
                detail::eliminate(complex.coboundaries[q], complex.boundaries[q + 1], p, true, skip, pivots, h);
            skip.swap(pivots);
        }
    }
    for (std::size_t q = 0; q < dims; ++q)
        h.dims[q] = h.generators[q] - h.rank[q] - h.rank[q + 1];
    return h;
}

// dim H_k(X; Z/p) = b_k + #{t in T_k : p | t} + #{t in T_(k-1) : p | t}, for
// k < length (at least one past the result, where the T_(k-1) term may
// still count).
// `Entries`: indexable, with size(), entries with `betti` and a range
// `torsion` whose elements t allow `t % p == 0` with p a long (int,
// mpz_class and the like).
template <class Entries>
std::vector<std::int64_t> zpDimsFromIntegral(const Entries& result, long p, std::size_t length)
{
    std::vector<std::int64_t> dims(length, 0);
    for (std::size_t k = 0; k < result.size(); ++k) {
        std::int64_t divisible = 0;
        for (const auto& t : result[k].torsion)
            if (t % p == 0)
                ++divisible;
        if (k < length)
            dims[k] += result[k].betti + divisible;
        if (k + 1 < length)
            dims[k + 1] += divisible;
    }
    return dims;
}

// Empty when the integer answer agrees with the Z/p dimensions, else a line
// naming the first dimension that differs.
template <class Entries>
std::string compareWithIntegral(const ZpHomology& zp, const Entries& result)
{
    const std::size_t length = std::max(zp.dims.size(), static_cast<std::size_t>(result.size()) + 1);
    const std::vector<std::int64_t> expected = zpDimsFromIntegral(result, static_cast<long>(zp.p), length);
    for (std::size_t k = 0; k < length; ++k) {
        const std::int64_t got = k < zp.dims.size() ? zp.dims[k] : 0;
        if (got != expected[k]) {
            std::ostringstream os;
            os << "Z/" << zp.p << ": dim H_" << k << " is " << got << " by elimination but " << expected[k]
               << " from the integer answer";
            return os.str();
        }
    }
    return std::string();
}

} // namespace zporacle
