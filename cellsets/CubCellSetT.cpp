// The constructors and the closedness test of the cell sets of every
// embedding dimension, compiled once here instead of in every file that uses
// them.
#include "cellsets/CubCellSetT.h"

#include "cellsets/ElementaryCell.h"
#include "cubetext/ElementaryCube.h"
#include "cubetext/RepSet.h"

template CubCellSet<2>::CubCellSetT(const EuclBitSetT<BitSet, 2>&);
template CubCellSet<3>::CubCellSetT(const EuclBitSetT<BitSet, 3>&);
template CubCellSet<4>::CubCellSetT(const EuclBitSetT<BitSet, 4>&);
template CubCellSet<5>::CubCellSetT(const EuclBitSetT<BitSet, 5>&);
template CubCellSet<6>::CubCellSetT(const EuclBitSetT<BitSet, 6>&);
template CubCellSet<7>::CubCellSetT(const EuclBitSetT<BitSet, 7>&);
template CubCellSet<8>::CubCellSetT(const EuclBitSetT<BitSet, 8>&);
template CubCellSet<9>::CubCellSetT(const EuclBitSetT<BitSet, 9>&);
template CubCellSet<10>::CubCellSetT(const EuclBitSetT<BitSet, 10>&);
template CubCellSet<11>::CubCellSetT(const EuclBitSetT<BitSet, 11>&);
template CubCellSet<12>::CubCellSetT(const EuclBitSetT<BitSet, 12>&);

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

template bool CubCellSet<2>::isClosedUnderFaces() const;
template bool CubCellSet<3>::isClosedUnderFaces() const;
template bool CubCellSet<4>::isClosedUnderFaces() const;
template bool CubCellSet<5>::isClosedUnderFaces() const;
template bool CubCellSet<6>::isClosedUnderFaces() const;
template bool CubCellSet<7>::isClosedUnderFaces() const;
template bool CubCellSet<8>::isClosedUnderFaces() const;
template bool CubCellSet<9>::isClosedUnderFaces() const;
template bool CubCellSet<10>::isClosedUnderFaces() const;
template bool CubCellSet<11>::isClosedUnderFaces() const;
template bool CubCellSet<12>::isClosedUnderFaces() const;
