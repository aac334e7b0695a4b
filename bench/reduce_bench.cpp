// Benchmark of the reduce stage on a 3-D voxel volume.
//   reduce_bench make solid|porous SEED N FILE   writes a seeded N^3 bmd file of full cubes
//   reduce_bench run FILE                        loads it and runs the reduce stage
// solid: every voxel but about one in a thousand (small cavities);
// porous: each voxel with probability 0.7 (tunnels and cavities everywhere).
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "cellsets/CubCellSetT.h"
#include "engine/CoreductionEngine.h"
#include "shell/CRef.h"
#include "shell/Stopwatch.h"
#include "shell/ofstreamcout.h"

namespace {

void put32(std::ofstream& out, std::uint32_t v)
{
    const char b[4] = {char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24 & 0xFF)};
    out.write(b, 4);
}

int make(const std::string& kind, std::uint64_t seed, int n, const char* file)
{
    const double density = kind == "solid" ? 0.999 : 0.7;
    const std::uint64_t threshold = std::uint64_t(density * 18446744073709551615.0);
    std::mt19937_64 rng(seed);
    const int rowWords = (n + 31) / 32;
    std::vector<std::uint32_t> row(rowWords);
    std::ofstream out(file, std::ios::binary);
    out.write("BD", 2);
    put32(out, 3);
    put32(out, std::uint32_t(std::int64_t(rowWords) * n * n));
    put32(out, n);
    put32(out, 32 * rowWords);
    put32(out, n);
    put32(out, n);
    for (std::int64_t r = 0; r < std::int64_t(n) * n; ++r) {
        std::fill(row.begin(), row.end(), 0u);
        for (int x = 0; x < n; ++x)
            if (rng() < threshold)
                row[x / 32] |= 1u << (x % 32);
        for (std::uint32_t w : row)
            put32(out, w);
    }
    return out ? 0 : 1;
}

int run(const char* file)
{
    Stopwatch load;
    EuclBitSetT<BitSet, 3> cubes(0, true);
    cubes.readBitmapFile(file);
    CRef<CubCellSet<3>> set(new CubCellSet<3>(cubes));
    std::cout << "Loaded " << set().cardinality() << " cells in " << load << "\n";
    reportOut.enabled = true;
    CoreductionEngine<CubCellSet<3>>::shaveAndCoreduce(set);
    std::cout.flush();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "make" && argc == 6)
        return make(argv[2], std::strtoull(argv[3], nullptr, 10), std::atoi(argv[4]), argv[5]);
    if (mode == "run" && argc == 3)
        return run(argv[2]);
    std::cerr << "usage: reduce_bench make solid|porous SEED N FILE | reduce_bench run FILE\n";
    return 2;
}
