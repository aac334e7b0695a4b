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
#include "cubetext/TextScanner.h"

class ElementaryOneDimCell {
public:
    ElementaryOneDimCell() = default;
    explicit ElementaryOneDimCell(int c) : coord(c) {}

    int coord = 0;
};

// One factor read from the scanner, as its doubled coordinate. The checks
// run in a fixed order, and the closer is never matched against the opener:
// "(3]" reads as [3] and "(3,4]" as (3,4).
inline int readOneDimCellFactor(TextScanner& in)
{
    FactorText f;
    switch (f.scanHead(in, '[', '(')) {
    case FactorText::Step::opener:
        throw ReadFailure("ElementaryOneDimCell::operator>>: Failed to read '[' or '('");
    case FactorText::Step::separator:
        throw ReadFailure("ElementaryOneDimCell::operator>>: Failed to read ','");
    case FactorText::Step::second:
        throw ReadFailure("ElementaryOneDimCell::operator>>: Non elementary interval found");
    case FactorText::Step::done:
        break;
    }
    if (f.comma) {
        if (!f.elementary())
            throw ReadFailure("ElementaryOneDimCell::operator>>: Non elementary interval found");
        if (f.opener == '[' && f.b != f.a)
            throw ReadFailure("ElementaryOneDimCell::operator>>: '[' followed by a nondegenerate cell found");
        if (f.opener == '(' && f.b == f.a)
            throw ReadFailure("ElementaryOneDimCell::operator>>: '(' followed by a degenerate cell found");
        if (!FactorText::scanCloser(in, ']', ')'))
            throw ReadFailure("ElementaryOneDimCell::operator>>: Failed to read ']' or ')'");
    }
    return checkedCoordinate(std::int64_t{f.a} + f.b, "ElementaryOneDimCell::operator>>");
}

inline std::istream& operator>>(std::istream& is, ElementaryOneDimCell& cell)
{
    TextScanner in(is);
    cell.coord = readOneDimCellFactor(in);
    return is;
}

class ElementaryCell;

template <>
struct ProductFactor<ElementaryCell> {
    static int read(TextScanner& in) { return readOneDimCellFactor(in); }
};

inline std::ostream& operator<<(std::ostream& os, const ElementaryOneDimCell& cell)
{
    const int k = elementary::floorHalf(cell.coord);
    if (elementary::isOdd(cell.coord))
        return os << "(" << k << "," << static_cast<std::int64_t>(k) + 1 << ")";
    return os << "[" << k << "," << k << "]";
}
