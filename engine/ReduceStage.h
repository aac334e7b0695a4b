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
    // A set not closed under faces comes back unchanged.
    set().freeCofaceCollapses();
    reportOut << "Reduced in " << coreduction << " to ";
    reportOut << set().cardinality() << " cells.\n";
    return set;
}
