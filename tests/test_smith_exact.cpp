// The Smith stage on its three coefficient types: known torsion beyond 32 and
// 64 bits, the overflow refusals of the fixed widths, and the three types
// against each other on random matrices.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "algebra/CheckedArithmetic.h"
#include "algebra/CoefficientFigures.h"
#include "algebra/HomologyResult.h"
#include "algebra/MatrixChainComplex.h"
#include "algebra/SmithDiagonalization.h"
#include "bitsets/MemoryGuard.h"
#include "tests/test_matrix_support.h"

namespace {

using Int64 = std::int64_t;

template <typename T>
using Table = std::vector<std::map<int, std::map<int, T>>>;

template <typename T>
T fromMpz(const mpz_class& v)
{
    return coefficientAs<T>(v);
}

// The complex with one boundary map: vertices index the rows of b, edges its
// columns. Its H0 is the cokernel of b, its H1 the kernel.
template <typename T>
Table<T> complexOf(const std::vector<std::vector<mpz_class>>& b)
{
    Table<T> t(2);
    for (std::size_t i = 0; i < b.size(); ++i)
        t[0][static_cast<int>(i)];
    const std::size_t cols = b.empty() ? 0 : b[0].size();
    for (std::size_t j = 0; j < cols; ++j) {
        std::map<int, T>& chain = t[1][static_cast<int>(j)];
        for (std::size_t i = 0; i < b.size(); ++i)
            if (sgn(b[i][j]) != 0)
                chain[static_cast<int>(i)] = fromMpz<T>(b[i][j]);
    }
    return t;
}

template <typename S, typename T>
HomologyResult homologyOf(const Table<T>& t)
{
    CRef<MatrixChainComplexT<S>> m(new MatrixChainComplexT<S>(t));
    return smithHomology(m)();
}

// Runs the tier S on the matrix with coefficients of the narrowest type that
// holds them, as the program hands them over.
template <typename S>
HomologyResult homologyOf(const std::vector<std::vector<mpz_class>>& b)
{
    bool fitsInt = true, fitsInt64 = true;
    for (const auto& row : b)
        for (const mpz_class& v : row) {
            fitsInt = fitsInt && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
            fitsInt64 = fitsInt64 && mpz_fits_slong_p(v.get_mpz_t());
        }
    if (fitsInt)
        return homologyOf<S>(complexOf<int>(b));
    if (fitsInt64)
        return homologyOf<S>(complexOf<Int64>(b));
    return homologyOf<S>(complexOf<mpz_class>(b));
}

template <typename S>
Matrix<S> convert(const IntMatrix& m)
{
    Matrix<S> r(m.rowCount, m.colCount);
    for (std::size_t e = 0; e < m.entries.size(); ++e)
        r.entries[e] = coefficientAs<S>(m.entries[e]);
    return r;
}

template <typename S>
Matrix<mpz_class> toMpz(const Matrix<S>& m)
{
    Matrix<mpz_class> r(m.rowCount, m.colCount);
    for (std::size_t e = 0; e < m.entries.size(); ++e)
        r.entries[e] = coefficientAs<mpz_class>(m.entries[e]);
    return r;
}

bool isIdentity(const Matrix<mpz_class>& m)
{
    if (m.rowCount != m.colCount)
        return false;
    for (int i = 1; i <= m.rowCount; ++i)
        for (int j = 1; j <= m.colCount; ++j)
            if (m(i, j) != (i == j ? 1 : 0))
                return false;
    return true;
}

struct SmithRun {
    Matrix<mpz_class> b, qInv, q, r, rInv;
    int units = -1;
    int pivots = -1;
};

template <typename S>
SmithRun smithIn(const IntMatrix& b0)
{
    Matrix<S> b = convert<S>(b0), qInv, q, r, rInv;
    SmithRun run;
    smithNormalForm(b, qInv, q, r, rInv, run.units, run.pivots);
    run.b = toMpz(b);
    run.qInv = toMpz(qInv);
    run.q = toMpz(q);
    run.r = toMpz(r);
    run.rInv = toMpz(rInv);
    return run;
}

IntMatrix randomMatrix(std::mt19937& rng)
{
    std::uniform_int_distribution<int> size(0, 7), entry(-9, 9), coin(0, 2);
    IntMatrix a(size(rng), size(rng));
    for (int& v : a.entries)
        v = coin(rng) ? entry(rng) : 0;
    return a;
}

enum class Outcome { Exact, Overflow };

struct KnownCase {
    const char* name;
    std::vector<std::vector<mpz_class>> b;
    std::vector<mpz_class> torsion; // of H0; H0 and H1 have Betti number 0
    Outcome atInt;
    Outcome atInt64;
};

mpz_class big(const char* digits) { return mpz_class(digits); }

// The invariant factors d_k = gcd of the k-minors / gcd of the (k-1)-minors.
// Pairwise coprime diagonal entries: every d_k is 1 but the last, their
// product. [[p, q], [q, p]] with gcd(p, q) = 1: d_1 = 1, d_2 = p^2 - q^2.
const std::vector<KnownCase>& knownCases()
{
    static const std::vector<KnownCase> cases = {
        {"one entry 2^40 + 1", {{big("1099511627777")}}, {big("1099511627777")}, Outcome::Overflow, Outcome::Exact},
        {"one entry (2^32 + 15)(2^32 + 61), beyond 2^64",
         {{big("18446744400127067027")}},
         {big("18446744400127067027")},
         Outcome::Overflow,
         Outcome::Overflow},
        // Entries fit in int, the invariant factor 65537 * 65539 does not.
        {"diag(65537, 65539)", {{65537, 0}, {0, 65539}}, {big("4295229443")}, Outcome::Overflow, Outcome::Exact},
        // Rows of large coprime numbers: p^2 - q^2 = 70 * 1999999944.
        {"[[p, q], [q, p]] near 2^30",
         {{1000000007, 999999937}, {999999937, 1000000007}},
         {big("139999996080")},
         Outcome::Overflow,
         Outcome::Exact},
        // n odd, n, n+1, n+2 pairwise coprime; their product passes 2^66.
        {"diag(n, n+1, n+2), n = 2^22 + 1",
         {{4194305, 0, 0}, {0, 4194306, 0}, {0, 0, 4194307}},
         {big("73787081848000610310")},
         Outcome::Overflow,
         Outcome::Overflow},
        // p = 2^40 + 1, q = 2^40 - 2^30 + 1: p^2 - q^2 = 2^30 (2^41 - 2^30 + 2),
        // 71 bits from entries of 41. This case and the one above fail if
        // exact::product for std::int64_t multiplies without the overflow
        // check (tried by hand: the 64-bit tier then returns a wrapped torsion
        // instead of throwing).
        {"[[p, q], [q, p]] near 2^40",
         {{big("1099511627777"), big("1098437885953")}, {big("1098437885953"), big("1099511627777")}},
         {big("2360030319932363243520")},
         Outcome::Overflow,
         Outcome::Overflow},
    };
    return cases;
}

template <typename S>
void expectOutcome(const KnownCase& c, Outcome outcome)
{
    SCOPED_TRACE(c.name);
    if (outcome == Outcome::Overflow) {
        EXPECT_THROW(homologyOf<S>(c.b), CoefficientOverflow);
        return;
    }
    coefficientFigures = CoefficientFigures();
    const HomologyResult h = homologyOf<S>(c.b);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].betti, 0);
    EXPECT_EQ(h[0].torsion, c.torsion);
    EXPECT_EQ(h[1].betti, 0);
    EXPECT_TRUE(h[1].torsion.empty());
    if (!std::is_same<S, int>::value) {
        EXPECT_GE(coefficientFigures.largestBits, exact::bitLength(c.torsion.back()));
        EXPECT_FALSE(coefficientFigures.where.empty());
    }
}

} // namespace

