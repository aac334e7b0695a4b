#pragma once
// A free chain complex over the integers whose generators are int ids,
// numbered from 0 per dimension at construction and never renumbered.
// Invariants: boundaries and coboundaries have one map per dimension 0..top
// with the same keys; chain entries point one dimension down (boundary) or up
// (coboundary); the two directions mirror each other coefficient for
// coefficient; no chain stores a 0.
#include <algorithm>
#include <limits>
#include <map>
#include <new>
#include <ostream>
#include <set>
#include <stdexcept>
#include <vector>

#include "algebra/MatrixChainComplex.h"

class ReducibleFreeChainComplex {
public:
    using Chain = std::map<int, int>;
    using ChainMap = std::map<int, Chain>;

    struct ReductionRecord {
        int cofaceDim;
        int coface;
        int face;
        Chain cofaceBoundary;  // times the pair's incidence
        Chain faceCoboundary;  // times the pair's incidence
    };

    // Candidate of the measure-driven strategies; ordered by measure, coface,
    // face (the dimension takes no part in the order).
    struct ReductionPair {
        int cofaceDim;
        int coface;
        int face;
        int measure;
        bool operator<(const ReductionPair& other) const
        {
            if (measure != other.measure)
                return measure < other.measure;
            if (coface != other.coface)
                return coface < other.coface;
            return face < other.face;
        }
    };

    // From a set of cells of one embedding dimension; faces missing from the
    // set contribute nothing.
    template <class GeneratorType2>
    explicit ReducibleFreeChainComplex(const std::set<GeneratorType2>& cells);
    // From a vector of cubes, adding every face the vector lacks.
    template <class GeneratorType2>
    explicit ReducibleFreeChainComplex(const std::vector<GeneratorType2>& cubes);
    explicit ReducibleFreeChainComplex(const MatrixChainComplex& complex);
    ReducibleFreeChainComplex(const ReducibleFreeChainComplex&) = delete;
    ReducibleFreeChainComplex& operator=(const ReducibleFreeChainComplex&) = delete;

    int top() const { return static_cast<int>(boundaries.size()) - 1; }

    // Removes the coface c (cofaceIt, dimension q) and its face f (faceIt, in
    // c's boundary, coefficient +1 or -1), correcting the chains around them.
    void reducePair(int q, ChainMap::iterator cofaceIt, Chain::iterator faceIt);
    int reduceFirstFound();
    int reduceByMeasure();
    int reduceByMeasurePerDim();
    int pairMeasure(const int& q, const int& coface, const int& face) const;
    void collectAffectedPairs(int q, int g, std::set<ReductionPair>& candidates,
                              std::vector<ReductionPair>& affected) const;

    // Removes the generators with empty boundary and coboundary, listing their
    // ids per dimension; true when no other generator was there.
    bool extractFreeGenerators(std::vector<std::vector<int>>& out);

    MatrixChainComplex toMatrixChainComplex() const { return MatrixChainComplex(boundaries); }

    std::vector<ChainMap> boundaries;
    std::vector<ChainMap> coboundaries;
    bool reductionLogEnabled = false;
    std::vector<ReductionRecord> reductionLog;

private:
    template <class GeneratorType2>
    using Numbering = std::vector<std::map<GeneratorType2, int>>;

    void addDimensions(int count);
    // A new generator of dimension q with the next id, and its entry.
    template <class GeneratorType2>
    typename std::map<GeneratorType2, int>::iterator addGenerator(Numbering<GeneratorType2>& numbering,
                                                                  const GeneratorType2& cell, int q);
    // The next id of dimension q, with empty chains in both directions.
    void addEmptyChains(int q, int id)
    {
        boundaries[static_cast<std::size_t>(q)].emplace_hint(boundaries[static_cast<std::size_t>(q)].end(), id,
                                                             Chain());
        coboundaries[static_cast<std::size_t>(q)].emplace_hint(coboundaries[static_cast<std::size_t>(q)].end(), id,
                                                               Chain());
    }
    class CellRecords;
    // Links every cell of dimension q to those of its faces that are cells.
    void linkFaces(int q, const CellRecords& cofaces, const CellRecords& faces);
    void link(int q, int coface, int face, int coefficient);
    void clear();
    // The pair is still there with coefficient +1 or -1.
    bool isUnitPair(int q, int coface, int face) const;
};

std::ostream& operator<<(std::ostream& os, const ReducibleFreeChainComplex& complex);

// The coordinates of the cells of one dimension, embDim ints per cell, in
// increasing cell order, so record k belongs to id k. A face is found by a
// search that only moves forward: the faces across one axis on one side of
// increasing cells increase too.
class ReducibleFreeChainComplex::CellRecords {
public:
    explicit CellRecords(int embDim) : width(static_cast<std::size_t>(embDim)) {}

    // Appends a record; returns its id.
    int add(const int* coords)
    {
        if (count >= static_cast<std::size_t>(std::numeric_limits<int>::max()))
            throw std::runtime_error("ReducibleFreeChainComplex: too many generators in one dimension");
        values.insert(values.end(), coords, coords + width);
        return static_cast<int>(count++);
    }
    std::size_t size() const { return count; }
    std::size_t embDim() const { return width; }
    const int* record(std::size_t k) const { return values.data() + k * width; }

