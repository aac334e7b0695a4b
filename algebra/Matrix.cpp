/*
 * Multiplies integer matrices with vectors and with each other, summing each entry through
 * CheckedDotProduct and throwing std::range_error before any work when the inner dimensions
 * differ. Both vector products share timesVector, which reads the vector through a 1-based
 * accessor and so does not depend on how it is stored.
 */
#include "algebra/Matrix.h"

#include "algebra/CheckedArithmetic.h"

namespace {

// Row i of a times the vector whose entry j (from 1) is entry(j), in checked
// arithmetic. Entry: callable as int(int).
template <class Entry>
IntVector timesVector(const IntMatrix& a, Entry entry)
{
    IntVector result(static_cast<std::size_t>(a.rowCount), 0);
    for (int i = 1; i <= a.rowCount; ++i) {
        CheckedDotProduct sum;
        for (int j = 1; j <= a.colCount; ++j)
            sum.add(a(i, j), entry(j));
        result[static_cast<std::size_t>(i - 1)] = sum.value();
    }
    return result;
}

} // namespace

IntVector operator*(const IntMatrix& a, const ColumnVector& v)
{
    if (v.length != a.colCount)
        throw std::range_error("operator Matrix*ColumnVector: incompatible matrix dimensions");
    return timesVector(a, [&v](int j) { return v(j); });
}

IntVector operator*(const IntMatrix& a, const IntVector& v)
{
    if (v.size() != static_cast<std::size_t>(a.colCount))
        throw std::range_error("operator matrix*vector: incompatible dimensions");
    // Matrix columns count from 1 and the vector from 0, so column j meets element j - 1.
    return timesVector(a, [&v](int j) { return v[static_cast<std::size_t>(j - 1)]; });
}

IntMatrix operator*(const IntMatrix& a, const IntMatrix& b)
{
    if (b.rowCount != a.colCount)
        throw std::range_error("operator matrix*matrix: incompatible matrix dimensions");
    IntMatrix result(a.rowCount, b.colCount);
    for (int i = 1; i <= a.rowCount; ++i)
        for (int j = 1; j <= b.colCount; ++j) {
            // A fresh sum per entry: a 2 by 3 matrix times a 3 by 4 one gives 8 entries of three
            // products each.
            CheckedDotProduct sum;
            for (int k = 1; k <= a.colCount; ++k)
                sum.add(a(i, k), b(k, j));
            result(i, j) = sum.value();
        }
    return result;
}
