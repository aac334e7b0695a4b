#pragma once
// A rectangle of a matrix named in place, 1-based and inclusive; last < first
// means empty. Valid while the matrix lives and keeps its shape.
template <typename Scalar, int rows, int cols>
class Matrix;

template <typename S>
class MatrixBlockT {
public:
    MatrixBlockT(const Matrix<S, 0, 0>& m, int firstRow, int lastRow, int firstCol, int lastCol)
        : matrix(&m), firstRow(firstRow), lastRow(lastRow), firstCol(firstCol), lastCol(lastCol)
    {
    }

    int rowCount() const { return lastRow - firstRow + 1; }
    int colCount() const { return lastCol - firstCol + 1; }
    // By reference, so that a scan of exact integers copies nothing.
    const S& operator()(int i, int j) const { return (*matrix)(firstRow + i - 1, firstCol + j - 1); }

    const Matrix<S, 0, 0>* matrix;
    int firstRow;
    int lastRow;
    int firstCol;
    int lastCol;
};

using MatrixBlock = MatrixBlockT<int>;
