#pragma once
// What the fuzz targets share: the input as a file, the first significant
// character of a text, a bound on the grid an input asks for (inputs that ask
// for more are skipped here, never refused by the program), a walk over the
// dimensions, and the checks that every target applies to a set it read.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <type_traits>
#include <unistd.h>

#include "bitsets/BitSet.h"
#include "bitsets/EuclBitSetT.h"
#include "shell/EngineTable.h"
#include "shell/Exceptions.h"

namespace fuzzsupport {

// Grids above this many bits are legitimate but too slow to fuzz.
constexpr double maxGridBits = double(1 << 25);

// The fuzz input written to a scratch file of this process (the bitmap
// readers and the loader take file names); removed when the process ends.
inline const std::string& scratchFile()
{
    struct Scratch {
        std::string path;
        ~Scratch() { std::remove(path.c_str()); }
    };
    static const Scratch scratch{std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/zorvat-fuzz-"
                                 + std::to_string(getpid())};
    return scratch.path;
}

inline const char* asFile(const std::uint8_t* data, std::size_t size)
{
    std::ofstream(scratchFile(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return scratchFile().c_str();
}

// Offset of the first character that is neither blank nor in a comment
// (';', '#' or '%' to the end of the line); size when there is none.
inline std::size_t firstSignificant(const std::uint8_t* data, std::size_t size)
{
    std::size_t i = 0;
    while (i < size) {
        const char c = char(data[i]);
        if (c == ';' || c == '#' || c == '%') {
            while (i < size && data[i] != '\n')
                ++i;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            ++i;
        } else {
            return i;
        }
    }
    return size;
}

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

inline double padded32(double bits) { return 32.0 * std::max(1.0, double(std::int64_t((bits + 31) / 32))); }

// Above 6-D the coface search takes several times more turns per cell with
// each dimension, so a grid there counts for more against maxGridBits: an
// instrumented run on a random 8-D volume of 26 million cells takes over 10 s.
inline double weightedByDimension(double bits, int dim) { return dim > 6 ? bits * double(1 << (dim - 6)) : bits; }

inline std::int32_t int32At(const std::uint8_t* data, std::size_t size, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k)
        if (at + k < size)
            v |= std::uint32_t(data[at + k]) << (8 * k);
    return std::int32_t(v);
}

// Bits of the cube grid and of the cell grid a bitmap file describes.
inline double bitmapGridBits(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || data[0] != 'B')
        return 0;
    if (data[1] == 'M') {
        // Either information header: 32-bit width and height (a negative
        // height stores the rows top-down) or the core header's 16-bit ones.
        const auto magnitude = [](std::int32_t v) { return std::abs(double(v)); };
        const double w = std::max(magnitude(int32At(data, size, 18)), double(int32At(data, size, 18) & 0xffff));
        const double h = std::max(magnitude(int32At(data, size, 22)), double(int32At(data, size, 20) & 0xffff));
        return std::max(padded32(w) * h, padded32(2 * w + 1) * (2 * h + 1));
    }
    const int dim = int32At(data, size, 2);
    if (dim < minEmbDim || dim > maxEmbDim)
        return 0;
    const double w0 = std::max(0, int32At(data, size, 10));
    double cubes = padded32(w0), cells = data[1] == 'R' ? padded32(w0) : padded32(2 * w0 + 1);
    for (int i = 1; i < dim; ++i) {
        const double w = std::max(0, int32At(data, size, 14 + 4 * std::size_t(i)));
        cubes *= w;
        cells *= data[1] == 'R' ? w : 2 * w + 1;
    }
    return weightedByDimension(std::max(cubes, cells), dim);
}

// The number of a 'd' header that begins at `from`, as the reader finds it:
// the first digits after it, past comments and anything else; at most the
// highest dimension.
inline int declaredDimension(const std::uint8_t* data, std::size_t size, std::size_t from)
{
    std::size_t i = from;
    while (i < size && !isDigit(char(data[i]))) {
        if (data[i] == ';' || data[i] == '#' || data[i] == '%')
            while (i < size && data[i] != '\n')
                ++i;
        else
            ++i;
    }
    int n = 0;
    while (i < size && isDigit(char(data[i])) && n <= maxEmbDim)
        n = 10 * n + (data[i++] - '0');
    return std::min(n, maxEmbDim);
}

// An upper bound of the cell grid a text can describe in any of its forms:
// every axis spans at most the range of all numbers in the text, and the
// number of axes is at most the declared dimension of a 'd' header, the count
// of numbers in one cube (a record up to ')' or a line end) or, in the set
// notation, the count of factors in one element.
inline double textGridBits(const std::uint8_t* data, std::size_t size)
{
    const std::size_t start = firstSignificant(data, size);
    const bool setNotation = start < size && data[start] == '{';
    std::int64_t lo = 0, hi = 0;
    int numbers = 0, axes = 1, factors = 0, depth = 0;
    if (start < size && data[start] == 'd')
        axes = std::max(axes, declaredDimension(data, size, start + 1));
    for (std::size_t i = start; i < size; ++i) {
        const char c = char(data[i]);
        if (isDigit(c)) {
            std::size_t j = i;
            std::int64_t v = 0;
            while (j < size && isDigit(char(data[j]))) {
                if (j - i >= 7)
                    return 1e300;
                v = 10 * v + (data[j++] - '0');
            }
            if (i > 0 && data[i - 1] == '-')
                v = -v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            ++numbers;
            i = j - 1;
            continue;
        }
        if (setNotation) {
            if (c == '[' || c == '(') {
                if (depth++ == 0)
                    axes = std::max(axes, ++factors);
            } else if (c == ']' || c == ')') {
                depth = std::max(0, depth - 1);
            } else if (depth == 0 && (c == ',' || c == '{' || c == '}')) {
                factors = 0;
            }
        } else if (c == ')' || c == '\n') {
            axes = std::max(axes, numbers);
            numbers = 0;
        }
    }
    if (!setNotation)
        axes = std::max(axes, numbers);
    axes = std::min(axes, maxEmbDim);
    const double side = 2.0 * double(hi - lo + 1) + 1;
    double bits = padded32(side);
    for (int i = 1; i < axes; ++i)
        bits *= side;
    return weightedByDimension(bits, axes);
}

// Calls f(std::integral_constant<int, dim>) for dim = first, first + 1, ...
// up to the last dimension, until f returns true.
template <int dim, class F>
void forDimensionsFrom(F&& f)
{
    if constexpr (dim <= maxEmbDim) {
        if (!f(std::integral_constant<int, dim>{}))
            forDimensionsFrom<dim + 1>(f);
    }
}

[[noreturn]] inline void finding(const std::string& what)
{
    std::cerr << "fuzz check failed: " << what << std::endl;
    std::abort();
}

// Every point a reader produced lies inside the box of the set, and the
// walk over the points agrees with the count of set bits.
template <int dim>
void checkPointsInBox(const EuclBitSetT<BitSet, dim>& set)
{
    std::int64_t points = 0;
    for (typename EuclBitSetT<BitSet, dim>::PointCoordIter it(set); it < set.bitEnd(); ++it) {
        for (int i = 0; i < dim; ++i) {
            const int width = i == 0 ? set.actualBitWidth0 : set.paddedBitWidth[i];
            if (it.coord(i) < 0 || it.coord(i) >= width)
                finding("a point outside the box on axis " + std::to_string(i));
        }
        ++points;
    }
    if (points != set.cardinality())
        finding("the points walked are not the set bits counted");
}

// One attempt of the dimension probe with read(set): false when the input
// has another dimension, true when it was refused or read (and then checked).
template <int dim, class Read>
bool readAtDimension(Read&& read)
{
    EuclBitSetT<BitSet, dim> set(0, true);
    try {
        read(set);
    } catch (const EmbDimException&) {
        return false;
    } catch (const std::exception&) {
        return true;
    }
    checkPointsInBox(set);
    return true;
}

} // namespace fuzzsupport
