#pragma once
// What elementary cubes and elementary cells have in common: both are
// products of factors held as doubled coordinates (2k a point [k], 2k+1 the
// unit interval from k to k+1). These helpers keep the two classes thin.
#include <algorithm>
#include <cstdint>
#include <istream>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

#include "bitsets/DoubledCoordinate.h"
#include "cubetext/DoubledValue.h"

namespace elementary {

// A new array holding the n values, or null for n <= 0.
inline int* copyCoords(const int* src, int n)
{
    if (n <= 0)
        return nullptr;
    int* dst = new int[n];
    std::copy(src, src + n, dst);
    return dst;
}

// The n doubled coordinates 2 * leftEnd[i] + flag[i], every one checked
// before the array is allocated; null for n <= 0.
inline int* leftEndCoords(const int* leftEnd, const unsigned char* flag, int n, const char* where)
{
    for (int i = 0; i < n; ++i)
        checkedCoordinate(2 * std::int64_t{leftEnd[i]} + flag[i], where);
    int* c = copyCoords(leftEnd, n);
    for (int i = 0; i < n; ++i)
        c[i] = static_cast<int>(2 * std::int64_t{c[i]} + flag[i]);
    return c;
}

// Lexicographic over the left operand's n coordinates.
inline bool lessCoords(const int* a, const int* b, int n) { return std::lexicographical_compare(a, a + n, b, b + n); }

inline int oddCount(const int* c, int n) { return n <= 0 ? 0 : static_cast<int>(std::count_if(c, c + n, isOdd)); }

// The coordinate of a face across c: c made even by going down, plus 2 for
// the upper face.
inline int faceCoord(int c, bool upper) { return (isOdd(c) ? c - 1 : c) + (upper ? 2 : 0); }

// Calls visit(face, sign) for the lower and then the upper face of every odd
// coordinate in axis order, with faceSign's incidences.
// E: a cube or cell with embDim, coords and the face constructor E(e, axis, upper);
// Visit: callable as void(E face, int sign).
template <class E, class Visit>
void forEachSignedFace(const E& e, Visit visit)
{
    int oddBelow = 0;
    for (int i = 0; i < e.embDim; ++i) {
        if (!isOdd(e.coords[i]))
            continue;
        visit(E(e, i, false), faceSign(oddBelow, false));
        visit(E(e, i, true), faceSign(oddBelow, true));
        ++oddBelow;
    }
}

// Product notation: factors joined by 'x'. Returns the values read; a failing
// factor throws before anything is returned.
template <class Factor>
std::vector<int> readFactors(std::istream& is)
{
    std::vector<int> values;
    for (;;) {
        Factor factor;
        is >> factor;
        values.push_back(factor.coord);
        char c;
        if (!(is >> c))
            break;
        if (c != 'x') {
            is.putback(c);
            break;
        }
    }
    return values;
}

template <class Factor>
void writeFactors(std::ostream& os, const int* coords, int n)
{
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            os << "x";
        os << Factor(coords[i]);
    }
}

} // namespace elementary

// The storage and the behaviour that an elementary cube and an elementary
// cell share, kept as two types that never mix: embDim doubled coordinates,
// axis 0 first, in an array the object owns and copies deeply (a default one
// has embDim 0 and no array), ordered by their coordinates alone, so an
// ordered container holds one embedding dimension only.
// Derived: the cube or cell class deriving from this one, with a public face
// constructor Derived(const Derived&, int axis, bool upper).
template <class Derived>
class ElementaryProduct {
public:
    ElementaryProduct() = default;
    ElementaryProduct(const ElementaryProduct& other)
        : embDim(other.embDim), coords(elementary::copyCoords(other.coords, other.embDim))
    {
    }
    ElementaryProduct(ElementaryProduct&& other) noexcept { swap(other); }
    ElementaryProduct& operator=(ElementaryProduct other) noexcept
    {
        swap(other);
        return *this;
    }
    ~ElementaryProduct() { delete[] coords; }

    void swap(ElementaryProduct& other) noexcept
    {
        std::swap(embDim, other.embDim);
        std::swap(coords, other.coords);
    }

    int dimension() const { return elementary::oddCount(coords, embDim); }

    bool operator<(const Derived& other) const { return elementary::lessCoords(coords, other.coords, embDim); }

    // Inserts the signed faces; entries already in the map stay.
    void boundary(std::map<Derived, int>& bd) const
    {
        elementary::forEachSignedFace(self(), [&bd](Derived face, int s) { bd.emplace(std::move(face), s); });
    }

    void primaryFaces(std::vector<Derived>& faces) const
    {
        elementary::forEachSignedFace(self(), [&faces](Derived face, int) { faces.push_back(std::move(face)); });
    }

    int embDim = 0;
    int* coords = nullptr;

protected:
    // Adopts owned, an array new of n values or null.
    ElementaryProduct(int n, int* owned) noexcept : embDim(n), coords(owned) {}
    // The lower (or upper) face across axis i.
    ElementaryProduct(const ElementaryProduct& other, int i, bool upper) : ElementaryProduct(other)
    {
        coords[i] = elementary::faceCoord(coords[i], upper);
    }

private:
    const Derived& self() const { return static_cast<const Derived&>(*this); }
};
