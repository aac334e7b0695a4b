#pragma once
// Wall-clock and processor time since construction; never stopped or reset.
#include <ostream>

// Seconds since the epoch with millisecond resolution.
long double wallClockSeconds();

// Processor time used by the process, in seconds, counted in 1/1000 s ticks.
long double processorSeconds();

class Stopwatch {
public:
    Stopwatch();

    long double worldStart;
    long double procStart;
};

// "<proc> proc secs (<world> world secs)", no end of line; the clocks are
// read at every printing, wall clock first.
std::ostream& operator<<(std::ostream& os, const Stopwatch& sw);
