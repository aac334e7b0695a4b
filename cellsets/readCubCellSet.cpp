// The loaders of every embedding dimension, compiled once here instead of in
// every file that reaches them.
#include "cellsets/readCubCellSet.h"

#define ZORVAT_INSTANTIATE(d) template CRef<CubCellSet<d>> readCubCellSet<d>(const char*);
ZORVAT_FOR_EACH_EMB_DIM(ZORVAT_INSTANTIATE)
#undef ZORVAT_INSTANTIATE
