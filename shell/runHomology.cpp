// The runners of every embedding dimension, compiled once here instead of in
// every file that dispatches to them.
#include "shell/runHomology.h"

#define ZORVAT_INSTANTIATE(d) template void runHomology<d>(EngineTable<d>&, const char*, const std::string&, int);
ZORVAT_FOR_EACH_EMB_DIM(ZORVAT_INSTANTIATE)
#undef ZORVAT_INSTANTIATE
