/*
 * Multiplies dense integer matrices by vectors and by each other, and throws std::range_error when
 * the shapes do not match. Both vector products check the length and then hand timesVector a
 * callable that reads the operand, so one loop serves both kinds of vector. The matrix product
 * runs its own loop over the same DotProduct accumulator, whose specialization for int changes how
 * overflow is checked but not how the loops are written.
 */
#include "algebra/Matrix.h"

#include <cstdint>

#include "algebra/CheckedArithmetic.h"

namespace {

// A sum of products that throws when it leaves S.
template <typename S>
class DotProduct {
public:
    void add(const S& a, const S& b) { exact::addProductTo(sum, a, b); }
    const S& value() const { return sum; }

private:
    // Starting from 0 makes a sum without terms 0, so a matrix with no columns times an empty
    // vector gives rowCount zeros.
    S sum = S(0);
};

// For int the sum runs in 64 bits and is narrowed once: no check per term.
template <>
class DotProduct<int> : public CheckedDotProduct {
};

// Row i of a times the vector whose entry j (from 1) is entry(j).
// Entry: callable as const S&(int).
template <typename S, class Entry>
ScalarVector<S> timesVector(const Matrix<S>& a, Entry entry)
{
    ScalarVector<S> result(static_cast<std::size_t>(a.rowCount), S(0));
    for (int i = 1; i <= a.rowCount; ++i) {
        DotProduct<S> sum;
        for (int j = 1; j <= a.colCount; ++j)
            sum.add(a(i, j), entry(j));
        result[static_cast<std::size_t>(i - 1)] = sum.value();
    }
    return result;
}

} // namespace

template <typename S>
ScalarVector<S> operator*(const Matrix<S>& a, const ColumnVectorT<S>& v)
{
    if (v.length != a.colCount)
        throw std::range_error("operator Matrix*ColumnVector: incompatible matrix dimensions");
    // The explicit reference return matters: a plain lambda would return S by value and copy an
    // exact integer for each term.
    return timesVector(a, [&v](int j) -> const S& { return v(j); });
}

template <typename S>
ScalarVector<S> operator*(const Matrix<S>& a, const ScalarVector<S>& v)
{
    if (v.size() != static_cast<std::size_t>(a.colCount))
        throw std::range_error("operator matrix*vector: incompatible dimensions");
    // Entries are asked for from 1 while the vector counts from 0, hence j - 1.
    return timesVector(a, [&v](int j) -> const S& { return v[static_cast<std::size_t>(j - 1)]; });
}

template <typename S>
Matrix<S> operator*(const Matrix<S>& a, const Matrix<S>& b)
{
    if (b.rowCount != a.colCount)
        throw std::range_error("operator matrix*matrix: incompatible matrix dimensions");
    Matrix<S> result(a.rowCount, b.colCount);
    for (int i = 1; i <= a.rowCount; ++i)
        for (int j = 1; j <= b.colCount; ++j) {
            // A fresh accumulator per entry: row (1, 2) times column (3, 4) gives 1 * 3 + 2 * 4 =
            // 11.
            DotProduct<S> sum;
            for (int k = 1; k <= a.colCount; ++k)
                sum.add(a(i, k), b(k, j));
            result(i, j) = sum.value();
        }
    return result;
}

// The header only declares the products, so a coefficient type needs its three lines here or its
// callers fail to link.
template ScalarVector<int> operator*(const Matrix<int>&, const ColumnVectorT<int>&);
template ScalarVector<int> operator*(const Matrix<int>&, const ScalarVector<int>&);
template Matrix<int> operator*(const Matrix<int>&, const Matrix<int>&);
template ScalarVector<std::int64_t> operator*(const Matrix<std::int64_t>&, const ColumnVectorT<std::int64_t>&);
template ScalarVector<std::int64_t> operator*(const Matrix<std::int64_t>&, const ScalarVector<std::int64_t>&);
template Matrix<std::int64_t> operator*(const Matrix<std::int64_t>&, const Matrix<std::int64_t>&);
template ScalarVector<mpz_class> operator*(const Matrix<mpz_class>&, const ColumnVectorT<mpz_class>&);
template ScalarVector<mpz_class> operator*(const Matrix<mpz_class>&, const ScalarVector<mpz_class>&);
template Matrix<mpz_class> operator*(const Matrix<mpz_class>&, const Matrix<mpz_class>&);
