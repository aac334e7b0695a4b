#pragma once
// The homology step: pair reductions, free generators read off directly,
// Smith diagonalization of whatever else is left.
#include "algebra/ExactHomology.h"
#include "algebra/HomologyResult.h"
#include "algebra/ReducibleFreeChainComplex.h"
#include "shell/CRef.h"

using ReductionMethod = int (ReducibleFreeChainComplex::*)();

// The strategy chainComplexHomology runs; each homology step sets it first.
extern ReductionMethod reductionMethod;

// Reduces the complex in place and returns its homology.
CRef<HomologyResult> chainComplexHomology(CRef<ReducibleFreeChainComplex> complex);

CRef<HomologyResult> homologyFirstFound(CRef<ReducibleFreeChainComplex> complex);
CRef<HomologyResult> homologyByMeasure(CRef<ReducibleFreeChainComplex> complex);
CRef<HomologyResult> homologyByMeasurePerDim(CRef<ReducibleFreeChainComplex> complex);
