#pragma once
// An open elementary cell: embDim doubled coordinates, axis 0 first (2k the
// point [k], 2k+1 the open interval (k,k+1)), with the storage, deep copying
// and order of ElementaryProduct; a class of its own, never mixed with cubes.
#include <istream>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

#include "cellsets/ElementaryOneDimCell.h"
#include "cubetext/ElementaryProduct.h"

class ElementaryCell : public ElementaryProduct<ElementaryCell> {
public:
    ElementaryCell() = default;
    ElementaryCell(const int* c, int n) : ElementaryProduct(n, elementary::copyCoords(c, n)) {}
    // Coordinate i is 2 * leftEnd[i] + flag[i], flag 1 for an open factor.
    ElementaryCell(const int* leftEnd, const unsigned char* flag, int n)
        : ElementaryProduct(n, elementary::leftEndCoords(leftEnd, flag, n, "ElementaryCell::ElementaryCell"))
    {
    }
    // The lower (or upper) face across axis i.
    ElementaryCell(const ElementaryCell& other, int i, bool upper) : ElementaryProduct(other, i, upper) {}

    // The formal cofaces with the coefficient each coface's boundary gives
    // this cell; no grid bounds apply.
    void coboundary(std::map<ElementaryCell, int>& cbd) const
    {
        int oddBelow = 0;
        for (int i = 0; i < embDim; ++i) {
            if (elementary::isOdd(coords[i])) {
                ++oddBelow;
                continue;
            }
            ElementaryCell below(*this), above(*this);
            --below.coords[i];
            ++above.coords[i];
            cbd.emplace(std::move(below), elementary::cofaceSign(oddBelow, false));
            cbd.emplace(std::move(above), elementary::cofaceSign(oddBelow, true));
        }
    }
};

// Factors in the cell notation joined by 'x'; a failure leaves the cell as
// it was.
inline std::istream& operator>>(std::istream& is, ElementaryCell& cell)
{
    const std::vector<int> values = elementary::readFactors<ElementaryOneDimCell>(is);
    cell = ElementaryCell(values.data(), static_cast<int>(values.size()));
    return is;
}

inline std::ostream& operator<<(std::ostream& os, const ElementaryCell& cell)
{
    elementary::writeFactors<ElementaryOneDimCell>(os, cell.coords, cell.embDim);
    return os;
}
