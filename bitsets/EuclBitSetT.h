#pragma once
// EuclBitSetT<P_BitSet,dim>: the points of a dim-dimensional box of
// non-negative integer coordinates, one bit per point, in the words of its
// BitSet part. Axis 0 runs fastest and is padded to whole words: point x lies
// at bit x0 % 32 of word x0 / 32 + wordDims[0] * (x1 + wordDims[1] * (x2 + ...)).
// Invariants: the word count is the product of wordDims, and wordStride,
// cornerOffset and neighbourInc are those derived from paddedBitWidth. Bit
// strides exceed 2^31 in big sets, so they are 64-bit; widths stay int.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bitsets/BitSet.h"
#include "bitsets/HyperplaneFamily.h"
#include "bitsets/Odometer.h"
#include "shell/EmbeddingDimensions.h"
#include "shell/Exceptions.h"

// P_BitSet: the word bit set it derives from (BitSet): wordsBegin, wordsEnd,
//   length(), lengthLimit (the most words it can address), swap, clear,
//   complement, cardinality, the constructors (length, clear), (length,
//   adopted words) and (other, clear), and BitSetIter positions whose owner
//   it is.
// dim: the embedding dimension, 2 to 12.
template <class P_BitSet, int dim>
class EuclBitSetT : public P_BitSet {
    static_assert(dim >= 2 && dim <= 12, "embedding dimensions are 2 to 12");

public:
    using Word = ::Word;
    class BitIter;
    class PointIter;
    class NeighbIter;
    class NeighbOffset;
    class BitCoordIter;
    class PointCoordIter;
    class EuclPoint;
    class IntRange;

    // ---- construction ----

    // Adopts words (from array new, at least the computed length); nothing copied or cleared.
    EuclBitSetT(const int* widths, Word* words) : P_BitSet(0, false)
    {
        try {
            setWidths(widths);
            const std::size_t length = computeSizes();
            computeStrides();
            P_BitSet adopted(length, words);
            P_BitSet::swap(adopted);
        } catch (...) {
            delete[] words;
            throw;
        }
    }
    EuclBitSetT(const int* widths, bool clear) : P_BitSet(0, false)
    {
        setWidths(widths);
        allocateLayout(clear);
    }
    EuclBitSetT(int width, bool clear) : P_BitSet(0, false)
    {
        for (int i = 0; i < dim; ++i)
            paddedBitWidth[i] = width;
        allocateLayout(clear);
    }
    EuclBitSetT(const EuclBitSetT& other, bool clear) : P_BitSet(0, false)
    {
        std::copy(other.paddedBitWidth, other.paddedBitWidth + dim, paddedBitWidth);
        paddedBitWidth[0] = other.actualBitWidth0;
        computeSizes();
        computeStrides();
        P_BitSet words(other, clear);
        P_BitSet::swap(words);
    }
    // Copies the words; the implicit copy would share them.
    EuclBitSetT(const EuclBitSetT& other) : EuclBitSetT(other, false) {}
    // The points of other inside the box [lo, hi], moved so that lo becomes the origin.
    EuclBitSetT(const EuclBitSetT& other, const int* lo, const int* hi) : P_BitSet(0, false)
    {
        buildSubBox(other, lo, hi);
    }
    EuclBitSetT(const EuclBitSetT& other, const std::vector<int>& lo, const std::vector<int>& hi) : P_BitSet(0, false)
    {
        if (lo.size() < std::size_t(dim) || hi.size() < std::size_t(dim))
            throw "EuclBitSetT: incorrect part\n";
        buildSubBox(other, lo.data(), hi.data());
    }

    // Builds the copy apart, so a failure leaves this set as it was.
    EuclBitSetT& operator=(const EuclBitSetT& other)
    {
        if (this != &other) {
            EuclBitSetT copy(other, false);
            swap(copy);
        }
        return *this;
    }

    void swap(EuclBitSetT& other)
    {
        P_BitSet::swap(other);
        std::swap(paddedBitWidth, other.paddedBitWidth);
        std::swap(wordDims, other.wordDims);
        std::swap(wordStride, other.wordStride);
        std::swap(cornerOffset, other.cornerOffset);
        std::swap(neighbourInc, other.neighbourInc);
        std::swap(actualBitWidth0, other.actualBitWidth0);
    }

