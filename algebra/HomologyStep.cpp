/*
 * Computes homology in 32-bit coefficients: pair reductions by the method reductionMethod points
 * to, then the free generators, then Smith diagonalization if anything is left. The homology...
 * functions set that global before they call chainComplexHomology, and it keeps its value after
 * they return. A CoefficientOverflow passes through to the caller; homologyInTiers answers it with
 * wider coefficients.
 */
#include "algebra/HomologyStep.h"

#include <cstdint>
#include <vector>

#include "algebra/ExactHomology.h"
#include "algebra/MatrixChainComplex.h"
#include "shell/Stopwatch.h"
#include "shell/ofstreamcout.h"

ReductionMethod reductionMethod = &ReducibleFreeChainComplex::reduceFirstFound;

CRef<HomologyResult> chainComplexHomology(CRef<ReducibleFreeChainComplex> handle)
{
    CRef<HomologyResult> result(new HomologyResult());
    CRef<HomologyResult> smithPart(new HomologyResult());
    ReducibleFreeChainComplex& complex = handle();

    Stopwatch reductionTime;
    const int pairs = (complex.*reductionMethod)();
    reportOut << "Algebraic reductions (AGR) of " << pairs << " pairs in " << reductionTime << std::endl;

    std::vector<std::vector<int>> freeGenerators;
    const bool fullyReduced = complex.extractFreeGenerators(freeGenerators);
    result() = freeHomology(freeGenerators);

    if (fullyReduced) {
        reportOut << "Fully reduced, Smith diagonalization not needed " << std::endl;
    } else {
        Stopwatch smithTime;
        CRef<MatrixChainComplex> matrices(new MatrixChainComplex(complex.toMatrixChainComplex()));
        try {
            smithPart = smithHomology(matrices);
        } catch (CoefficientOverflow& overflow) {
            // The pairs' line is already written here, and the flag keeps exactHomologyStep from
            // writing it again. Catching by reference and rethrowing with a bare throw lets the
            // flag travel with the exception. An overflow in the reduction itself comes before
            // that line and does not reach this handler.
            overflow.pairsReported = true;
            throw;
        }
        std::int64_t generators = 0;
        for (const GeneratorNumbering& numbering : matrices().numberings)
            generators += numbering.count;
        reportOut << "Homology of " << generators << " generators via Smith diagonalization in " << smithTime
                  << std::endl;
    }

    // After a full reduction smithPart is still empty, and the merge only trims the trivial tail.
    mergeHomology(result(), smithPart());
    return result;
}

bool specifiedPairOrder = true;

CRef<HomologyResult> homologyFirstFound(CRef<ReducibleFreeChainComplex> complex)
{
    // With specifiedPairOrder false, a top dimension of 3 still takes the first-found walk, and 4
    // takes the cheapest pairs.
    reductionMethod = takesFirstFound(complex().top()) ? &ReducibleFreeChainComplex::reduceFirstFound
                                                       : &ReducibleFreeChainComplex::reduceCheapestFirst;
    return chainComplexHomology(complex);
}

CRef<HomologyResult> homologyByMeasure(CRef<ReducibleFreeChainComplex> complex)
{
    reductionMethod = &ReducibleFreeChainComplex::reduceByMeasure;
    return chainComplexHomology(complex);
}

CRef<HomologyResult> homologyByMeasurePerDim(CRef<ReducibleFreeChainComplex> complex)
{
    reductionMethod = &ReducibleFreeChainComplex::reduceByMeasurePerDim;
    return chainComplexHomology(complex);
}
