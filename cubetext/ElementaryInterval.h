#pragma once
// One factor of an elementary cube in the interval notation: "[k]" or
// "[k,k]" for the point k, "[k,k+1]" for the unit interval; held as its
// doubled coordinate.
#include <cstdint>
#include <istream>
#include <ostream>

#include "cubetext/DoubledValue.h"
#include "cubetext/ElementaryProduct.h"
#include "cubetext/ReadFailure.h"

class ElementaryInterval {
public:
    ElementaryInterval() = default;
    explicit ElementaryInterval(int c) : coord(c) {}

    int coord = 0;
};

inline std::istream& operator>>(std::istream& is, ElementaryInterval& interval)
{
    char c = 0;
    if (!(is >> c) || c != '[')
        throw ReadFailure("ElementaryInterval::operator>>: Failed to read '['");
    int a = 0;
    const bool haveA = static_cast<bool>(is >> a);
    if (!haveA || !(is >> c) || (c != ',' && c != ']'))
        throw ReadFailure("ElementaryInterval::operator>>: Failed to read ',' or ']'");
    int b = a;
    if (c == ',') {
        if (!(is >> b) || (b != a && static_cast<std::int64_t>(b) != std::int64_t{a} + 1))
            throw ReadFailure("ElementaryInterval::operator>>: Non elementary interval found");
        if (!(is >> c) || c != ']')
            throw ReadFailure("ElementaryInterval::operator>>: Failed to read ']'");
    }
    interval.coord = checkedCoordinate(std::int64_t{a} + b, "ElementaryInterval::operator>>");
    return is;
}

// A point [k] is written [k,k].
inline std::ostream& operator<<(std::ostream& os, const ElementaryInterval& interval)
{
    const int k = elementary::floorHalf(interval.coord);
    return os << "[" << k << "," << std::int64_t{k} + elementary::parity(interval.coord) << "]";
}