    // The id of the record equal to key, or -1. Every record before cursor
    // is below key; the cursor moves to the first record not below key.
    int find(const int* key, std::size_t& cursor) const
    {
        std::size_t lo = cursor, step = 1;
        while (lo + step <= count && below(lo + step - 1, key)) {
            lo += step;
            step *= 2;
        }
        std::size_t hi = std::min(lo + step - 1, count);
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (below(mid, key))
                lo = mid + 1;
            else
                hi = mid;
        }
        cursor = lo;
        if (lo == count || !std::equal(key, key + width, record(lo)))
            return -1;
        return static_cast<int>(lo);
    }

private:
    // The order of ElementaryCell::operator<.
    bool below(std::size_t k, const int* key) const
    {
        return std::lexicographical_compare(record(k), record(k) + width, key, key + width);
    }

    std::size_t width;
    std::size_t count = 0;
    std::vector<int> values;
};

template <class GeneratorType2>
typename std::map<GeneratorType2, int>::iterator ReducibleFreeChainComplex::addGenerator(
    Numbering<GeneratorType2>& numbering, const GeneratorType2& cell, int q)
{
    std::map<GeneratorType2, int>& ids = numbering[static_cast<std::size_t>(q)];
    if (ids.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::runtime_error("ReducibleFreeChainComplex: too many generators in one dimension");
    const int id = static_cast<int>(ids.size());
    auto it = ids.emplace(cell, id).first;
    addEmptyChains(q, id);
    return it;
}

template <class GeneratorType2>
ReducibleFreeChainComplex::ReducibleFreeChainComplex(const std::set<GeneratorType2>& cells)
{
    try {
        if (cells.empty())
            return;
        const int topDim = cells.begin()->embDim;
        addDimensions(topDim + 1);
        // The cells of each dimension as flat copies of their doubled
        // coordinates, in set order, so record k is id k.
        std::vector<CellRecords> records(static_cast<std::size_t>(topDim) + 1, CellRecords(topDim));
        for (const GeneratorType2& cell : cells) {
            const int q = cell.dimension();
            // A shorter cell would also be read past its coordinates.
            if (q > topDim || cell.embDim != topDim)
                throw std::runtime_error(
                    "ReducibleFreeChainComplex: a cell of another embedding dimension in the set");
            addEmptyChains(q, records[static_cast<std::size_t>(q)].add(cell.coords));
        }
        for (int q = topDim; q >= 1; --q) {
            linkFaces(q, records[static_cast<std::size_t>(q)], records[static_cast<std::size_t>(q - 1)]);
            records[static_cast<std::size_t>(q)] = CellRecords(topDim);  // no longer needed
        }
    } catch (const std::bad_alloc&) {
        clear();
        throw std::runtime_error("Memory request for ReducibleFreeChainComplex from set<GeneratorType2> failed");
    }
}

template <class GeneratorType2>
ReducibleFreeChainComplex::ReducibleFreeChainComplex(const std::vector<GeneratorType2>& cubes)
{
    try {
        if (cubes.empty())
            return;
        const int topDim = cubes.front().embDim;
        boundaries.reserve(static_cast<std::size_t>(topDim) + 1);
        coboundaries.reserve(static_cast<std::size_t>(topDim) + 1);
        addDimensions(topDim + 1);
        Numbering<GeneratorType2> numbering(static_cast<std::size_t>(topDim) + 1);
        // Walked in vector order; a cube met again keeps its first id.
        std::vector<std::vector<const GeneratorType2*>> order(static_cast<std::size_t>(topDim) + 1);
        for (const GeneratorType2& cube : cubes) {
            const int q = cube.dimension();
            if (q > topDim)
                throw std::runtime_error(
                    "ReducibleFreeChainComplex: a cube of another embedding dimension in the vector");
            if (numbering[static_cast<std::size_t>(q)].count(cube) == 0)
                order[static_cast<std::size_t>(q)].push_back(&addGenerator(numbering, cube, q)->first);
        }
        // Faces added for dimension q-1 are walked when q-1 comes, so the
        // complex is that of the closure.
        for (int q = topDim; q >= 1; --q) {
            auto& faces = numbering[static_cast<std::size_t>(q - 1)];
            const auto& walk = order[static_cast<std::size_t>(q)];
            for (std::size_t k = 0; k < walk.size(); ++k) {
                const GeneratorType2& cube = *walk[k];
                const int id = numbering[static_cast<std::size_t>(q)].find(cube)->second;
                std::map<GeneratorType2, int> boundary;
                cube.boundary(boundary);
                for (const auto& entry : boundary) {
                    auto face = faces.find(entry.first);
                    if (face == faces.end()) {
                        face = addGenerator(numbering, entry.first, q - 1);
                        order[static_cast<std::size_t>(q - 1)].push_back(&face->first);
                    }
                    if (entry.second != 0)
                        link(q, id, face->second, entry.second);
                }
            }
        }
    } catch (const std::bad_alloc&) {
        clear();
        throw std::runtime_error("Memory request for ReducibleFreeChainComplex from vector<GeneratorType2> failed");
    }
}
