#pragma once
// The build stage: every cell left in the set becomes a generator.
#include <set>

#include "cellsets/ElementaryCell.h"
#include "engine/CoreductionEngine.h"
#include "shell/Stopwatch.h"
#include "shell/ofstreamcout.h"

template <class P_CubCellSet>
CRef<ReducibleFreeChainComplex> CoreductionEngine<P_CubCellSet>::buildChainComplex(CRef<P_CubCellSet> setRef)
{
    Stopwatch sw;
    const P_CubCellSet& set = setRef();
    std::set<ElementaryCell> cells;
    // The walk keeps the coordinates as an odometer over the padded widths,
    // so it passes the extra columns of axis 0 like any other position.
    for (typename P_CubCellSet::PointCoordIter it(set); it < set.bitEnd(); ++it)
        cells.insert(cells.end(), ElementaryCell(it.coords, set.embDim()));
    CRef<ReducibleFreeChainComplex> complex(new ReducibleFreeChainComplex(cells));
    reportOut << "Reducible chain complex (over Z) construction of CubCelSet completed in " << sw << std::endl;
    return complex;
}
