#pragma once
// A closed elementary cube: embDim doubled coordinates, axis 0 first (2k the
// point [k], 2k+1 the interval [k,k+1]); full when every coordinate is odd.
// It has the layout, deep copying and order of ElementaryCell but is a class
// of its own, never mixed with cells.
#include <cstdint>
#include <istream>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

#include "cubetext/DoubledValue.h"
#include "cubetext/ElementaryInterval.h"
#include "cubetext/ElementaryProduct.h"

class ElementaryCube {
public:
    ElementaryCube() = default;
    // The full cube with lower corner x: coordinate i is 2 * x[i] + 1.
    ElementaryCube(const int* x, int n) : embDim(n), coords(fullCoords(x, n)) {}
    explicit ElementaryCube(const std::vector<int>& x) : ElementaryCube(x.data(), static_cast<int>(x.size())) {}
    // Coordinate i is 2 * leftEnd[i] + flag[i], flag 1 for a unit interval.
    ElementaryCube(const int* leftEnd, const unsigned char* flag, int n)
        : embDim(n), coords(elementary::leftEndCoords(leftEnd, flag, n, "ElementaryCube::ElementaryCube"))
    {
    }
    ElementaryCube(const ElementaryCube& other) : embDim(other.embDim), coords(elementary::copyCoords(other.coords, other.embDim)) {}
    ElementaryCube(ElementaryCube&& other) noexcept { swap(other); }
    // The lower (or upper) face across axis i.
    ElementaryCube(const ElementaryCube& other, int i, bool upper) : ElementaryCube(other)
    {
        coords[i] = elementary::faceCoord(coords[i], upper);
    }
    ElementaryCube& operator=(ElementaryCube other) noexcept
    {
        swap(other);
        return *this;
    }
    ~ElementaryCube() { delete[] coords; }

    void swap(ElementaryCube& other) noexcept
    {
        std::swap(embDim, other.embDim);
        std::swap(coords, other.coords);
    }

    int dimension() const { return elementary::oddCount(coords, embDim); }

    bool operator<(const ElementaryCube& other) const
    {
        return elementary::lessCoords(coords, other.coords, embDim);
    }

    void boundary(std::map<ElementaryCube, int>& bd) const
    {
        elementary::forEachSignedFace(*this, [&bd](ElementaryCube face, int s) { bd.emplace(std::move(face), s); });
    }

    void primaryFaces(std::vector<ElementaryCube>& faces) const
    {
        elementary::forEachSignedFace(*this, [&faces](ElementaryCube face, int) { faces.push_back(std::move(face)); });
    }

    int embDim = 0;
    int* coords = nullptr;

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
