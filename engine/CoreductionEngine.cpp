#include "engine/CoreductionEngine.h"

#include "algebra/HomologyStep.h"

// Constant-initialised, so they hold their functions before main runs.
const HomologyStepFunction homologyStep = &homologyFirstFound;
const HomologyStepFunction homologyStepByMeasure = &homologyByMeasure;
const HomologyStepFunction homologyStepByMeasurePerDim = &homologyByMeasurePerDim;
