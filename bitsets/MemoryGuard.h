#pragma once
// The machine's memory, and the guard that compares a large request with it
// before anything is allocated: an input too big for the machine stops with
// what it needs and what there is, instead of a bare std::bad_alloc or a
// machine driven into swap. Under an address-space limit (ulimit -v) the
// guard counts what the process uses already against the limit.
#include <cstdint>
#include <string>

// MemTotal of /proc/meminfo in bytes, or 0 when it cannot be read.
std::uint64_t physicalMemoryBytes();

// VmSize of /proc/self/status in bytes, the address space this process
// uses already, or 0 when it cannot be read.
std::uint64_t addressSpaceInUseBytes();

// The one set by setMachineMemoryBytes, or else the machine's memory, or the
// process's address-space limit (ulimit -v) when that is smaller; 0 when
// unknown. A size to compare an estimate with, what is in use left aside.
std::uint64_t machineMemoryBytes();

// Makes the guards see a machine of `bytes` (0: the real machine again), so
// tests can refuse small requests; returns the size set before.
std::uint64_t setMachineMemoryBytes(std::uint64_t bytes);

// What a request is compared with: the machine's memory, or an
// address-space limit together with what of it is in use.
struct MemoryRoom {
    std::uint64_t total = 0; // bytes; 0 when unknown, and then nothing is refused
    std::uint64_t inUse = 0; // counted only against an address-space limit
    bool addressSpaceLimit = false;
};

// The room now: a machine of the size set by setMachineMemoryBytes; or else
// the address-space limit with VmSize in use when that leaves less than the
// machine's memory, or no memory is known; or else the machine's memory.
MemoryRoom memoryRoom();

// Whether the room takes a request of `bytes`, of which `heldBytes` are
// allocated already (and so, under a limit, counted in use).
bool roomHolds(const MemoryRoom& room, long double bytes, long double heldBytes = 0);

// A byte count for a message: "34.4 GiB", "512.0 MiB", "3.0 KiB" or "100 bytes".
std::string memorySizeText(long double bytes);

// Throws std::runtime_error when the room does not take the request:
// "<what> needs <bytes>; this machine has <total>", or under an
// address-space limit "<what> needs <bytes>; this process may use <total>,
// of which <inUse> is in use". `what` starts the sentence, e.g. "The cell
// grid of this set".
void requireRoom(const std::string& what, long double bytes, const MemoryRoom& room, long double heldBytes = 0);

// requireRoom with a machine of machineBytes, or with memoryRoom() when that
// is 0.
void requireMemory(const std::string& what, long double bytes, std::uint64_t machineBytes = 0);
