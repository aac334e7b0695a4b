#pragma once
// One factor of an elementary cell in the cell notation: "[k]" or "[k,k]"
// for the point k, "(k,k+1)" for the open unit interval; held as its doubled
// coordinate.
#include <cstdint>
#include <istream>
#include <ostream>

#include "cubetext/DoubledValue.h"
#include "cubetext/ElementaryProduct.h"
#include "cubetext/ReadFailure.h"

class ElementaryOneDimCell {
public:
    ElementaryOneDimCell() = default;
    explicit ElementaryOneDimCell(int c) : coord(c) {}

    int coord = 0;
};

// The checks run in a fixed order, and the closer is never matched against
// the opener: "(3]" reads as [3] and "(3,4]" as (3,4).
inline std::istream& operator>>(std::istream& is, ElementaryOneDimCell& cell)
{
    char opener = 0;
    if (!(is >> opener) || (opener != '[' && opener != '('))
        throw ReadFailure("ElementaryOneDimCell::operator>>: Failed to read '[' or '('");
    int a = 0;
    const bool haveA = static_cast<bool>(is >> a);
    char c = 0;
    if (!haveA || !(is >> c) || (c != ',' && c != ']'))
        throw ReadFailure("ElementaryOneDimCell::operator>>: Failed to read ','");
    int b = a;
    if (c == ',') {
        if (!(is >> b) || (b != a && static_cast<std::int64_t>(b) != std::int64_t{a} + 1))
            throw ReadFailure("ElementaryOneDimCell::operator>>: Non elementary interval found");
        if (opener == '[' && b != a)
            throw ReadFailure("ElementaryOneDimCell::operator>>: '[' followed by a nondegenerate cell found");
        if (opener == '(' && b == a)
            throw ReadFailure("ElementaryOneDimCell::operator>>: '(' followed by a degenerate cell found");
        if (!(is >> c) || (c != ']' && c != ')'))
            throw ReadFailure("ElementaryOneDimCell::operator>>: Failed to read ']' or ')'");
    }
    cell.coord = checkedCoordinate(std::int64_t{a} + b, "ElementaryOneDimCell::operator>>");
    return is;
}

inline std::ostream& operator<<(std::ostream& os, const ElementaryOneDimCell& cell)
{
    const int k = elementary::floorHalf(cell.coord);
    if (elementary::isOdd(cell.coord))
        return os << "(" << k << "," << static_cast<std::int64_t>(k) + 1 << ")";
    return os << "[" << k << "," << k << "]";
}
