/*
 * The pair of types picks one of four conversions at compile time; only those that end in a
 * built-in integer from another type test the range at run time.
 */
#pragma once
// A boundary coefficient taken into the coefficient type of a computation:
// exact, or CoefficientOverflow when it does not fit.
#include <gmpxx.h>

#include <limits>
#include <type_traits>

#include "algebra/CheckedArithmetic.h"

template <typename S, typename T>
S coefficientAs(const T& v)
{
    if constexpr (std::is_same<S, T>::value) {
        return v;
    } else if constexpr (std::is_integral<S>::value && std::is_integral<T>::value) {
        static_assert(std::is_signed<S>::value && std::is_signed<T>::value, "coefficients are signed");
        // Both types are signed, so the comparison widens the narrower side without changing its
        // value: 2147483648 into a 32-bit int exceeds 2147483647 and throws.
        if (v < std::numeric_limits<S>::min() || v > std::numeric_limits<S>::max())
            throwCoefficientOverflow();
        return static_cast<S>(v);
    } else if constexpr (std::is_same<S, mpz_class>::value) {
        static_assert(std::is_integral<T>::value && sizeof(T) <= sizeof(long), "a coefficient GMP takes as a long");
        return mpz_class(static_cast<long>(v));
    } else {
        static_assert(std::is_same<T, mpz_class>::value && std::is_integral<S>::value, "no such coefficient cast");
        static_assert(sizeof(S) <= sizeof(long), "a coefficient GMP gives as a long");
        // Must come before get_si, which silently drops the high bits of a larger value.
        if (!mpz_fits_slong_p(v.get_mpz_t()))
            throwCoefficientOverflow();
        // Second step, now from long: 2^40 may fit a long yet still throws here for int.
        return coefficientAs<S>(v.get_si());
    }
}
