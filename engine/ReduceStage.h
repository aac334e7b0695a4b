#pragma once
// The reduce stage: free face collapses, then free coface collapses, of the
// cell set in place, each followed by its timing line and the cells left.
#include "shell/Stopwatch.h"
#include "shell/ofstreamcout.h"

template <class P_CubCellSet>
CRef<P_CubCellSet> CoreductionEngine<P_CubCellSet>::shaveAndCoreduce(CRef<P_CubCellSet> set)
{
    Stopwatch shaving;
    reportOut << "Starting shaving via free face collapses." << std::endl;
    set().freeFaceCollapses();
    reportOut << "Reduced in " << shaving << " to ";
    reportOut << set().cardinality() << " cells.\n";

    Stopwatch coreduction;
    reportOut << "Starting free coface collapses." << std::endl;
    // The coreductions put each start vertex back, which keeps the homology
    // only of a set closed under faces; any other set keeps its cells.
    if (set().isClosedUnderFaces())
        set().freeCofaceCollapses();
    reportOut << "Reduced in " << coreduction << " to ";
    reportOut << set().cardinality() << " cells.\n";
    return set;
}
