#pragma once
// A subgroup of the chains of one dimension, basis vectors as columns.
#include "algebra/BoundaryMatrix.h"
#include "algebra/Matrix.h"

template <typename S>
struct SubgroupBasisT {
    const GeneratorNumbering* ambient = nullptr;
    Matrix<S> basis;
};

using SubgroupBasis = SubgroupBasisT<int>;
