#pragma once
// Placeholder loader: rejects every dimension until the readers land.
#include "cellsets/CubCellSetT.h"
#include "shell/CRef.h"
#include "shell/Exceptions.h"

template <int dim>
CRef<CubCellSet<dim>> readCubCellSet(const char* /*fileName*/)
{
    throw EmbDimException("no loader for this dimension yet");
}
