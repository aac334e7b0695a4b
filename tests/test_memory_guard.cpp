// The memory guard: a request beyond the machine's memory is refused with
// both sizes before anything is allocated.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "bitsets/MemoryGuard.h"
#include "tests/test_bitset_support.h"

namespace {

constexpr std::uint64_t KiB = 1024, MiB = KiB * KiB, GiB = KiB * MiB;

TEST(MemoryGuard, SizesReadAsUsersWriteThem)
{
    EXPECT_EQ(memorySizeText(0), "0 bytes");
    EXPECT_EQ(memorySizeText(1023), "1023 bytes");
    EXPECT_EQ(memorySizeText(1024), "1.0 KiB");
    EXPECT_EQ(memorySizeText(1536 * MiB), "1.5 GiB");
    EXPECT_EQ(memorySizeText(34.4L * GiB), "34.4 GiB");
    EXPECT_EQ(memorySizeText(7.3L * 1024 * GiB), "7.3 TiB");
    // Far past 64 bits of bytes: the largest unit, not a wrapped number.
    EXPECT_EQ(memorySizeText(1e30L).find("EiB") != std::string::npos, true);
}

TEST(MemoryGuard, RefusesOnlyWhatExceedsTheMachine)
{
    EXPECT_EQ(thrownText<std::runtime_error>(
                  [] { requireMemory("The cell grid of this set", 34.4L * GiB, std::uint64_t(23.4L * GiB)); }),
              "The cell grid of this set needs 34.4 GiB; this machine has 23.4 GiB");
    EXPECT_NO_THROW(requireMemory("A grid", 2 * GiB, 2 * GiB));
    EXPECT_THROW(requireMemory("A grid", 2 * GiB + 1, 2 * GiB), std::runtime_error);
    EXPECT_THROW(requireMemory("A grid", 1e40L, 2 * GiB), std::runtime_error);
    // The real machine holds a small request.
    EXPECT_NO_THROW(requireMemory("A grid", MiB));
}

TEST(MemoryGuard, InjectedMachineSizeHoldsUntilReset)
{
    const std::uint64_t real = physicalMemoryBytes();
    ASSERT_GT(real, 0u) << "no MemTotal in /proc/meminfo";
    EXPECT_EQ(machineMemoryBytes(), real);
    EXPECT_EQ(setMachineMemoryBytes(64 * MiB), 0u);
    EXPECT_EQ(machineMemoryBytes(), 64 * MiB);
    EXPECT_EQ(thrownText<std::runtime_error>([] { requireMemory("The bitmap of this file", 100 * MiB); }),
              "The bitmap of this file needs 100.0 MiB; this machine has 64.0 MiB");
    EXPECT_EQ(setMachineMemoryBytes(0), 64 * MiB);
    EXPECT_EQ(machineMemoryBytes(), real);
    EXPECT_NO_THROW(requireMemory("The bitmap of this file", 100 * MiB));
}

} // namespace
