/*
 * Diagonalizes integer matrices by row and column operations and builds kernels, images, linear
 * solving and quotient groups on the result. The transforms travel with the matrix: each row step
 * on b is repeated on q and undone in the columns of qInv, each column step likewise on r and
 * rInv, so b stays q * original * r. The Smith routine repeats a pivot step down the diagonal; the
 * column echelon form uses column steps alone. IntegerSolver keeps a Smith form for repeated
 * right-hand sides, and quotientGroup solves with one before diagonalizing the coordinates it
 * obtained.
 */
#include "algebra/SmithDiagonalization.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "algebra/CheckedArithmetic.h"

namespace smithsteps {

void swapRows(IntMatrix& m, int a, int b)
{
    if (a == b)
        return;
    for (int j = 1; j <= m.colCount; ++j)
        std::swap(m(a, j), m(b, j));
}

void scaleRow(IntMatrix& m, int a, int s)
{
    for (int j = 1; j <= m.colCount; ++j)
        m(a, j) = checkedMul(m(a, j), s);
}

void addRowMultiple(IntMatrix& m, int a, int b, int s)
{
    for (int j = 1; j <= m.colCount; ++j)
        m(a, j) = checkedAddProduct(m(a, j), s, m(b, j));
}

void swapColumns(IntMatrix& m, int a, int b)
{
    if (a == b)
        return;
    for (int i = 1; i <= m.rowCount; ++i)
        std::swap(m(i, a), m(i, b));
}

void scaleColumn(IntMatrix& m, int a, int s)
{
    for (int i = 1; i <= m.rowCount; ++i)
        m(i, a) = checkedMul(m(i, a), s);
}

// Column b is the one changed and a the source, the reverse of addRowMultiple, whose first index
// is the target.
void addColumnMultiple(IntMatrix& m, int a, int b, int s)
{
    for (int i = 1; i <= m.rowCount; ++i)
        m(i, b) = checkedAddProduct(m(i, b), s, m(i, a));
}

void swapRows(IntMatrix& b, IntMatrix& qInv, IntMatrix& q, int r1, int r2)
{
    swapRows(b, r1, r2);
    swapColumns(qInv, r1, r2);
    swapRows(q, r1, r2);
}

// Keeps qInv the inverse of q only for s = 1 or -1, since the same s scales both.
void scaleRow(IntMatrix& b, IntMatrix& qInv, IntMatrix& q, int r, int s)
{
    scaleRow(b, r, s);
    scaleColumn(qInv, r, s);
    scaleRow(q, r, s);
}

// Row r1 gains s times row r2; the inverse step takes s times column r1 from column r2 of qInv, so
// the indices swap roles there.
void addRowMultiple(IntMatrix& b, IntMatrix& qInv, IntMatrix& q, int r1, int r2, int s)
{
    addRowMultiple(b, r1, r2, s);
    addColumnMultiple(qInv, r1, r2, checkedNegate(s));
    addRowMultiple(q, r1, r2, s);
}

void swapColumns(IntMatrix& b, IntMatrix& r, IntMatrix& rInv, int c1, int c2)
{
    swapColumns(b, c1, c2);
    swapColumns(r, c1, c2);
    swapRows(rInv, c1, c2);
}

void addColumnMultiple(IntMatrix& b, IntMatrix& r, IntMatrix& rInv, int c1, int c2, int s)
{
    addColumnMultiple(b, c1, c2, s);
    addColumnMultiple(r, c1, c2, s);
    addRowMultiple(rInv, c1, c2, checkedNegate(s));
}

bool blockHasNonzero(const MatrixBlock& block)
{
    for (int i = 1; i <= block.rowCount(); ++i)
        for (int j = 1; j <= block.colCount(); ++j)
            if (block(i, j) != 0)
                return true;
    return false;
}

// The position is 1-based within the block, and the first of equal minima wins. While best is 0
// even a zero is accepted, so a zero block gives minimum 0 and an empty one leaves row and column
// 0.
void findMinNonzero(const MatrixBlock& block, int& minimum, int& row, int& column)
{
    // Absolute values in 64 bits, so that INT_MIN compares correctly.
    std::int64_t best = 0;
    row = 0;
    column = 0;
    for (int i = 1; i <= block.rowCount(); ++i)
        for (int j = 1; j <= block.colCount(); ++j) {
            const std::int64_t a = std::llabs(block(i, j));
            if (best == 0 || (a != 0 && a < best)) {
                best = a;
                row = i;
                column = j;
            }
        }
    minimum = narrowCoefficient(best);
}

void moveMinToPivot(IntMatrix& b, IntMatrix& qInv, IntMatrix& q, IntMatrix& r, IntMatrix& rInv, int k)
{
    int minimum, row, column;
    findMinNonzero(MatrixBlock(b, k, b.rowCount, k, b.colCount), minimum, row, column);
    // Block positions start at 1, hence the shift by k - 1.
    swapRows(b, qInv, q, k, k + row - 1);
    swapColumns(b, r, rInv, k, k + column - 1);
}

void moveMinToPivot(IntMatrix& b, IntMatrix& r, IntMatrix& rInv, int i, int k)
{
    int minimum, row, column;
    findMinNonzero(MatrixBlock(b, i, i, k, b.colCount), minimum, row, column);
    swapColumns(b, r, rInv, k, k + column - 1);
}

// Leaves remainders, not necessarily zeros: pivot 4 over 6 with quotient 1 leaves 2. The pivot
// must be nonzero.
void clearBelowPivot(IntMatrix& b, IntMatrix& qInv, IntMatrix& q, int k, int c)
{
    for (int i = k + 1; i <= b.rowCount; ++i) {
        const int s = checkedNegate(checkedQuotient(b(i, c), b(k, c)));
        if (s != 0)
            addRowMultiple(b, qInv, q, i, k, s);
    }
}

void clearRightOfPivot(IntMatrix& b, IntMatrix& r, IntMatrix& rInv, int i, int k)
{
    for (int j = k + 1; j <= b.colCount; ++j) {
        const int s = checkedNegate(checkedQuotient(b(i, j), b(i, k)));
        if (s != 0)
            addColumnMultiple(b, r, rInv, k, j, s);
    }
}

// Returns true when the pivot divides everything below and right of it, leaving the outputs
// untouched; false reports the first entry that it does not divide.
bool findNonDivisible(const IntMatrix& b, int k, int& row, int& column, int& quotient)
{
    const int pivot = b(k, k);
    for (int i = k + 1; i <= b.rowCount; ++i)
        for (int j = k + 1; j <= b.colCount; ++j) {
            const int s = checkedQuotient(b(i, j), pivot);
            // The product is taken in 64 bits so that it cannot overflow int.
            if (static_cast<std::int64_t>(s) * pivot != b(i, j)) {
                row = i;
                column = j;
                quotient = s;
                return false;
            }
        }
    return true;
}

// Needs a nonzero entry in the block from (k, k) on. Each further round starts from a remainder
// smaller in absolute value than the last pivot, so the loop ends.
void smithPivotStep(IntMatrix& b, IntMatrix& qInv, IntMatrix& q, IntMatrix& r, IntMatrix& rInv, int k)
{
    const int m = b.rowCount;
    const int n = b.colCount;
    for (;;) {
        moveMinToPivot(b, qInv, q, r, rInv, k);
        clearBelowPivot(b, qInv, q, k, k);
        if (blockHasNonzero(MatrixBlock(b, k + 1, m, k, k)))
            continue;
        // Column k is zero below the pivot by now, so these column steps change row k only.
        clearRightOfPivot(b, r, rInv, k, k);
        if (blockHasNonzero(MatrixBlock(b, k, k, k + 1, n)))
            continue;
        int d, e, s;
        if (findNonDivisible(b, k, d, e, s))
            return;
        // Row d gets the pivot in column k, then column e loses s times column k, leaving the
        // remainder at (d, e). With pivot 4, entry 6 and s = 1 that is 2, the next pivot
        // candidate.
        addRowMultiple(b, qInv, q, d, k, 1);
        addColumnMultiple(b, r, rInv, k, e, checkedNegate(s));
    }
}

// Euclid's algorithm along row i: 4, 6 becomes 4, 2, then 2, 4, then 2, 0. The sign of the pivot
// is not normalized.
void reducePivotRow(IntMatrix& b, IntMatrix& r, IntMatrix& rInv, int i, int k)
{
    while (blockHasNonzero(MatrixBlock(b, i, i, k + 1, b.colCount))) {
        moveMinToPivot(b, r, rInv, i, k);
        clearRightOfPivot(b, r, rInv, i, k);
    }
}

} // namespace smithsteps

