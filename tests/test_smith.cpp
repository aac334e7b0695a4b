// Smith diagonalization, column echelon form, kernels and images, the integer
// solver and the quotient group: the documented examples and properties on
// many random small matrices.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <stdexcept>
#include <vector>

#include "algebra/SmithDiagonalization.h"
#include "tests/test_matrix_support.h"

namespace {

// Tests exact integer matrix reductions mostly by multiplying results back together rather than by
// comparing them with stored answers. The helpers draw random matrices, run the diagonalization on
// a copy and recognize identity and zero results. Hand-worked cases pin down signs, tie-breaking,
// rounding and refusals, while the random trials check the defining equations. The kernel and
// image test relies on the Smith form for an independent rank, so a fault there shows up in both
// places. Matrix indices start at 1, while vectors are plain 0-based containers.
bool isIdentity(const IntMatrix& m)
{
    if (m.rowCount != m.colCount)
        return false;
    for (int i = 1; i <= m.rowCount; ++i)
        for (int j = 1; j <= m.colCount; ++j)
            if (m(i, j) != (i == j ? 1 : 0))
                return false;
    return true;
}

bool isZero(const IntMatrix& m)
{
    for (int v : m.entries)
        if (v != 0)
            return false;
    return true;
}

// One diagonalization with its transforms, expected to satisfy q * b0 * r = b with qInv and rInv
// the inverses. The counts start at -1, which no valid result has, so a count left unset fails a
// test.
struct Smith {
    IntMatrix b, qInv, q, r, rInv;
    int units = -1;
    int pivots = -1;
};

// The reduction overwrites its matrix argument, so it works on the copy in s.b and the caller
// keeps b0 for checking the product.
Smith smith(const IntMatrix& b0)
{
    Smith s;
    s.b = b0;
    smithNormalForm(s.b, s.qInv, s.q, s.r, s.rInv, s.units, s.pivots);
    return s;
}

// A random m by n matrix with small entries, about half of them zero, and
// sometimes of low rank (a row that is a combination of others).
IntMatrix randomMatrix(std::mt19937& rng)
{
    // Sizes start at 0, so matrices without rows or columns take part in the random trials too.
    std::uniform_int_distribution<int> size(0, 8), entry(-3, 3), coin(0, 1);
    const int m = size(rng);
    const int n = size(rng);
    IntMatrix a(m, n);
    // An entry is zero with probability 1/2 + 1/2 * 1/7 = 4/7, since the nonzero branch can draw 0
    // as well.
    for (int& v : a.entries)
        v = coin(rng) ? entry(rng) : 0;
    // Three rows are needed so that the overwritten last row is neither of the two it combines.
    // The rank is then at most m - 1, and entries stay within 2 * 3 + 3 * 3 = 15 in size.
    if (m >= 3 && coin(rng))
        for (int j = 1; j <= n; ++j)
            a(m, j) = 2 * a(1, j) - 3 * a(2, j);
    return a;
}

} // namespace

TEST(Smith, ZeroMatrixKeepsIdentities)
{
    const IntMatrix zero(3, 2);
    Smith s = smith(zero);
    EXPECT_EQ(s.units, 0);
    EXPECT_EQ(s.pivots, 0);
    EXPECT_TRUE(isZero(s.b));
    EXPECT_TRUE(isIdentity(s.q) && isIdentity(s.qInv) && isIdentity(s.r) && isIdentity(s.rInv));
}

