#include "engine/CoreductionEngine.h"

#include "algebra/HomologyStep.h"

// Constant-initialised, so they hold their functions before main runs.
const HomologyStepFunction homologyStep = &homologyFirstFound;
const HomologyStepFunction homologyStepByMeasure = &homologyByMeasure;
const HomologyStepFunction homologyStepByMeasurePerDim = &homologyByMeasurePerDim;

// The engines of every embedding dimension, compiled once here.
template class CoreductionEngine<CubCellSet<2>>;
template class CoreductionEngine<CubCellSet<3>>;
template class CoreductionEngine<CubCellSet<4>>;
template class CoreductionEngine<CubCellSet<5>>;
template class CoreductionEngine<CubCellSet<6>>;
template class CoreductionEngine<CubCellSet<7>>;
template class CoreductionEngine<CubCellSet<8>>;
template class CoreductionEngine<CubCellSet<9>>;
template class CoreductionEngine<CubCellSet<10>>;
template class CoreductionEngine<CubCellSet<11>>;
template class CoreductionEngine<CubCellSet<12>>;
