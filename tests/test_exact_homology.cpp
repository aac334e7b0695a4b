// The homology step where 32-bit coefficients do not suffice, and its two
// orders of pairs (the first-found walk, cheapest first) against each other.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "algebra/ExactHomology.h"
#include "algebra/HomologyStep.h"
#include "engine/CoreductionEngine.h"
#include "test_chaincomplex_reference.h"
#include "test_chaincomplex_support.h"

namespace {

using testsupport::BoundaryTable;
using testsupport::Cells;
using testsupport::complexOf;

// Sets the order of pairs for one scope.
class PairOrder {
public:
    explicit PairOrder(bool specified) : saved(specifiedPairOrder) { specifiedPairOrder = specified; }
    ~PairOrder() { specifiedPairOrder = saved; }

private:
    bool saved;
};

struct Group {
    int betti;
    std::vector<TorsionCoefficient> torsion;
    bool operator==(const Group& o) const { return betti == o.betti && torsion == o.torsion; }
};

std::ostream& operator<<(std::ostream& os, const Group& g)
{
    os << "Z^" << g.betti;
    for (const TorsionCoefficient& t : g.torsion)
        os << " + Z/" << t;
    return os;
}

std::vector<Group> groups(const HomologyResult& r)
{
    std::vector<Group> h;
    for (const BettiTorsionEntry& e : r)
        h.push_back({e.betti, e.torsion});
    return h;
}

std::vector<Group> inTiers(const BoundaryTable& table)
{
    CRef<HomologyResult> result = homologyInTiers(homologyFirstFound, [&] { return complexOf(table); });
    result().trimTrivialTail();
    return groups(result());
}

mpz_class power(long base, unsigned long exponent)
{
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), static_cast<unsigned long>(base), exponent);
    return r;
}

// Vertices 0..n, edges e_i with boundary K v_i + v_(i+1), and one edge g
// with boundary v_n. Each edge pairs with its vertex v_(i+1), and the next
// edge's boundary takes -K times what is left of it, so g ends with
// (-K)^n v_0: H_0 = Z/K^n. The first-found walk meets the product of the
// pair's coefficient and a face's coefficient (v_0 is new to the boundary
// it is added to) past every fixed width.
// The tables reach dimension 4 (the dimensions above 1 empty), where the
// cheapest pairs come first below the highest verbose level.
BoundaryTable powerChain(int K, int n)
{
    BoundaryTable t(5);
    for (int v = 0; v <= n; ++v)
        t[0][v];
    for (int i = 0; i < n; ++i)
        t[1][i] = {{i, K}, {i + 1, 1}};
    t[1][n] = {{n, 1}};
    return t;
}

// Edges with boundaries v0 + K v1 and A v0 + C v1: H_0 = Z/|C - A K|. The
// walk adds -A K to the C the boundary already holds.
BoundaryTable sumOnAnEntryHeld(int K, int A, int C)
{
    BoundaryTable t(5);
    t[0] = {{0, {}}, {1, {}}};
    t[1] = {{0, {{0, 1}, {1, K}}}, {1, {{0, A}, {1, C}}}};
    return t;
}

struct KnownCase {
    const char* name;
    BoundaryTable table;
    std::vector<Group> homology;
    const char* tier;
};

// A wrap in either place of the walk (or of the cheapest-first merges) gives
// another torsion coefficient, or none: each case below fails then.
TEST(ExactHomology, KnownTorsionPastTheFixedWidths)
{
    const int K = 65537;
    const std::vector<KnownCase> cases = {
        {"K^2, past 2^32", powerChain(K, 2), {{0, {power(K, 2)}}}, "64-bit"},
        {"K^3, past 2^48", powerChain(K, 3), {{0, {power(K, 3)}}}, "64-bit"},
        {"K^4, past 2^64", powerChain(K, 4), {{0, {power(K, 4)}}}, "GMP"},
        {"K^6, past 2^96", powerChain(K, 6), {{0, {power(K, 6)}}}, "GMP"},
        {"a sum past 2^31", sumOnAnEntryHeld(2, 1 << 30, -(1 << 30)), {{0, {mpz_class("3221225472")}}}, "64-bit"},
        {"a sum just inside", sumOnAnEntryHeld(2, 1 << 29, -(1 << 30)), {{0, {mpz_class("2147483648")}}}, "64-bit"},
        {"no overflow", powerChain(3, 5), {{0, {power(3, 5)}}}, "32-bit"},
    };
    for (bool specified : {true, false}) {
        const PairOrder order(specified);
        for (const KnownCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (specified ? ", first found" : ", cheapest first"));
            EXPECT_EQ(inTiers(c.table), c.homology);
            EXPECT_EQ(coefficientFigures.tier, c.tier);
        }
    }
}

// The 32-bit step refuses what the exact tiers compute.
TEST(ExactHomology, ThirtyTwoBitsRefuseInsteadOfWrapping)
{
    for (bool specified : {true, false}) {
        const PairOrder order(specified);
        EXPECT_THROW(homologyFirstFound(complexOf(powerChain(65537, 2))), CoefficientOverflow);
        EXPECT_THROW(homologyFirstFound(complexOf(sumOnAnEntryHeld(2, 1 << 30, -(1 << 30)))), CoefficientOverflow);
    }
}

