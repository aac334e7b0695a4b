#pragma once
// The chain complex of dense integer boundary matrices that the homology step
// builds from what the pair reductions leave. The boundary matrices point
// into the complex's own numberings, so it is built in place and never copied.
#include <map>
#include <vector>

#include "algebra/HomologyResult.h"
#include "algebra/Matrix.h"
#include "shell/CRef.h"

// Generator ids of one dimension numbered 0, 1, 2, ... in increasing id.
struct GeneratorNumbering {
    std::map<int, int> indexOf;
    std::vector<const int*> idAt;  // into the keys of indexOf
    int count = 0;
};

// Boundary of dimension d: rows index dimension d-1, columns dimension d.
struct BoundaryMatrix {
    const GeneratorNumbering* domain = nullptr;
    const GeneratorNumbering* codomain = nullptr;
    IntMatrix matrix;
};

class MatrixChainComplex {
public:
    // From the boundary maps of a reducible complex: per dimension, generator
    // id to its boundary chain (face id to coefficient).
    explicit MatrixChainComplex(const std::vector<std::map<int, std::map<int, int>>>& boundaries);
    MatrixChainComplex(const MatrixChainComplex&) = delete;
    MatrixChainComplex& operator=(const MatrixChainComplex&) = delete;

    int top = -1;
    std::vector<GeneratorNumbering> numberings;
    std::vector<BoundaryMatrix> boundaryMatrices;
};

// A subgroup of the chains of one dimension, basis vectors as columns.
struct SubgroupBasis {
    const GeneratorNumbering* ambient = nullptr;
    IntMatrix basis;
};

struct HomologyGroup {
    const GeneratorNumbering* chains = nullptr;
    SubgroupBasis cycles;
    SubgroupBasis boundaries;
    IntMatrix generators;  // torsion generators first, then free ones
    IntVector torsion;
    int betti = 0;
};

// One entry per dimension 0 to top; an empty result when top is negative.
CRef<HomologyResult> smithHomology(CRef<MatrixChainComplex> complex);
