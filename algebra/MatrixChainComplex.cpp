/*
 * Computes the homology of a chain complex from its dense boundary matrices, and estimates
 * beforehand whether those matrices fit in memory. smithHomology first collects a kernel and an
 * image basis per dimension, then forms the quotient of cycles by boundaries, and last copies
 * Betti numbers and torsion into the result. The size check is separate: the constructor of the
 * complex calls it before allocating any matrix.
 */
#include "algebra/MatrixChainComplex.h"

#include <algorithm>
#include <cstddef>
#include <iomanip>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "algebra/SmithDiagonalization.h"
#include "bitsets/MemoryGuard.h"

void checkSmithMatricesFit(const std::vector<int>& counts, std::uint64_t physicalBytes, std::size_t entryBytes)
{
    // The boundary matrices kept for the whole computation, plus the working
    // set of the largest diagonalization: a copy of its matrix and the two
    // square transformation matrices of its columns; in long double, so no
    // product or sum wraps. Nothing counts the growth of exact entries.
    long double kept = 0, largestWork = 0;
    // Diagonalizations run one at a time, so their work counts by its maximum while the kept
    // matrices add up. Counts 3, 2 give one 3 by 2 matrix: 6 entries kept plus 6 + 2 * 4 = 14 of
    // work, 20 in all, or 80 bytes at 4 bytes per entry.
    for (std::size_t d = 1; d < counts.size(); ++d) {
        const long double rows = counts[d - 1], cols = counts[d];
        kept += rows * cols;
        largestWork = std::max(largestWork, rows * cols + 2 * cols * cols);
    }
    const long double bytes = static_cast<long double>(entryBytes) * (kept + largestWork);
    if (physicalBytes == 0)
        physicalBytes = machineMemoryBytes();
    // If the memory size is still 0 after asking the system, the address range is the only limit
    // left.
    const long double limit = physicalBytes != 0 ? static_cast<long double>(physicalBytes)
                                                 : static_cast<long double>(std::numeric_limits<std::size_t>::max());
    if (bytes <= limit)
        return;
    // Summed in 64 bits, since the int counts together can exceed an int.
    std::int64_t generators = 0;
    for (int c : counts)
        generators += c;
    std::ostringstream msg;
    msg << "Smith diagonalization of " << generators << " generators needs about " << std::setprecision(3)
        << bytes / 1e9L << " GB of dense matrices, more than the " << limit / 1e9L << " GB of this machine";
    throw std::runtime_error(msg.str());
}

namespace {

// What one Smith homology computation holds until it returns.
template <typename S>
struct SmithHomologyRecord {
    int top = -1;
    std::vector<HomologyGroupT<S>> groups;
    // The groups point into the numberings of this complex, so its handle is held beside them.
    CRef<MatrixChainComplexT<S>> complex;
};

} // namespace

template <typename S>
CRef<HomologyResult> smithHomology(CRef<MatrixChainComplexT<S>> handle)
{
    const MatrixChainComplexT<S>& complex = handle();
    CRef<HomologyResult> result(new HomologyResult());
    const int top = complex.top;
    if (top < 0)
        return result;
    const std::size_t dims = static_cast<std::size_t>(top) + 1;
    std::vector<Matrix<S>> kernels(dims);
    std::vector<Matrix<S>> images(dims);
    // The boundary matrix of dimension l yields cycles in dimension l but boundaries in dimension
    // l - 1, hence the two different indices. It works on a copy, which leaves the complex's own
    // matrix as it was.
    for (int l = top; l >= 1; --l) {
        Matrix<S> d(complex.boundaryMatrices[static_cast<std::size_t>(l)].matrix);
        kernelAndImage(d, kernels[static_cast<std::size_t>(l)], images[static_cast<std::size_t>(l - 1)]);
    }
    // The loop leaves two slots unfilled. Every chain of dimension 0 is a cycle, so that kernel is
    // the identity; nothing lies above the top dimension, so its image has no columns. With top 0
    // the loop does not run and both lines describe the same dimension.
    kernels[0] = Matrix<S>::identity(complex.numberings[0].count);
    images[dims - 1] = Matrix<S>(complex.numberings[dims - 1].count, 0);

    SmithHomologyRecord<S> record;
    record.top = top;
    record.complex = handle;
    record.groups.resize(dims);
    for (std::size_t i = 0; i < dims; ++i) {
        HomologyGroupT<S>& group = record.groups[i];
        group.chains = &complex.numberings[i];
        group.cycles.ambient = group.chains;
        group.boundaries.ambient = group.chains;
        // Swapping hands the bases over without copying entries, and must come before
        // quotientGroup, which reads them from the group.
        group.cycles.basis.swap(kernels[i]);
        group.boundaries.basis.swap(images[i]);
        quotientGroup(group.cycles.basis, group.boundaries.basis, group.generators, group.torsion);
        // The free rank is the difference of the two basis sizes. One cycle z with the single
        // boundary 2z gives 1 - 1 = 0, and the factor 2 shows up as torsion instead.
        group.betti = group.cycles.basis.colCount - group.boundaries.basis.colCount;
    }
    for (const HomologyGroupT<S>& group : record.groups) {
        BettiTorsionEntry entry;
        entry.betti = group.betti;
        entry.torsion.reserve(group.torsion.size());
        for (const S& t : group.torsion)
            entry.torsion.push_back(coefficientAs<TorsionCoefficient>(t));
        result().push_back(std::move(entry));
    }
    return result;
}

template CRef<HomologyResult> smithHomology(CRef<MatrixChainComplexT<int>>);
template CRef<HomologyResult> smithHomology(CRef<MatrixChainComplexT<std::int64_t>>);
template CRef<HomologyResult> smithHomology(CRef<MatrixChainComplexT<mpz_class>>);
