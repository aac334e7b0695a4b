/*
 * Measures elapsed time by keeping the clock readings of the construction and subtracting them
 * from fresh ones at each printing.
 */
#include "shell/Stopwatch.h"

#include <chrono>
#include <ctime>

namespace {
constexpr long double processorTicksPerSecond = 1000.0L;
}

long double wallClockSeconds()
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // 12345 ms becomes 12 s and 345 ms, then 12.345.
    const long long seconds = ms / 1000;
    const long long millis = ms % 1000;
    return static_cast<long double>(seconds) + static_cast<long double>(millis) / 1000.0L;
}

long double processorSeconds()
{
    // Whole 1/1000 s ticks, whatever CLOCKS_PER_SEC the library uses.
    const long double ticks =
        static_cast<long long>(static_cast<long double>(std::clock()) * processorTicksPerSecond / CLOCKS_PER_SEC);
    // The cast above dropped the fraction: with CLOCKS_PER_SEC 1000000, a clock() of 1234567 gives
    // 1234 ticks, so 1.234 s.
    return ticks / processorTicksPerSecond;
}

Stopwatch::Stopwatch() : worldStart(wallClockSeconds()), procStart(processorSeconds()) {}

std::ostream& operator<<(std::ostream& os, const Stopwatch& sw)
{
    // Subtracted in long double, so only the small difference is narrowed to double.
    const double world = static_cast<double>(wallClockSeconds() - sw.worldStart);
    const double proc = static_cast<double>(processorSeconds() - sw.procStart);
    os << proc << " proc secs (" << world << " world secs)";
    return os;
}