using namespace smithsteps;

void smithNormalForm(IntMatrix& b, IntMatrix& qInv, IntMatrix& q, IntMatrix& r, IntMatrix& rInv, int& units,
                     int& pivots)
{
    const int m = b.rowCount;
    const int n = b.colCount;
    q = IntMatrix::identity(m);
    qInv = IntMatrix::identity(m);
    r = IntMatrix::identity(n);
    rInv = IntMatrix::identity(n);
    int k = 0;
    units = 0;
    // Also ends when rows or columns run out, as the block is then empty.
    while (blockHasNonzero(MatrixBlock(b, k + 1, m, k + 1, n))) {
        ++k;
        smithPivotStep(b, qInv, q, r, rInv, k);
        // Done before the unit count, so a pivot of -1 counts as well.
        if (b(k, k) < 0)
            scaleRow(b, qInv, q, k, -1);
        if (b(k, k) == 1)
            ++units;
    }
    pivots = k;
}

void columnEchelonForm(IntMatrix& b, IntMatrix& r, IntMatrix& rInv, int& rank)
{
    r.setToIdentity();
    rInv.setToIdentity();
    const int m = b.rowCount;
    const int n = b.colCount;
    int k = 0;
    int i = 1;
    for (;;) {
        // Rows with nothing right of column k get no pivot; this also steps past the row just
        // reduced.
        while (i <= m && !blockHasNonzero(MatrixBlock(b, i, i, k + 1, n)))
            ++i;
        if (i == m + 1)
            break;
        ++k;
        reducePivotRow(b, r, rInv, i, k);
        if (k == n)
            break;
    }
    rank = k;
}