    // Sets the layout from the unpadded widths in paddedBitWidth and returns the
    // word count; the caller builds the BitSet of that length and swaps it in.
    // Only a layout whose bit offsets overflow a signed 64-bit position is
    // refused here: the neighbourhood steps reach 2 dim times the bit count,
    // so that product must fit. Whether the words fit the machine is the
    // allocation's test.
    std::size_t computeSizes()
    {
        for (int i = 0; i < dim; ++i)
            if (paddedBitWidth[i] < 0) {
                std::string msg;
                msg << "EuclBitSetT: negative width " << paddedBitWidth[i] << " of axis " << i << "\n";
                throw std::runtime_error(msg);
            }
        actualBitWidth0 = paddedBitWidth[0];
        const std::int64_t padded0 = (std::int64_t(actualBitWidth0) + 31) / 32 * 32;
        if (padded0 > INT_MAX) {
            std::string msg;
            msg << "EuclBitSetT: width " << actualBitWidth0 << " of axis 0 exceeds the largest padded width "
                << INT_MAX / 32 * 32 << "\n";
            throw std::runtime_error(msg);
        }
        paddedBitWidth[0] = int(padded0);
        wordDims[0] = paddedBitWidth[0] / 32;
        for (int i = 1; i < dim; ++i)
            wordDims[i] = paddedBitWidth[i];
        constexpr std::size_t maxLength = P_BitSet::lengthLimit / (2 * dim);
        std::size_t length = std::size_t(wordDims[0]);
        for (int i = 1; i < dim; ++i) {
            const std::size_t w = std::size_t(paddedBitWidth[i]);
            if (w != 0 && length > maxLength / w) {
                std::string msg;
                msg << "Size of unsigned long int is to small to contain the length of the bitmap:\n  "
                    << "paddedBitWidth[" << i << "]=" << paddedBitWidth[i] << " length=" << length << "\n";
                throw std::runtime_error(msg);
            }
            length *= w;
        }
        return length;
    }

    void computeStrides()
    {
        wordStride[0] = 1;
        neighbourInc[0] = 1;
        std::int64_t stride = 1; // bit stride of axis i
        std::int64_t below = 1;  // sum of the bit strides of axes 0..i
        for (int i = 1; i < dim; ++i) {
            wordStride[i] = wordStride[i - 1] * wordDims[i - 1];
            stride *= paddedBitWidth[i - 1];
            neighbourInc[i] = stride - 2 * below;
            below += stride;
        }
        cornerOffset = below;
    }

    const int* getPaddedBitWidth() const { return paddedBitWidth; }
    std::int64_t getByteLength() const { return std::int64_t(4) * this->length(); }

    // The set of full cubes of a RepSet<ElementaryCube>, one point per cube at
    // its lower corner shifted so that the smallest index on every axis is 0.
    // P_RepSet: a set of cubes with embDim(), cubeIndexBox(lower, upper) and
    //   iteration over cubes with dimension() and coords.
    template <class P_RepSet>
    void importRepSetOfElementaryCube(const P_RepSet& cubes);

    // ---- point rule ----

    std::int64_t wordIndexOf(const int* x) const
    {
        std::int64_t w = x[dim - 1];
        for (int i = dim - 2; i >= 1; --i)
            w = w * wordDims[i] + x[i];
        return x[0] / 32 + std::int64_t(wordDims[0]) * w;
    }
    bool inGrid(const int* x) const
    {
        for (int i = 0; i < dim; ++i)
            if (x[i] < 0 || x[i] >= paddedBitWidth[i])
                return false;
        return true;
    }
    // Coordinates of a position; a set without words gives zeros.
    void coordsOf(const BitSetIter& pos, int* x) const
    {
        if (!this->wordsBegin) {
            std::fill(x, x + dim, 0);
            return;
        }
        std::int64_t w = pos.wIt - this->wordsBegin;
        for (int i = 0; i < dim; ++i) {
            x[i] = int(w % wordDims[i]);
            w /= wordDims[i];
        }
        x[0] = 32 * x[0] + pos.bit;
    }

    // ---- nested value types ----

    class EuclPoint {
    public:
        EuclPoint() : coords{} {}
        explicit EuclPoint(const int* x) { std::copy(x, x + dim, coords); }
        explicit EuclPoint(const BitSetIter& pos) { owningSet(pos).coordsOf(pos, coords); }
        bool operator==(const EuclPoint& other) const { return std::equal(coords, coords + dim, other.coords); }

        int coords[dim];
    };

