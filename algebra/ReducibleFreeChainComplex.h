#pragma once
// A free chain complex over the integers whose generators are int ids,
// numbered from 0 per dimension at construction and never renumbered.
// Invariants: boundaries and coboundaries have one ChainMap per dimension
// 0..top with the same ids present; chain entries point one dimension down
// (boundary) or up (coboundary); the two directions mirror each other
// coefficient for coefficient; no chain stores a 0.
// Chains are flat sorted runs in pooled storage (ChainMap), so a reduction
// merges runs instead of walking tree nodes.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <new>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "algebra/ChainMap.h"
#include "algebra/OwnedVector.h"
#include "bitsets/DoubledCoordinate.h"
#include "algebra/MatrixChainComplex.h"

class ReducibleFreeChainComplex {
public:
    using Chain = ::Chain;
    using ChainMap = ::ChainMap;

    struct ReductionRecord {
        int cofaceDim;
        int coface;
        int face;
        Chain cofaceBoundary; // times the pair's incidence
        Chain faceCoboundary; // times the pair's incidence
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

    // What every constructor fills through: the generators of each
    // dimension, then their chains. The constructors give the boundaries and
    // take the coboundaries as their mirror; the build stage gives both
    // directions straight from a cell set.
    class Filler;

    // From a set of cells of one embedding dimension; faces missing from the
    // set contribute nothing.
    // `GeneratorType2`: a cell type with the int members `embDim` and
    // `coords` (embDim doubled coordinates), `dimension()`, and `operator<`
    // ordering by coordinates.
    template <class GeneratorType2>
    explicit ReducibleFreeChainComplex(const std::set<GeneratorType2>& cells);
    // From a vector of cubes, adding every face the vector lacks.
    // `GeneratorType2`: a cube type with `embDim`, `dimension()`,
    // `boundary(std::map<GeneratorType2, int>&)` giving its signed faces,
    // `operator<` and copying.
    template <class GeneratorType2>
    explicit ReducibleFreeChainComplex(const std::vector<GeneratorType2>& cubes);
    explicit ReducibleFreeChainComplex(const MatrixChainComplex& complex);
    // top + 1 dimensions filled by fill(Filler&); a failed memory request
    // becomes the error of the set constructor, whose work this does.
    // `Fill`: callable with a `Filler&`.
    template <class Fill>
    ReducibleFreeChainComplex(int top, Fill fill);
    ReducibleFreeChainComplex(const ReducibleFreeChainComplex&) = delete;
    ReducibleFreeChainComplex& operator=(const ReducibleFreeChainComplex&) = delete;

    int top() const { return static_cast<int>(boundaries.items.size()) - 1; }

    // Removes the coface c (cofaceIt, dimension q) and its face f (faceIt, in
    // c's boundary, coefficient +1 or -1), correcting the chains around them.
    // Cost: one merge per neighbour over the part of its chain between the
    // addend's first and last ids; (|bd c| - 1) * |cobd f| + (|cobd f| - 1) *
    // |bd c| entry updates per pair; no allocation once the pools have grown.
    // The measure-driven strategies use it.
    void reducePair(int q, ChainMap::const_iterator cofaceIt, ChainRef::iterator faceIt);
    // The same pairs as reducePair on the first unit entry in increasing
    // coface and face id, again and again, would take; see FirstFoundWalk.
    int reduceFirstFound();
    // Every unit pair, cheapest first (CheapestFirst): the same homology as
    // reduceFirstFound with short chains, in another order of pairs.
    int reduceCheapestFirst();
    int reduceByMeasure();
    int reduceByMeasurePerDim();
    int pairMeasure(const int& q, const int& coface, const int& face) const;
    void collectAffectedPairs(int q, int g, std::set<ReductionPair>& candidates,
                              std::vector<ReductionPair>& affected) const;

    // Removes the generators with empty boundary and coboundary, listing their
    // ids per dimension; true when no other generator was there.
    bool extractFreeGenerators(std::vector<std::vector<int>>& out);

    MatrixChainComplex toMatrixChainComplex() const { return MatrixChainComplex(boundaries.items); }

