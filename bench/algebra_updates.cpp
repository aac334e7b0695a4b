// The pair reductions of one bmd volume timed alone, with the number of
// chain-entry updates they make and the time per update.
// usage: algebra_updates FILE DIM   (DIM 3 or 4)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cellsets/readCubCellSet.h"
#include "engine/CoreductionEngine.h"

template <int dim>
int run(const char* file)
{
    CRef<CubCellSet<dim>> set = readCubCellSet<dim>(file);
    CRef<CubCellSet<dim>> reduced = CoreductionEngine<CubCellSet<dim>>::shaveAndCoreduce(set);
    auto t0 = std::chrono::steady_clock::now();
    CRef<ReducibleFreeChainComplex> complex = CoreductionEngine<CubCellSet<dim>>::buildChainComplex(reduced);
    auto t1 = std::chrono::steady_clock::now();
    double bytes = 0, generators = 0, entries = 0;
    for (int q = 0; q <= complex().top(); ++q) {
        const ChainMap& bd = complex().boundaries[static_cast<std::size_t>(q)];
        bytes += static_cast<double>(bd.bytesHeld() + complex().coboundaries[static_cast<std::size_t>(q)].bytesHeld());
        generators += static_cast<double>(bd.size());
        for (const auto& g : bd)
            entries += static_cast<double>(g.second.size());
    }
    std::printf("complex of %.0f generators and %.0f incidences: %.0f bytes per generator\n", generators, entries,
                generators > 0 ? bytes / generators : 0.0);
    const int pairs = complex().reduceFirstFound();
    auto t2 = std::chrono::steady_clock::now();
    const double build = std::chrono::duration<double>(t1 - t0).count();
    const double reduce = std::chrono::duration<double>(t2 - t1).count();
    const double updates = static_cast<double>(complex().chainEntryUpdates);
    std::printf("build %.3f s, %d pairs in %.3f s, %.0f chain-entry updates, %.2f ns per update\n", build, pairs,
                reduce, updates, updates > 0 ? 1e9 * reduce / updates : 0.0);
    // The walk makes no coboundary update: those chains are rebuilt at the
    // end of each dimension. A boundary's updates are its pairs' entries,
    // added once each, and one read-back of the faces touched.
    const ReducibleFreeChainComplex::WalkFigures& w = complex().walkFigures;
    const double applied = static_cast<double>(w.entriesApplied);
    std::printf("walk: %llu reads (%llu brought up to date), %llu pairs applied and %llu passed over, %.0f entries "
                "applied (%.2f ns each), %.2f faces read back per entry, %llu flushes\n",
                static_cast<unsigned long long>(w.reads), static_cast<unsigned long long>(w.broughtUpToDate),
                static_cast<unsigned long long>(w.pairsApplied), static_cast<unsigned long long>(w.pairsPassed),
                applied, applied > 0 ? 1e9 * reduce / applied : 0.0,
                applied > 0 ? static_cast<double>(w.entriesGathered) / applied : 0.0,
                static_cast<unsigned long long>(w.flushes));
    return 0;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: algebra_updates FILE DIM\n");
        return 1;
    }
    const int dim = std::atoi(argv[2]);
    return dim == 3 ? run<3>(argv[1]) : dim == 4 ? run<4>(argv[1]) : 1;
}
