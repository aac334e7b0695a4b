#pragma once
// An open elementary cell: embDim doubled coordinates, axis 0 first (2k the
// point [k], 2k+1 the open interval (k,k+1)). Each cell owns its array and
// copies it deeply; a default cell has embDim 0 and no array. Cells are
// ordered by their coordinates alone, so an ordered container holds cells of
// one embedding dimension only.
#include <istream>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

#include "cellsets/ElementaryOneDimCell.h"
#include "cubetext/ElementaryProduct.h"

class ElementaryCell {
public:
    ElementaryCell() = default;
    ElementaryCell(const int* c, int n) : embDim(n), coords(elementary::copyCoords(c, n)) {}
    // Coordinate i is 2 * leftEnd[i] + flag[i], flag 1 for an open factor.
    ElementaryCell(const int* leftEnd, const unsigned char* flag, int n)
        : embDim(n), coords(elementary::leftEndCoords(leftEnd, flag, n, "ElementaryCell::ElementaryCell"))
    {
    }
    ElementaryCell(const ElementaryCell& other) : ElementaryCell(other.coords, other.embDim) {}
    ElementaryCell(ElementaryCell&& other) noexcept { swap(other); }
    // The lower (or upper) face across axis i.
    ElementaryCell(const ElementaryCell& other, int i, bool upper) : ElementaryCell(other)
    {
        coords[i] = elementary::faceCoord(coords[i], upper);
    }
    ElementaryCell& operator=(ElementaryCell other) noexcept
    {
        swap(other);
        return *this;
    }
    ~ElementaryCell() { delete[] coords; }

    void swap(ElementaryCell& other) noexcept
    {
        std::swap(embDim, other.embDim);
        std::swap(coords, other.coords);
    }

    int dimension() const { return elementary::oddCount(coords, embDim); }

    bool operator<(const ElementaryCell& other) const
    {
        return elementary::lessCoords(coords, other.coords, embDim);
    }

    // Inserts the signed faces; entries already in the map stay.
    void boundary(std::map<ElementaryCell, int>& bd) const
    {
        elementary::forEachSignedFace(*this, [&bd](ElementaryCell face, int s) { bd.emplace(std::move(face), s); });
    }

    // The formal cofaces with the coefficient each coface's boundary gives
    // this cell; no grid bounds apply.
    void coboundary(std::map<ElementaryCell, int>& cbd) const
    {
        int s = 1;
        for (int i = 0; i < embDim; ++i) {
            if (elementary::isOdd(coords[i])) {
                s = -s;
                continue;
            }
            ElementaryCell below(*this), above(*this);
            --below.coords[i];
            ++above.coords[i];
            cbd.emplace(std::move(below), s);
            cbd.emplace(std::move(above), -s);
        }
    }

    void primaryFaces(std::vector<ElementaryCell>& faces) const
    {
        elementary::forEachSignedFace(*this, [&faces](ElementaryCell face, int) { faces.push_back(std::move(face)); });
    }

    int embDim = 0;
    int* coords = nullptr;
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