// d is overwritten by its echelon form. Its columns past k are zero, so the same columns of r span
// the kernel, while the first k columns of d span the image.
void kernelAndImage(IntMatrix& d, IntMatrix& kernel, IntMatrix& image)
{
    const int n = d.colCount;
    IntMatrix r = IntMatrix::identity(n);
    IntMatrix rInv = IntMatrix::identity(n);
    int k = 0;
    columnEchelonForm(d, r, rInv, k);
    IntMatrix(MatrixBlock(r, 1, n, k + 1, n)).swap(kernel);
    IntMatrix(MatrixBlock(d, 1, d.rowCount, 1, k)).swap(image);
}

IntegerSolver::IntegerSolver(const IntMatrix& a) : s(a)
{
    IntMatrix qInv, rInv;
    int units = 0;
    smithNormalForm(s, qInv, q, r, rInv, units, rank);
}

// Solves s * y = q * b and returns r * y, with the coordinates past the rank set to 0. On false, x
// holds unfinished values.
bool IntegerSolver::solve(const ColumnVector& b, IntVector& x) const
{
    const IntVector c = q * b;
    x.assign(static_cast<std::size_t>(s.colCount), 0);
    for (int j = 1; j <= rank; ++j) {
        const int cj = c[static_cast<std::size_t>(j - 1)];
        if (cj % s(j, j) != 0)
            return false;
        x[static_cast<std::size_t>(j - 1)] = cj / s(j, j);
    }
    // Zero rows of s demand a zero right-hand side.
    for (int i = rank + 1; i <= s.rowCount; ++i)
        if (c[static_cast<std::size_t>(i - 1)] != 0)
            return false;
    x = r * x;
    return true;
}

bool solveOverIntegers(const IntMatrix& a, const ColumnVector& b, IntVector& x) { return IntegerSolver(a).solve(b, x); }

void quotientGroup(const IntMatrix& k, const IntMatrix& i, IntMatrix& generators, IntVector& torsion)
{
    const int nc = k.colCount;
    const int nb = i.colCount;
    // Column col holds the coordinates of boundary col in the basis k.
    IntMatrix a(nc, nb);
    const IntegerSolver solver(k);
    IntVector x;
    for (int col = 1; col <= nb; ++col) {
        // A boundary outside the cycle lattice means the matrices are not a
        // chain complex; going on would print a wrong group.
        if (!solver.solve(ColumnVector(i, col), x))
            throw std::runtime_error("quotientGroup: a boundary is not an integer combination of the cycles");
        for (int row = 1; row <= nc; ++row)
            a(row, col) = x[static_cast<std::size_t>(row - 1)];
    }
    IntMatrix qInv, q, r, rInv;
    int units = 0;
    int rank = 0;
    smithNormalForm(a, qInv, q, r, rInv, units, rank);
    if (rank != nb)
        throw std::runtime_error("quotientGroup: the boundary basis is not linearly independent");
    // In the basis k * qInv the boundaries are multiples of single basis vectors by the diagonal
    // entries.
    const IntMatrix kq = k * qInv;
    // Unit entries come first, as each diagonal entry divides the next, and their generators
    // vanish in the quotient. Generators beyond the length of torsion are free: k = (1), i = (2)
    // gives one generator with torsion 2.
    IntMatrix(MatrixBlock(kq, 1, kq.rowCount, units + 1, nc)).swap(generators);
    torsion.assign(static_cast<std::size_t>(nb - units), 0);
    for (int d = units + 1; d <= nb; ++d)
        torsion[static_cast<std::size_t>(d - units - 1)] = a(d, d);
}
