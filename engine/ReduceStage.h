#pragma once
// Placeholder reduce stage.
template <class P_CubCellSet>
CRef<P_CubCellSet> CoreductionEngine<P_CubCellSet>::shaveAndCoreduce(CRef<P_CubCellSet> set)
{
    return set;
}
