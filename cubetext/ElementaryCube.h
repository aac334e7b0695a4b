#pragma once
// A closed elementary cube: embDim doubled coordinates, axis 0 first (2k the
// point [k], 2k+1 the interval [k,k+1]); full when every coordinate is odd.
// It shares its storage, copying and order with ElementaryCell through
// ElementaryProduct but is a class of its own, never mixed with cells.
#include <cstdint>
#include <istream>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

#include "cubetext/DoubledValue.h"
#include "cubetext/ElementaryInterval.h"
#include "cubetext/ElementaryProduct.h"

class ElementaryCube : public ElementaryProduct<ElementaryCube> {
public:
    ElementaryCube() = default;
    // The full cube with lower corner x: coordinate i is 2 * x[i] + 1.
    ElementaryCube(const int* x, int n) : ElementaryProduct(n, fullCoords(x, n)) {}
    explicit ElementaryCube(const std::vector<int>& x) : ElementaryCube(x.data(), static_cast<int>(x.size())) {}
    // Coordinate i is 2 * leftEnd[i] + flag[i], flag 1 for a unit interval.
    ElementaryCube(const int* leftEnd, const unsigned char* flag, int n)
        : ElementaryProduct(n, elementary::leftEndCoords(leftEnd, flag, n, "ElementaryCube::ElementaryCube"))
    {
    }
    // The lower (or upper) face across axis i.
    ElementaryCube(const ElementaryCube& other, int i, bool upper) : ElementaryProduct(other, i, upper) {}

private:
    friend std::istream& operator>>(std::istream& is, ElementaryCube& cube);

    // The cube of the given doubled coordinates.
    static ElementaryCube fromCoords(const std::vector<int>& c)
    {
        ElementaryCube cube;
        cube.embDim = static_cast<int>(c.size());
        cube.coords = elementary::copyCoords(c.data(), cube.embDim);
        return cube;
    }

    // Every coordinate is checked before the array is allocated.
    static int* fullCoords(const int* x, int n)
    {
        for (int i = 0; i < n; ++i)
            checkedCoordinate(2 * std::int64_t{x[i]} + 1, "ElementaryCube::ElementaryCube");
        int* c = elementary::copyCoords(x, n);
        for (int i = 0; i < n; ++i)
            c[i] = 2 * c[i] + 1;
        return c;
    }
};

// Factors in the interval notation joined by 'x'; a failure leaves the cube
// as it was.
inline std::istream& operator>>(std::istream& is, ElementaryCube& cube)
{
    cube = ElementaryCube::fromCoords(elementary::readFactors<ElementaryInterval>(is));
    return is;
}

inline std::ostream& operator<<(std::ostream& os, const ElementaryCube& cube)
{
    elementary::writeFactors<ElementaryInterval>(os, cube.coords, cube.embDim);
    return os;
}
