// Dense integer matrices: shapes, blocks, products and their shape errors.
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "algebra/Matrix.h"
#include "tests/test_matrix_support.h"

namespace {

// Small matrices with known entries are built through fromRows, and results are compared by
// rowCount, colCount and the flat entries vector, so a wrong shape and a wrong layout show up
// separately. For shape errors, rangeErrorOf runs a callable and returns the text of the
// std::range_error it throws. If nothing is thrown it returns "no range_error", which matches no
// expected message; an exception of another type passes through and fails the test. Overflow and
// impossible sizes are checked by type alone, as std::runtime_error.
template <typename F>
std::string rangeErrorOf(F f)
{
    try {
        f();
    } catch (const std::range_error& e) {
        return e.what();
    }
    return "no range_error";
}

} // namespace

TEST(Matrix, StorageIsRowMajorAndOneBased)
{
    IntMatrix m = fromRows({{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(m.rowCount, 2);
    EXPECT_EQ(m.colCount, 3);
    EXPECT_EQ(m.entries, (IntVector{1, 2, 3, 4, 5, 6}));
    // Row 2, column 1 lies at offset (2 - 1) * 3 + (1 - 1) = 3 of entries, which holds 4.
    EXPECT_EQ(m(2, 1), 4);
}

TEST(Matrix, EmptyShapesAndIdentity)
{
    EXPECT_TRUE(IntMatrix::identity(0).entries.empty());
    IntMatrix empty(0, 0);
    EXPECT_NO_THROW(empty.setToIdentity());
    EXPECT_EQ(IntMatrix::identity(2).entries, (IntVector{1, 0, 0, 1}));
    IntMatrix wide(2, 0);
    EXPECT_EQ(wide.rowCount, 2);
    EXPECT_TRUE(wide.entries.empty());
}

TEST(Matrix, SetToIdentityRefusesNonSquareAndKeepsEntries)
{
    IntMatrix m = fromRows({{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(rangeErrorOf([&] { m.setToIdentity(); }), "Matrix<Scalar,rows,cols>::setToIdentity: rows!=cols");
    // The shape has to be checked before the first write, or a refused call would leave the matrix
    // half overwritten.
    EXPECT_EQ(m.entries, (IntVector{1, 2, 3, 4, 5, 6}));
}

TEST(Matrix, AssignmentTakesTheNewShape)
{
    IntMatrix a(2, 3);
    a = fromRows({{1, 2}, {3, 4}, {5, 6}});
    EXPECT_EQ(a.rowCount, 3);
    EXPECT_EQ(a.colCount, 2);
    EXPECT_EQ(a(3, 2), 6);
}

TEST(Matrix, BlockCopies)
{
    IntMatrix m = fromRows({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    // The bounds are first row, last row, first column, last column, both ends included; a last
    // row one below the first, as in 1, 0 further down, gives no rows but keeps the three columns.
    IntMatrix inner(MatrixBlock(m, 2, 3, 2, 3));
    EXPECT_EQ(inner.entries, (IntVector{5, 6, 8, 9}));
    IntMatrix noRows(MatrixBlock(m, 1, 0, 1, 3));
    EXPECT_EQ(noRows.rowCount, 0);
    EXPECT_EQ(noRows.colCount, 3);
}

TEST(Matrix, Products)
{
    IntMatrix a = fromRows({{1, 2}, {3, 4}});
    IntMatrix b = fromRows({{0, 1}, {1, 0}});
    EXPECT_EQ((a * b).entries, (IntVector{2, 1, 4, 3}));
    EXPECT_EQ(a * IntVector({1, -1}), (IntVector{-1, -1}));
    // Column 1 of b is (0, 1), so the product picks out the second column of a.
    EXPECT_EQ(a * ColumnVector(b, 1), (IntVector{2, 4}));

    // The inner dimension is 0, so each of the 2 * 3 entries is a sum of no terms and must be a
    // written zero.
    IntMatrix z = IntMatrix(2, 0) * IntMatrix(0, 3);
    EXPECT_EQ(z.rowCount, 2);
    EXPECT_EQ(z.colCount, 3);
    EXPECT_EQ(z.entries, IntVector(6, 0));
    IntMatrix m0 = a * IntMatrix(2, 0);
    EXPECT_EQ(m0.rowCount, 2);
    EXPECT_EQ(m0.colCount, 0);
}

TEST(Matrix, ProductShapeErrors)
{
    IntMatrix a(2, 3);
    EXPECT_EQ(rangeErrorOf([&] { a* IntVector(2, 0); }), "operator matrix*vector: incompatible dimensions");
    EXPECT_EQ(rangeErrorOf([&] { a* a; }), "operator matrix*matrix: incompatible matrix dimensions");
    IntMatrix c(2, 1);
    EXPECT_EQ(rangeErrorOf([&] { a* ColumnVector(c, 1); }),
              "operator Matrix*ColumnVector: incompatible matrix dimensions");
}

TEST(Matrix, ProductOverflowIsRefusedNotWrapped)
{
    IntMatrix a = fromRows({{INT_MAX, 1}});
    IntMatrix b = fromRows({{1}, {1}});
    // The single entry would be INT_MAX * 1 + 1 * 1, one more than int can hold.
    EXPECT_THROW(a * b, std::runtime_error);
    // An intermediate sum outside int is fine when the result fits.
    IntMatrix c = fromRows({{INT_MAX, 1, -1}});
    IntMatrix d = fromRows({{1}, {1}, {1}});
    EXPECT_EQ((c * d)(1, 1), INT_MAX);
}

TEST(Matrix, ShapeTooLargeIsRefused)
{
    EXPECT_THROW(IntMatrix(INT_MAX, INT_MAX), std::runtime_error);
    EXPECT_THROW(IntMatrix(-1, 2), std::runtime_error);
}
