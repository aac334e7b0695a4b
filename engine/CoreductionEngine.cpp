#include "engine/CoreductionEngine.h"

#include "algebra/HomologyStep.h"

// Constant-initialised, so they hold their functions before main runs.
const HomologyStepFunction homologyStep = &homologyFirstFound;
const HomologyStepFunction homologyStepByMeasure = &homologyByMeasure;
const HomologyStepFunction homologyStepByMeasurePerDim = &homologyByMeasurePerDim;

// The engines of every embedding dimension, compiled once here.
#define ZORVAT_INSTANTIATE(d) template class CoreductionEngine<CubCellSet<d>>;
ZORVAT_FOR_EACH_EMB_DIM(ZORVAT_INSTANTIATE)
#undef ZORVAT_INSTANTIATE
