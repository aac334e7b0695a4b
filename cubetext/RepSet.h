#pragma once
// A finite set of elementary cubes or cells (ESET = ElementaryCube or
// ElementaryCell) as the set notation "{" e ("," e)* "}" gives it: ordered by
// coordinates, each value once. All elements share one embedding dimension;
// every operation takes the number of coordinates from the first element.
#include <algorithm>
#include <cstddef>
#include <istream>
#include <iterator>
#include <ostream>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "cubetext/ElementaryProduct.h"
#include "cubetext/TextScanner.h"
#include "shell/Exceptions.h"

template <class ESET>
class RepSet {
public:
    using const_iterator = typename std::set<ESET>::const_iterator;

    const_iterator begin() const { return elements.begin(); }
    const_iterator end() const { return elements.end(); }
    bool empty() const { return elements.empty(); }
    std::size_t size() const { return elements.size(); }
    // False when an equal element is there already.
    bool insert(const ESET& e) { return elements.insert(e).second; }
    // The same, taking e over; constant time when e is above every element,
    // as in a text written in order.
    bool insert(ESET&& e)
    {
        const std::size_t before = elements.size();
        elements.insert(elements.end(), std::move(e));
        return elements.size() != before;
    }
    bool contains(const ESET& e) const { return elements.count(e) != 0; }

    // The embedding dimension of the first element, 0 for an empty set.
    int embDim() const { return empty() ? 0 : begin()->embDim; }

    // The smallest box of vertex coordinates holding every element.
    void enclosingBox(int* lower, int* upper) const { box(lower, upper, elementary::ceilHalf); }

    // The box of the elements' lower-corner (cube index) coordinates.
    void cubeIndexBox(int* lower, int* upper) const { box(lower, upper, elementary::floorHalf); }

    bool isSubsetOf(const RepSet& other) const
    {
        return std::all_of(begin(), end(), [&other](const ESET& e) { return other.contains(e); });
    }

    RepSet& operator-=(const RepSet& other)
    {
        return eraseIf([&other](const ESET& e) { return other.contains(e); });
    }

    RepSet& operator*=(const RepSet& other)
    {
        return eraseIf([&other](const ESET& e) { return !other.contains(e); });
    }

private:
    template <class Upper>
    void box(int* lower, int* upper, Upper upperOf) const
    {
        const int n = embDim();
        for (int i = 0; i < n; ++i)
            lower[i] = upper[i] = elementary::floorHalf(begin()->coords[i]);
        for (const ESET& e : elements) {
            for (int i = 0; i < n; ++i) {
                lower[i] = std::min(lower[i], elementary::floorHalf(e.coords[i]));
                upper[i] = std::max(upper[i], upperOf(e.coords[i]));
            }
        }
    }

    template <class Pred>
    RepSet& eraseIf(Pred pred)
    {
        for (auto it = elements.begin(); it != elements.end();)
            it = pred(*it) ? elements.erase(it) : std::next(it);
        return *this;
    }

    std::set<ESET> elements;
};

template <class ESET>
RepSet<ESET> operator-(const RepSet<ESET>& a, const RepSet<ESET>& b)
{
    RepSet<ESET> r(a);
    return r -= b;
}

template <class ESET>
RepSet<ESET> operator*(const RepSet<ESET>& a, const RepSet<ESET>& b)
{
    RepSet<ESET> r(a);
    return r *= b;
}

template <class ESET>
RepSet<ESET> operator+(const RepSet<ESET>& a, const RepSet<ESET>& b)
{
    RepSet<ESET> r(a);
    for (const ESET& e : b)
        r.insert(e);
    return r;
}

namespace repset {

// One element in the product notation: factors joined by 'x'. ESET as for
// the reader below. After a
// factor, the end of the input ends the product (the stream keeps its failed
// state) and any character but 'x' goes back. A failing factor throws and
// leaves values partly filled; the caller inserts nothing then.
template <class ESET>
ESET readElement(TextScanner& in, std::vector<int>& values)
{
    values.clear();
    for (;;) {
        values.push_back(ProductFactor<ESET>::read(in));
        char c = 0;
        if (!in.nextChar(c))
            break;
        if (c != 'x') {
            in.putBack(c);
            break;
        }
    }
    ESET e;
    e.embDim = static_cast<int>(values.size());
    e.coords = elementary::copyCoords(values.data(), e.embDim);
    return e;
}

} // namespace repset

// Reads one set and inserts its elements; on a failure the elements read so
// far stay, and the character not accepted is put back. ESET is ElementaryCube
// or ElementaryCell: it must have the public fields embDim and coords (an
// array of new[] that it owns) and a ProductFactor giving its factor reader.
// Cost: a byte of text is one inline step through the stream's buffer (the
// 11-D boundary of the unit cube, 9.3 MB, reads at 60 to 100 MB/s in
// bench/highdim.sh); each
// element is one array and one set node, inserted in constant time when the
// text lists the elements in order.
//
// readRepSet is that reader with a way out: when stopAfterFirst (a callable
// taking an int, returning bool) is true for the embedding dimension of the
// first element, it returns with that element alone in the set.
template <class ESET, class StopAfterFirst>
std::istream& readRepSet(std::istream& is, RepSet<ESET>& set, StopAfterFirst stopAfterFirst)
{
    TextScanner in(is);
    char c = 0;
    if (!in.nextChar(c) || c != '{') {
        if (is)
            is.putback(c);
        throw std::runtime_error("operator>>(std::istream&,RepSet<ESET>&): '{' expected");
    }
    std::vector<int> values;
    ESET e = repset::readElement<ESET>(in, values);
    const int n = e.embDim;
    set.insert(std::move(e));
    if (stopAfterFirst(n))
        return is;
    for (;;) {
        if (!in.nextChar(c))
            throw std::runtime_error("operator>>(std::istream&,RepSet<ESET>&): '}' or ',' expected");
        if (c == '}')
            return is;
        if (c != ',') {
            in.putBack(c);
            throw std::runtime_error("operator>>(std::istream&,RepSet<ESET>&): '}' or ',' expected");
        }
        ESET next = repset::readElement<ESET>(in, values);
        if (next.embDim != n)
            throw EmbDimException(
                "operator>>(std::istream&,RepSet<ESET>&): inconsistent embedding dimension found on input!", n);
        set.insert(std::move(next));
    }
}

template <class ESET>
std::istream& operator>>(std::istream& is, RepSet<ESET>& set)
{
    return readRepSet(is, set, [](int) { return false; });
}

// Not the notation the reader accepts: no separator between elements.
template <class ESET>
std::ostream& operator<<(std::ostream& os, const RepSet<ESET>& set)
{
    os << "{\n";
    for (const ESET& e : set)
        os << "  " << e << std::endl;
    return os << "}\n";
}
