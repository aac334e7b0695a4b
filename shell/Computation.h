#pragma once
// The computation of main: the dimension probe inside its error handlers.
#include <string>

#include "shell/EngineTable.h"
#include "shell/Exceptions.h"
#include "shell/ofstreamcout.h"
#include "shell/runHomology.h"

// Runs the runner of the dimension embDim, chosen at run time.
// dim: the first dimension compared with embDim; the others follow up to 12.
template <int dim = minEmbDim>
void runHomologyOfDim(const EngineRegistry& registry, int embDim, const char* fileName, const std::string& engine,
                      int verbose)
{
    if constexpr (dim <= maxEmbDim) {
        if (embDim == dim)
            runHomology<dim>(registry.table<dim>(), fileName, engine, verbose);
        else
            runHomologyOfDim<dim + 1>(registry, embDim, fileName, engine, verbose);
    }
}

// Tries the dimensions 2 to 12 in turn with run(registry, dim) until one
// returns; only "Incorrect embDim" moves on to the next dimension. A file
// that has the dimension tried but fails further on never reads at another
// one (each of them stops at the same first test), so the reader's own error
// ends the probe there: a typo is reported where it is, not as a file of no
// dimension.
// Runner: callable as void(const EngineRegistry&, int embDim).
template <class Runner>
void probeDimensions(Runner run, const std::string& engine)
{
    EngineRegistry registry;
    int found = EmbDimException::unknownDim;
    for (int embDim = minEmbDim; embDim <= maxEmbDim; ++embDim) {
        try {
            run(registry, embDim);
            return;
        } catch (EmbDimException& e) {
            if (std::string(e.what()) != "Incorrect embDim")
                throw;
            if (e.foundDim == embDim)
                throw EmbDimException(e.cause);
            if (found == EmbDimException::unknownDim)
                found = e.foundDim;
        }
    }
    std::string msg;
    msg << engine << " is incorrect or not available for this dimension.\n";
    if (found != EmbDimException::unknownDim && (found < minEmbDim || found > maxEmbDim))
        msg << "The file has embedding dimension " << found << "; the dimensions " << minEmbDim << " to " << maxEmbDim
            << " are supported.\n";
    throw EmbDimException(msg);
}

// Exit statuses of the computation: a result printed, an error reported.
constexpr int computed = 0;
constexpr int errorReported = 1;

// Runs the probe and reports whatever error reaches it; returns the exit
// status, so that a script can tell a failure from a result.
// Runner: as for probeDimensions.
template <class Runner>
int runComputation(Runner run, const std::string& engine)
{
    try {
        probeDimensions(run, engine);
        return computed;
    } catch (std::exception& e) {
        reportOut.enabled = true;
        reportOut << "Caught exception: " << e.what() << std::endl;
    } catch (std::string& s) {
        reportOut.enabled = true;
        reportOut << "Caught exception: " << s << std::endl;
    } catch (const char* s) {
        reportOut.enabled = true;
        reportOut << "Caught exception: " << s << std::endl;
    } catch (...) {
        reportOut.enabled = true;
        reportOut << "Caught an unknown exception: " << std::endl;
    }
    return errorReported;
}

// The computation on a file, with the runners of every dimension.
inline int runComputation(const std::string& fileName, const std::string& engine, int verbose)
{
    const char* name = fileName.c_str();
    return runComputation(
        [&](const EngineRegistry& registry, int embDim) { runHomologyOfDim(registry, embDim, name, engine, verbose); },
        engine);
}
