#pragma once
// The engine QV of one embedding dimension: reduce, build, homology.
// (Build and homology stages are placeholders until the algebra lands.)
#include "algebra/HomologyResult.h"
#include "shell/CRef.h"

template <class P_CubCellSet>
class CoreductionEngine {
public:
    static CRef<HomologyResult> coreductionEngine(CRef<P_CubCellSet> set)
    {
        CRef<P_CubCellSet> reduced = shaveAndCoreduce(set);
        return CRef<HomologyResult>(new HomologyResult());
    }

    // Free face collapses, then free coface collapses, in place.
    static CRef<P_CubCellSet> shaveAndCoreduce(CRef<P_CubCellSet> set);
};

#include "engine/ReduceStage.h"
