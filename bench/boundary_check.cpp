// The test that a set of cells forms a chain complex, timed against the
// loading of the same file: the median over RUNS loads (which include the
// test) and over RUNS tests alone, and the test's share of the reading.
// usage: boundary_check FILE DIM [RUNS]   (DIM 3 to 12; RUNS 5 by default)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cellsets/BoundaryFault.h"
#include "cellsets/readCubCellSet.h"

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class F>
double seconds(F f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

template <int dim>
int run(const char* file, int runs)
{
    std::vector<double> loads, checks;
    CRef<CubCellSet<dim>> set;
    for (int r = 0; r < runs; ++r)
        loads.push_back(seconds([&] { set = readCubCellSet<dim>(file); }));
    bool found = false;
    for (int r = 0; r < runs; ++r)
        checks.push_back(seconds([&] {
            BoundaryFault<dim> fault;
            found = findBoundaryFault(CellGrid<dim>(set()), fault);
        }));
    const double load = median(loads), check = median(checks);
    std::printf("%lld cells, %lld words: load %.6f s (test included), test %.6f s%s, %.1f %% of the reading\n",
                static_cast<long long>(set().cardinality()), static_cast<long long>(set().wordCount), load, check,
                found ? " (a fault)" : "", 100 * check / (load - check));
    return 0;
}

template <int dim = 3>
int runOfDim(int d, const char* file, int runs)
{
    if constexpr (dim <= 12) {
        if (d == dim)
            return run<dim>(file, runs);
        return runOfDim<dim + 1>(d, file, runs);
    }
    std::fprintf(stderr, "DIM must be 3 to 12\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: boundary_check FILE DIM [RUNS]\n");
        return 2;
    }
    return runOfDim(std::atoi(argv[2]), argv[1], argc > 3 ? std::atoi(argv[3]) : 5);
}
