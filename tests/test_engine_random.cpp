// The whole engine on random voxel sets against Betti numbers computed here
// from scratch: ranks of the boundary matrices of the closure, modulo a large
// prime (voxel sets of dimension 4 or less have no torsion at such a prime).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <cmath>
#include <random>
#include <vector>

#include "cellsets/CubCellSetT.h"
#include "engine/CoreductionEngine.h"

namespace {

// Runs the coreduction engine on random voxel sets and compares its Betti numbers with ones found
// independently by elimination modulo a prime. checkRandomSets records the drawn points twice, in
// a bit set for the engine and in a plain list for bettiOfClosure. The latter lists the cells of
// the closure, fills one boundary matrix per dimension and takes the ranks from rankModPrime,
// which inverts pivots with power. Seeds are constants, so each run draws the same sets. Residues
// stay below 1000003, so a product of two fits easily in 64 bits.
constexpr std::int64_t prime = 1000003;

std::int64_t power(std::int64_t b, std::int64_t e)
{
    // Square and multiply: r collects the squares of b that belong to the set bits of e, so e = 5
    // gives b times b^4.
    std::int64_t r = 1;
    for (b %= prime; e > 0; e >>= 1, b = b * b % prime)
        if (e & 1)
            r = r * b % prime;
    return r;
}

// Rank of a dense matrix over Z/prime.
int rankModPrime(std::vector<std::vector<std::int64_t>> m)
{
    // Rows above index rank already hold pivots, so rank is both the count so far and the row
    // where the next pivot goes.
    int rank = 0;
    const int rows = int(m.size());
    const int cols = rows ? int(m[0].size()) : 0;
    for (int c = 0; c < cols && rank < rows; ++c) {
        int p = rank;
        while (p < rows && m[p][c] == 0)
            ++p;
        if (p == rows)
            continue;
        std::swap(m[p], m[rank]);
        // By Fermat's little theorem b^(prime - 2) is the inverse of b, which needs the pivot to
        // be nonzero modulo the prime.
        const std::int64_t inv = power(m[rank][c], prime - 2);
        for (int r = rank + 1; r < rows; ++r) {
            if (m[r][c] == 0)
                continue;
            const std::int64_t f = m[r][c] * inv % prime;
            // Entries left of column c are already zero in these rows. The remainder can be
            // negative, hence the added prime.
            for (int k = c; k < cols; ++k)
                m[r][k] = ((m[r][k] - f * m[rank][k]) % prime + prime) % prime;
        }
        ++rank;
    }
    return rank;
}

// Betti numbers of the closure of the voxels, from the cubical boundary of
// every cell in doubled coordinates.
template <int dim>
std::vector<int> bettiOfClosure(const std::vector<std::vector<int>>& voxels)
{
    using Cell = std::vector<int>;
    std::vector<std::map<Cell, int>> cells(dim + 1);
    for (const auto& v : voxels) {
        // The base-3 digits of mask pick lower end, interior or upper end on each axis: voxel
        // coordinate 2 becomes 4, 5 or 6.
        for (int mask = 0; mask < std::pow(3, dim); ++mask) {
            Cell c(dim);
            int rest = mask;
            for (int i = 0; i < dim; ++i, rest /= 3)
                c[i] = 2 * v[i] + rest % 3;
            int q = 0;
            // An odd doubled coordinate is an open interval, so the number of odd ones is the
            // dimension of the cell.
            for (int x : c)
                q += x & 1;
            // A face shared by neighbouring voxels is met several times; emplace keeps one entry
            // for it.
            cells[q].emplace(c, 0);
        }
    }
    for (auto& byDim : cells) {
        int id = 0;
        for (auto& entry : byDim)
            entry.second = id++;
    }
    // The extra entry stays 0, so rank[q + 1] can be read for q = dim.
    std::vector<int> rank(dim + 2, 0);
    for (int q = 1; q <= dim; ++q) {
        std::vector<std::vector<std::int64_t>> m(cells[q].size(), std::vector<std::int64_t>(cells[q - 1].size(), 0));
        for (const auto& entry : cells[q]) {
            // The sign alternates over the odd axes only, which makes the boundary of a boundary
            // vanish.
            int sign = 1;
            for (int i = 0; i < dim; ++i) {
                if (!(entry.first[i] & 1))
                    continue;
                for (int side : {-1, 1}) {
                    Cell face = entry.first;
                    face[i] += side;
                    m[entry.second][cells[q - 1].at(face)] = (side > 0 ? sign : -sign + prime) % prime;
                }
                sign = -sign;
            }
        }
        rank[q] = rankModPrime(m);
    }
    std::vector<int> betti(dim + 1);
    for (int q = 0; q <= dim; ++q)
        betti[q] = int(cells[q].size()) - rank[q] - rank[q + 1];
    // The vectors are compared with their lengths, so zeros at the top have to go.
    while (!betti.empty() && betti.back() == 0)
        betti.pop_back();
    return betti;
}

template <int dim>
void checkRandomSets(int side, int trials, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<int> widths(dim, side);
    for (int t = 0; t < trials; ++t) {
        // The density cycles through 0.25, 0.5 and 0.75.
        const double density = 0.25 + 0.5 * (t % 3) / 2.0;
        EuclBitSetT<BitSet, dim> bits(widths.data(), true);
        std::vector<std::vector<int>> voxels;
        std::vector<int> x(dim, 0);
        for (bool more = true; more;) {
            if (std::bernoulli_distribution(density)(rng)) {
                bits.setPoint(x.data());
                voxels.push_back(x);
            }
            // Counts like an odometer with axis 0 fastest; a carry out of the last axis ends the
            // loop.
            int i = 0;
            while (i < dim && ++x[i] == side)
                x[i++] = 0;
            more = i < dim;
        }
        if (voxels.empty())
            continue;
        SCOPED_TRACE(::testing::Message() << "dim " << dim << " trial " << t);
        CRef<CubCellSet<dim>> set(new CubCellSet<dim>(bits));
        CRef<HomologyResult> result = CoreductionEngine<CubCellSet<dim>>::coreductionEngine(set);
        std::vector<int> betti;
        for (const BettiTorsionEntry& e : result()) {
            betti.push_back(e.betti);
            EXPECT_TRUE(e.torsion.empty());
        }
        EXPECT_EQ(betti, bettiOfClosure<dim>(voxels));
    }
}

} // namespace

TEST(EngineOnRandomVoxels, BettiNumbersAgreeWithRanksOfTheClosure)
{
    reportOut.enabled = false;
    checkRandomSets<2>(9, 30, 11);
    checkRandomSets<3>(5, 24, 12);
    checkRandomSets<4>(3, 12, 13);
}
