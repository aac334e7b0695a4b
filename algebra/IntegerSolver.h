#pragma once
// Integer linear systems; defined with the Smith diagonalization.
#include "algebra/Matrix.h"

// A * x = b over the integers for many right-hand sides, A diagonalized once.
template <typename S>
class IntegerSolverT {
public:
    explicit IntegerSolverT(const Matrix<S>& a);
    // False when there is no integer solution; x then holds what was computed.
    bool solve(const ColumnVectorT<S>& b, ScalarVector<S>& x) const;

private:
    Matrix<S> s, q, r;
    int rank = 0;
};

using IntegerSolver = IntegerSolverT<int>;
