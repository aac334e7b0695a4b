#pragma once
// The reduce stage: free face collapses, then free coface collapses, of the
// cell set in place, each followed by its timing line and the cells left.
// A member of CoreductionEngine, included after the class by
// engine/CoreductionEngine.h.
#include "shell/CRef.h"
#include "shell/Stopwatch.h"
#include "shell/ofstreamcout.h"

namespace reducestage {

// Prints the opening line, runs the pass on the held set, then prints the
// timing line with the cells left; an empty handle fails after the opening.
// P_CubCellSet: a cell set with cardinality(); Pass: callable as void(P_CubCellSet&).
template <class P_CubCellSet, class Pass>
void timedPass(const CRef<P_CubCellSet>& set, const char* opening, Pass pass)
{
    Stopwatch sw;
    reportOut << opening << std::endl;
    pass(set());
    reportOut << "Reduced in " << sw << " to ";
    reportOut << set().cardinality() << " cells.\n";
}

} // namespace reducestage

template <class P_CubCellSet>
CRef<P_CubCellSet> CoreductionEngine<P_CubCellSet>::shaveAndCoreduce(CRef<P_CubCellSet> set)
{
    reducestage::timedPass(set, "Starting shaving via free face collapses.",
                           [](P_CubCellSet& s) { s.freeFaceCollapses(); });
    // A set not closed under faces comes back unchanged.
    reducestage::timedPass(set, "Starting free coface collapses.", [](P_CubCellSet& s) { s.freeCofaceCollapses(); });
    return set;
}