TEST(SmithExact, KnownTorsionBeyondTheFixedWidths)
{
    for (const KnownCase& c : knownCases()) {
        expectOutcome<int>(c, c.atInt);
        expectOutcome<Int64>(c, c.atInt64);
        expectOutcome<mpz_class>(c, Outcome::Exact);
    }
}

TEST(SmithExact, InvariantFactorsOfEntriesThatFitInInt)
{
    // The diagonal, not only the torsion: the units come first.
    const IntMatrix b0 = fromRows({{1000000007, 999999937}, {999999937, 1000000007}});
    IntMatrix b = b0, qInv, q, r, rInv;
    int units = 0, pivots = 0;
    EXPECT_THROW(smithNormalForm(b, qInv, q, r, rInv, units, pivots), CoefficientOverflow);
    for (const SmithRun& s : {smithIn<Int64>(b0), smithIn<mpz_class>(b0)}) {
        EXPECT_EQ(s.b.entries, (ScalarVector<mpz_class>{1, 0, 0, big("139999996080")}));
        EXPECT_EQ(s.units, 1);
        EXPECT_EQ(s.pivots, 2);
        EXPECT_EQ((s.q * toMpz(b0) * s.r).entries, s.b.entries);
    }
}

TEST(SmithExact, ThreeTypesAgreeOnRandomMatrices)
{
    std::mt19937 rng(314159);
    int intRuns = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const IntMatrix b0 = randomMatrix(rng);
        SCOPED_TRACE(trial);
        const Matrix<mpz_class> exactB0 = toMpz(b0);
        const SmithRun exactRun = smithIn<mpz_class>(b0);
        std::vector<SmithRun> runs = {smithIn<Int64>(b0), exactRun};
        try {
            runs.push_back(smithIn<int>(b0));
            ++intRuns;
        } catch (const CoefficientOverflow&) {
            // Small entries can still grow past int in the transforms.
        }
        for (const SmithRun& s : runs) {
            ASSERT_EQ(s.b.entries, exactRun.b.entries);
            ASSERT_EQ(s.units, exactRun.units);
            ASSERT_EQ(s.pivots, exactRun.pivots);
            ASSERT_EQ((s.q * exactB0 * s.r).entries, s.b.entries);
            ASSERT_TRUE(isIdentity(s.q * s.qInv));
            ASSERT_TRUE(isIdentity(s.r * s.rInv));
        }
        // The same kernel rank and image in every type.
        Matrix<mpz_class> d = exactB0, kernel, image;
        kernelAndImage(d, kernel, image);
        Matrix<Int64> d64 = convert<Int64>(b0), kernel64, image64;
        kernelAndImage(d64, kernel64, image64);
        ASSERT_EQ(toMpz(kernel64).entries, kernel.entries);
        ASSERT_EQ(toMpz(image64).entries, image.entries);
        ASSERT_EQ(kernel.colCount, b0.colCount - exactRun.pivots);
        for (const mpz_class& v : (exactB0 * kernel).entries)
            ASSERT_EQ(v, 0);
    }
    EXPECT_GT(intRuns, 250);
}

