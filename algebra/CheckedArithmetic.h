#pragma once
// Coefficient arithmetic that refuses to wrap: a wrapped coefficient would
// silently become a wrong Betti number or torsion coefficient. Intermediate
// values are exact in 64 bits; only a result outside int is refused.
#include <cstdint>
#include <limits>
#include <stdexcept>

[[noreturn]] inline void throwCoefficientOverflow()
{
    throw std::runtime_error("Integer overflow: a coefficient of the homology computation does not fit in 32 bits");
}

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