    // Read from outside; written only through the complex's own members,
    // which keep the mirror invariant.
    OwnedVector<ChainMap, ReducibleFreeChainComplex> boundaries;
    OwnedVector<ChainMap, ReducibleFreeChainComplex> coboundaries;
    bool reductionLogEnabled = false;
    std::vector<ReductionRecord> reductionLog;
    // Chain entries merged by the reductions so far, counted as if every
    // pair changed its neighbours' chains at once (benchmark figure).
    std::uint64_t chainEntryUpdates = 0;
    // What the first-found walks did (benchmark figures).
    struct WalkFigures {
        std::uint64_t reads = 0;
        std::uint64_t broughtUpToDate = 0; // reads that applied pairs
        std::uint64_t pairsApplied = 0;
        std::uint64_t pairsPassed = 0; // queued, but their face had cancelled
        std::uint64_t entriesApplied = 0;
        std::uint64_t entriesGathered = 0; // faces touched, read back once per read
        std::uint64_t flushes = 0;
    };
    WalkFigures walkFigures;
    // The first-found walk frees the boundaries of its pairs once they
    // outgrow a quarter of the boundaries of their dimension (and 2^20
    // entries), or this many entries (tests make it small).
    std::size_t pairBoundaryCeiling = std::numeric_limits<std::size_t>::max();

private:
    // The one body of the constructors: fill, or free everything and turn a
    // failed memory request into runtime_error("Memory request for
    // ReducibleFreeChainComplex" + what + " failed").
    // `Build`: callable without arguments.
    template <class Build>
    void guardedBuild(const char* what, Build build);
    void clear();

    void reducePair(int q, int c, int f, int b);
    // The first entry +1 or -1 of chain(id) in increasing id, or null.
    static const ChainEntry* firstUnit(ChainRef chain);
    // The pair is still there with coefficient +1 or -1.
    bool isUnitPair(int q, int coface, int face) const;

    // Copies of the pair's chains and the merge buffer of reducePair.
    std::vector<ChainEntry> pairBoundary;
    std::vector<ChainEntry> pairCoboundary;
    std::vector<ChainEntry> mergeBuffer;

    class CellRecords;
    class FirstFoundWalk;

    // Drops id from the chain of every generator that chain lists.
    static void eraseEverywhere(ChainMap& map, ChainRef chain, int id);
};

std::ostream& operator<<(std::ostream& os, const ReducibleFreeChainComplex& complex);

class ReducibleFreeChainComplex::Filler {
public:
    explicit Filler(ReducibleFreeChainComplex& complex) : c(complex) {}

    // count new generators of dimension q, with empty chains.
    void addGenerators(int q, std::size_t count)
    {
        c.boundaries.items[static_cast<std::size_t>(q)].addIds(count);
        c.coboundaries.items[static_cast<std::size_t>(q)].addIds(count);
    }
    ChainMap& boundary(int q) { return c.boundaries.items[static_cast<std::size_t>(q)]; }
    ChainMap& coboundary(int q) { return c.coboundaries.items[static_cast<std::size_t>(q)]; }
    // The coboundaries of dimension q - 1 as the mirror of the boundaries of
    // dimension q, each in increasing coface id.
    void mirrorBoundaries(int q);

private:
    ReducibleFreeChainComplex& c;
};

template <class Build>
void ReducibleFreeChainComplex::guardedBuild(const char* what, Build build)
{
    try {
        build();
    } catch (const std::bad_alloc&) {
        clear();
        throw std::runtime_error(std::string("Memory request for ReducibleFreeChainComplex") + what + " failed");
    }
}

template <class Fill>
ReducibleFreeChainComplex::ReducibleFreeChainComplex(int topDim, Fill fill)
{
    guardedBuild(" from set<GeneratorType2>", [&] {
        boundaries.items.resize(static_cast<std::size_t>(topDim + 1));
        coboundaries.items.resize(static_cast<std::size_t>(topDim + 1));
        Filler filler(*this);
        fill(filler);
    });
}

// The coordinates of the cells of one dimension, embDim ints per cell, in
// increasing cell order, so record k belongs to id k. A face is found by a
// search that only moves forward: the faces across one axis on one side of
// increasing cells increase too.
class ReducibleFreeChainComplex::CellRecords {
public:
    explicit CellRecords(int embDim) : width(static_cast<std::size_t>(embDim)) {}

    void add(const int* coords)
    {
        values.insert(values.end(), coords, coords + width);
        ++count_;
    }
    std::size_t size() const { return count_; }
    const int* record(std::size_t k) const { return values.data() + k * width; }

