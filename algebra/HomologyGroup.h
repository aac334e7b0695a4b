#pragma once
// The homology of one dimension of a matrix chain complex.
#include "algebra/BoundaryMatrix.h"
#include "algebra/Matrix.h"
#include "algebra/SubgroupBasis.h"

template <typename S>
struct HomologyGroupT {
    const GeneratorNumbering* chains = nullptr;
    SubgroupBasisT<S> cycles;
    SubgroupBasisT<S> boundaries;
    Matrix<S> generators; // torsion generators first, then free ones
    ScalarVector<S> torsion;
    int betti = 0;
};

using HomologyGroup = HomologyGroupT<int>;
