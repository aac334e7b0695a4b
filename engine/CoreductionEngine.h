#pragma once
// The engine QV of one embedding dimension: reduce the cell set in place,
// build a reducible chain complex from what is left, compute its homology.
// The stages are reached through step pointers set before main runs.
#include "algebra/ExactHomology.h"
#include "algebra/HomologyResult.h"
#include "algebra/ReducibleFreeChainComplex.h"
#include "cellsets/CubCellSetT.h"
#include "shell/CRef.h"
#include "shell/EmbeddingDimensions.h"

using HomologyStepFunction = CRef<HomologyResult> (*)(CRef<ReducibleFreeChainComplex>);

// Shared by all dimensions; the engine calls homologyStep only.
extern const HomologyStepFunction homologyStep;
extern const HomologyStepFunction homologyStepByMeasure;
extern const HomologyStepFunction homologyStepByMeasurePerDim;

// P_CubCellSet: a cell set (CubCellSet<dim>) reduced in place by
//   freeFaceCollapses() and freeCofaceCollapses(), with cardinality() and
//   dim; the build stage reads its words line by line through a CellGrid
//   (wordsBegin, wordCount, wordDims, paddedBitWidth, wordStride).
template <class P_CubCellSet>
class CoreductionEngine {
public:
    using ReduceStepFunction = CRef<P_CubCellSet> (*)(CRef<P_CubCellSet>);
    using BuildStepFunction = CRef<ReducibleFreeChainComplex> (*)(CRef<P_CubCellSet>);

    CoreductionEngine() = delete;

    static CRef<HomologyResult> coreductionEngine(CRef<P_CubCellSet> set)
    {
        const ReduceStepFunction reduce = reduceStep;
        const BuildStepFunction build = buildStep;
        const HomologyStepFunction homology = homologyStep;
        CRef<P_CubCellSet> reduced = reduce(set);
        // Where 32-bit coefficients overflow, the pairs again, exactly.
        return homologyInTiers(homology, [&] { return build(reduced); });
    }

    // Free face collapses, then free coface collapses, in place.
    static CRef<P_CubCellSet> shaveAndCoreduce(CRef<P_CubCellSet> set);

    // A new chain complex whose generators are the cells left in the set.
    static CRef<ReducibleFreeChainComplex> buildChainComplex(CRef<P_CubCellSet> set);

    static const ReduceStepFunction reduceStep;
    static const BuildStepFunction buildStep;
};

template <class P_CubCellSet>
const typename CoreductionEngine<P_CubCellSet>::ReduceStepFunction CoreductionEngine<P_CubCellSet>::reduceStep =
    &CoreductionEngine<P_CubCellSet>::shaveAndCoreduce;

template <class P_CubCellSet>
const typename CoreductionEngine<P_CubCellSet>::BuildStepFunction CoreductionEngine<P_CubCellSet>::buildStep =
    &CoreductionEngine<P_CubCellSet>::buildChainComplex;

#include "engine/BuildStage.h"
#include "engine/ReduceStage.h"

// Built once, in engine/CoreductionEngine.cpp, for every embedding dimension.
#define ZORVAT_INSTANTIATE(d) extern template class CoreductionEngine<CubCellSet<d>>;
ZORVAT_FOR_EACH_EMB_DIM(ZORVAT_INSTANTIATE)
#undef ZORVAT_INSTANTIATE
