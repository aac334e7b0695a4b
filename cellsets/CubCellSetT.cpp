// The cell sets of every embedding dimension, compiled once here instead of
// in every file that uses them.
#include "cellsets/CubCellSetT.h"

#include "cellsets/ElementaryCell.h"
#include "cubetext/ElementaryCube.h"
#include "cubetext/RepSet.h"

template class CubCellSetT<EuclBitSetT<BitSet, 2>, DefaultSimplificator>;
template class CubCellSetT<EuclBitSetT<BitSet, 3>, DefaultSimplificator>;
template class CubCellSetT<EuclBitSetT<BitSet, 4>, DefaultSimplificator>;
template class CubCellSetT<EuclBitSetT<BitSet, 5>, DefaultSimplificator>;
template class CubCellSetT<EuclBitSetT<BitSet, 6>, DefaultSimplificator>;
template class CubCellSetT<EuclBitSetT<BitSet, 7>, DefaultSimplificator>;
template class CubCellSetT<EuclBitSetT<BitSet, 8>, DefaultSimplificator>;
template class CubCellSetT<EuclBitSetT<BitSet, 9>, DefaultSimplificator>;
template class CubCellSetT<EuclBitSetT<BitSet, 10>, DefaultSimplificator>;
template class CubCellSetT<EuclBitSetT<BitSet, 11>, DefaultSimplificator>;
template class CubCellSetT<EuclBitSetT<BitSet, 12>, DefaultSimplificator>;

template CubCellSet<2>::CubCellSetT(const RepSet<ElementaryCube>&);
template CubCellSet<3>::CubCellSetT(const RepSet<ElementaryCube>&);
template CubCellSet<4>::CubCellSetT(const RepSet<ElementaryCube>&);
template CubCellSet<5>::CubCellSetT(const RepSet<ElementaryCube>&);
template CubCellSet<6>::CubCellSetT(const RepSet<ElementaryCube>&);
template CubCellSet<7>::CubCellSetT(const RepSet<ElementaryCube>&);
template CubCellSet<8>::CubCellSetT(const RepSet<ElementaryCube>&);
template CubCellSet<9>::CubCellSetT(const RepSet<ElementaryCube>&);
template CubCellSet<10>::CubCellSetT(const RepSet<ElementaryCube>&);
template CubCellSet<11>::CubCellSetT(const RepSet<ElementaryCube>&);
template CubCellSet<12>::CubCellSetT(const RepSet<ElementaryCube>&);

template CubCellSet<2>::CubCellSetT(const RepSet<ElementaryCell>&);
template CubCellSet<3>::CubCellSetT(const RepSet<ElementaryCell>&);
template CubCellSet<4>::CubCellSetT(const RepSet<ElementaryCell>&);
template CubCellSet<5>::CubCellSetT(const RepSet<ElementaryCell>&);
template CubCellSet<6>::CubCellSetT(const RepSet<ElementaryCell>&);
template CubCellSet<7>::CubCellSetT(const RepSet<ElementaryCell>&);
template CubCellSet<8>::CubCellSetT(const RepSet<ElementaryCell>&);
template CubCellSet<9>::CubCellSetT(const RepSet<ElementaryCell>&);
template CubCellSet<10>::CubCellSetT(const RepSet<ElementaryCell>&);
template CubCellSet<11>::CubCellSetT(const RepSet<ElementaryCell>&);
template CubCellSet<12>::CubCellSetT(const RepSet<ElementaryCell>&);
