/*
 * Bulk edits of a bit grid whose rows are packed 32 columns to a word, lowest bit first.
 * forEachRow hands the row-wise editors the first word of a row with its coordinates; along axis 0
 * they work with masks and shifts, on the other axes by choosing rows. buildSubBox and
 * importRepSetOfElementaryCube fill a separate set and swap it in last, so a throw before that
 * leaves this one as it was, while boxes, hyperplanes and dilate edit in place. erode is dilate
 * run on the complement.
 */
#pragma once
// Point-set operations, sub-boxes, the mean point and the import of
// elementary cubes of EuclBitSetT; included by EuclBitSetT.h. They work a
// line along axis 0 at a time, on whole words.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "bitsets/DoubledCoordinate.h"
#include "shell/Exceptions.h"

namespace euclbits {

// Sets the bits from..to (inclusive) of a line.
inline void setRange(Word* row, int from, int to)
{
    // Bits 30 to 33 give word 0 the mask 0xC0000000 and word 1 the mask 0x00000003; a range inside
    // one word takes both cuts on the same mask.
    const int first = from / 32, last = to / 32;
    for (int j = first; j <= last; ++j) {
        Word mask = ~Word(0);
        if (j == first)
            mask &= ~Word(0) << (from % 32);
        if (j == last)
            mask &= ~Word(0) >> (31 - to % 32);
        row[j] |= mask;
    }
}

// The 32 bits of a line of rowWords words that start at bit `start`.
inline Word bitsAt(const Word* row, int rowWords, std::int64_t start)
{
    const std::int64_t k = start / 32;
    const int r = int(start % 32);
    Word v = row[k] >> r;
    // With r = 0 the first word already holds all 32 bits, and a shift by 32 would be undefined.
    // Past the row's last word the missing high bits read as 0. For start 40, k is 1 and r is 8:
    // 24 bits come from row[1] and 8 from row[2].
    if (r != 0 && k + 1 < rowWords)
        v |= row[k + 1] << (32 - r);
    return v;
}

} // namespace euclbits

template <class P_BitSet, int dim>
template <class F>
void EuclBitSetT<P_BitSet, dim>::forEachRow(F&& f)
{
    Word* const words = this->wordsBegin;
    odometer::forEachRow<dim>(this->length(), wordDims[0], paddedBitWidth, [&](std::int64_t base, const int* x) {
        f(words + base, x);
        return true;
    });
}

template <class P_BitSet, int dim>
void EuclBitSetT<P_BitSet, dim>::buildSubBox(const EuclBitSetT& other, const int* lo, const int* hi)
{
    int widths[dim];
    for (int i = 0; i < dim; ++i) {
        if (lo[i] < 0 || hi[i] >= other.paddedBitWidth[i] || hi[i] < lo[i])
            throw "EuclBitSetT: incorrect part\n";
        widths[i] = hi[i] - lo[i] + 1;
    }
    EuclBitSetT part(widths, true);
    // Only the source's columns before its padding are copied, into the part's own width.
    const std::int64_t copied =
        std::min<std::int64_t>(part.actualBitWidth0, std::int64_t(other.actualBitWidth0) - lo[0]);
    // A box that starts beyond the source's actual width has nothing to copy: actual width 40,
    // padded width 64 and lo[0] = 50 give -10 here.
    if (copied > 0) {
        int q[dim];
        part.forEachRow([&](Word* row, const int* c) {
            q[0] = 0;
            for (int i = 1; i < dim; ++i)
                q[i] = lo[i] + c[i];
            const Word* source = other.wordsBegin + other.wordIndexOf(q);
            for (std::int64_t j = 0; 32 * j < copied; ++j) {
                Word v = euclbits::bitsAt(source, other.wordDims[0], lo[0] + 32 * j);
                const std::int64_t left = copied - 32 * j;
                // Masks the last, partly filled word: 40 copied columns leave 8 for j = 1, so the
                // mask is 0xFF. Full words skip this, since a shift by 32 is undefined.
                if (left < 32)
                    v &= (Word(1) << left) - 1;
                row[j] = v;
            }
        });
    }
    // `other` is read completely before this point, so it may be this very set.
    swap(part);
}

