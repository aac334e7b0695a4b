#pragma once
// Integer linear algebra by elementary row and column operations.
// A diagonalization works on B (m by n) with the pairs Q^-1, Q (m by m) and
// R, R^-1 (n by n), kept so that B = Q * B0 * R, Q * Q^-1 = I, R * R^-1 = I.
// Indices are 1-based, divisions truncate, ties go to the first candidate in
// row-major order. Every result that leaves int throws std::runtime_error.
#include "algebra/Matrix.h"

// The elementary operations and the steps the diagonalizations are made of,
// kept apart from the names of the rest of the program.
namespace smithsteps {

// Elementary operations on one matrix.
void swapRows(IntMatrix& m, int a, int b);
void scaleRow(IntMatrix& m, int a, int s);              // row a *= s
void addRowMultiple(IntMatrix& m, int a, int b, int s); // row a += s * row b
void swapColumns(IntMatrix& m, int a, int b);
void scaleColumn(IntMatrix& m, int a, int s);              // column a *= s
void addColumnMultiple(IntMatrix& m, int a, int b, int s); // column b += s * column a

// The same operations on B together with its transformation pair.
void swapRows(IntMatrix& b, IntMatrix& qInv, IntMatrix& q, int r1, int r2);
void scaleRow(IntMatrix& b, IntMatrix& qInv, IntMatrix& q, int r, int s); // s = -1 only
void addRowMultiple(IntMatrix& b, IntMatrix& qInv, IntMatrix& q, int r1, int r2, int s);
void swapColumns(IntMatrix& b, IntMatrix& r, IntMatrix& rInv, int c1, int c2);
void addColumnMultiple(IntMatrix& b, IntMatrix& r, IntMatrix& rInv, int c1, int c2, int s);

bool blockHasNonzero(const MatrixBlock& block);
// Smallest nonzero absolute value and its position relative to the block.
void findMinNonzero(const MatrixBlock& block, int& minimum, int& row, int& column);

void moveMinToPivot(IntMatrix& b, IntMatrix& qInv, IntMatrix& q, IntMatrix& r, IntMatrix& rInv, int k);
void moveMinToPivot(IntMatrix& b, IntMatrix& r, IntMatrix& rInv, int i, int k);
void clearBelowPivot(IntMatrix& b, IntMatrix& qInv, IntMatrix& q, int k, int c);
void clearRightOfPivot(IntMatrix& b, IntMatrix& r, IntMatrix& rInv, int i, int k);
// True when the pivot divides every entry below and right of it; otherwise
// the first entry it does not divide, with the truncated quotient.
bool findNonDivisible(const IntMatrix& b, int k, int& row, int& column, int& quotient);
void smithPivotStep(IntMatrix& b, IntMatrix& qInv, IntMatrix& q, IntMatrix& r, IntMatrix& rInv, int k);
void reducePivotRow(IntMatrix& b, IntMatrix& r, IntMatrix& rInv, int i, int k);

} // namespace smithsteps

// Diagonal with positive entries, each dividing the next; units counts the
// leading 1s, pivots is the rank. The four transformation matrices are replaced.
void smithNormalForm(IntMatrix& b, IntMatrix& qInv, IntMatrix& q, IntMatrix& r, IntMatrix& rInv, int& units,
                     int& pivots);
// B = B0 * R in column echelon form; R and R^-1 must be square of B's width.
void columnEchelonForm(IntMatrix& b, IntMatrix& r, IntMatrix& rInv, int& rank);
// Bases of the integer kernel and the image of D; D is left in echelon form.
void kernelAndImage(IntMatrix& d, IntMatrix& kernel, IntMatrix& image);

// A * x = b over the integers for many right-hand sides, A diagonalized once.
class IntegerSolver {
public:
    explicit IntegerSolver(const IntMatrix& a);
    // False when there is no integer solution; x then holds what was computed.
    bool solve(const ColumnVector& b, IntVector& x) const;

private:
    IntMatrix s, q, r;
    int rank = 0;
};

bool solveOverIntegers(const IntMatrix& a, const ColumnVector& b, IntVector& x);

// The quotient of the cycle lattice (columns of k) by the boundary lattice
// (columns of i): generators torsion first, then free; torsion coefficients
// each greater than 1 and dividing the next.
void quotientGroup(const IntMatrix& k, const IntMatrix& i, IntMatrix& generators, IntVector& torsion);
