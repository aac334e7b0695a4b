/*
 * Runs the reduction strategy held in a global pointer, turns the generators left isolated into
 * Betti numbers, and hands what remains to the Smith computation; the two partial results are
 * added dimension by dimension. The three entry functions differ only in the strategy they store
 * first. The pointer keeps its value, so a direct call of chainComplexHomology runs the last
 * strategy set.
 */
#include "algebra/HomologyStep.h"

#include <cstdint>
#include <vector>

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
    // Has to come before the matrices are built: it erases the generators it reads off, which the
    // Smith part would otherwise count again.
    const bool fullyReduced = complex.extractFreeGenerators(freeGenerators);
    for (const std::vector<int>& ids : freeGenerators) {
        BettiTorsionEntry entry;
        entry.betti = static_cast<int>(ids.size());
        result().push_back(entry);
    }

    if (fullyReduced) {
        reportOut << "Fully reduced, Smith diagonalization not needed " << std::endl;
    } else {
        Stopwatch smithTime;
        CRef<MatrixChainComplex> matrices(new MatrixChainComplex(complex.toMatrixChainComplex()));
        smithPart = smithHomology(matrices);
        std::int64_t generators = 0;
        for (const GeneratorNumbering& numbering : matrices().numberings)
            generators += numbering.count;
        reportOut << "Homology of " << generators << " generators via Smith diagonalization in " << smithTime
                  << std::endl;
    }

    HomologyResult& total = result();
    const HomologyResult& smith = smithPart();
    // After a full reduction smithPart is still the empty result, so nothing is added.
    for (std::size_t i = 0; i < smith.size(); ++i) {
        if (i < total.size()) {
            total[i].betti += smith[i].betti;
            total[i].torsion.insert(total[i].torsion.end(), smith[i].torsion.begin(), smith[i].torsion.end());
        } else {
            total.push_back(smith[i]);
        }
    }
    // Trimmed only after the sum, because a dimension without free generators may still have
    // gained Smith entries.
    total.trimTrivialTail();
    return result;
}

CRef<HomologyResult> homologyFirstFound(CRef<ReducibleFreeChainComplex> complex)
{
    reductionMethod = &ReducibleFreeChainComplex::reduceFirstFound;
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
