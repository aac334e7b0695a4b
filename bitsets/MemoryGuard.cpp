/*
 * Measures the memory a request may take and turns one that does not fit into a
 * std::runtime_error. requireMemory takes its room from machineBytes or from memoryRoom(), and
 * requireRoom lets roomHolds decide before it words the message. A nonzero injectedMachineBytes
 * takes precedence over the /proc figures and the address-space limit. Nothing is reserved, so an
 * answer describes only the moment of the call.
 */
#include "bitsets/MemoryGuard.h"

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::uint64_t injectedMachineBytes = 0;

} // namespace

std::uint64_t physicalMemoryBytes()
{
    std::ifstream in("/proc/meminfo");
    std::string key, unit;
    std::uint64_t kib = 0;
    // Takes three fields at a time, as in "MemTotal: 16384 kB"; a line without a unit puts the
    // fields out of step and ends the loop, so a key further down might not be reached.
    while (in >> key >> kib >> unit)
        if (key == "MemTotal:")
            return kib * 1024;
    return 0;
}

std::uint64_t addressSpaceInUseBytes()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmSize:", 0) == 0) {
            std::istringstream fields(line.substr(7));
            std::uint64_t kib = 0;
            if (fields >> kib)
                return kib * 1024;
        }
    return 0;
}

std::uint64_t machineMemoryBytes()
{
    if (injectedMachineBytes != 0)
        return injectedMachineBytes;
    // Read once per process; a 0 from a failed read is kept as well.
    static const std::uint64_t physical = physicalMemoryBytes();
    // Under a limit a request beyond it fails however much the machine has;
    // read each time, since a process may change its limit.
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && (physical == 0 || limit.rlim_cur < physical))
        return static_cast<std::uint64_t>(limit.rlim_cur);
    return physical;
}

MemoryRoom memoryRoom()
{
    if (injectedMachineBytes != 0)
        return {injectedMachineBytes, 0, false};
    static const std::uint64_t physical = physicalMemoryBytes();
    // Under a limit a request beyond what is left of it fails however much
    // the machine has; read each time, since a process may change its limit.
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const std::uint64_t total = static_cast<std::uint64_t>(limit.rlim_cur);
        const std::uint64_t inUse = addressSpaceInUseBytes();
        // The subtraction is unsigned and would wrap to a huge room if more were in use than the
        // limit allows.
        const std::uint64_t left = inUse < total ? total - inUse : 0;
        // With a limit of 8 GiB and 3 in use, 5 are left: a machine of 16 GiB gets the limit, one
        // of 4 GiB its physical size.
        if (physical == 0 || left < physical)
            return {total, inUse, true};
    }
    return {physical, 0, false};
}

bool roomHolds(const MemoryRoom& room, long double bytes, long double heldBytes)
{
    if (room.total == 0)
        return true;
    if (!room.addressSpaceLimit)
        return bytes <= static_cast<long double>(room.total);
    // Held bytes are already part of inUse and must not count twice: 6 GiB wanted, 2 held, 3 in
    // use gives 7, which fits a limit of 8.
    return bytes - heldBytes + static_cast<long double>(room.inUse) <= static_cast<long double>(room.total);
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
    // 1048570 bytes are 1023.99 KiB, so they are divided again and print as "1.0 MiB"; EiB, the
    // last unit, takes whatever is left.
    while (bytes >= 1023.95L && unit + 1 < int(sizeof units / sizeof *units)) {
        bytes /= 1024;
        ++unit;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.1Lf %s", bytes, units[unit]);
    return text;
}

void requireRoom(const std::string& what, long double bytes, const MemoryRoom& room, long double heldBytes)
{
    if (roomHolds(room, bytes, heldBytes))
        return;
    const std::string total = memorySizeText(static_cast<long double>(room.total));
    if (!room.addressSpaceLimit)
        throw std::runtime_error(what + " needs " + memorySizeText(bytes) + "; this machine has " + total);
    throw std::runtime_error(what + " needs " + memorySizeText(bytes) + "; this process may use " + total
                             + ", of which " + memorySizeText(static_cast<long double>(room.inUse)) + " is in use");
}

void requireMemory(const std::string& what, long double bytes, std::uint64_t machineBytes)
{
    requireRoom(what, bytes, machineBytes != 0 ? MemoryRoom{machineBytes, 0, false} : memoryRoom());
}