    class IntRange {
    public:
        IntRange() : lo(0), hi(0) {}
        explicit IntRange(int a) : lo(a), hi(a) {}
        IntRange(int l, int h) : lo(l), hi(h) {}
        bool isEmpty() const { return lo > hi; }
        IntRange& operator*=(IntRange other)
        {
            lo = std::max(lo, other.lo);
            hi = std::min(hi, other.hi);
            return *this;
        }

        int lo;
        int hi;
    };

    // A bit position whose owner is the Euclidean set; moves one grid step per axis.
    class BitIter : public BitSetIter {
    public:
        explicit BitIter(const BitSetIter& pos) : BitSetIter(pos) {}
        explicit BitIter(const EuclBitSetT& s) : BitSetIter(s) {}
        BitIter(const EuclBitSetT& s, std::pair<std::int64_t, unsigned char> wordAndBit) : BitSetIter(s, wordAndBit) {}
        BitIter(const EuclBitSetT& s, Word* const& word) : BitSetIter(s, word) {}
        BitIter(const EuclBitSetT& s, const BitSetIter& other) : BitSetIter(s, other) {}
        BitIter(const EuclBitSetT& s, std::int64_t wordIndex, int bitNumber) : BitSetIter(s, wordIndex, bitNumber) {}
        BitIter(const EuclBitSetT& s, const int* x) : BitSetIter(s, s.wordIndexOf(x), x[0] % 32) {}
        BitIter(const EuclBitSetT& s, const EuclPoint& p) : BitIter(s, p.coords) {}

        void incInDir(int axis)
        {
            if (axis == 0)
                BitSetIter::operator++();
            else
                this->wIt += getOwner().wordStride[axis];
        }
        void decInDir(int axis)
        {
            if (axis == 0)
                BitSetIter::operator--();
            else
                this->wIt -= getOwner().wordStride[axis];
        }
        const EuclBitSetT& getOwner() const { return owningSet(*this); }
        void getCoords(int* x) const { getOwner().coordsOf(*this, x); }
    };

    // Visits the set bits in storage order; stands on a set bit or on the end.
    class PointIter : public BitIter {
    public:
        explicit PointIter(const EuclBitSetT& s) : BitIter(s) { this->nextSetBit(); }
        explicit PointIter(const BitSetIter& pos) : BitIter(pos) { this->nextSetBit(); }
        PointIter& operator++()
        {
            BitSetIter::operator++();
            this->nextSetBit();
            return *this;
        }
    };

    // Walks the 3^dim positions around a centre, axis 0 fastest, by the
    // precomputed bit steps neighbourInc; counter[i] - 1 is the offset on axis i.
    class NeighbIter : public BitIter {
    public:
        NeighbIter(const EuclBitSetT& s, const BitSetIter& centre) : BitIter(s, centre), counter{} {}
        void operator++()
        {
            int i = odometer::step(counter, odometer::Uniform<int>{0}, odometer::Uniform<int>{3}, 0, dim);
            if (i == dim) {
                counter[0] = 1;
                i = 0;
            }
            *this += this->getOwner().neighbourInc[i];
        }

        unsigned char counter[dim];
    };

    // The offsets of the neighbourhood walk, without a position.
    class NeighbOffset {
    public:
        static NeighbOffset first() { return filled(-1); }
        static NeighbOffset last() { return filled(1); }
        NeighbOffset& operator++()
        {
            odometer::step(offset, odometer::Uniform<int>{-1}, odometer::Uniform<int>{2}, 0, dim);
            return *this;
        }

        int offset[dim];

    private:
        static NeighbOffset filled(int v)
        {
            NeighbOffset o;
            std::fill(o.offset, o.offset + dim, v);
            return o;
        }
    };

    // A position together with the coordinates of its grid point, kept in step
    // by every move; after the last grid position it is the end with zeros.
    class BitCoordIter : public BitIter {
    public:
        explicit BitCoordIter(const BitSetIter& pos) : BitIter(pos) { this->getCoords(coords); }
        explicit BitCoordIter(const EuclBitSetT& s) : BitIter(s), coords{} {}
        BitCoordIter(const EuclBitSetT& s, const int* x) : BitIter(s, x) { std::copy(x, x + dim, coords); }
        BitCoordIter(const EuclBitSetT& s, const EuclPoint& p) : BitCoordIter(s, p.coords) {}
        BitCoordIter(const EuclBitSetT& s, const BitCoordIter& other)
            : BitIter(s, static_cast<const BitSetIter&>(other))
        {
            std::copy(other.coords, other.coords + dim, coords);
        }