TEST(Smith, DocumentedDiagonals)
{
    struct Case {
        std::vector<std::vector<int>> b0;
        std::vector<std::vector<int>> diagonal;
        int units;
        int pivots;
    };
    // The first factor is the gcd of the entries, and the product of the first two is the gcd of
    // the 2 by 2 minors. For rows (2,0), (0,3), (0,5) the gcd is 1 and the minors are 6, 10 and 0,
    // giving 1 and 2. For {2,4}, {6,8} the gcd is 2 and the determinant -8, giving 2 and 4.
    const std::vector<Case> cases = {
        {{{2, 0}, {0, 3}}, {{1, 0}, {0, 6}}, 1, 2},
        {{{2, 0}, {0, 3}, {0, 5}}, {{1, 0}, {0, 2}, {0, 0}}, 1, 2},
        {{{-3}}, {{3}}, 0, 1},
        {{{2, 4}, {6, 8}}, {{2, 0}, {0, 4}}, 0, 2},
    };
    for (const Case& c : cases) {
        Smith s = smith(fromRows(c.b0));
        EXPECT_EQ(s.b.entries, fromRows(c.diagonal).entries);
        EXPECT_EQ(s.units, c.units);
        EXPECT_EQ(s.pivots, c.pivots);
    }
    // Making the pivot positive must be recorded as a row operation: (-1) * (-3) = 3, with -1 its
    // own inverse.
    Smith neg = smith(fromRows({{-3}}));
    EXPECT_EQ(neg.q.entries, IntVector{-1});
    EXPECT_EQ(neg.qInv.entries, IntVector{-1});
}

TEST(Smith, FindMinNonzeroTakesTheFirstSmallest)
{
    int minimum, row, column;
    const IntMatrix a = fromRows({{0, 2}, {-2, 1}});
    smithsteps::findMinNonzero(MatrixBlock(a, 1, 2, 1, 2), minimum, row, column);
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 2);
    // 2 and -2 tie in magnitude. A scan by rows meets (1,2) first, a scan by columns would meet
    // (2,1), so this fixes the search order.
    const IntMatrix b = fromRows({{0, 2}, {-2, 3}});
    smithsteps::findMinNonzero(MatrixBlock(b, 1, 2, 1, 2), minimum, row, column);
    EXPECT_EQ(minimum, 2);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 2);
}

TEST(Smith, ClearBelowPivotLeavesTruncatedRemainder)
{
    IntMatrix b = fromRows({{6}, {-10}});
    IntMatrix qInv = IntMatrix::identity(2);
    IntMatrix q = IntMatrix::identity(2);
    smithsteps::clearBelowPivot(b, qInv, q, 1, 1);
    // Integer division truncates toward zero: -10 / 6 = -1, leaving -10 + 6 = -4. Rounding down
    // would leave 2 instead.
    EXPECT_EQ(b(2, 1), -4);
    EXPECT_EQ(q.entries, (IntVector{1, 0, 1, 1})); // row 2 += 1 * row 1
    EXPECT_TRUE(isIdentity(q * qInv));
}

TEST(Smith, RandomMatricesDiagonalizeWithInvertibleTransforms)
{
    // The fixed seed makes a failing trial, named by the trace, repeatable with the same standard
    // library.
    std::mt19937 rng(20240611);
    for (int trial = 0; trial < 400; ++trial) {
        const IntMatrix b0 = randomMatrix(rng);
        Smith s = smith(b0);
        SCOPED_TRACE(trial);
        ASSERT_EQ((s.q * b0 * s.r).entries, s.b.entries);
        ASSERT_TRUE(isIdentity(s.q * s.qInv));
        ASSERT_TRUE(isIdentity(s.r * s.rInv));
        for (int i = 1; i <= s.b.rowCount; ++i)
            for (int j = 1; j <= s.b.colCount; ++j) {
                const bool onDiagonal = i == j && i <= s.pivots;
                if (onDiagonal)
                    ASSERT_GT(s.b(i, j), 0);
                else
                    ASSERT_EQ(s.b(i, j), 0);
            }
        // Divisibility along the diagonal is what separates a Smith form from just any diagonal
        // form; diag(2, 3) would fail here.
        for (int k = 1; k < s.pivots; ++k)
            ASSERT_EQ(s.b(k + 1, k + 1) % s.b(k, k), 0);
        int ones = 0;
        for (int k = 1; k <= s.pivots; ++k)
            ones += s.b(k, k) == 1;
        ASSERT_EQ(s.units, ones);
    }
}

