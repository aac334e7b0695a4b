#pragma once
// Figures of the coface search for the bench scripts: queue entries and
// turns per cell of the set, and the peak queue length. They are gathered
// only in a build compiled with -DZORVAT_QUEUE_STATS (bench/highdim.sh makes
// one), which prints them to the standard error stream; in every other build
// the members are empty and the program's output is untouched.
#include <cstddef>
#include <cstdint>

#ifdef ZORVAT_QUEUE_STATS
#include <cstdio>
inline constexpr bool countCofaceQueue = true;
#else
inline constexpr bool countCofaceQueue = false;
#endif

struct CofaceSearchStats {
    std::int64_t cells = 0, entries = 0, turns = 0;
    std::size_t peak = 0;

    // Called only in the counting build: the count costs a pass of its own.
    void begin(std::int64_t cellCount) { cells = cellCount; }
    void pushed(std::size_t length)
    {
        if constexpr (countCofaceQueue) {
            ++entries;
            if (length > peak)
                peak = length;
        }
    }
    void turn()
    {
        if constexpr (countCofaceQueue)
            ++turns;
    }
    void end() const
    {
#ifdef ZORVAT_QUEUE_STATS
        const double n = cells > 0 ? double(cells) : 1.0;
        std::fprintf(stderr,
                     "coface queue: %lld cells, %lld entries (%.2f per cell), %lld turns (%.2f per cell), "
                     "peak length %zu (%.2f per cell)\n",
                     (long long)cells, (long long)entries, entries / n, (long long)turns, turns / n, peak,
                     double(peak) / n);
#endif
    }
};