TEST(SmithExact, QuotientGroupInEveryType)
{
    // Cycles Z^2, boundaries 2^20 e1 + 3 e2 and 3 e1 + 2^20 e2: one
    // invariant factor 2^40 - 9 past int.
    const IntMatrix k = IntMatrix::identity(2);
    const IntMatrix i = fromRows({{1 << 20, 3}, {3, 1 << 20}});
    IntMatrix generators;
    IntVector torsion;
    EXPECT_THROW(quotientGroup(k, i, generators, torsion), CoefficientOverflow);
    Matrix<Int64> generators64;
    ScalarVector<Int64> torsion64;
    quotientGroup(convert<Int64>(k), convert<Int64>(i), generators64, torsion64);
    EXPECT_EQ(torsion64, (ScalarVector<Int64>{(Int64(1) << 40) - 9}));
    Matrix<mpz_class> generatorsExact;
    ScalarVector<mpz_class> torsionExact;
    quotientGroup(toMpz(k), toMpz(i), generatorsExact, torsionExact);
    EXPECT_EQ(torsionExact, (ScalarVector<mpz_class>{big("1099511627767")}));
    EXPECT_EQ(generatorsExact.colCount, 1);
}

TEST(SmithExact, FixedWidthEdgesOfTheOperations)
{
    // The 64-bit minimum has no absolute value in 64 bits.
    const Matrix<Int64> m = convert<Int64>(fromRows({{0}}));
    Matrix<Int64> low(1, 1);
    low(1, 1) = std::numeric_limits<Int64>::min();
    Int64 minimum = 0;
    int row = 0, column = 0;
    EXPECT_THROW(smithsteps::findMinNonzero(MatrixBlockT<Int64>(low, 1, 1, 1, 1), minimum, row, column),
                 CoefficientOverflow);
    smithsteps::findMinNonzero(MatrixBlockT<Int64>(m, 1, 1, 1, 1), minimum, row, column);
    EXPECT_EQ(minimum, 0);
    // A pivot -1 divides everything, the minimum included.
    Matrix<Int64> b(2, 2);
    b(1, 1) = -1;
    b(2, 2) = std::numeric_limits<Int64>::min();
    Int64 quotient = 0;
    EXPECT_TRUE(smithsteps::findNonDivisible(b, 1, row, column, quotient));
    // Exact integers keep the minimum's absolute value.
    Matrix<mpz_class> wide = toMpz(low);
    mpz_class exactMinimum;
    smithsteps::findMinNonzero(MatrixBlockT<mpz_class>(wide, 1, 1, 1, 1), exactMinimum, row, column);
    EXPECT_EQ(exactMinimum, big("9223372036854775808"));
}

