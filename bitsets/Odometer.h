#pragma once
// The walk over the points of a box, axis 0 fastest, that the bit sets and
// the cell sets share: one step of the counter, and the walk over the lines
// along axis 0 of a grid of words.
#include <cstdint>

namespace odometer {

// A bound that is the same on every axis.
// T: an integer type.
template <class T>
struct Uniform {
    T value;
    constexpr T operator[](int) const { return value; }
};

// One step of the counter x over lo[i] <= x[i] < end[i] on the axes from to
// n-1, the lowest fastest. Returns the axis that advanced, every faster axis
// set back to lo; n when the counter wrapped to lo on every axis.
// T: an integer type; Lo, End: arrays or Uniform, indexed by axis.
template <class T, class Lo, class End>
inline int step(T* x, const Lo& lo, const End& end, int from, int n)
{
    for (int i = from; i < n; ++i) {
        if (++x[i] < end[i])
            return i;
        x[i] = lo[i];
    }
    return n;
}

// Calls visit(index of the first word of the line, coordinates of the line)
// for every line along axis 0 of a grid of wordCount words, rowWords to a
// line, width[i] positions along axis i >= 1, in storage order; x[0] stays 0.
// Stops when visit returns false, and then returns false itself.
// Width: an array indexed by axis; Visit: callable as bool(std::int64_t, const int*).
template <int dim, class Width, class Visit>
bool forEachRow(std::int64_t wordCount, std::int64_t rowWords, const Width& width, Visit&& visit)
{
    if (rowWords <= 0)
        return true;
    int x[dim] = {};
    for (std::int64_t base = 0; base < wordCount; base += rowWords) {
        if (!visit(base, static_cast<const int*>(x)))
            return false;
        step(x, Uniform<int>{0}, width, 1, dim);
    }
    return true;
}

} // namespace odometer
