#pragma once
// Homology over Z/p of a reducible complex, computed apart from the algebra
// code: ranks of the boundary maps by sparse column elimination. The integer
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

} // namespace detail

// Ranks and dimensions over Z/p, p prime and below 2^32. Dimensions are
// walked from the top down: a column of d_q whose cell is the pivot row of a
// reduced column of d_(q+1) reduces to zero (that column is a boundary with
// the same lowest row), so it is skipped unread.
inline ZpHomology zpHomology(const ReducibleFreeChainComplex& complex, std::uint32_t p)
{
    using detail::Entry;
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

    // cleared[id] for the cells of dimension q: pivot rows of d_(q+1).
    std::vector<char> cleared(static_cast<std::size_t>(complex.boundaries[dims - 1].idCount()), 0);
    std::vector<Entry> column, scratch;
    for (std::size_t q = dims - 1; q >= 1; --q) {
        const ChainMap& bd = complex.boundaries[q];
        const int rows = complex.boundaries[q - 1].idCount();
        // Pivot columns by their lowest row, normalised so that row holds 1.
        std::vector<std::int64_t> pivotStart(static_cast<std::size_t>(rows), -1);
        std::vector<std::uint32_t> pivotLength(static_cast<std::size_t>(rows), 0);
        std::vector<Entry> store;
        std::vector<char> nextCleared(static_cast<std::size_t>(rows), 0);
        std::int64_t rank = 0;
        for (const auto& g : bd) {
            if (cleared[static_cast<std::size_t>(g.first)]) {
                ++h.clearedColumns;
                continue;
            }
            column.clear();
            for (const ChainEntry& e : g.second) {
                if (e.first < 0 || e.first >= rows || !complex.boundaries[q - 1].contains(e.first))
                    throw std::invalid_argument("zporacle: a boundary names a face that is not there");
                const std::uint32_t v = detail::reduce(e.second, p);
                if (v != 0)
                    column.push_back({e.first, v});
            }
            while (!column.empty()) {
                const Entry low = column.back();
                const std::int64_t start = pivotStart[static_cast<std::size_t>(low.row)];
                if (start < 0)
                    break;
                const Entry* b = store.data() + start;
                detail::subtractMultiple(column, b, b + pivotLength[static_cast<std::size_t>(low.row)], low.value, p,
                                         scratch);
                column.swap(scratch);
                ++h.additions;
                // Exact arithmetic always cancels the lowest entry.
                if (!column.empty() && column.back().row >= low.row)
                    throw std::logic_error("zporacle: elimination did not cancel a pivot");
            }
            if (column.empty())
                continue;
            const std::size_t row = static_cast<std::size_t>(column.back().row);
            const std::uint32_t inv = detail::inverse(column.back().value, p);
            pivotStart[row] = static_cast<std::int64_t>(store.size());
            pivotLength[row] = static_cast<std::uint32_t>(column.size());
            for (const Entry& e : column)
                store.push_back({e.row, detail::mulMod(e.value, inv, p)});
            nextCleared[row] = 1;
            ++rank;
        }
        h.storedEntries += store.size();
        h.rank[q] = rank;
        cleared.swap(nextCleared);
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
