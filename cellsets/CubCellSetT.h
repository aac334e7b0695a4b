#pragma once
// Placeholder until the cell set lands: the shell only needs the type.
template <class P_BitSet, int dim>
class EuclBitSetT;
class BitSet;

struct DefaultSimplificator {};

template <class P_EuclSet, class P_CubCellSetSimplificator>
class CubCellSetT {};

template <int dim>
using CubCellSet = CubCellSetT<EuclBitSetT<BitSet, dim>, DefaultSimplificator>;
