#pragma once
// One column of a matrix seen in place; valid while the matrix keeps its shape.
#include <cstddef>

template <typename Scalar, int rows, int cols>
class Matrix;

template <typename S>
class ColumnVectorT {
public:
    ColumnVectorT(const Matrix<S, 0, 0>& m, int column)
        : first(m.entries.data() + (column - 1)), stride(m.colCount), length(m.rowCount)
    {
    }

    const S& operator()(int i) const
    {
        return first[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(stride)];
    }

    const S* first;
    int stride;
    int length;
};

using ColumnVector = ColumnVectorT<int>;
