#pragma once
// The homology step in exact arithmetic: where the 32-bit run of
// chainComplexHomology overflows, the same pairs again on the complex built
// anew, with 64-bit and then with GMP coefficients (exactHomologyStep), in
// either order of pairs (specifiedPairOrder).
#include <cstdint>
#include <type_traits>
#include <vector>

#include "algebra/CheckedArithmetic.h"
#include "algebra/CoefficientFigures.h"
#include "algebra/ExactChainComplex.h"
#include "algebra/HomologyResult.h"
#include "algebra/InvariantFactors.h"
#include "algebra/MatrixChainComplex.h"
#include "algebra/ReducibleFreeChainComplex.h"
#include "shell/CRef.h"
#include "shell/Stopwatch.h"
#include "shell/ofstreamcout.h"

// True: homologyFirstFound takes the first-found walk, whose counts the
// highest verbose level reports. False: the pairs cheapest first, which give
// the same homology with short chains. The runner sets it from the verbose
// level.
extern bool specifiedPairOrder;

// Whether a complex of this top dimension is reduced by the first-found
// walk. Up to three dimensions the walk's chains stay short and it is faster
// than the queue of the cheapest pairs, and as lean.
inline bool takesFirstFound(int top) { return specifiedPairOrder || top <= 3; }

// The Smith homology of the generators an exact complex has left; their
// number goes to generators.
template <class S>
CRef<HomologyResult> exactSmithHomology(const ExactChainComplex<S>& complex, std::int64_t& generators)
{
    using Chain = typename ExactChainComplex<S>::Chain;
    struct Generator {
        int first;
        const Chain& second;
    };
    std::vector<std::vector<Generator>> boundaries(static_cast<std::size_t>(complex.top() + 1));
    for (int q = 0; q <= complex.top(); ++q)
        for (int id = 0; id < complex.idCount(q); ++id)
            if (complex.contains(q, id))
                boundaries[static_cast<std::size_t>(q)].push_back({id, complex.boundary(q, id)});
    CRef<MatrixChainComplexT<S>> matrices(new MatrixChainComplexT<S>(boundaries));
    generators = 0;
    for (const GeneratorNumbering& numbering : matrices().numberings)
        generators += numbering.count;
    // Beyond 32 bits only the homology is wanted of this stage, and the
    // bases of the diagonalizations are what makes their entries grow.
    if (std::is_same<S, int>::value)
        return smithHomology(matrices);
    return invariantFactorHomology(matrices);
}

// Pairs, free generators, Smith for the rest, reported as chainComplexHomology
// reports them; the pairs' line only while reportPairs is set, which it
// clears once written.
template <class S>
CRef<HomologyResult> exactChainComplexHomology(ExactChainComplex<S>& complex, bool& reportPairs)
{
    CRef<HomologyResult> result(new HomologyResult());
    CRef<HomologyResult> smithPart(new HomologyResult());
    Stopwatch reductionTime;
    const int pairs = takesFirstFound(complex.top()) ? complex.reduceFirstFound() : complex.reduceCheapestFirst();
    if (reportPairs)
        reportOut << "Algebraic reductions (AGR) of " << pairs << " pairs in " << reductionTime << std::endl;
    reportPairs = false;
    std::vector<std::vector<int>> freeGenerators;
    const bool fullyReduced = complex.extractFreeGenerators(freeGenerators);
    result() = freeHomology(freeGenerators);
    if (fullyReduced) {
        reportOut << "Fully reduced, Smith diagonalization not needed " << std::endl;
    } else {
        Stopwatch smithTime;
        std::int64_t generators = 0;
        smithPart = exactSmithHomology(complex, generators);
        reportOut << "Homology of " << generators << " generators via Smith diagonalization in " << smithTime
                  << std::endl;
    }
    mergeHomology(result(), smithPart());
    return result;
}


// The pair reductions on a copy of the complex in coefficients S; the
// complex is released before the walk.
template <class S>
CRef<HomologyResult> exactHomologyFrom(CRef<ReducibleFreeChainComplex> built, bool& reportPairs)
{
    ExactChainComplex<S> complex(built());
    built = CRef<ReducibleFreeChainComplex>();
    coefficientFigures.tier = std::is_same<S, mpz_class>::value ? "GMP" : "64-bit";
    return exactChainComplexHomology(complex, reportPairs);
}

// The pair reductions again after a 32-bit run overflowed: rebuild() makes
// the complex anew; 64-bit coefficients first, then GMP's.
// `Rebuild`: callable without arguments, returning a
// CRef<ReducibleFreeChainComplex> of the complex as built.
template <class Rebuild>
CRef<HomologyResult> exactHomologyStep(Rebuild rebuild, const CoefficientOverflow& overflow)
{
    bool reportPairs = !overflow.pairsReported;
    try {
        return exactHomologyFrom<std::int64_t>(rebuild(), reportPairs);
    } catch (const CoefficientOverflow&) {
    }
    return exactHomologyFrom<mpz_class>(rebuild(), reportPairs);
}

// The homology of the complex build() makes, by step(complex) in 32 bits
// and, where that overflows, exactly on a complex built anew; the rebuilds
// report nothing, what they would report has been.
// `Step`: callable with a CRef<ReducibleFreeChainComplex>, returning a
// CRef<HomologyResult>. `Build`: as `Rebuild` above.
template <class Step, class Build>
CRef<HomologyResult> homologyInTiers(Step step, Build build)
{
    coefficientFigures = CoefficientFigures();
    CRef<ReducibleFreeChainComplex> complex = build();
    try {
        return step(complex);
    } catch (const CoefficientOverflow& overflow) {
        // The complex is half reduced; it goes before its copy comes.
        complex = CRef<ReducibleFreeChainComplex>();
        return exactHomologyStep(
            [&] {
                const bool shown = reportOut.enabled;
                reportOut.enabled = false;
                struct Restore {
                    bool shown;
                    ~Restore() { reportOut.enabled = shown; }
                } restore{shown};
                return build();
            },
            overflow);
    }
}
