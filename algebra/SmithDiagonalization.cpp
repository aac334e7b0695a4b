/*
 * Brings integer matrices to diagonal or column echelon form with exact row and column operations,
 * and reads kernels, images, integer solutions and quotient groups off the results. The small
 * steps in smithsteps apply each operation to the matrix and also to its transformation and the
 * inverse, so that at any point the current matrix equals q * original * r. smithNormalForm and
 * columnEchelonForm drive these steps; IntegerSolverT and quotientGroup build on the first,
 * kernelAndImage on the second. Rows and columns count from 1, while plain vectors count from 0.
 */
#include "algebra/SmithDiagonalization.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include "algebra/CheckedArithmetic.h"
#include "algebra/CoefficientFigures.h"

namespace {

// Coefficient updates in place, so that GMP integers make no temporaries in
// the loops over rows and columns. The int overloads are the fast path: one
// 64-bit multiply-add and one range check per entry.

// a += s * b
template <typename S>
void addProduct(S& a, const S& s, const S& b)
{
    exact::addProductTo(a, s, b);
}
// For int arguments this plain function wins over the template by overload resolution, so the
// callers need no special case.
void addProduct(int& a, int s, int b) { a = checkedAddProduct(a, s, b); }

// a *= s
template <typename S>
void scaleBy(S& a, const S& s)
{
    // The result goes through a new value; the mpz_class overload below multiplies in place
    // instead.
    a = exact::product(a, s);
}
void scaleBy(int& a, int s) { a = checkedMul(a, s); }
void scaleBy(mpz_class& a, const mpz_class& s) { a *= s; }

// out := -(a / b), the division truncating.
template <typename S>
void setNegatedQuotient(S& out, const S& a, const S& b)
{
    // Used as a factor, the result leaves the remainder of a: for a = 7 and b = 2 it is -3, and 7
    // + (-3) * 2 = 1. For a = -7 it is 3, leaving -1. The remainder is smaller than b in absolute
    // value, which is what makes the elimination loops end. b must not be 0.
    out = exact::negated(exact::quotient(a, b));
}
void setNegatedQuotient(int& out, int a, int b) { out = checkedNegate(checkedQuotient(a, b)); }
void setNegatedQuotient(mpz_class& out, const mpz_class& a, const mpz_class& b)
{
    // tdiv truncates toward zero, as the built-in division does, so all coefficient types take the
    // same elimination steps. Both calls write into out and reuse its memory.
    mpz_tdiv_q(out.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    mpz_neg(out.get_mpz_t(), out.get_mpz_t());
}

// Whether the nonzero d divides a; -1 is tested apart because MIN % -1 traps.
template <typename S>
bool divides(S d, S a)
{
    return d == S(-1) || a % d == 0;
}
// GMP takes the number to be divided first, the reverse of the argument order here.
bool divides(const mpz_class& d, const mpz_class& a) { return mpz_divisible_p(a.get_mpz_t(), d.get_mpz_t()) != 0; }

template <typename S>
std::make_unsigned_t<S> magnitude(S a)
{
    using U = std::make_unsigned_t<S>;
    // Subtracting in the unsigned type is defined for the most negative value too: for a 32-bit
    // int, -2147483648 gives 2147483648, which int itself cannot hold.
    return a < 0 ? U(0) - static_cast<U>(a) : static_cast<U>(a);
}

// Absolute values unsigned, so that the most negative value compares
// correctly; only its own minimum cannot be returned.
template <typename S>
void scanMinNonzero(const MatrixBlockT<S>& block, S& minimum, int& row, int& column)
{
    using U = std::make_unsigned_t<S>;
    U best = 0;
    row = 0;
    column = 0;
    for (int i = 1; i <= block.rowCount(); ++i)
        for (int j = 1; j <= block.colCount(); ++j) {
            const U a = magnitude(block(i, j));
            // While best is 0, any entry replaces it, so leading zeros do not stick. In the row 0,
            // -4, 3, -3 the choice moves to -4, then to 3, and stays there, since an equal value
            // does not replace it. An all-zero block ends at its last entry with minimum 0, and an
            // empty block leaves row and column at 0.
            if (best == 0 || (a != 0 && a < best)) {
                best = a;
                row = i;
                column = j;
            }
        }
    // Happens only when each nonzero entry is the most negative value of S, whose absolute value S
    // cannot represent.
    if (best > static_cast<U>(std::numeric_limits<S>::max()))
        throwCoefficientOverflow();
    minimum = static_cast<S>(best);
}

void scanMinNonzero(const MatrixBlockT<mpz_class>& block, mpz_class& minimum, int& row, int& column)
{
    // Keeps a pointer to the best entry, so large integers are copied only once, at the end. The
    // block must not change during the scan.
    const mpz_class* best = nullptr;
    row = 0;
    column = 0;
    for (int i = 1; i <= block.rowCount(); ++i)
        for (int j = 1; j <= block.colCount(); ++j) {
            const mpz_class& a = block(i, j);
            // Follows the same rules as the built-in version: a zero is replaced by whatever comes
            // next, and the first of equal absolute values stays.
            if (best == nullptr || sgn(*best) == 0
                || (sgn(a) != 0 && mpz_cmpabs(a.get_mpz_t(), best->get_mpz_t()) < 0)) {
                best = &a;
                row = i;
                column = j;
            }
        }
    if (best != nullptr)
        mpz_abs(minimum.get_mpz_t(), best->get_mpz_t());
    else
        minimum = 0;
}

// The largest coefficient the wide types held, for the benchmark figures;
// the int path stays lean and notes nothing.
template <typename S>
void noteLargest(const char* where, std::initializer_list<const Matrix<S>*> matrices)
{
    // Decided at compile time, so the int version contains no scan at all. The casts in the other
    // branch only keep the compiler from warning about unused parameters.
    if constexpr (!std::is_same<S, int>::value) {
        int bits = 0;
        for (const Matrix<S>* m : matrices)
            for (const S& v : m->entries)
                bits = std::max(bits, exact::bitLength(v));
        coefficientFigures.note(bits, where);
    } else {
        (void)where;
        (void)matrices;
    }
}

} // namespace

namespace smithsteps {

template <typename S>
void swapRows(Matrix<S>& m, int a, int b)
{
    if (a == b)
        return;
    for (int j = 1; j <= m.colCount; ++j)
        std::swap(m(a, j), m(b, j));
}

// Multiplies one row of a single matrix. The form with three matrices below also keeps the
// transformations in step.
template <typename S>
void scaleRow(Matrix<S>& m, int a, CoefficientArg<S> s)
{
    for (int j = 1; j <= m.colCount; ++j)
        scaleBy(m(a, j), s);
}

// Row a receives s times row b: the target comes first. addColumnMultiple has its target second.
template <typename S>
void addRowMultiple(Matrix<S>& m, int a, int b, CoefficientArg<S> s)
{
    for (int j = 1; j <= m.colCount; ++j)
        addProduct(m(a, j), s, m(b, j));
}

template <typename S>
void swapColumns(Matrix<S>& m, int a, int b)
{
    if (a == b)
        return;
    for (int i = 1; i <= m.rowCount; ++i)
        std::swap(m(i, a), m(i, b));
}

template <typename S>
void scaleColumn(Matrix<S>& m, int a, CoefficientArg<S> s)
{
    for (int i = 1; i <= m.rowCount; ++i)
        scaleBy(m(i, a), s);
}

// Column b receives s times column a, so the target is the second index. With this order, the
// undoing step on an inverse matrix can pass the same two indices as the row step it undoes.
template <typename S>
void addColumnMultiple(Matrix<S>& m, int a, int b, CoefficientArg<S> s)
{
    for (int i = 1; i <= m.rowCount; ++i)
        addProduct(m(i, b), s, m(i, a));
}

// A swap is its own inverse, so the inverse matrix gets the same swap, on its columns instead of
// its rows.
template <typename S>
void swapRows(Matrix<S>& b, Matrix<S>& qInv, Matrix<S>& q, int r1, int r2)
{
    swapRows(b, r1, r2);
    swapColumns(qInv, r1, r2);
    swapRows(q, r1, r2);
}

// s must be 1 or -1. The column of qInv is multiplied by s where the inverse would need 1 / s, and
// the two agree only for these values.
template <typename S>
void scaleRow(Matrix<S>& b, Matrix<S>& qInv, Matrix<S>& q, int r, CoefficientArg<S> s)
{
    scaleRow(b, r, s);
    scaleColumn(qInv, r, s);
    scaleRow(q, r, s);
}

// Adding s times row r2 to row r1 is undone in qInv by subtracting s times its column r1 from its
// column r2. That keeps q * qInv equal to the identity.
template <typename S>
void addRowMultiple(Matrix<S>& b, Matrix<S>& qInv, Matrix<S>& q, int r1, int r2, CoefficientArg<S> s)
{
    addRowMultiple(b, r1, r2, s);
    addColumnMultiple<S>(qInv, r1, r2, exact::negated(s));
    addRowMultiple(q, r1, r2, s);
}

// The column counterpart: r collects the column operations, and rInv takes the inverse ones on its
// rows.
template <typename S>
void swapColumns(Matrix<S>& b, Matrix<S>& r, Matrix<S>& rInv, int c1, int c2)
{
    swapColumns(b, c1, c2);
    swapColumns(r, c1, c2);
    swapRows(rInv, c1, c2);
}

// Column c2 gains s times column c1, and in rInv row c1 loses s times row c2, so r * rInv stays
// the identity.
template <typename S>
void addColumnMultiple(Matrix<S>& b, Matrix<S>& r, Matrix<S>& rInv, int c1, int c2, CoefficientArg<S> s)
{
    addColumnMultiple(b, c1, c2, s);
    addColumnMultiple(r, c1, c2, s);
    addRowMultiple<S>(rInv, c1, c2, exact::negated(s));
}

// An empty block has no nonzero entry. The loops of smithNormalForm and columnEchelonForm lean on
// this once the pivots have used up the rows or columns.
template <typename S>
bool blockHasNonzero(const MatrixBlockT<S>& block)
{
    for (int i = 1; i <= block.rowCount(); ++i)
        for (int j = 1; j <= block.colCount(); ++j)
            if (!exact::isZero(block(i, j)))
                return true;
    return false;
}

template <typename S>
void findMinNonzero(const MatrixBlockT<S>& block, S& minimum, int& row, int& column)
{
    scanMinNonzero(block, minimum, row, column);
}

// Needs a nonzero entry at or beyond row k and column k; with none, the positions found by the
// scan would mean nothing as a pivot.
template <typename S>
void moveMinToPivot(Matrix<S>& b, Matrix<S>& qInv, Matrix<S>& q, Matrix<S>& r, Matrix<S>& rInv, int k)
{
    S minimum;
    int row, column;
    findMinNonzero(MatrixBlockT<S>(b, k, b.rowCount, k, b.colCount), minimum, row, column);
    // The scan counts from 1 inside the block. For k = 2, block row 3 is matrix row 2 + 3 - 1 = 4.
    swapRows(b, qInv, q, k, k + row - 1);
    swapColumns(b, r, rInv, k, k + column - 1);
}

// The same choice within row i alone. Only columns are swapped, so rows handled earlier stay where
// they are and no row transformation is needed.
template <typename S>
void moveMinToPivot(Matrix<S>& b, Matrix<S>& r, Matrix<S>& rInv, int i, int k)
{
    S minimum;
    int row, column;
    findMinNonzero(MatrixBlockT<S>(b, i, i, k, b.colCount), minimum, row, column);
    swapColumns(b, r, rInv, k, k + column - 1);
}

// Subtracts multiples of row k from the rows below it. Entries that the pivot divides become 0,
// others keep a smaller remainder: pivot 4 under entry 10 gives s = -2 and leaves 2. The caller
// has to check whether anything remained. The pivot must not be 0.
template <typename S>
void clearBelowPivot(Matrix<S>& b, Matrix<S>& qInv, Matrix<S>& q, int k, int c)
{
    S s = S(0);
    for (int i = k + 1; i <= b.rowCount; ++i) {
        setNegatedQuotient(s, b(i, c), b(k, c));
        if (!exact::isZero(s))
            addRowMultiple<S>(b, qInv, q, i, k, s);
    }
}

// Does to row i what clearBelowPivot does to a column: entries right of the pivot become 0 or a
// remainder smaller than the pivot.
template <typename S>
void clearRightOfPivot(Matrix<S>& b, Matrix<S>& r, Matrix<S>& rInv, int i, int k)
{
    S s = S(0);
    for (int j = k + 1; j <= b.colCount; ++j) {
        setNegatedQuotient(s, b(i, j), b(i, k));
        if (!exact::isZero(s))
            addColumnMultiple<S>(b, r, rInv, k, j, s);
    }
}

// Returns true when the pivot divides the whole remaining block, that is, when nothing was found.
// Only on false are row, column and the truncated quotient set.
template <typename S>
bool findNonDivisible(const Matrix<S>& b, int k, int& row, int& column, S& quotient)
{
    const CoefficientArg<S> pivot = b(k, k);
    for (int i = k + 1; i <= b.rowCount; ++i)
        for (int j = k + 1; j <= b.colCount; ++j)
            if (!divides(pivot, b(i, j))) {
                row = i;
                column = j;
                quotient = exact::quotient(b(i, j), pivot);
                return false;
            }
    return true;
}

// Repeats until the pivot stands alone in its row and column and divides all that is left below
// and to the right. It ends because each restart leaves a nonzero entry smaller in absolute value
// than the pivot, and that entry, or a smaller one, becomes the next pivot.
template <typename S>
void smithPivotStep(Matrix<S>& b, Matrix<S>& qInv, Matrix<S>& q, Matrix<S>& r, Matrix<S>& rInv, int k)
{
    const int m = b.rowCount;
    const int n = b.colCount;
    S s = S(0);
    for (;;) {
        moveMinToPivot(b, qInv, q, r, rInv, k);
        clearBelowPivot(b, qInv, q, k, k);
        // A remainder is left in the column, so a smaller pivot exists. Clearing the row before
        // the column is empty below the pivot would spread the pivot column's remainders over the
        // block.
        if (blockHasNonzero(MatrixBlockT<S>(b, k + 1, m, k, k)))
            continue;
        clearRightOfPivot(b, r, rInv, k, k);
        if (blockHasNonzero(MatrixBlockT<S>(b, k, k, k + 1, n)))
            continue;
        int d, e;
        if (findNonDivisible(b, k, d, e, s))
            return;
        // Brings the remainder of a non-divisible entry into the block. Row k is zero apart from
        // the pivot, so row d only gains the pivot in column k; the column step then reduces b(d,
        // e). With pivot 4 and entry 6, s is 1 and the entry becomes 6 - 4 = 2, the next pivot.
        addRowMultiple<S>(b, qInv, q, d, k, S(1));
        addColumnMultiple<S>(b, r, rInv, k, e, exact::negated(s));
    }
}

// Runs Euclid's algorithm on row i from column k on, until only column k is nonzero. The row 6, 4
// is swapped to 4, 6, reduced to 4, 2, swapped to 2, 4 and reduced to 2, 0. What remains is the
// greatest common divisor up to sign.
template <typename S>
void reducePivotRow(Matrix<S>& b, Matrix<S>& r, Matrix<S>& rInv, int i, int k)
{
    while (blockHasNonzero(MatrixBlockT<S>(b, i, i, k + 1, b.colCount))) {
        moveMinToPivot(b, r, rInv, i, k);
        clearRightOfPivot(b, r, rInv, i, k);
    }
}

} // namespace smithsteps

using namespace smithsteps;

// Overwrites b with its diagonal form, where each pivot is positive and divides the next, and sets
// the four transformations whatever they held before. For the diagonal 1, 1, 2, 6 units is 2 and
// pivots is 4.
template <typename S>
void smithNormalForm(Matrix<S>& b, Matrix<S>& qInv, Matrix<S>& q, Matrix<S>& r, Matrix<S>& rInv, int& units,
                     int& pivots)
{
    const int m = b.rowCount;
    const int n = b.colCount;
    q = Matrix<S>::identity(m);
    qInv = Matrix<S>::identity(m);
    r = Matrix<S>::identity(n);
    rInv = Matrix<S>::identity(n);
    int k = 0;
    units = 0;
    // The block shrinks by a row and a column per pivot, so this stops at the latest when the
    // smaller side is used up; a zero matrix gives no pivots.
    while (blockHasNonzero(MatrixBlockT<S>(b, k + 1, m, k + 1, n))) {
        ++k;
        smithPivotStep(b, qInv, q, r, rInv, k);
        // Done after the step, because the swaps bring the pivot in with its own sign. Multiplying
        // by -1 can be undone over the integers, so the transformations stay invertible.
        if (b(k, k) < 0)
            scaleRow<S>(b, qInv, q, k, S(-1));
        // As each pivot divides the next, the ones come first. quotientGroup depends on that when
        // it skips the leading columns.
        if (b(k, k) == 1)
            ++units;
    }
    pivots = k;
}

// Uses column operations only and leaves the columns after rank zero. Unlike in smithNormalForm, r
// and rInv must arrive already sized to the columns of b, since they are only reset here.
template <typename S>
void columnEchelonForm(Matrix<S>& b, Matrix<S>& r, Matrix<S>& rInv, int& rank)
{
    r.setToIdentity();
    rInv.setToIdentity();
    const int m = b.rowCount;
    const int n = b.colCount;
    int k = 0;
    int i = 1;
    for (;;) {
        // Skips rows that are zero to the right of the pivots found so far. The row just reduced
        // is among them, which is why i is not advanced after a reduction.
        while (i <= m && !blockHasNonzero(MatrixBlockT<S>(b, i, i, k + 1, n)))
            ++i;
        if (i == m + 1)
            break;
        ++k;
        reducePivotRow(b, r, rInv, i, k);
        // All columns hold a pivot now, so no later row can have anything to the right of them.
        if (k == n)
            break;
    }
    rank = k;
}

// Overwrites d with its echelon form. The columns of r whose images became zero form a basis of
// the kernel, and the nonzero echelon columns form a basis of the image. For the single row 2, 4
// the second column loses twice the first, so the kernel is spanned by (-2, 1) and the image by 2.
template <typename S>
void kernelAndImage(Matrix<S>& d, Matrix<S>& kernel, Matrix<S>& image)
{
    const int n = d.colCount;
    Matrix<S> r = Matrix<S>::identity(n);
    Matrix<S> rInv = Matrix<S>::identity(n);
    int k = 0;
    columnEchelonForm(d, r, rInv, k);
    noteLargest<S>("column echelon form", {&d, &r, &rInv});
    Matrix<S>(MatrixBlockT<S>(r, 1, n, k + 1, n)).swap(kernel);
    Matrix<S>(MatrixBlockT<S>(d, 1, d.rowCount, 1, k)).swap(image);
}

// s starts as a copy of a and ends as its diagonal form, with q and r kept for solve. The inverse
// transformations are not needed for solving and are dropped.
template <typename S>
IntegerSolverT<S>::IntegerSolverT(const Matrix<S>& a) : s(a)
{
    Matrix<S> qInv, rInv;
    int units = 0;
    smithNormalForm(s, qInv, q, r, rInv, units, rank);
}

// With s = q * a * r, the system a * x = b becomes s * y = q * b with x = r * y, which is solved
// one row at a time. False means that no integer solution exists, even if a rational one does: 2 *
// x = 3 fails on the division. x is overwritten in either case and is meaningful only on true.
template <typename S>
bool IntegerSolverT<S>::solve(const ColumnVectorT<S>& b, ScalarVector<S>& x) const
{
    const ScalarVector<S> c = q * b;
    // Unknowns past the rank are free and stay 0, so this gives one solution of possibly many. It
    // is the only one when the rank equals the number of columns.
    x.assign(static_cast<std::size_t>(s.colCount), S(0));
    for (int j = 1; j <= rank; ++j) {
        const S& cj = c[static_cast<std::size_t>(j - 1)];
        if (!divides(s(j, j), cj))
            return false;
        x[static_cast<std::size_t>(j - 1)] = exact::quotient(cj, s(j, j));
    }
    // These rows of the diagonal form are zero, so the right side must be zero there as well.
    for (int i = rank + 1; i <= s.rowCount; ++i)
        if (!exact::isZero(c[static_cast<std::size_t>(i - 1)]))
            return false;
    x = r * x;
    return true;
}

// Factors a anew on each call. For several right sides with one matrix, build an IntegerSolverT
// once, as quotientGroup does.
template <typename S>
bool solveOverIntegers(const Matrix<S>& a, const ColumnVectorT<S>& b, ScalarVector<S>& x)
{
    return IntegerSolverT<S>(a).solve(b, x);
}

// Computes the lattice spanned by the columns of k modulo the one spanned by the columns of i; the
// columns of each must be a basis. The columns of i are written in coordinates of k, and the
// diagonal form of that coordinate matrix shows which multiples of the new basis vectors vanish in
// the quotient.
template <typename S>
void quotientGroup(const Matrix<S>& k, const Matrix<S>& i, Matrix<S>& generators, ScalarVector<S>& torsion)
{
    const int nc = k.colCount;
    const int nb = i.colCount;
    Matrix<S> a(nc, nb);
    const IntegerSolverT<S> solver(k);
    ScalarVector<S> x;
    for (int col = 1; col <= nb; ++col) {
        // A boundary outside the cycle lattice means the matrices are not a
        // chain complex; going on would print a wrong group.
        if (!solver.solve(ColumnVectorT<S>(i, col), x))
            throw std::runtime_error("quotientGroup: a boundary is not an integer combination of the cycles");
        for (int row = 1; row <= nc; ++row)
            a(row, col) = x[static_cast<std::size_t>(row - 1)];
    }
    Matrix<S> qInv, q, r, rInv;
    int units = 0;
    int rank = 0;
    smithNormalForm(a, qInv, q, r, rInv, units, rank);
    // A full rank also ensures that the diagonal entries read below exist and are not 0, so an
    // entry of torsion is a finite order.
    if (rank != nb)
        throw std::runtime_error("quotientGroup: the boundary basis is not linearly independent");
    // The columns of k * qInv span the same lattice as k, but now the lattice of i is spanned by
    // a(d, d) times column d.
    const Matrix<S> kq = k * qInv;
    noteLargest<S>("quotient group", {&a, &q, &qInv, &r, &rInv, &kq});
    // Columns with diagonal entry 1 vanish in the quotient and are left out. The first generators
    // belong to the torsion entries in order, and those after them have infinite order. With three
    // cycles, two boundaries and the diagonal 1, 2, there are two generators and torsion holds
    // just 2: one generator of order 2 and one free.
    Matrix<S>(MatrixBlockT<S>(kq, 1, kq.rowCount, units + 1, nc)).swap(generators);
    torsion.assign(static_cast<std::size_t>(nb - units), S(0));
    for (int d = units + 1; d <= nb; ++d)
        torsion[static_cast<std::size_t>(d - units - 1)] = a(d, d);
}

// The coefficient types of the tiers.

template void smithsteps::swapRows(Matrix<int>&, int, int);
// The template bodies stand in this source file, so other source files can link only to the
// instantiations listed here. A template added for outside use needs its line in all three groups.
template void smithsteps::scaleRow(Matrix<int>&, int, CoefficientArg<int>);
template void smithsteps::addRowMultiple(Matrix<int>&, int, int, CoefficientArg<int>);
template void smithsteps::swapColumns(Matrix<int>&, int, int);
template void smithsteps::scaleColumn(Matrix<int>&, int, CoefficientArg<int>);
template void smithsteps::addColumnMultiple(Matrix<int>&, int, int, CoefficientArg<int>);
template void smithsteps::swapRows(Matrix<int>&, Matrix<int>&, Matrix<int>&, int, int);
template void smithsteps::scaleRow(Matrix<int>&, Matrix<int>&, Matrix<int>&, int, CoefficientArg<int>);
template void smithsteps::addRowMultiple(Matrix<int>&, Matrix<int>&, Matrix<int>&, int, int, CoefficientArg<int>);
template void smithsteps::swapColumns(Matrix<int>&, Matrix<int>&, Matrix<int>&, int, int);
template void smithsteps::addColumnMultiple(Matrix<int>&, Matrix<int>&, Matrix<int>&, int, int, CoefficientArg<int>);
template bool smithsteps::blockHasNonzero(const MatrixBlockT<int>&);
template void smithsteps::findMinNonzero(const MatrixBlockT<int>&, int&, int&, int&);
template void smithsteps::moveMinToPivot(Matrix<int>&, Matrix<int>&, Matrix<int>&, Matrix<int>&, Matrix<int>&, int);
template void smithsteps::moveMinToPivot(Matrix<int>&, Matrix<int>&, Matrix<int>&, int, int);
template void smithsteps::clearBelowPivot(Matrix<int>&, Matrix<int>&, Matrix<int>&, int, int);
template void smithsteps::clearRightOfPivot(Matrix<int>&, Matrix<int>&, Matrix<int>&, int, int);
template bool smithsteps::findNonDivisible(const Matrix<int>&, int, int&, int&, int&);
template void smithsteps::smithPivotStep(Matrix<int>&, Matrix<int>&, Matrix<int>&, Matrix<int>&, Matrix<int>&, int);
template void smithsteps::reducePivotRow(Matrix<int>&, Matrix<int>&, Matrix<int>&, int, int);
template void smithNormalForm(Matrix<int>&, Matrix<int>&, Matrix<int>&, Matrix<int>&, Matrix<int>&, int&, int&);
template void columnEchelonForm(Matrix<int>&, Matrix<int>&, Matrix<int>&, int&);
template void kernelAndImage(Matrix<int>&, Matrix<int>&, Matrix<int>&);
template class IntegerSolverT<int>;
template bool solveOverIntegers(const Matrix<int>&, const ColumnVectorT<int>&, ScalarVector<int>&);
template void quotientGroup(const Matrix<int>&, const Matrix<int>&, Matrix<int>&, ScalarVector<int>&);

// The same list for 64-bit integers, which take the generic helpers above instead of the int
// overloads.
template void smithsteps::swapRows(Matrix<std::int64_t>&, int, int);
template void smithsteps::scaleRow(Matrix<std::int64_t>&, int, CoefficientArg<std::int64_t>);
template void smithsteps::addRowMultiple(Matrix<std::int64_t>&, int, int, CoefficientArg<std::int64_t>);
template void smithsteps::swapColumns(Matrix<std::int64_t>&, int, int);
template void smithsteps::scaleColumn(Matrix<std::int64_t>&, int, CoefficientArg<std::int64_t>);
template void smithsteps::addColumnMultiple(Matrix<std::int64_t>&, int, int, CoefficientArg<std::int64_t>);
template void smithsteps::swapRows(Matrix<std::int64_t>&, Matrix<std::int64_t>&, Matrix<std::int64_t>&, int, int);
template void smithsteps::scaleRow(Matrix<std::int64_t>&, Matrix<std::int64_t>&, Matrix<std::int64_t>&, int, CoefficientArg<std::int64_t>);
template void smithsteps::addRowMultiple(Matrix<std::int64_t>&, Matrix<std::int64_t>&, Matrix<std::int64_t>&, int, int, CoefficientArg<std::int64_t>);
template void smithsteps::swapColumns(Matrix<std::int64_t>&, Matrix<std::int64_t>&, Matrix<std::int64_t>&, int, int);
template void smithsteps::addColumnMultiple(Matrix<std::int64_t>&, Matrix<std::int64_t>&, Matrix<std::int64_t>&, int, int, CoefficientArg<std::int64_t>);
template bool smithsteps::blockHasNonzero(const MatrixBlockT<std::int64_t>&);
template void smithsteps::findMinNonzero(const MatrixBlockT<std::int64_t>&, std::int64_t&, int&, int&);
template void smithsteps::moveMinToPivot(Matrix<std::int64_t>&, Matrix<std::int64_t>&, Matrix<std::int64_t>&, Matrix<std::int64_t>&, Matrix<std::int64_t>&, int);
template void smithsteps::moveMinToPivot(Matrix<std::int64_t>&, Matrix<std::int64_t>&, Matrix<std::int64_t>&, int, int);
template void smithsteps::clearBelowPivot(Matrix<std::int64_t>&, Matrix<std::int64_t>&, Matrix<std::int64_t>&, int, int);
template void smithsteps::clearRightOfPivot(Matrix<std::int64_t>&, Matrix<std::int64_t>&, Matrix<std::int64_t>&, int, int);
template bool smithsteps::findNonDivisible(const Matrix<std::int64_t>&, int, int&, int&, std::int64_t&);
template void smithsteps::smithPivotStep(Matrix<std::int64_t>&, Matrix<std::int64_t>&, Matrix<std::int64_t>&, Matrix<std::int64_t>&, Matrix<std::int64_t>&, int);
template void smithsteps::reducePivotRow(Matrix<std::int64_t>&, Matrix<std::int64_t>&, Matrix<std::int64_t>&, int, int);
template void smithNormalForm(Matrix<std::int64_t>&, Matrix<std::int64_t>&, Matrix<std::int64_t>&, Matrix<std::int64_t>&, Matrix<std::int64_t>&, int&, int&);
template void columnEchelonForm(Matrix<std::int64_t>&, Matrix<std::int64_t>&, Matrix<std::int64_t>&, int&);
template void kernelAndImage(Matrix<std::int64_t>&, Matrix<std::int64_t>&, Matrix<std::int64_t>&);
template class IntegerSolverT<std::int64_t>;
template bool solveOverIntegers(const Matrix<std::int64_t>&, const ColumnVectorT<std::int64_t>&, ScalarVector<std::int64_t>&);
template void quotientGroup(const Matrix<std::int64_t>&, const Matrix<std::int64_t>&, Matrix<std::int64_t>&, ScalarVector<std::int64_t>&);

// The same list for GMP integers. Here the mpz_class overloads of the helpers are chosen, so the
// unsigned arithmetic of magnitude is never instantiated for them.
template void smithsteps::swapRows(Matrix<mpz_class>&, int, int);
template void smithsteps::scaleRow(Matrix<mpz_class>&, int, CoefficientArg<mpz_class>);
template void smithsteps::addRowMultiple(Matrix<mpz_class>&, int, int, CoefficientArg<mpz_class>);
template void smithsteps::swapColumns(Matrix<mpz_class>&, int, int);
template void smithsteps::scaleColumn(Matrix<mpz_class>&, int, CoefficientArg<mpz_class>);
template void smithsteps::addColumnMultiple(Matrix<mpz_class>&, int, int, CoefficientArg<mpz_class>);
template void smithsteps::swapRows(Matrix<mpz_class>&, Matrix<mpz_class>&, Matrix<mpz_class>&, int, int);
template void smithsteps::scaleRow(Matrix<mpz_class>&, Matrix<mpz_class>&, Matrix<mpz_class>&, int, CoefficientArg<mpz_class>);
template void smithsteps::addRowMultiple(Matrix<mpz_class>&, Matrix<mpz_class>&, Matrix<mpz_class>&, int, int, CoefficientArg<mpz_class>);
template void smithsteps::swapColumns(Matrix<mpz_class>&, Matrix<mpz_class>&, Matrix<mpz_class>&, int, int);
template void smithsteps::addColumnMultiple(Matrix<mpz_class>&, Matrix<mpz_class>&, Matrix<mpz_class>&, int, int, CoefficientArg<mpz_class>);
template bool smithsteps::blockHasNonzero(const MatrixBlockT<mpz_class>&);
template void smithsteps::findMinNonzero(const MatrixBlockT<mpz_class>&, mpz_class&, int&, int&);
template void smithsteps::moveMinToPivot(Matrix<mpz_class>&, Matrix<mpz_class>&, Matrix<mpz_class>&, Matrix<mpz_class>&, Matrix<mpz_class>&, int);
template void smithsteps::moveMinToPivot(Matrix<mpz_class>&, Matrix<mpz_class>&, Matrix<mpz_class>&, int, int);
template void smithsteps::clearBelowPivot(Matrix<mpz_class>&, Matrix<mpz_class>&, Matrix<mpz_class>&, int, int);
template void smithsteps::clearRightOfPivot(Matrix<mpz_class>&, Matrix<mpz_class>&, Matrix<mpz_class>&, int, int);
template bool smithsteps::findNonDivisible(const Matrix<mpz_class>&, int, int&, int&, mpz_class&);
template void smithsteps::smithPivotStep(Matrix<mpz_class>&, Matrix<mpz_class>&, Matrix<mpz_class>&, Matrix<mpz_class>&, Matrix<mpz_class>&, int);
template void smithsteps::reducePivotRow(Matrix<mpz_class>&, Matrix<mpz_class>&, Matrix<mpz_class>&, int, int);
template void smithNormalForm(Matrix<mpz_class>&, Matrix<mpz_class>&, Matrix<mpz_class>&, Matrix<mpz_class>&, Matrix<mpz_class>&, int&, int&);
template void columnEchelonForm(Matrix<mpz_class>&, Matrix<mpz_class>&, Matrix<mpz_class>&, int&);
template void kernelAndImage(Matrix<mpz_class>&, Matrix<mpz_class>&, Matrix<mpz_class>&);
template class IntegerSolverT<mpz_class>;
template bool solveOverIntegers(const Matrix<mpz_class>&, const ColumnVectorT<mpz_class>&, ScalarVector<mpz_class>&);
template void quotientGroup(const Matrix<mpz_class>&, const Matrix<mpz_class>&, Matrix<mpz_class>&, ScalarVector<mpz_class>&);
