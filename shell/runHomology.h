#pragma once
// The runner of one embedding dimension: load, look the engine up, compute,
// print the result in the form the verbose level selects.
#include <string>

#include "algebra/HomologyResult.h"
#include "algebra/HomologyStep.h"
#include "cellsets/readCubCellSet.h"
#include "shell/Banner.h"
#include "shell/EmbeddingDimensions.h"
#include "shell/EngineTable.h"
#include "shell/Exceptions.h"
#include "shell/Stopwatch.h"
#include "shell/ofstreamcout.h"

// The Betti number of dimension i, 0 beyond the last entry.
inline int bettiNumber(const HomologyResult& result, std::size_t i) { return i < result.size() ? result[i].betti : 0; }

// Prints a trimmed result: banner, empty line, homology, empty line, timing.
inline void printResult(const HomologyResult& result, int verbose, const Stopwatch& sw)
{
    if (verbose != 0)
        reportOut << bannerLine() << std::endl;
    reportOut << std::endl;
    const std::size_t n = result.size();
    if (verbose == 0) {
        for (std::size_t i = 0; i <= n; ++i)
            reportOut << bettiNumber(result, i) << " ";
    } else if (verbose == 1) {
        for (std::size_t i = 0; i <= n; ++i)
            reportOut << "Betti[" << static_cast<int>(i) << "]=" << bettiNumber(result, i) << std::endl;
    } else {
        reportOut << result;
    }
    reportOut << std::endl;
    if (verbose != 0)
        reportOut << "QV homology algorithm finished in " << sw << std::endl;
}

// dim: the embedding dimension of the loader and of the engines in the table.
template <int dim>
void runHomology(EngineTable<dim>& table, const char* fileName, const std::string& engine, int verbose)
{
    reportOut.enabled = (verbose >= 3);
    CRef<CubCellSet<dim>> cellSet;
    try {
        cellSet = readCubCellSet<dim>(fileName);
    } catch (const EmbDimException& e) {
        throw EmbDimException("Incorrect embDim", e.foundDim, e.what());
    }
    cellSet();

    const auto found = table.find(engine);
    if (found == table.end()) {
        std::string msg;
        msg << "Bad engine: " << engine << " not known or not supported for this dimension\n";
        throw EmbDimException(msg);
    }
    const EngineFunction<dim> engineFunction = found->second;

    // Only the highest level reports the counts of the specified pair order;
    // the others take the order whose chains stay short.
    specifiedPairOrder = (verbose >= 3);
    Stopwatch sw;
    CRef<HomologyResult> result = engineFunction(cellSet);
    HomologyResult& homology = result();
    homology.trimTrivialTail();

    reportOut.enabled = true;
    printResult(homology, verbose, sw);
}

// Built once, in shell/runHomology.cpp, for every embedding dimension.
#define ZORVAT_INSTANTIATE(d)                                                                                          \
    extern template void runHomology<d>(EngineTable<d>&, const char*, const std::string&, int);
ZORVAT_FOR_EACH_EMB_DIM(ZORVAT_INSTANTIATE)
#undef ZORVAT_INSTANTIATE
