// The Euclidean bit sets of every embedding dimension, compiled once here
// instead of in every file that uses them.
#include "bitsets/EuclBitSetT.h"

#define ZORVAT_INSTANTIATE(d) template class EuclBitSetT<BitSet, d>;
ZORVAT_FOR_EACH_EMB_DIM(ZORVAT_INSTANTIATE)
#undef ZORVAT_INSTANTIATE