TEST(SmithExact, CoefficientsThatDoNotFitTheTierAreRefused)
{
    EXPECT_EQ(coefficientAs<int>(Int64(-5)), -5);
    EXPECT_THROW(coefficientAs<int>(Int64(1) << 31), CoefficientOverflow);
    EXPECT_EQ(coefficientAs<int>(mpz_class(std::numeric_limits<int>::min())), std::numeric_limits<int>::min());
    EXPECT_THROW(coefficientAs<Int64>(big("9223372036854775808")), CoefficientOverflow);
    EXPECT_EQ(coefficientAs<Int64>(big("-9223372036854775808")), std::numeric_limits<Int64>::min());
    EXPECT_EQ(coefficientAs<mpz_class>(std::numeric_limits<Int64>::min()), big("-9223372036854775808"));
}

TEST(SmithExact, MemoryCheckCountsTheEntrySize)
{
    // 200 edges on 200 vertices: 160000 entries kept and worked on; 640 kB
    // in int, 1.28 MB in 64 bits, at least 5.1 MB in GMP integers.
    Table<int> t(2);
    for (int v = 0; v < 200; ++v) {
        t[0][v];
        t[1][v];
    }
    const std::uint64_t before = setMachineMemoryBytes(1 << 20);
    EXPECT_NO_THROW(MatrixChainComplexT<int> m(t));
    EXPECT_THROW(MatrixChainComplexT<Int64> m(t), std::runtime_error);
    EXPECT_THROW(MatrixChainComplexT<mpz_class> m(t), std::runtime_error);
    setMachineMemoryBytes(4 << 20);
    EXPECT_NO_THROW(MatrixChainComplexT<Int64> m(t));
    EXPECT_THROW(MatrixChainComplexT<mpz_class> m(t), std::runtime_error);
    setMachineMemoryBytes(before);
}

TEST(SmithExact, TorsionBeyond64BitsPrintsEveryDigit)
{
    HomologyResult h;
    h.push_back({0, {big("1180591620717411303425")}});
    h.push_back({1, {2, big("36893488147419103232")}});
    std::ostringstream out;
    out << h;
    EXPECT_EQ(out.str(), "  H^0 = Z/1180591620717411303425\n  H^1 = Z^1 + Z/2 + Z/36893488147419103232\n");
}