template <class S>
BoundaryTable boundariesOf(const ExactChainComplex<S>& c)
{
    BoundaryTable t(static_cast<std::size_t>(c.top() + 1));
    for (int q = 0; q <= c.top(); ++q)
        for (int id = 0; id < c.idCount(q); ++id)
            if (c.contains(q, id)) {
                std::map<int, int>& chain = t[static_cast<std::size_t>(q)][id];
                for (const auto& e : c.boundary(q, id))
                    chain[e.first] = static_cast<int>(mpz_class(e.second).get_si());
            }
    return t;
}

template <class S>
void expectWalkAsReference(const Cells& cells)
{
    CRef<ReducibleFreeChainComplex> flat = complexOf(cells);
    ExactChainComplex<S> exact(flat());
    testsupport::MapComplex reference(cells);
    EXPECT_EQ(exact.reduceFirstFound(), reference.reduceFirstFound());
    EXPECT_EQ(boundariesOf(exact), BoundaryTable(reference.boundaries.begin(), reference.boundaries.end()));
}

// The exact walk takes the pairs of the literal walk, in every coefficient type.
TEST(ExactHomology, ExactWalkTakesTheReferencePairs)
{
    std::mt19937 rng(2027);
    for (int round = 0; round < 12; ++round) {
        const Cells cells = round % 2 == 0 ? testsupport::randomCubicalSet(rng, 4, 55)
                                           : testsupport::randomClosedSet(rng, 2 + round % 4, 12, 2);
        SCOPED_TRACE(round);
        expectWalkAsReference<int>(cells);
        expectWalkAsReference<std::int64_t>(cells);
        expectWalkAsReference<mpz_class>(cells);
    }
}

// Cheapest first on the flat chains and on the exact form: one algorithm on
// two storages, so the same pairs and the same chains left.
TEST(ExactHomology, CheapestFirstIsTheSameOnBothStorages)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 12; ++round) {
        const Cells cells = round % 2 == 0 ? testsupport::randomCubicalSet(rng, 5, 60)
                                           : testsupport::randomClosedSet(rng, 3 + round % 3, 20, 2);
        SCOPED_TRACE(round);
        CRef<ReducibleFreeChainComplex> flat = complexOf(cells);
        ExactChainComplex<mpz_class> exact(flat());
        EXPECT_EQ(flat().reduceCheapestFirst(), exact.reduceCheapestFirst());
        EXPECT_EQ(testsupport::asMaps(flat().boundaries), boundariesOf(exact));
        testsupport::expectConsistent(flat());
        EXPECT_FALSE(testsupport::hasUnit(flat()));
    }
}

// The closed cubes at random corners of a box of side m (kind 1), less the
// closed cubes at other random corners (kind 0: an open set, as a bitmap of
// cells may hold).
template <int dim>
CRef<CubCellSet<dim>> randomSet(std::uint32_t seed, int m, int percent, int kind)
{
    std::mt19937 rng(seed);
    int widths[dim];
    for (int& w : widths)
        w = 2 * m + 1;
    CRef<CubCellSet<dim>> set(new CubCellSet<dim>(widths, true));
    std::uniform_int_distribution<int> roll(0, 99);
    auto forEachCube = [&](int chance, auto apply) {
        int corner[dim] = {};
        for (;;) {
            if (roll(rng) < chance) {
                int delta[dim] = {};
                for (;;) {
                    int y[dim];
                    for (int i = 0; i < dim; ++i)
                        y[i] = 2 * corner[i] + delta[i];
                    apply(y);
                    int i = 0;
                    while (i < dim && ++delta[i] == 3)
                        delta[i++] = 0;
                    if (i == dim)
                        break;
                }
            }
            int i = 0;
            while (i < dim && ++corner[i] == m)
                corner[i++] = 0;
            if (i == dim)
                break;
        }
    };
    forEachCube(percent, [&](const int* y) { set().setPoint(y); });
    if (kind == 0)
        forEachCube(percent / 3, [&](const int* y) { set().clearPoint(y); });
    return set;
}

// The engine's stages with either order of pairs, whatever the dimension.
template <int dim>
std::vector<Group> engineHomology(std::uint32_t seed, int m, int percent, int kind, bool specified)
{
    using Engine = CoreductionEngine<CubCellSet<dim>>;
    CRef<ReducibleFreeChainComplex> complex = Engine::buildChainComplex(Engine::shaveAndCoreduce(randomSet<dim>(seed, m, percent, kind)));
    reductionMethod = specified ? &ReducibleFreeChainComplex::reduceFirstFound
                                : &ReducibleFreeChainComplex::reduceCheapestFirst;
    CRef<HomologyResult> r = chainComplexHomology(complex);
    reductionMethod = &ReducibleFreeChainComplex::reduceFirstFound;
    r().trimTrivialTail();
    return groups(r());
}

template <int dim>
void expectOrdersAgree(int m)
{
    for (int kind : {0, 1})
        for (int percent : {20, 45, 70})
            for (std::uint32_t seed = 1; seed <= 3; ++seed) {
                SCOPED_TRACE(::testing::Message() << dim << "-D, side " << m << ", kind " << kind << ", " << percent
                                                  << "%, seed " << seed);
                EXPECT_EQ(engineHomology<dim>(seed, m, percent, kind, true),
                          engineHomology<dim>(seed, m, percent, kind, false));
            }
}

TEST(PairOrders, SameHomologyOnRandomSetsOfEveryKind)
{
    expectOrdersAgree<2>(40);
    expectOrdersAgree<3>(12);
    expectOrdersAgree<4>(6);
    expectOrdersAgree<5>(4);
    expectOrdersAgree<6>(3);
    expectOrdersAgree<7>(3);
}

} // namespace
