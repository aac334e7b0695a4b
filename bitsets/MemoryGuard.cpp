/*
 * Finds how much memory a request may use and refuses larger ones with a readable message.
 * requireMemory takes the caller's figure or asks machineMemoryBytes, which prefers the injected
 * size, then the smaller of physical memory and the address-space limit. The injected size is
 * shared by the whole process, so whoever sets it should pass the returned value back afterwards.
 */
#include "bitsets/MemoryGuard.h"

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace {

std::uint64_t injectedMachineBytes = 0;

} // namespace

std::uint64_t physicalMemoryBytes()
{
    std::ifstream in("/proc/meminfo");
    std::string key, unit;
    std::uint64_t kib = 0;
    // Reads name, number and unit in threes; the number is in KiB, hence the factor 1024.
    while (in >> key >> kib >> unit)
        if (key == "MemTotal:")
            return kib * 1024;
    return 0;
}

std::uint64_t machineMemoryBytes()
{
    if (injectedMachineBytes != 0)
        return injectedMachineBytes;
    static const std::uint64_t physical = physicalMemoryBytes();
    // Under a limit a request beyond it fails however much the machine has;
    // read each time, since a process may change its limit.
    rlimit limit{};
    // The limit also counts when physical memory is unknown (0).
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && (physical == 0 || limit.rlim_cur < physical))
        return static_cast<std::uint64_t>(limit.rlim_cur);
    return physical;
}

std::uint64_t setMachineMemoryBytes(std::uint64_t bytes)
{
    const std::uint64_t before = injectedMachineBytes;
    injectedMachineBytes = bytes;
    return before;
}

std::string memorySizeText(long double bytes)
{
    static const char* const units[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    if (bytes < 1024) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0Lf bytes", bytes);
        return text;
    }
    // A value that would print as 1024.0 takes the next unit.
    int unit = 0;
    bytes /= 1024;
    // 1023.96 KiB becomes 1.0 MiB; at EiB the loop stops, however large the value.
    while (bytes >= 1023.95L && unit + 1 < int(sizeof units / sizeof *units)) {
        bytes /= 1024;
        ++unit;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.1Lf %s", bytes, units[unit]);
    return text;
}

void requireMemory(const std::string& what, long double bytes, std::uint64_t machineBytes)
{
    if (machineBytes == 0)
        machineBytes = machineMemoryBytes();
    // A request exactly as large as the machine passes.
    if (machineBytes == 0 || bytes <= static_cast<long double>(machineBytes))
        return;
    throw std::runtime_error(what + " needs " + memorySizeText(bytes) + "; this machine has "
                             + memorySizeText(static_cast<long double>(machineBytes)));
}
