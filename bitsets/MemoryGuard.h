#pragma once
// The machine's memory, and the guard that compares a large request with it
// before anything is allocated: an input too big for the machine stops with
// what it needs and what there is, instead of a bare std::bad_alloc or a
// machine driven into swap.
#include <cstdint>
#include <string>

// MemTotal of /proc/meminfo in bytes, or 0 when it cannot be read.
std::uint64_t physicalMemoryBytes();

// The size the guards compare with: the one set by setMachineMemoryBytes, or
// else the machine's own, or the process's address-space limit (ulimit -v)
// when that is smaller; 0 when unknown, and then nothing is refused.
std::uint64_t machineMemoryBytes();

// Makes the guards see a machine of `bytes` (0: the real machine again), so
// tests can refuse small requests; returns the size set before.
std::uint64_t setMachineMemoryBytes(std::uint64_t bytes);

// A byte count for a message: "34.4 GiB", "512.0 MiB", "3.0 KiB" or "100 bytes".
std::string memorySizeText(long double bytes);

// Throws std::runtime_error "<what> needs <bytes>; this machine has <machine>"
// when `bytes` exceeds machineBytes, or machineMemoryBytes() when that is 0.
// `what` starts the sentence, e.g. "The cell grid of this set".
void requireMemory(const std::string& what, long double bytes, std::uint64_t machineBytes = 0);
