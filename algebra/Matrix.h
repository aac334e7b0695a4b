#pragma once
// Dense matrices with 1-based indices, stored row after row. The shape is a
// run-time value: the template parameters rows and cols only name the
// template (0 = given at run time), so the shape members are rowCount and
// colCount. Sizes are computed in size_t; a shape that does not fit is refused.
#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "algebra/ColumnVector.h"
#include "algebra/MatrixBlock.h"
#include "shell/Exceptions.h"

// The vectors the matrices multiply and the solvers return.
template <typename S>
using ScalarVector = std::vector<S>;
using IntVector = ScalarVector<int>;

// How a coefficient argument is passed: machine integers by value, so that a
// loop over a matrix need not reload it after every store; exact integers by
// reference. Not deduced, so a literal factor fits every S.
template <typename S>
using CoefficientArg = std::conditional_t<std::is_integral<S>::value, S, const S&>;

template <typename Scalar, int rows = 0, int cols = 0>
class Matrix {
public:
    Matrix() = default;

    // A rowCount by colCount matrix of zeros.
    Matrix(int rowCount, int colCount)
        : entries(entryCount(rowCount, colCount), Scalar(0)), rowCount(rowCount), colCount(colCount)
    {
    }

    // A copy of the block's entries.
    explicit Matrix(const MatrixBlockT<Scalar>& block);

    static Matrix identity(int n)
    {
        Matrix m(n, n);
        for (int i = 1; i <= n; ++i)
            m(i, i) = Scalar(1);
        return m;
    }

    Scalar& operator()(int i, int j) { return entries[offset(i, j)]; }
    const Scalar& operator()(int i, int j) const { return entries[offset(i, j)]; }

    void setToIdentity()
    {
        if (rowCount != colCount)
            throw std::range_error("Matrix<Scalar,rows,cols>::setToIdentity: rows!=cols");
        setToZero();
        for (int i = 1; i <= rowCount; ++i)
            (*this)(i, i) = Scalar(1);
    }

    void setToZero() { std::fill(entries.begin(), entries.end(), Scalar(0)); }

    void swap(Matrix& other)
    {
        entries.swap(other.entries);
        std::swap(rowCount, other.rowCount);
        std::swap(colCount, other.colCount);
    }

    // Number of entries of a shape, refused when it cannot be held.
    static std::size_t entryCount(int rowCount, int colCount)
    {
        std::size_t n = 0;
        if (rowCount < 0 || colCount < 0
            || __builtin_mul_overflow(static_cast<std::size_t>(rowCount), static_cast<std::size_t>(colCount), &n)
            || n > std::vector<Scalar>().max_size()) {
            std::string msg("Matrix<Scalar,rows,cols>: a matrix of ");
            msg << rowCount << " by " << colCount << " entries does not fit";
            throw std::runtime_error(msg);
        }
        return n;
    }

    std::vector<Scalar> entries;
    int rowCount = 0;
    int colCount = 0;

private:
    std::size_t offset(int i, int j) const
    {
        return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(colCount) + static_cast<std::size_t>(j - 1);
    }
};

using IntMatrix = Matrix<int>;

template <typename Scalar, int rows, int cols>
Matrix<Scalar, rows, cols>::Matrix(const MatrixBlockT<Scalar>& block) : Matrix(block.rowCount(), block.colCount())
{
    for (int i = 1; i <= rowCount; ++i)
        for (int j = 1; j <= colCount; ++j)
            (*this)(i, j) = block(i, j);
}

// The products refuse, like every coefficient operation, to wrap: a result
// that leaves S throws CoefficientOverflow.
template <typename S>
ScalarVector<S> operator*(const Matrix<S>& a, const ColumnVectorT<S>& v);
template <typename S>
ScalarVector<S> operator*(const Matrix<S>& a, const ScalarVector<S>& v);
template <typename S>
Matrix<S> operator*(const Matrix<S>& a, const Matrix<S>& b);