        BitCoordIter& incInDir(int axis)
        {
            ++coords[axis];
            BitIter::incInDir(axis);
            return *this;
        }
        BitCoordIter& decInDir(int axis)
        {
            --coords[axis];
            BitIter::decInDir(axis);
            return *this;
        }
        bool isOdd(int axis) const { return coords[axis] & 1; }
        bool inActualWidth() const { return coords[0] < this->getOwner().actualBitWidth0; }
        // The odometer over paddedBitWidth; false when it wrapped to all zeros.
        bool incCoords()
        {
            return odometer::step(coords, odometer::Uniform<int>{0}, this->getOwner().paddedBitWidth, 0, dim) != dim;
        }
        std::string debugString() const
        {
            std::ostringstream os;
            os << "BitCooordIter for bitmap at " << static_cast<const void*>(this->owner)
               << " with wIt=" << static_cast<const void*>(this->wIt) << " bit=" << this->bit << " at pixel "
               << "BitCoordIt at(" << coords[0];
            for (int i = 1; i < dim; ++i)
                os << "," << coords[i];
            os << ")" << std::endl;
            return os.str();
        }
        BitCoordIter& operator++()
        {
            BitSetIter::operator++();
            incCoords();
            return *this;
        }
        operator EuclPoint() const { return EuclPoint(coords); }

        const BitIter& getPosition() const { return *this; }
        int coord(int axis) const { return coords[axis]; }
        const int* getCoordArray() const { return coords; }
        int embDim() const { return dim; }
        int dimension() const
        {
            int n = 0;
            for (int i = 0; i < dim; ++i)
                n += coords[i] & 1;
            return n;
        }

        int coords[dim];
    };

    // Visits the set bits with their coordinates; the coordinates advance by
    // one mixed-radix addition over the bits skipped, with no division per point.
    class PointCoordIter : public BitCoordIter {
    public:
        explicit PointCoordIter(const EuclBitSetT& s) : BitCoordIter(s) { seekPoint(); }
        explicit PointCoordIter(const BitSetIter& pos) : BitCoordIter(pos) { seekPoint(); }

        bool seekPoint() { return seekFrom(this->wIt, this->bit); }
        // Mixed-radix addition with the radices paddedBitWidth; false when the
        // carry ran past the last axis or the grid has no positions (a grid
        // with words has no width 0).
        bool addToCoords(std::int64_t n)
        {
            if (this->owner->length() == 0) {
                std::fill(this->coords, this->coords + dim, 0);
                return false;
            }
            const int* width = this->getOwner().paddedBitWidth;
            for (int i = 0; i < dim; ++i) {
                const std::int64_t v = this->coords[i] + n;
                if (v < width[i]) {
                    this->coords[i] = int(v);
                    return true;
                }
                n = v / width[i];
                this->coords[i] = int(v % width[i]);
            }
            return false;
        }
        // One bit forward, then to the next set bit; the coordinates follow in one addition.
        PointCoordIter& operator++()
        {
            const Word* oldWord = this->wIt;
            const int oldBit = this->bit;
            BitSetIter::operator++();
            seekFrom(oldWord, oldBit);
            return *this;
        }
        int coord(int axis) const { return this->coords[axis]; }

    private:
        // To the first set bit at or after the position; the coordinates are
        // advanced by the bits passed since (oldWord, oldBit).
        bool seekFrom(const Word* oldWord, int oldBit)
        {
            this->nextSetBit();
            const std::int64_t passed = 32 * std::int64_t(this->wIt - oldWord) + this->bit - oldBit;
            if (passed != 0)
                addToCoords(passed);
            return this->wIt < this->owner->wordsEnd;
        }
    };

    // ---- neighbourhood walk ----

    NeighbIter neighbBegin(const BitSetIter& centre) const
    {
        NeighbIter it(*this, centre);
        it -= cornerOffset;
        return it;
    }
    NeighbIter neighbEnd(const BitSetIter& centre) const
    {
        NeighbIter it(*this, centre);
        it += cornerOffset;
        ++it;
        return it;
    }

    // ---- point queries ----