template <class P_BitSet, int dim>
void EuclBitSetT<P_BitSet, dim>::addBox(const int* lo, const int* hi)
{
    // Only axis 0 needs clipping, because its bounds become bit positions; on the other axes a
    // bound outside the grid simply matches no further row.
    const int from = std::max(lo[0], 0), to = std::min(hi[0], paddedBitWidth[0] - 1);
    if (from > to)
        return;
    forEachRow([&](Word* row, const int* x) {
        for (int i = 1; i < dim; ++i)
            if (x[i] < lo[i] || x[i] > hi[i])
                return;
        euclbits::setRange(row, from, to);
    });
}

// The union of the box's 2 dim faces, each a box flat on its axis.
template <class P_BitSet, int dim>
void EuclBitSetT<P_BitSet, dim>::addBoxBoundary(const int* lo, const int* hi)
{
    // Tested on all axes before drawing: a box empty on one axis would otherwise still leave its
    // two flat faces across that axis.
    for (int i = 0; i < dim; ++i)
        if (hi[i] < lo[i])
            return;
    for (int i = 0; i < dim; ++i) {
        int a[dim], b[dim];
        std::copy(lo, lo + dim, a);
        std::copy(hi, hi + dim, b);
        a[i] = b[i] = lo[i];
        addBox(a, b);
        a[i] = b[i] = hi[i];
        addBox(a, b);
    }
}

// A period of 0 or an axis outside 0..dim-1 matches no position.
template <class P_BitSet, int dim>
EuclBitSetT<P_BitSet, dim>& EuclBitSetT<P_BitSet, dim>::addHyperplanes(const HyperplaneFamily& planes, bool clearOthers)
{
    const bool valid = planes.axis >= 0 && planes.axis < dim && planes.period != 0;
    if (!valid) {
        if (clearOthers)
            this->clear();
        return *this;
    }
    // Grid coordinates are not negative, so a negative remainder, or one as large as the period,
    // matches nothing. Period 3 with remainder 1 picks 1, 4, 7 and so on.
    auto matches = [&](int c) { return c % planes.period == planes.remainder; };
    if (planes.axis == 0) {
        std::vector<Word> line(std::size_t(wordDims[0]), 0);
        for (int c = 0; c < paddedBitWidth[0]; ++c)
            if (matches(c))
                line[std::size_t(c / 32)] |= Word(1) << (c % 32);
        forEachRow([&](Word* row, const int*) {
            for (int j = 0; j < wordDims[0]; ++j)
                row[j] = clearOthers ? line[std::size_t(j)] : row[j] | line[std::size_t(j)];
        });
    } else {
        forEachRow([&](Word* row, const int* x) {
            if (matches(x[planes.axis]))
                std::fill(row, row + wordDims[0], ~Word(0));
            else if (clearOthers)
                std::fill(row, row + wordDims[0], Word(0));
        });
    }
    return *this;
}

