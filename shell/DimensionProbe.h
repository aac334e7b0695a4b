/*
 * Turns a run-time embDim into a template argument by comparing it with one dimension after
 * another.
 */
#pragma once
// Runs the runner of a dimension chosen at run time.
#include <string>

#include "shell/EngineTable.h"
#include "shell/runHomology.h"

template <int dim = minEmbDim>
void runHomologyOfDim(const EngineRegistry& registry, int embDim, const char* fileName,
                      const std::string& engine, int verbose)
{
    // Ends the recursion past maxEmbDim; an embDim that matched nothing returns silently.
    if constexpr (dim <= maxEmbDim) {
        if (embDim == dim)
            runHomology<dim>(registry.table<dim>(), fileName, engine, verbose);
        else
            runHomologyOfDim<dim + 1>(registry, embDim, fileName, engine, verbose);
    }
}
