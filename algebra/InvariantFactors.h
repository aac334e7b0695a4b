#pragma once
// The homology of a matrix chain complex from the ranks and the invariant
// factors of its boundary matrices alone: H_k is Z^(n_k - r_k - r_(k+1))
// plus the invariant factors above 1 of the boundary matrix of dimension
// k + 1. No transformation matrix is kept, so the entries grow far less
// than in the diagonalizations with bases; the wide coefficient tiers take
// this form, where the homology is all that is wanted.
#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "algebra/CheckedArithmetic.h"
#include "algebra/CoefficientFigures.h"
#include "algebra/HomologyResult.h"
#include "algebra/Matrix.h"
#include "algebra/MatrixChainComplex.h"
#include "shell/CRef.h"

namespace invariantfactors {

template <class S>
S absolute(const S& a)
{
    return a < 0 ? exact::negated(a) : a;
}

template <class S>
S greatestCommonDivisor(S a, S b)
{
    a = absolute(a);
    b = absolute(b);
    while (!exact::isZero(b)) {
        S r = a - exact::product(exact::quotient(a, b), b);
        a = std::move(b);
        b = std::move(r);
    }
    return a;
}

// The entry of least absolute value in the rows and columns given, or false
// when all are 0. A whole search notes the largest entry it passes for the
// figures of the wide tiers.
template <class S>
bool findLeast(const Matrix<S>& b, int rowFrom, int rowTo, int colFrom, int colTo, int& row, int& col)
{
    constexpr bool noted = !std::is_same<S, int>::value;
    bool found = false;
    int largestBits = 0;
    S least{};
    for (int i = rowFrom; i <= rowTo; ++i)
        for (int j = colFrom; j <= colTo; ++j) {
            const S& v = b(i, j);
            if (exact::isZero(v))
                continue;
            if (noted)
                largestBits = std::max(largestBits, exact::bitLength(v));
            S a = absolute(v);
            if (!found || a < least) {
                least = std::move(a);
                row = i;
                col = j;
                found = true;
            }
        }
    if (noted)
        coefficientFigures.note(largestBits, "invariant factors");
    return found;
}

template <class S>
void swapRows(Matrix<S>& b, int r1, int r2, int from)
{
    if (r1 != r2)
        for (int j = from; j <= b.colCount; ++j)
            std::swap(b(r1, j), b(r2, j));
}

template <class S>
void swapColumns(Matrix<S>& b, int c1, int c2, int from)
{
    if (c1 != c2)
        for (int i = from; i <= b.rowCount; ++i)
            std::swap(b(i, c1), b(i, c2));
}

} // namespace invariantfactors

// The nonzero invariant factors of b, each dividing the next; b is used up.
// Its number is the rank.
template <class S>
std::vector<S> invariantFactors(Matrix<S> b)
{
    using namespace invariantfactors;
    const int m = b.rowCount, n = b.colCount;
    std::vector<S> diagonal;
    int row = 0, col = 0;
    for (int k = 1; k <= std::min(m, n) && findLeast(b, k, m, k, n, row, col); ++k) {
        swapRows(b, k, row, k);
        swapColumns(b, k, col, k);
        // Remainders by the pivot until its row and column are clear; each
        // round leaves a smaller pivot, so this ends.
        for (;;) {
            bool clear = true;
            const S pivot = b(k, k);
            for (int i = k + 1; i <= m; ++i) {
                if (exact::isZero(b(i, k)))
                    continue;
                const S s = exact::negated(exact::quotient(b(i, k), pivot));
                if (!exact::isZero(s))
                    for (int j = k; j <= n; ++j)
                        if (!exact::isZero(b(k, j)))
                            exact::addProductTo(b(i, j), s, b(k, j));
                clear = clear && exact::isZero(b(i, k));
            }
            for (int j = k + 1; j <= n; ++j) {
                if (exact::isZero(b(k, j)))
                    continue;
                const S s = exact::negated(exact::quotient(b(k, j), pivot));
                if (!exact::isZero(s))
                    for (int i = k; i <= m; ++i)
                        if (!exact::isZero(b(i, k)))
                            exact::addProductTo(b(i, j), s, b(i, k));
                clear = clear && exact::isZero(b(k, j));
            }
            if (clear)
                break;
            // The least remainder of the pivot's row and column becomes the pivot.
            int r = k, c = k;
            findLeast(b, k, m, k, k, r, c);
            S least = absolute(b(r, c));
            int r2 = k, c2 = k;
            if (findLeast(b, k, k, k, n, r2, c2) && absolute(b(r2, c2)) < least) {
                r = r2;
                c = c2;
            }
            swapRows(b, k, r, k);
            swapColumns(b, k, c, k);
        }
        diagonal.push_back(absolute(b(k, k)));
    }
    // gcd and lcm of each pair in turn: the same group, in a divisibility chain.
    for (std::size_t i = 0; i < diagonal.size(); ++i)
        for (std::size_t j = i + 1; j < diagonal.size(); ++j) {
            const S g = greatestCommonDivisor(diagonal[i], diagonal[j]);
            if (g == diagonal[i])
                continue;
            diagonal[j] = exact::product(exact::quotient(diagonal[i], g), diagonal[j]);
            diagonal[i] = g;
        }
    if (!std::is_same<S, int>::value)
        for (const S& d : diagonal)
            coefficientFigures.note(exact::bitLength(d), "invariant factors");
    return diagonal;
}

// One entry per dimension 0 to top, as smithHomology gives it.
template <class S>
CRef<HomologyResult> invariantFactorHomology(CRef<MatrixChainComplexT<S>> handle)
{
    const MatrixChainComplexT<S>& complex = handle();
    CRef<HomologyResult> result(new HomologyResult());
    if (complex.top < 0)
        return result;
    const std::size_t dims = static_cast<std::size_t>(complex.top) + 1;
    std::vector<int> rank(dims + 1, 0);
    std::vector<std::vector<S>> factors(dims + 1);
    for (std::size_t d = 1; d < dims; ++d) {
        factors[d] = invariantFactors(complex.boundaryMatrices[d].matrix);
        rank[d] = static_cast<int>(factors[d].size());
    }
    for (std::size_t k = 0; k < dims; ++k) {
        BettiTorsionEntry entry;
        entry.betti = complex.numberings[k].count - rank[k] - rank[k + 1];
        for (const S& t : factors[k + 1])
            if (!exact::isUnit(t))
                entry.torsion.push_back(TorsionCoefficient(t));
        result().push_back(entry);
    }
    return result;
}