    // The id of the record equal to key, or -1. Every record before cursor
    // is below key; the cursor moves to the first record not below key.
    int find(const int* key, std::size_t& cursor) const
    {
        const std::size_t count = size();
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
    // The order of the cell type's operator<.
    bool below(std::size_t k, const int* key) const
    {
        return std::lexicographical_compare(record(k), record(k) + width, key, key + width);
    }

    std::size_t width;
    std::size_t count_ = 0;
    std::vector<int> values;
};

template <class GeneratorType2>
ReducibleFreeChainComplex::ReducibleFreeChainComplex(const std::set<GeneratorType2>& cells)
{
    guardedBuild(" from set<GeneratorType2>", [&] {
        if (cells.empty())
            return;
        const int topDim = cells.begin()->embDim;
        const std::size_t n = static_cast<std::size_t>(topDim);
        boundaries.items.resize(n + 1);
        coboundaries.items.resize(n + 1);
        Filler filler(*this);
        // The cells of each dimension as flat copies of their doubled
        // coordinates, in set order, so record k is id k.
        std::vector<CellRecords> records(n + 1, CellRecords(topDim));
        for (const GeneratorType2& cell : cells) {
            const int q = cell.dimension();
            // A shorter cell would also be read past its coordinates.
            if (q > topDim || cell.embDim != topDim)
                throw std::runtime_error("ReducibleFreeChainComplex: a cell of another embedding dimension in the set");
            records[static_cast<std::size_t>(q)].add(cell.coords);
        }
        for (std::size_t q = 0; q <= n; ++q)
            filler.addGenerators(static_cast<int>(q), records[q].size());
        std::vector<std::size_t> cursor(2 * n); // per axis: lower face, upper face
        std::vector<int> face(n);
        std::vector<std::size_t> oddAxes;
        std::vector<ChainEntry> run;
        for (std::size_t q = n; q >= 1; --q) {
            const CellRecords& cofaces = records[q];
            const CellRecords& faces = records[q - 1];
            std::fill(cursor.begin(), cursor.end(), 0);
            for (std::size_t id = 0; id < cofaces.size(); ++id) {
                const int* cell = cofaces.record(id);
                std::copy(cell, cell + n, face.begin());
                oddAxes.clear();
                for (std::size_t i = 0; i < n; ++i)
                    if (elementary::isOdd(cell[i]))
                        oddAxes.push_back(i);
                run.clear();
                // The k-th odd axis has k odd axes below it: faceSign, as
                // the cell's boundary has it.
                auto linkFace = [&](std::size_t k, bool upper) {
                    const std::size_t i = oddAxes[k];
                    face[i] = upper ? cell[i] + 1 : cell[i] - 1;
                    const int f = faces.find(face.data(), cursor[2 * i + (upper ? 1 : 0)]);
                    face[i] = cell[i];
                    if (f >= 0)
                        run.push_back({f, elementary::faceSign(static_cast<int>(k), upper)});
                };
                // Lower faces by increasing axis, then upper faces by
                // decreasing axis: increasing face order, so increasing id.
                for (std::size_t k = 0; k < oddAxes.size(); ++k)
                    linkFace(k, false);
                for (std::size_t k = oddAxes.size(); k-- > 0;)
                    linkFace(k, true);
                boundaries.items[q].setChain(static_cast<int>(id), run.data(), run.size());
            }
            records[q] = CellRecords(topDim); // no longer needed
            filler.mirrorBoundaries(static_cast<int>(q));
        }
    });
}

template <class GeneratorType2>
ReducibleFreeChainComplex::ReducibleFreeChainComplex(const std::vector<GeneratorType2>& cubes)
{
    guardedBuild(" from vector<GeneratorType2>", [&] {
        if (cubes.empty())
            return;
        const int topDim = cubes.front().embDim;
        const std::size_t n = static_cast<std::size_t>(topDim);
        boundaries.items.resize(n + 1);
        coboundaries.items.resize(n + 1);
        Filler filler(*this);
        std::vector<std::map<GeneratorType2, int>> numbering(n + 1);
        // Walked in vector order; a cube met again keeps its first id.
        std::vector<std::vector<const GeneratorType2*>> order(n + 1);
        auto number = [&](const GeneratorType2& cube, std::size_t q) {
            auto& ids = numbering[q];
            if (ids.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max()))
                throw std::runtime_error("ReducibleFreeChainComplex: too many generators in one dimension");
            auto it = ids.emplace(cube, static_cast<int>(ids.size())).first;
            order[q].push_back(&it->first);
            filler.addGenerators(static_cast<int>(q), 1);
            return it->second;
        };
        for (const GeneratorType2& cube : cubes) {
            const int q = cube.dimension();
            if (q > topDim)
                throw std::runtime_error(
                    "ReducibleFreeChainComplex: a cube of another embedding dimension in the vector");
            if (numbering[static_cast<std::size_t>(q)].count(cube) == 0)
                number(cube, static_cast<std::size_t>(q));
        }
        // Faces added for dimension q-1 are walked when q-1 comes, so the
        // complex is that of the closure.
        std::vector<ChainEntry> run;
        for (std::size_t q = n; q >= 1; --q) {
            const auto& walk = order[q];
            for (std::size_t id = 0; id < walk.size(); ++id) {
                std::map<GeneratorType2, int> boundary;
                walk[id]->boundary(boundary);
                run.clear();
                for (const auto& entry : boundary) {
                    auto face = numbering[q - 1].find(entry.first);
                    const int f = face == numbering[q - 1].end() ? number(entry.first, q - 1) : face->second;
                    if (entry.second != 0)
                        run.push_back({f, entry.second});
                }
                // Faces met first here get the next ids, which may break the
                // face order of the run.
                std::sort(run.begin(), run.end());
                boundaries.items[q].setChain(static_cast<int>(id), run.data(), run.size());
            }
        }
        for (std::size_t q = n; q >= 1; --q)
            filler.mirrorBoundaries(static_cast<int>(q));
    });
}
