#include "algebra/MatrixChainComplex.h"

#include <cstddef>
#include <utility>

#include "algebra/SmithDiagonalization.h"

MatrixChainComplex::MatrixChainComplex(const std::vector<std::map<int, std::map<int, int>>>& boundaries)
    : top(static_cast<int>(boundaries.size()) - 1)
{
    if (top < 0)
        return;
    const std::size_t dims = boundaries.size();
    numberings.resize(dims);
    boundaryMatrices.resize(dims);
    for (std::size_t q = 0; q < dims; ++q) {
        GeneratorNumbering& numbering = numberings[q];
        numbering.idAt.reserve(boundaries[q].size());
        for (const auto& generator : boundaries[q]) {
            auto it = numbering.indexOf.emplace_hint(numbering.indexOf.end(), generator.first,
                                                     numbering.count);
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

namespace {

// What one Smith homology computation holds until it returns.
struct SmithHomologyRecord {
    int top = -1;
    std::vector<HomologyGroup> groups;
    CRef<MatrixChainComplex> complex;
};

}  // namespace

CRef<HomologyResult> smithHomology(CRef<MatrixChainComplex> handle)
{
    const MatrixChainComplex& complex = handle();
    CRef<HomologyResult> result(new HomologyResult());
    const int top = complex.top;
    if (top < 0)
        return result;
    const std::size_t dims = static_cast<std::size_t>(top) + 1;
    std::vector<IntMatrix> kernels(dims);
    std::vector<IntMatrix> images(dims);
    for (int l = top; l >= 1; --l) {
        IntMatrix d(complex.boundaryMatrices[static_cast<std::size_t>(l)].matrix);
        kernelAndImage(d, kernels[static_cast<std::size_t>(l)], images[static_cast<std::size_t>(l - 1)]);
    }
    kernels[0] = IntMatrix::identity(complex.numberings[0].count);
    images[dims - 1] = IntMatrix(complex.numberings[dims - 1].count, 0);

    SmithHomologyRecord record;
    record.top = top;
    record.complex = handle;
    record.groups.resize(dims);
    for (std::size_t i = 0; i < dims; ++i) {
        HomologyGroup& group = record.groups[i];
        group.chains = &complex.numberings[i];
        group.cycles.ambient = group.chains;
        group.boundaries.ambient = group.chains;
        group.cycles.basis.swap(kernels[i]);
        group.boundaries.basis.swap(images[i]);
        quotientGroup(group.cycles.basis, group.boundaries.basis, group.generators, group.torsion);
        group.betti = group.cycles.basis.colCount - group.boundaries.basis.colCount;
    }
    for (const HomologyGroup& group : record.groups) {
        BettiTorsionEntry entry;
        entry.betti = group.betti;
        entry.torsion.assign(group.torsion.begin(), group.torsion.end());
        result().push_back(std::move(entry));
    }
    return result;
}
