// Random 6-D volumes whose homology needs coefficients beyond 32 bits: the
// Z/p oracle's dimensions add up to the Euler characteristic of every cell
// of the set, and the engine's exact answer, in each order of pairs it
// takes, agrees with them at every prime.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>

#include "cellsets/CubCellSetT.h"
#include "cellsets/readCubCellSet.h"
#include "algebra/ExactHomology.h"
#include "engine/CoreductionEngine.h"
#include "shell/ofstreamcout.h"
#include "tests/test_zp_oracle.h"

namespace {

struct Fixture {
    const char* file;
    const char* made;         // where 32 bits overflow
    bool walkInTests = false; // the first-found walk is quick enough here
};

// The test's name shows the file, not the bytes of the pointers.
void PrintTo(const Fixture& f, std::ostream* os) { *os << f.file; }

class ExactFixture : public ::testing::TestWithParam<Fixture> {};

std::string path(const Fixture& f) { return std::string(ZORVAT_TEST_DATA) + "/exact/" + f.file; }

// Sum of (-1)^q times the q-cells of the whole set, before any collapse;
// a cell's dimension is its number of odd doubled coordinates.
std::int64_t eulerCharacteristic(const CubCellSet<6>& set)
{
    std::int64_t chi = 0;
    for (CubCellSet<6>::PointCoordIter it(set); it < set.bitEnd(); ++it) {
        int odd = 0;
        for (int i = 0; i < 6; ++i)
            odd += it.coords[i] & 1;
        chi += odd % 2 ? -1 : 1;
    }
    return chi;
}

} // namespace

TEST_P(ExactFixture, OracleAndEngineAgree)
{
    reportOut.enabled = false;
    const std::string file = path(GetParam());
    CRef<CubCellSet<6>> set = readCubCellSet<6>(file.c_str());
    const std::int64_t chi = eulerCharacteristic(set());
    CRef<CubCellSet<6>> reduced = CoreductionEngine<CubCellSet<6>>::shaveAndCoreduce(set);
    CRef<ReducibleFreeChainComplex> complex = CoreductionEngine<CubCellSet<6>>::buildChainComplex(reduced);
    std::vector<zporacle::ZpHomology> zp;
    for (std::uint32_t p : zporacle::checkPrimes) {
        zp.push_back(zporacle::zpHomology(complex(), p));
        std::int64_t alternating = 0;
        for (std::size_t q = 0; q < zp.back().dims.size(); ++q)
            alternating += (q % 2 ? -1 : 1) * zp.back().dims[q];
        EXPECT_EQ(alternating, chi) << "Z/" << p;
        EXPECT_EQ(zp.back().dims[0], 1) << "a random volume this dense is connected";
    }

    EXPECT_THROW(homologyStep(complex), CoefficientOverflow) << GetParam().made;

    for (bool specified : {false, true}) {
        if (specified && !GetParam().walkInTests)
            continue;
        SCOPED_TRACE(specified ? "first-found walk" : "cheapest first");
        const bool saved = specifiedPairOrder;
        specifiedPairOrder = specified;
        CRef<HomologyResult> result = homologyInTiers(
            homologyStep, [&] { return CoreductionEngine<CubCellSet<6>>::buildChainComplex(reduced); });
        specifiedPairOrder = saved;
        // The cheapest pairs keep these coefficients within 32 bits.
        EXPECT_EQ(coefficientFigures.tier, specified ? "64-bit" : "32-bit");
        for (const zporacle::ZpHomology& h : zp)
            EXPECT_EQ(zporacle::compareWithIntegral(h, result()), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Overflowing, ExactFixture,
                         ::testing::Values(Fixture{"random6d_smith.bmd", "overflows in the Smith step", true},
                                           // Its walk takes half a minute in 64 bits.
                                           Fixture{"random6d_pairs.bmd", "overflows in the pair reductions"}),
                         [](const ::testing::TestParamInfo<Fixture>& info) {
                             return std::string(info.param.file).substr(0, std::string(info.param.file).find('.'));
                         });
