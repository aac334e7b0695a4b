// The memory guard: a request beyond the machine's memory, or beyond what
// is left of an address-space limit, is refused with the sizes before
// anything is allocated.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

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

// Under a limit the address space in use counts, and a request whose part
// is allocated already counts only the rest; the machine's memory holds
// the whole request, whatever is in use.
TEST(MemoryGuard, WhatIsInUseCountsAgainstALimitOnly)
{
    const MemoryRoom limit{1000, 600, true};
    EXPECT_TRUE(roomHolds(limit, 400));
    EXPECT_FALSE(roomHolds(limit, 401));
    EXPECT_TRUE(roomHolds(limit, 700, 300));
    EXPECT_FALSE(roomHolds(limit, 701, 300));
    EXPECT_FALSE(roomHolds(MemoryRoom{1000, 1200, true}, 1));
    const MemoryRoom machine{1000, 0, false};
    EXPECT_TRUE(roomHolds(machine, 1000, 0));
    EXPECT_FALSE(roomHolds(machine, 1001, 900));
    EXPECT_TRUE(roomHolds(MemoryRoom{}, 1e30L)); // nothing known, nothing refused

    EXPECT_EQ(thrownText<std::runtime_error>([] {
                  requireRoom("The cell grid of this set", 2.6L * GiB, MemoryRoom{3000000 * KiB, 340 * MiB, true});
              }),
              "The cell grid of this set needs 2.6 GiB; this process may use 2.9 GiB, of which 340.0 MiB is in use");
    EXPECT_EQ(thrownText<std::runtime_error>([] {
                  requireRoom("The chain complex of this set, with its cell grid", 1.5L * GiB,
                              MemoryRoom{2 * GiB, 1 * GiB, true}, 0.25L * GiB);
              }),
              "The chain complex of this set, with its cell grid needs 1.5 GiB; this process may use 2.0 GiB, of "
              "which 1.0 GiB is in use");
    EXPECT_EQ(thrownText<std::runtime_error>([] {
                  requireRoom("A grid", 3 * GiB, MemoryRoom{2 * GiB, 0, false});
              }),
              "A grid needs 3.0 GiB; this machine has 2.0 GiB");
    EXPECT_NO_THROW(requireRoom("A grid", 0.75L * GiB, MemoryRoom{2 * GiB, 1 * GiB, true}, 0));
}

TEST(MemoryGuard, TheAddressSpaceInUseIsRead)
{
    const std::uint64_t before = addressSpaceInUseBytes();
    ASSERT_GT(before, MiB) << "no VmSize in /proc/self/status";
    std::vector<char> block(64 * MiB);
    const std::uint64_t after = addressSpaceInUseBytes();
    EXPECT_EQ(block.back(), 0);
    EXPECT_GE(after, before + 32 * MiB);
}

// A process limited in its address space has no more than its limit, and
// less by what it uses already.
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
    rlimit limited = saved;
    limited.rlim_cur = limitBytes;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
    const std::uint64_t seen = machineMemoryBytes();
    const MemoryRoom room = memoryRoom();
    const std::string refusal = thrownText<std::runtime_error>([] { requireMemory("A grid", 9.0L * GiB); });
    // Within the limit, but not within what is left of it.
    const std::string pastWhatIsLeft =
        thrownText<std::runtime_error>([&] { requireMemory("A grid", limitBytes - MiB); });
    const bool smallFits = roomHolds(memoryRoom(), 64 * MiB);
    setrlimit(RLIMIT_AS, &saved);
    EXPECT_EQ(seen, limitBytes);
    EXPECT_EQ(room.total, limitBytes);
    EXPECT_TRUE(room.addressSpaceLimit);
    EXPECT_GT(room.inUse, MiB);
    EXPECT_LT(room.inUse, limitBytes);
    const std::string inUse = ", of which [0-9.]+ (MiB|GiB) is in use";
    EXPECT_TRUE(std::regex_match(refusal, std::regex("A grid needs 9\\.0 GiB; this process may use 8\\.0 GiB" + inUse)))
        << refusal;
    EXPECT_TRUE(
        std::regex_match(pastWhatIsLeft, std::regex("A grid needs 8\\.0 GiB; this process may use 8\\.0 GiB" + inUse)))
        << pastWhatIsLeft;
    EXPECT_TRUE(smallFits);
    if (saved.rlim_cur == RLIM_INFINITY) {
        EXPECT_FALSE(memoryRoom().addressSpaceLimit) << "the machine again once the limit is gone";
    }
}

} // namespace
