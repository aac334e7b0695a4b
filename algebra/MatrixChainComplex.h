#pragma once
// The chain complex of dense integer boundary matrices that the homology step
// builds from what the pair reductions leave. The boundary matrices point
// into the complex's own numberings, so it is built in place and never copied.
#include <cstdint>
#include <map>
#include <vector>

#include "algebra/HomologyResult.h"
#include "algebra/Matrix.h"
#include "shell/CRef.h"

// Generator ids of one dimension numbered 0, 1, 2, ... in increasing id.
struct GeneratorNumbering {
    std::map<int, int> indexOf;
    std::vector<const int*> idAt; // into the keys of indexOf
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
    // id to its boundary chain (face id to coefficient). Refuses with
    // std::runtime_error, before allocating, matrices larger than the machine
    // can hold.
    // `Boundaries`: indexable by dimension, each element with `size()` and a
    // walk in increasing id over entries whose `first` is the id and whose
    // `second` is the chain, itself walked in increasing id over entries
    // with `first` (face id) and `second` (coefficient).
    // Cost: count(d-1) * count(d) ints per dimension, about 4 N^2 bytes for N
    // generators in two dimensions (counted, not measured: no bench input
    // leaves generators for the Smith step).
    template <class Boundaries>
    explicit MatrixChainComplex(const Boundaries& boundaries);
    MatrixChainComplex(const MatrixChainComplex&) = delete;
    MatrixChainComplex& operator=(const MatrixChainComplex&) = delete;

    int top = -1;
    std::vector<GeneratorNumbering> numberings;
    std::vector<BoundaryMatrix> boundaryMatrices;
};

// Throws std::runtime_error when the dense matrices of the Smith homology of
// complexes with these generator counts per dimension would not fit in the
// memory of this machine (physicalBytes; 0 reads it from the system).
void checkSmithMatricesFit(const std::vector<int>& counts, std::uint64_t physicalBytes = 0);

template <class Boundaries>
MatrixChainComplex::MatrixChainComplex(const Boundaries& boundaries) : top(static_cast<int>(boundaries.size()) - 1)
{
    if (top < 0)
        return;
    const std::size_t dims = boundaries.size();
    std::vector<int> counts(dims);
    for (std::size_t q = 0; q < dims; ++q)
        counts[q] = static_cast<int>(boundaries[q].size());
    checkSmithMatricesFit(counts);
    numberings.resize(dims);
    boundaryMatrices.resize(dims);
    for (std::size_t q = 0; q < dims; ++q) {
        GeneratorNumbering& numbering = numberings[q];
        numbering.idAt.reserve(boundaries[q].size());
        for (const auto& generator : boundaries[q]) {
            auto it = numbering.indexOf.emplace_hint(numbering.indexOf.end(), generator.first, numbering.count);
            numbering.idAt.push_back(&it->first);
            ++numbering.count;
        }
    }
    // Filled from the chain entries: the same matrix as looking every pair up.
    for (int d = top; d >= 1; --d) {
        const GeneratorNumbering& rowsOf = numberings[static_cast<std::size_t>(d - 1)];
        const GeneratorNumbering& colsOf = numberings[static_cast<std::size_t>(d)];
        IntMatrix matrix(rowsOf.count, colsOf.count);
        for (const auto& generator : boundaries[static_cast<std::size_t>(d)]) {
            const int column = colsOf.indexOf.find(generator.first)->second + 1;
            for (const auto& entry : generator.second) {
                auto row = rowsOf.indexOf.find(entry.first);
                if (row != rowsOf.indexOf.end())
                    matrix(row->second + 1, column) = entry.second;
            }
        }
        BoundaryMatrix& bm = boundaryMatrices[static_cast<std::size_t>(d)];
        bm.domain = &colsOf;
        bm.codomain = &rowsOf;
        bm.matrix.swap(matrix);
    }
}

// A subgroup of the chains of one dimension, basis vectors as columns.
struct SubgroupBasis {
    const GeneratorNumbering* ambient = nullptr;
    IntMatrix basis;
};

struct HomologyGroup {
    const GeneratorNumbering* chains = nullptr;
    SubgroupBasis cycles;
    SubgroupBasis boundaries;
    IntMatrix generators; // torsion generators first, then free ones
    IntVector torsion;
    int betti = 0;
};

// One entry per dimension 0 to top; an empty result when top is negative.
CRef<HomologyResult> smithHomology(CRef<MatrixChainComplex> complex);
