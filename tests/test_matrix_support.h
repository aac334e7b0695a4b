#pragma once
// A matrix written row by row, for the matrix and Smith tests.
#include <vector>

#include "algebra/Matrix.h"

inline IntMatrix fromRows(const std::vector<std::vector<int>>& rows)
{
    IntMatrix m(static_cast<int>(rows.size()), rows.empty() ? 0 : static_cast<int>(rows[0].size()));
    for (int i = 1; i <= m.rowCount; ++i)
        for (int j = 1; j <= m.colCount; ++j)
            m(i, j) = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    return m;
}
