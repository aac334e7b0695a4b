#pragma once
// The chain complex of dense integer boundary matrices that the homology step
// builds from what the pair reductions leave. The boundary matrices point
// into the complex's own numberings, so it is built in place and never copied.
// S is the coefficient type of the matrices: int, std::int64_t or mpz_class.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <gmpxx.h>

#include "algebra/BoundaryMatrix.h"
#include "algebra/CoefficientCast.h"
#include "algebra/HomologyGroup.h"
#include "algebra/HomologyResult.h"
#include "algebra/Matrix.h"
#include "algebra/SubgroupBasis.h"
#include "shell/CRef.h"

// Bytes one matrix entry of type S takes. For mpz_class: the 16-byte handle
// and a rough allowance for its heap limb block, a lower bound since the
// entries grow during the elimination.
template <typename S>
inline constexpr std::size_t smithEntryBytes = sizeof(S);
template <>
inline constexpr std::size_t smithEntryBytes<mpz_class> = sizeof(mpz_class) + 16;

// Throws std::runtime_error when the dense matrices of the Smith homology of
// complexes with these generator counts per dimension would not fit in the
// memory of this machine (physicalBytes; 0 reads it from the system), at
// entryBytes bytes per matrix entry.
void checkSmithMatricesFit(const std::vector<int>& counts, std::uint64_t physicalBytes = 0,
                           std::size_t entryBytes = smithEntryBytes<int>);

template <typename S>
class MatrixChainComplexT {
public:
    using Scalar = S;

    // From the boundary maps of a reducible complex: per dimension, generator
    // id to its boundary chain (face id to coefficient). Refuses with
    // std::runtime_error, before allocating, matrices larger than the machine
    // can hold, and with CoefficientOverflow a coefficient that S cannot hold.
    // `Boundaries`: indexable by dimension, each element with `size()` and a
    // walk in increasing id over entries whose `first` is the id and whose
    // `second` is the chain, itself walked in increasing id over entries
    // with `first` (face id) and `second` (coefficient, converted to S).
    // Cost: count(d-1) * count(d) entries per dimension, about 4 N^2 bytes
    // for N generators in two dimensions with int (counted, not measured: no
    // bench input leaves generators for the Smith step).
    template <class Boundaries>
    explicit MatrixChainComplexT(const Boundaries& boundaries);
    MatrixChainComplexT(const MatrixChainComplexT&) = delete;
    MatrixChainComplexT& operator=(const MatrixChainComplexT&) = delete;

    int top = -1;
    std::vector<GeneratorNumbering> numberings;
    std::vector<BoundaryMatrixT<S>> boundaryMatrices;
};

using MatrixChainComplex = MatrixChainComplexT<int>;

template <typename S>
template <class Boundaries>
MatrixChainComplexT<S>::MatrixChainComplexT(const Boundaries& boundaries)
    : top(static_cast<int>(boundaries.size()) - 1)
{
    if (top < 0)
        return;
    const std::size_t dims = boundaries.size();
    std::vector<int> counts(dims);
    for (std::size_t q = 0; q < dims; ++q)
        counts[q] = static_cast<int>(boundaries[q].size());
    checkSmithMatricesFit(counts, 0, smithEntryBytes<S>);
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
        Matrix<S> matrix(rowsOf.count, colsOf.count);
        for (const auto& generator : boundaries[static_cast<std::size_t>(d)]) {
            const int column = colsOf.indexOf.find(generator.first)->second + 1;
            for (const auto& entry : generator.second) {
                auto row = rowsOf.indexOf.find(entry.first);
                if (row != rowsOf.indexOf.end())
                    matrix(row->second + 1, column) = coefficientAs<S>(entry.second);
            }
        }
        BoundaryMatrixT<S>& bm = boundaryMatrices[static_cast<std::size_t>(d)];
        bm.domain = &colsOf;
        bm.codomain = &rowsOf;
        bm.matrix.swap(matrix);
    }
}

// One entry per dimension 0 to top; an empty result when top is negative.
// Every torsion coefficient is held exactly, whatever S.
template <typename S>
CRef<HomologyResult> smithHomology(CRef<MatrixChainComplexT<S>> complex);
