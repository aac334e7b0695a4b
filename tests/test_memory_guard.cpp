// The memory guard: a request beyond the machine's memory is refused with
// both sizes before anything is allocated.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "bitsets/MemoryGuard.h"
#include "tests/test_bitset_support.h"
#include "tests/test_support.h"

namespace {

// These tests cover how byte counts become text, when requireMemory refuses a request, and where
// machineMemoryBytes gets its figure. Passing the machine's size as a third argument keeps a
// refusal independent of the host; without it the request is measured against the current machine
// size. That size can be changed by setMachineMemoryBytes or by the process's RLIMIT_AS, both of
// which outlast a test, so the tests that change them also put them back.
constexpr std::uint64_t KiB = 1024, MiB = KiB * KiB, GiB = KiB * MiB;

TEST(MemoryGuard, SizesReadAsUsersWriteThem)
{
    EXPECT_EQ(memorySizeText(0), "0 bytes");
    EXPECT_EQ(memorySizeText(1023), "1023 bytes");
    EXPECT_EQ(memorySizeText(1024), "1.0 KiB");
    // 1536 MiB is 1.5 * 1024 MiB, so the text moves up to the larger unit once the figure there
    // reaches 1.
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
    // A request equal to the machine's memory passes; one byte more is refused.
    EXPECT_NO_THROW(requireMemory("A grid", 2 * GiB, 2 * GiB));
    EXPECT_THROW(requireMemory("A grid", 2 * GiB + 1, 2 * GiB), std::runtime_error);
    // 1e40 is far above the 64-bit maximum of about 1.8e19, so the comparison must not first
    // narrow the request to an integer.
    EXPECT_THROW(requireMemory("A grid", 1e40L, 2 * GiB), std::runtime_error);
    // The real machine holds a small request.
    EXPECT_NO_THROW(requireMemory("A grid", MiB));
}

TEST(MemoryGuard, InjectedMachineSizeHoldsUntilReset)
{
    const std::uint64_t real = machineMemoryBytes();
    ASSERT_GT(physicalMemoryBytes(), 0u) << "no MemTotal in /proc/meminfo";
    EXPECT_LE(real, physicalMemoryBytes());
    // The setter returns the previously injected size, and 0 stands for none; this fails if an
    // earlier test left one in place.
    EXPECT_EQ(setMachineMemoryBytes(64 * MiB), 0u);
    EXPECT_EQ(machineMemoryBytes(), 64 * MiB);
    EXPECT_EQ(thrownText<std::runtime_error>([] { requireMemory("The bitmap of this file", 100 * MiB); }),
              "The bitmap of this file needs 100.0 MiB; this machine has 64.0 MiB");
    EXPECT_EQ(setMachineMemoryBytes(0), 64 * MiB);
    EXPECT_EQ(machineMemoryBytes(), real);
    EXPECT_NO_THROW(requireMemory("The bitmap of this file", 100 * MiB));
}

// A process limited in its address space has no more than its limit.
TEST(MemoryGuard, TheAddressSpaceLimitCounts)
{
    if (!testsupport::addressSpaceCanBeLimited)
        GTEST_SKIP() << "the address sanitizer reserves more than any limit";
    const std::uint64_t limitBytes = std::uint64_t(8) << 30;
    if (physicalMemoryBytes() <= limitBytes)
        GTEST_SKIP() << "the machine has no more than the limit";
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    if (saved.rlim_cur != RLIM_INFINITY && saved.rlim_cur <= limitBytes)
        GTEST_SKIP() << "already limited below the limit";
    // Only the soft limit is lowered. The hard limit stays as saved, which is what lets an
    // unprivileged process raise the soft one again.
    rlimit limited = saved;
    limited.rlim_cur = limitBytes;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
    // Both results are collected under the limit and compared only after it is restored, so a
    // failed check cannot leave later tests running with 8 GiB of address space.
    const std::uint64_t seen = machineMemoryBytes();
    const std::string refusal = thrownText<std::runtime_error>([] { requireMemory("A grid", 9.0L * GiB); });
    setrlimit(RLIMIT_AS, &saved);
    EXPECT_EQ(seen, limitBytes);
    EXPECT_EQ(refusal, "A grid needs 9.0 GiB; this machine has 8.0 GiB");
}

} // namespace