TEST(Smith, RandomKernelsAndImagesAreBases)
{
    std::mt19937 rng(7);
    for (int trial = 0; trial < 400; ++trial) {
        const IntMatrix d0 = randomMatrix(rng);
        SCOPED_TRACE(trial);
        // The rank comes from a different reduction than the echelon form checked against it
        // below.
        const int rank = smith(d0).pivots;

        IntMatrix echelon = d0;
        IntMatrix r = IntMatrix::identity(d0.colCount);
        IntMatrix rInv = IntMatrix::identity(d0.colCount);
        int k = -1;
        columnEchelonForm(echelon, r, rInv, k);
        ASSERT_EQ(k, rank);
        ASSERT_EQ((d0 * r).entries, echelon.entries);
        ASSERT_TRUE(isIdentity(r * rInv));
        int lastPivotRow = 0;
        for (int j = 1; j <= k; ++j) {
            int pivotRow = 1;
            // The search has no row bound: it needs a nonzero entry in each of the first k
            // columns.
            while (echelon(pivotRow, j) == 0)
                ++pivotRow;
            // Pivot rows must move strictly down from column to column, with zeros to the right of
            // each pivot; entries to its left are free.
            ASSERT_GT(pivotRow, lastPivotRow);
            for (int jj = j + 1; jj <= echelon.colCount; ++jj)
                ASSERT_EQ(echelon(pivotRow, jj), 0);
            lastPivotRow = pivotRow;
        }

        // The call gets its own copy, so the checks below can multiply and solve with the
        // untouched d0.
        IntMatrix d = d0;
        IntMatrix kernel, image;
        kernelAndImage(d, kernel, image);
        ASSERT_EQ(kernel.rowCount, d0.colCount);
        ASSERT_EQ(kernel.colCount, d0.colCount - rank);
        ASSERT_EQ(image.rowCount, d0.rowCount);
        ASSERT_EQ(image.colCount, rank);
        ASSERT_TRUE(isZero(d0 * kernel));
        // Of the kernel's rank, a basis whose invariant factors are all 1
        // spans every integer solution, not only a sublattice of them.
        ASSERT_EQ(smith(kernel).units, kernel.colCount);
        // The image columns lie in D's column lattice and span all of D's columns.
        IntVector x;
        for (int j = 1; j <= image.colCount; ++j)
            ASSERT_TRUE(solveOverIntegers(d0, ColumnVector(image, j), x));
        for (int j = 1; j <= d0.colCount; ++j) {
            ASSERT_TRUE(solveOverIntegers(image, ColumnVector(d0, j), x));
            const IntVector column = image * x;
            for (int i = 1; i <= d0.rowCount; ++i)
                ASSERT_EQ(column[static_cast<std::size_t>(i - 1)], d0(i, j));
        }
    }
}

TEST(Smith, KernelAndImageOfEmptyShapes)
{
    IntMatrix noColumns(3, 0), kernel, image;
    kernelAndImage(noColumns, kernel, image);
    EXPECT_EQ(kernel.rowCount, 0);
    EXPECT_EQ(kernel.colCount, 0);
    EXPECT_EQ(image.rowCount, 3);
    EXPECT_EQ(image.colCount, 0);

    // With no equations every vector is a solution, so the kernel is all of Z^3. The outputs are
    // reused from the call above and must take their new shapes.
    IntMatrix noRows(0, 3);
    kernelAndImage(noRows, kernel, image);
    EXPECT_TRUE(isIdentity(kernel));
    EXPECT_EQ(kernel.rowCount, 3);
    EXPECT_EQ(image.rowCount, 0);
    EXPECT_EQ(image.colCount, 0);
}

TEST(Smith, ColumnEchelonFormWantsSquareTransforms)
{
    // r has 2 rows but 3 columns, so it cannot be an invertible transform.
    IntMatrix b(2, 2), r(2, 3), rInv(2, 2);
    int rank;
    EXPECT_THROW(columnEchelonForm(b, r, rInv, rank), std::range_error);
}

