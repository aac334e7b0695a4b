#pragma once
// Integer linear algebra by elementary row and column operations.
// A diagonalization works on B (m by n) with the pairs Q^-1, Q (m by m) and
// R, R^-1 (n by n), kept so that B = Q * B0 * R, Q * Q^-1 = I, R * R^-1 = I.
// Indices are 1-based, divisions truncate, ties go to the first candidate in
// row-major order. Every routine is a template on the coefficient type S,
// instantiated for int, std::int64_t and mpz_class: a result that leaves a
// fixed-width S throws CoefficientOverflow, mpz_class is exact.
#include <cstdint>

#include <gmpxx.h>

#include "algebra/IntegerSolver.h"
#include "algebra/Matrix.h"

// The elementary operations and the steps the diagonalizations are made of,
// kept apart from the names of the rest of the program.
namespace smithsteps {

// Elementary operations on one matrix.
template <typename S>
void swapRows(Matrix<S>& m, int a, int b);
template <typename S>
void scaleRow(Matrix<S>& m, int a, CoefficientArg<S> s); // row a *= s
template <typename S>
void addRowMultiple(Matrix<S>& m, int a, int b, CoefficientArg<S> s); // row a += s * row b
template <typename S>
void swapColumns(Matrix<S>& m, int a, int b);
template <typename S>
void scaleColumn(Matrix<S>& m, int a, CoefficientArg<S> s); // column a *= s
template <typename S>
void addColumnMultiple(Matrix<S>& m, int a, int b, CoefficientArg<S> s); // column b += s * column a

// The same operations on B together with its transformation pair.
template <typename S>
void swapRows(Matrix<S>& b, Matrix<S>& qInv, Matrix<S>& q, int r1, int r2);
template <typename S>
void scaleRow(Matrix<S>& b, Matrix<S>& qInv, Matrix<S>& q, int r, CoefficientArg<S> s); // s = -1 only
template <typename S>
void addRowMultiple(Matrix<S>& b, Matrix<S>& qInv, Matrix<S>& q, int r1, int r2, CoefficientArg<S> s);
template <typename S>
void swapColumns(Matrix<S>& b, Matrix<S>& r, Matrix<S>& rInv, int c1, int c2);
template <typename S>
void addColumnMultiple(Matrix<S>& b, Matrix<S>& r, Matrix<S>& rInv, int c1, int c2, CoefficientArg<S> s);

template <typename S>
bool blockHasNonzero(const MatrixBlockT<S>& block);
// Smallest nonzero absolute value and its position relative to the block.
template <typename S>
void findMinNonzero(const MatrixBlockT<S>& block, S& minimum, int& row, int& column);

template <typename S>
void moveMinToPivot(Matrix<S>& b, Matrix<S>& qInv, Matrix<S>& q, Matrix<S>& r, Matrix<S>& rInv, int k);
template <typename S>
void moveMinToPivot(Matrix<S>& b, Matrix<S>& r, Matrix<S>& rInv, int i, int k);
template <typename S>
void clearBelowPivot(Matrix<S>& b, Matrix<S>& qInv, Matrix<S>& q, int k, int c);
template <typename S>
void clearRightOfPivot(Matrix<S>& b, Matrix<S>& r, Matrix<S>& rInv, int i, int k);
// True when the pivot divides every entry below and right of it; otherwise
// the first entry it does not divide, with the truncated quotient.
template <typename S>
bool findNonDivisible(const Matrix<S>& b, int k, int& row, int& column, S& quotient);
template <typename S>
void smithPivotStep(Matrix<S>& b, Matrix<S>& qInv, Matrix<S>& q, Matrix<S>& r, Matrix<S>& rInv, int k);
template <typename S>
void reducePivotRow(Matrix<S>& b, Matrix<S>& r, Matrix<S>& rInv, int i, int k);

} // namespace smithsteps

// Diagonal with positive entries, each dividing the next; units counts the
// leading 1s, pivots is the rank. The four transformation matrices are replaced.
template <typename S>
void smithNormalForm(Matrix<S>& b, Matrix<S>& qInv, Matrix<S>& q, Matrix<S>& r, Matrix<S>& rInv, int& units,
                     int& pivots);
// B = B0 * R in column echelon form; R and R^-1 must be square of B's width.
template <typename S>
void columnEchelonForm(Matrix<S>& b, Matrix<S>& r, Matrix<S>& rInv, int& rank);
// Bases of the integer kernel and the image of D; D is left in echelon form.
template <typename S>
void kernelAndImage(Matrix<S>& d, Matrix<S>& kernel, Matrix<S>& image);

template <typename S>
bool solveOverIntegers(const Matrix<S>& a, const ColumnVectorT<S>& b, ScalarVector<S>& x);

// The quotient of the cycle lattice (columns of k) by the boundary lattice
// (columns of i): generators torsion first, then free; torsion coefficients
// each greater than 1 and dividing the next.
template <typename S>
void quotientGroup(const Matrix<S>& k, const Matrix<S>& i, Matrix<S>& generators, ScalarVector<S>& torsion);
