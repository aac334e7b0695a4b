// The Euclidean bit sets of every embedding dimension, compiled once here
// instead of in every file that uses them.
#include "bitsets/EuclBitSetT.h"

template class EuclBitSetT<BitSet, 2>;
template class EuclBitSetT<BitSet, 3>;
template class EuclBitSetT<BitSet, 4>;
template class EuclBitSetT<BitSet, 5>;
template class EuclBitSetT<BitSet, 6>;
template class EuclBitSetT<BitSet, 7>;
template class EuclBitSetT<BitSet, 8>;
template class EuclBitSetT<BitSet, 9>;
template class EuclBitSetT<BitSet, 10>;
template class EuclBitSetT<BitSet, 11>;
template class EuclBitSetT<BitSet, 12>;