TEST(Smith, SolveOverIntegers)
{
    const IntMatrix a = fromRows({{2}});
    IntVector x;
    // 2x = 3 has only the rational solution 3/2, which must be reported as unsolvable.
    EXPECT_FALSE(solveOverIntegers(a, ColumnVector(fromRows({{3}}), 1), x));
    const IntMatrix four = fromRows({{4}});
    EXPECT_TRUE(solveOverIntegers(a, ColumnVector(four, 1), x));
    EXPECT_EQ(x, IntVector{2});

    std::mt19937 rng(99);
    std::uniform_int_distribution<int> entry(-5, 5);
    for (int trial = 0; trial < 200; ++trial) {
        const IntMatrix m = randomMatrix(rng);
        IntMatrix x0(m.colCount, 1);
        for (int& v : x0.entries)
            v = entry(rng);
        // Building b from a known x0 guarantees a solution. The check compares m * x with b, not x
        // with x0, because a nontrivial kernel allows other solutions.
        const IntMatrix b = m * x0;
        ASSERT_TRUE(solveOverIntegers(m, ColumnVector(b, 1), x));
        ASSERT_EQ(m * x, b.entries);
    }
}

TEST(Smith, QuotientGroupGivesTorsionAndGenerators)
{
    // Cycles Z^3, boundaries spanned by 2e1 and 4e2 + 6e1: Z/2 + Z/4 + Z.
    const IntMatrix k = IntMatrix::identity(3);
    // Boundaries are the columns (2,0,0) and (6,4,0). Subtracting 3 times the first from the
    // second leaves diagonal 2, 4, and the zero third row leaves one free generator, so three
    // generators in all.
    const IntMatrix i = fromRows({{2, 6}, {0, 4}, {0, 0}});
    IntMatrix generators;
    IntVector torsion;
    quotientGroup(k, i, generators, torsion);
    EXPECT_EQ(torsion, (IntVector{2, 4}));
    EXPECT_EQ(generators.rowCount, 3);
    EXPECT_EQ(generators.colCount, 3);

    // 2 and 3 in one dimension make the single invariant factor 6.
    quotientGroup(IntMatrix::identity(2), fromRows({{2, 0}, {0, 3}}), generators, torsion);
    // The factors are 1 and 6; the 1 stands for a trivial summand and contributes neither torsion
    // nor a generator.
    EXPECT_EQ(torsion, IntVector{6});
    EXPECT_EQ(generators.colCount, 1);
}

TEST(Smith, QuotientGroupRefusesBoundariesOutsideTheCycles)
{
    // The boundary e2 is not a combination of the cycle e1.
    const IntMatrix k = fromRows({{1}, {0}});
    const IntMatrix i = fromRows({{0}, {1}});
    IntMatrix generators;
    IntVector torsion;
    EXPECT_THROW(quotientGroup(k, i, generators, torsion), std::runtime_error);
}

TEST(Smith, OverflowIsRefused)
{
    // The true Smith form is diag(1, INT_MAX^2), which int cannot hold.
    Smith s;
    // Clearing with the pivot 1 leaves 0 - INT_MAX * INT_MAX in the lower corner.
    s.b = fromRows({{1, INT_MAX}, {INT_MAX, 0}});
    EXPECT_THROW(smithNormalForm(s.b, s.qInv, s.q, s.r, s.rInv, s.units, s.pivots), std::runtime_error);
    // A pivot -1 under INT_MIN: the quotient itself leaves int.
    IntMatrix b = fromRows({{-1}, {INT_MIN}});
    // INT_MIN / -1 would be 2^31, one more than INT_MAX, so the step must be refused before
    // dividing.
    IntMatrix qInv = IntMatrix::identity(2), q = IntMatrix::identity(2);
    EXPECT_THROW(smithsteps::clearBelowPivot(b, qInv, q, 1, 1), std::runtime_error);
}
