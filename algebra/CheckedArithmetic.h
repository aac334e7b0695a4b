#pragma once
// Coefficient arithmetic that never wraps. The homology computation runs with
// 32-bit coefficients first; a result that leaves its type throws
// CoefficientOverflow, and the computation starts again with 64-bit ones, then
// with GMP's exact integers, which cannot overflow.
#include <gmpxx.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>

// A coefficient left the range of the type the computation runs in.
class CoefficientOverflow : public std::runtime_error {
public:
    CoefficientOverflow()
        : std::runtime_error("Integer overflow: a coefficient of the homology computation does not fit in 32 bits")
    {
    }
    // Set once the pair reductions had been reported, so that the exact
    // run that follows does not report them twice.
    bool pairsReported = false;
};

[[noreturn]] inline void throwCoefficientOverflow() { throw CoefficientOverflow(); }

inline int narrowCoefficient(std::int64_t v)
{
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throwCoefficientOverflow();
    return static_cast<int>(v);
}

// a + s * b
inline int checkedAddProduct(int a, int s, int b) { return narrowCoefficient(a + static_cast<std::int64_t>(s) * b); }

inline int checkedMul(int a, int b) { return narrowCoefficient(static_cast<std::int64_t>(a) * b); }

inline int checkedNegate(int a) { return narrowCoefficient(-static_cast<std::int64_t>(a)); }

// Truncating division; only INT_MIN / -1 leaves the range.
inline int checkedQuotient(int a, int b) { return narrowCoefficient(static_cast<std::int64_t>(a) / b); }

// Exact sum of products of ints, narrowed once at the end.
class CheckedDotProduct {
public:
    void add(int a, int b)
    {
        if (__builtin_add_overflow(sum, static_cast<std::int64_t>(a) * b, &sum))
            throwCoefficientOverflow();
    }
    int value() const { return narrowCoefficient(sum); }

private:
    std::int64_t sum = 0;
};

// The same operations on every coefficient type of the tiers: int and
// std::int64_t refuse to wrap, mpz_class is exact. Divisions truncate.
namespace exact {

template <class S>
constexpr bool isFixedWidth = std::is_integral<S>::value;

template <class S>
inline std::enable_if_t<isFixedWidth<S>, S> product(S a, S b)
{
    S r;
    if (__builtin_mul_overflow(a, b, &r))
        throwCoefficientOverflow();
    return r;
}
inline mpz_class product(const mpz_class& a, const mpz_class& b) { return a * b; }

template <class S>
inline std::enable_if_t<isFixedWidth<S>, S> sum(S a, S b)
{
    S r;
    if (__builtin_add_overflow(a, b, &r))
        throwCoefficientOverflow();
    return r;
}
inline mpz_class sum(const mpz_class& a, const mpz_class& b) { return a + b; }

// acc += s * b
template <class S>
inline std::enable_if_t<isFixedWidth<S>> addProductTo(S& acc, S s, S b)
{
    acc = sum(acc, product(s, b));
}
inline void addProductTo(mpz_class& acc, const mpz_class& s, const mpz_class& b)
{
    mpz_addmul(acc.get_mpz_t(), s.get_mpz_t(), b.get_mpz_t());
}

template <class S>
inline std::enable_if_t<isFixedWidth<S>, S> negated(S a)
{
    if (a == std::numeric_limits<S>::min())
        throwCoefficientOverflow();
    return -a;
}
inline mpz_class negated(const mpz_class& a) { return -a; }

template <class S>
inline std::enable_if_t<isFixedWidth<S>, S> quotient(S a, S b)
{
    if (a == std::numeric_limits<S>::min() && b == -1)
        throwCoefficientOverflow();
    return a / b;
}
inline mpz_class quotient(const mpz_class& a, const mpz_class& b)
{
    mpz_class q;
    mpz_tdiv_q(q.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    return q;
}

template <class S>
inline std::enable_if_t<isFixedWidth<S>, bool> isUnit(S a)
{
    return a == 1 || a == -1;
}
inline bool isUnit(const mpz_class& a) { return mpz_cmpabs_ui(a.get_mpz_t(), 1) == 0; }

template <class S>
inline std::enable_if_t<isFixedWidth<S>, bool> isZero(S a)
{
    return a == 0;
}
inline bool isZero(const mpz_class& a) { return sgn(a) == 0; }

// Bits of |a|; 0 for 0.
template <class S>
inline std::enable_if_t<isFixedWidth<S>, int> bitLength(S a)
{
    using U = std::make_unsigned_t<S>;
    const U m = a < 0 ? U(0) - static_cast<U>(a) : static_cast<U>(a);
    return m == 0 ? 0 : static_cast<int>(sizeof(unsigned long long) * 8) - __builtin_clzll(m);
}
inline int bitLength(const mpz_class& a)
{
    return sgn(a) == 0 ? 0 : static_cast<int>(mpz_sizeinbase(a.get_mpz_t(), 2));
}

} // namespace exact
