// The constructors and the closedness test of the cell sets of every
// embedding dimension, compiled once here instead of in every file that uses
// them.
#include "cellsets/CubCellSetT.h"

#include "cellsets/ElementaryCell.h"
#include "cubetext/ElementaryCube.h"
#include "cubetext/RepSet.h"

#define ZORVAT_INSTANTIATE(d) template CubCellSet<d>::CubCellSetT(const EuclBitSetT<BitSet, d>&);
ZORVAT_FOR_EACH_EMB_DIM(ZORVAT_INSTANTIATE)
#undef ZORVAT_INSTANTIATE

#define ZORVAT_INSTANTIATE(d) template CubCellSet<d>::CubCellSetT(const RepSet<ElementaryCube>&);
ZORVAT_FOR_EACH_EMB_DIM(ZORVAT_INSTANTIATE)
#undef ZORVAT_INSTANTIATE

#define ZORVAT_INSTANTIATE(d) template CubCellSet<d>::CubCellSetT(const RepSet<ElementaryCell>&);
ZORVAT_FOR_EACH_EMB_DIM(ZORVAT_INSTANTIATE)
#undef ZORVAT_INSTANTIATE

#define ZORVAT_INSTANTIATE(d) template bool CubCellSet<d>::isClosedUnderFaces() const;
ZORVAT_FOR_EACH_EMB_DIM(ZORVAT_INSTANTIATE)
#undef ZORVAT_INSTANTIATE
