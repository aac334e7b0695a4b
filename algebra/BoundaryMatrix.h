#pragma once
// The numbering of the generators of one dimension and the boundary matrix
// between two numberings.
#include <map>
#include <vector>

#include "algebra/Matrix.h"

// Generator ids of one dimension numbered 0, 1, 2, ... in increasing id.
struct GeneratorNumbering {
    std::map<int, int> indexOf;
    std::vector<const int*> idAt; // into the keys of indexOf
    int count = 0;
};

// Boundary of dimension d: rows index dimension d-1, columns dimension d.
template <typename S>
struct BoundaryMatrixT {
    const GeneratorNumbering* domain = nullptr;
    const GeneratorNumbering* codomain = nullptr;
    Matrix<S> matrix;
};

using BoundaryMatrix = BoundaryMatrixT<int>;
