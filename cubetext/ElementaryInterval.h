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
#include "cubetext/TextScanner.h"

class ElementaryInterval {
public:
    ElementaryInterval() = default;
    explicit ElementaryInterval(int c) : coord(c) {}

    int coord = 0;
};

// One factor read from the scanner, as its doubled coordinate.
inline int readIntervalFactor(TextScanner& in)
{
    FactorText f;
    switch (f.scanHead(in, '[', '[')) {
    case FactorText::Step::opener:
        throw ReadFailure("ElementaryInterval::operator>>: Failed to read '['");
    case FactorText::Step::separator:
        throw ReadFailure("ElementaryInterval::operator>>: Failed to read ',' or ']'");
    case FactorText::Step::second:
        throw ReadFailure("ElementaryInterval::operator>>: Non elementary interval found");
    case FactorText::Step::done:
        break;
    }
    if (f.comma) {
        if (!f.elementary())
            throw ReadFailure("ElementaryInterval::operator>>: Non elementary interval found");
        if (!FactorText::scanCloser(in, ']', ']'))
            throw ReadFailure("ElementaryInterval::operator>>: Failed to read ']'");
    }
    return checkedCoordinate(std::int64_t{f.a} + f.b, "ElementaryInterval::operator>>");
}

inline std::istream& operator>>(std::istream& is, ElementaryInterval& interval)
{
    TextScanner in(is);
    interval.coord = readIntervalFactor(in);
    return is;
}

class ElementaryCube;

template <>
struct ProductFactor<ElementaryCube> {
    static int read(TextScanner& in) { return readIntervalFactor(in); }
};

// A point [k] is written [k,k].
inline std::ostream& operator<<(std::ostream& os, const ElementaryInterval& interval)
{
    const int k = elementary::floorHalf(interval.coord);
    return os << "[" << k << "," << std::int64_t{k} + elementary::parity(interval.coord) << "]";
}