    BitIter bitBegin() const { return BitIter(*this); }
    BitIter bitEnd() const { return BitIter(*this, this->wordsEnd); }
    // The bit of a grid position (padding included); false off the grid.
    bool getPoint(const int* x) const { return inGrid(x) && BitIter(*this, x).isSet(); }
    bool getPoint(const EuclPoint& p) const { return getPoint(p.coords); }
    // Axis 0 is bounded by the width before padding.
    bool containsPoint(const int* x) const
    {
        if (x[0] < 0 || x[0] >= actualBitWidth0)
            return false;
        return getPoint(x);
    }
    bool containsPoint(const EuclPoint& p) const { return containsPoint(p.coords); }
    bool findFirstPoint(int* x) const
    {
        BitIter it = bitBegin();
        if (!it.nextSetBit())
            return false;
        coordsOf(it, x);
        return true;
    }
    int getActualBitWidth(int axis) const { return axis == 0 ? actualBitWidth0 : paddedBitWidth[axis]; }
    int embDim() const { return dim; }
    const P_BitSet& getBitSet() const { return *this; }
    bool meanPoint(int* x) const;

    // ---- point-set operations ----

    void setPoint(const int* x)
    {
        if (inGrid(x))
            BitIter(*this, x).set();
    }
    void clearPoint(const int* x)
    {
        if (inGrid(x))
            BitIter(*this, x).clear();
    }
    void addBox(const int* lo, const int* hi);
    void addBoxBoundary(const int* lo, const int* hi);
    EuclBitSetT& addHyperplanes(const HyperplaneFamily& planes, bool clearOthers);
    EuclBitSetT& complement()
    {
        P_BitSet::complement();
        actualBitWidth0 = paddedBitWidth[0];
        return *this;
    }
    EuclBitSetT& dilate();
    EuclBitSetT& erode();

    // ---- bitmap files: BMP at dimension 2, bmd at 3 to 12 ----

    // Cost: the file's words are read once into the set's own words, about
    // 1 ns per byte (2 MB bmd in 1.9 ms, 2 MB BMP with its bit reversal in
    // 2.3 ms; the reading lines of bench/pipeline.sh); the memory is the set
    // itself, checked against the file size before it is allocated.
    // checkWidths, when given, sees the file's widths once the file is known
    // to hold its words and before they are allocated; it throws to refuse.
    using WidthCheck = std::function<void(const int* widths)>;
    void readBitmapFile(const char* fileName, const WidthCheck& checkWidths = nullptr);
    void writeBitmapFile(const char* fileName, int fileType) const;

    // ---- layout ----

    int paddedBitWidth[dim];
    int wordDims[dim];
    std::int64_t wordStride[dim];   // in words
    std::int64_t cornerOffset;      // in bits
    std::int64_t neighbourInc[dim]; // in bits
    int actualBitWidth0;

private:
    static const EuclBitSetT& owningSet(const BitSetIter& pos) { return *static_cast<const EuclBitSetT*>(pos.owner); }

    void setWidths(const int* widths) { std::copy(widths, widths + dim, paddedBitWidth); }
    void allocateLayout(bool clear)
    {
        allocateLayout(clear, [](std::size_t) {});
    }
    // The sizing sequence with a check of the word count before anything is allocated.
    // CheckLength: callable as void(std::size_t words), throwing to refuse.
    template <class CheckLength>
    void allocateLayout(bool clear, CheckLength checkLength)
    {
        const std::size_t length = computeSizes();
        checkLength(length);
        computeStrides();
        P_BitSet words(length, clear);
        P_BitSet::swap(words);
    }
    void buildSubBox(const EuclBitSetT& other, const int* lo, const int* hi);
    // Calls f(row words, coordinates) for every line along axis 0; coordinate 0 is 0.
    // F: callable as void(Word* row, const int* x).
    template <class F>
    void forEachRow(F&& f);
    void sizeForFile(const int* widths, const char* fileName, std::int64_t dataStart, std::int64_t fileSize,
                     const WidthCheck& checkWidths);
    void readBmdFile(const char* fileName, const WidthCheck& checkWidths);
    void readBmpFile(const char* fileName, const WidthCheck& checkWidths);
    void writeBmdFile(const char* fileName, int fileType) const;
    void writeBmpFile(const char* fileName) const;
    void clearRowPadding();
};

#include "bitsets/EuclBitSetTOps.h"
#include "bitsets/EuclBitSetTFiles.h"

// Built once, in bitsets/EuclBitSetT.cpp, for every embedding dimension.
#define ZORVAT_INSTANTIATE(d) extern template class EuclBitSetT<BitSet, d>;
ZORVAT_FOR_EACH_EMB_DIM(ZORVAT_INSTANTIATE)
#undef ZORVAT_INSTANTIATE
