// The loaders of every embedding dimension, compiled once here instead of in
// every file that reaches them.
#include "cellsets/readCubCellSet.h"

template CRef<CubCellSet<2>> readCubCellSet<2>(const char*);
template CRef<CubCellSet<3>> readCubCellSet<3>(const char*);
template CRef<CubCellSet<4>> readCubCellSet<4>(const char*);
template CRef<CubCellSet<5>> readCubCellSet<5>(const char*);
template CRef<CubCellSet<6>> readCubCellSet<6>(const char*);
template CRef<CubCellSet<7>> readCubCellSet<7>(const char*);
template CRef<CubCellSet<8>> readCubCellSet<8>(const char*);
template CRef<CubCellSet<9>> readCubCellSet<9>(const char*);
template CRef<CubCellSet<10>> readCubCellSet<10>(const char*);
template CRef<CubCellSet<11>> readCubCellSet<11>(const char*);
template CRef<CubCellSet<12>> readCubCellSet<12>(const char*);