// One layer of neighbours inside the grid: the 3^dim cube is the product of
// one step either way along every axis, so the axes are dilated in turn.
template <class P_BitSet, int dim>
EuclBitSetT<P_BitSet, dim>& EuclBitSetT<P_BitSet, dim>::dilate()
{
    if (!this->wordsBegin)
        return *this;
    // Each axis pass below fills the snapshot before it reads it.
    P_BitSet snapshot(this->length(), false);
    const int rowWords = wordDims[0];
    // `before` keeps the previous word's old value, since row[j - 1] is already overwritten; using
    // the new one would carry a point further than one step. Bit 31 of a word reaches bit 0 of the
    // next through before >> 31.
    forEachRow([&](Word* row, const int*) {
        Word before = 0;
        for (int j = 0; j < rowWords; ++j) {
            const Word w = row[j];
            const Word after = j + 1 < rowWords ? row[j + 1] : 0;
            row[j] = w | w << 1 | w >> 1 | before >> 31 | after << 31;
            before = w;
        }
    });
    const std::int64_t total = this->length();
    for (int axis = 1; axis < dim; ++axis) {
        std::copy(this->wordsBegin, this->wordsEnd, snapshot.wordsBegin);
        const std::int64_t stride = wordStride[axis];
        const int width = wordDims[axis];
        // The words of one block share the position c on this axis. The tests on c keep the first
        // and last layers from taking neighbours across the grid's edge, and reading the snapshot
        // keeps points added in this pass from spreading again within it.
        for (std::int64_t block = 0; block * stride < total; ++block) {
            const int c = int(block % width);
            Word* target = this->wordsBegin + block * stride;
            const Word* source = snapshot.wordsBegin + block * stride;
            if (c > 0)
                for (std::int64_t k = 0; k < stride; ++k)
                    target[k] |= source[k - stride];
            if (c < width - 1)
                for (std::int64_t k = 0; k < stride; ++k)
                    target[k] |= source[k + stride];
        }
    }
    return *this;
}

// A point survives only if none of its neighbours is missing from the set, which is the complement
// of the dilated complement.
template <class P_BitSet, int dim>
EuclBitSetT<P_BitSet, dim>& EuclBitSetT<P_BitSet, dim>::erode()
{
    const int width0 = actualBitWidth0;
    complement();
    try {
        dilate();
    } catch (...) {
        // dilate allocates its snapshot before it changes a word, so after a failed allocation
        // flipping the words back and resetting the width restores the set.
        P_BitSet::complement();
        actualBitWidth0 = width0;
        throw;
    }
    return complement();
}

template <class P_BitSet, int dim>
bool EuclBitSetT<P_BitSet, dim>::meanPoint(int* x) const
{
    std::int64_t sum[dim] = {};
    std::int64_t n = 0;
    const BitIter stop = bitEnd();
    for (PointCoordIter it(bitBegin()); it < stop; ++it) {
        for (int i = 0; i < dim; ++i)
            sum[i] += it.coords[i];
        ++n;
    }
    if (n == 0)
        return false;
    // Rounds to the nearest position, halves upward: coordinates 1 and 2 give 1.5 + 0.5, hence 2.
    // The result need not be a point of the set.
    for (int i = 0; i < dim; ++i)
        x[i] = int((long double)sum[i] / (long double)n + 0.5L);
    return true;
}

template <class P_BitSet, int dim>
template <class P_RepSet>
void EuclBitSetT<P_BitSet, dim>::importRepSetOfElementaryCube(const P_RepSet& cubes)
{
    if (cubes.embDim() != dim)
        throw EmbDimException("EuclBitSetT<P_BitSet,dim>::importRepSetOfElementaryCube: incorrect embedding dimension");
    int lower[dim], upper[dim], widths[dim];
    cubes.cubeIndexBox(lower, upper);
    for (int i = 0; i < dim; ++i) {
        // Computed in 64 bits because the span of two int bounds can exceed an int.
        const std::int64_t w = std::int64_t(upper[i]) - lower[i] + 1;
        if (w > INT_MAX) {
            std::string msg;
            msg << "EuclBitSetT<P_BitSet,dim>::importRepSetOfElementaryCube: the cubes span " << w
                << " positions on axis " << i << ", more than an int width holds\n";
            throw std::runtime_error(msg);
        }
        widths[i] = int(w);
    }
    EuclBitSetT cubeSet(widths, true);
    int p[dim];
    for (const auto& cube : cubes) {
        if (cube.dimension() != dim)
            throw DimException("EuclBitSetT<P_BitSet,dim>::importRepSetOfElementaryCube: not a full elementary cube");
        // Subtracting the box's lower corner moves the smallest cube index on each axis to grid
        // position 0.
        for (int i = 0; i < dim; ++i)
            p[i] = elementary::floorHalf(cube.coords[i]) - lower[i];
        BitIter(cubeSet, p).set();
    }
    swap(cubeSet);
}
