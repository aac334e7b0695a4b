/*
 * Shrinks a chain complex over the integers by removing, again and again, a generator together
 * with one of its faces whose coefficient is +1 or -1, which leaves the homology unchanged. The
 * matrix constructor fills the boundaries first and then derives the coboundaries as their mirror.
 * The cheapest-first and measure-driven strategies differ in how they choose pairs, but hand them
 * to the same reducePair, which edits both directions together; the first-found order is left to
 * FirstFoundWalk. Once no unit pairs remain, extractFreeGenerators can take out the generators
 * that no chain touches any more.
 */
#include "algebra/ReducibleFreeChainComplex.h"

#include <functional>
#include <queue>
#include <string>

#include "algebra/CheapestFirst.h"
#include "algebra/CheckedArithmetic.h"
#include "algebra/FirstFoundWalk.h"
#include "shell/Exceptions.h"

namespace {

// Only these two integers have an integer inverse, and each is its own: b * b == 1. reducePair
// relies on this when it multiplies by b where a division by b is meant.
bool isUnit(int coefficient) { return coefficient == 1 || coefficient == -1; }

// Keeps the ids in their order. With a factor of +1 or -1, as reducePair passes, no coefficient
// turns into 0, so the result is again a valid chain.
Chain times(int b, ChainRef chain)
{
    Chain result;
    for (const ChainEntry& entry : chain)
        result.push_back({entry.first, checkedMul(b, entry.second)});
    return result;
}

// An absent id counts as an empty chain, so pairMeasure can refuse both cases with one test
// against 0.
std::size_t sizeOrZero(const ChainMap& map, int id) { return map.contains(id) ? map.chain(id).size() : 0; }

} // namespace

// Asks the memory for the next slot and chain ahead of each.
void ReducibleFreeChainComplex::eraseEverywhere(ChainMap& map, ChainRef chain, int id)
{
    for (const ChainEntry& e : chain)
        map.prefetchSlot(e.first);
    for (const ChainEntry* e = chain.begin(); e != chain.end(); ++e) {
        if (e + 1 != chain.end())
            map.prefetchChain((e + 1)->first);
        // The listing chain lives in the map of the opposite direction, so erasing from this map
        // does not disturb the loop over it.
        map.eraseEntry(e->first, id);
    }
}

void ReducibleFreeChainComplex::Filler::mirrorBoundaries(int q)
{
    // Needs q >= 1 and the boundaries of dimension q complete, since the mirror is built from what
    // they hold at this moment.
    c.coboundaries.items[static_cast<std::size_t>(q - 1)].setMirrorOf(c.boundaries.items[static_cast<std::size_t>(q)]);
}

void ReducibleFreeChainComplex::clear()
{
    // Swapping with a temporary gives the memory back, which clear() on the vector need not do.
    // Afterwards top() is -1, as for an empty complex.
    std::vector<ChainMap>().swap(boundaries.items);
    std::vector<ChainMap>().swap(coboundaries.items);
    std::vector<ReductionRecord>().swap(reductionLog);
}

ReducibleFreeChainComplex::ReducibleFreeChainComplex(const MatrixChainComplex& complex)
{
    guardedBuild("", [&] {
        if (complex.top < 0)
            return;
        const std::size_t dims = static_cast<std::size_t>(complex.top) + 1;
        boundaries.items.resize(dims);
        coboundaries.items.resize(dims);
        Filler filler(*this);
        std::vector<ChainEntry> run;
        for (std::size_t i = 0; i < dims; ++i) {
            const int n = complex.numberings[i].count;
            filler.addGenerators(static_cast<int>(i), static_cast<std::size_t>(n));
            // Generators of dimension 0 have no faces; the empty chains from addGenerators are
            // already right for them.
            if (i == 0)
                continue;
            const IntMatrix& matrix = complex.boundaryMatrices[i].matrix;
            for (int col = 0; col < n; ++col) {
                run.clear();
                // Going down the rows yields increasing face ids, the sorted order a chain needs,
                // and skipping zeros keeps them out of storage. The matrix counts from 1 and ids
                // from 0: a -1 at matrix(3, 1) becomes the entry {2, -1} in the chain of generator
                // 0.
                for (int r = 0; r < matrix.rowCount; ++r) {
                    const int v = matrix(r + 1, col + 1);
                    if (v != 0)
                        run.push_back({r, v});
                }
                boundaries.items[i].setChain(col, run.data(), run.size());
            }
        }
        for (std::size_t i = dims - 1; i >= 1; --i)
            filler.mirrorBoundaries(static_cast<int>(i));
    });
}

void ReducibleFreeChainComplex::reducePair(int q, ChainMap::const_iterator cofaceIt, ChainRef::iterator faceIt)
{
    // The ids and the coefficient are read out of the iterators here, before the reduction changes
    // the chains they point into.
    reducePair(q, cofaceIt.id(), faceIt->first, faceIt->second);
}

// Removes c and f, where b is the coefficient of f in the boundary of c. Each other coface y of f,
// with coefficient v, has b * v times the boundary of c subtracted, which cancels its f entry: for
// b = -1 and v = 3 the factor is 3, and 3 + 3 * (-1) = 0. The coboundaries of the other faces of c
// get the matching correction, so both directions change by the same amounts.
void ReducibleFreeChainComplex::reducePair(int q, int c, int f, int b)
{
    const std::size_t uq = static_cast<std::size_t>(q);
    ChainMap& cofaces = boundaries.items[uq];
    ChainMap& faceCofaces = coboundaries.items[uq - 1];
    // Copies: the merges below move the pools these chains live in.
    const ChainRef cofaceChain = cofaces.chain(c);
    pairBoundary.assign(cofaceChain.begin(), cofaceChain.end());
    const ChainRef faceChain = faceCofaces.chain(f);
    pairCoboundary.assign(faceChain.begin(), faceChain.end());
    const ChainRef boundaryOfC(pairBoundary.data(), pairBoundary.size());
    const ChainRef coboundaryOfF(pairCoboundary.data(), pairCoboundary.size());

    // Logged before anything changes. Multiplying by b turns the entry of f in the first chain,
    // and of c in the second, into b * b = 1.
    if (reductionLogEnabled)
        reductionLog.push_back({q, c, f, times(b, boundaryOfC), times(b, coboundaryOfF)});
    // Both sizes are at least 1, since the chains contain f and c themselves. With 3 faces and 4
    // cofaces the figure grows by 2 * 4 + 3 * 3 = 17.
    const std::uint64_t nb = boundaryOfC.size(), nc = coboundaryOfF.size();
    chainEntryUpdates += (nb - 1) * nc + (nc - 1) * nb;

    // Dimensions q + 1 and q - 2 only lose their mentions of c and f; their other coefficients
    // stay. Both steps read chains of c and f, so they must come before the erasures at the end.
    if (q < top())
        eraseEverywhere(boundaries.items[uq + 1], coboundaries.items[uq].chain(c), c);
    if (q > 1)
        eraseEverywhere(coboundaries.items[uq - 2], boundaries.items[uq - 1].chain(f), f);

    // The neighbours' chains lie anywhere in the pools: ask for all their
    // slots first, and for each chain one update ahead.
    for (const ChainEntry& x : boundaryOfC)
        faceCofaces.prefetchSlot(x.first);
    for (const ChainEntry& y : coboundaryOfF)
        cofaces.prefetchSlot(y.first);
    for (std::size_t k = 0; k < nb; ++k) {
        const ChainEntry& x = pairBoundary[k];
        if (k + 1 < nb)
            faceCofaces.prefetchChain(pairBoundary[k + 1].first);
        // The chain of f itself is skipped because it is erased whole below. For the other faces
        // the factor -b * x.second makes their entry for c cancel.
        if (x.first != f)
            faceCofaces.addMultiple(x.first, checkedMul(-b, x.second), coboundaryOfF, mergeBuffer);
    }
    // y's coefficient in the coboundary of f is that of f in the boundary of y.
    for (std::size_t k = 0; k < nc; ++k) {
        const ChainEntry& y = pairCoboundary[k];
        if (k + 1 < nc)
            cofaces.prefetchChain(pairCoboundary[k + 1].first);
        if (y.first != c)
            cofaces.addMultiple(y.first, checkedMul(-b, y.second), boundaryOfC, mergeBuffer);
    }

    // Each of the two generators leaves both its boundary map and its coboundary map, so the same
    // ids stay present in the two directions.
    cofaces.erase(c);
    boundaries.items[uq - 1].erase(f);
    coboundaries.items[uq].erase(c);
    faceCofaces.erase(f);
}

// The pointer leads into the chain's own storage, so it must be used before the map is changed.
const ChainEntry* ReducibleFreeChainComplex::firstUnit(ChainRef chain)
{
    for (const ChainEntry& e : chain)
        if (isUnit(e.second))
            return &e;
    return nullptr;
}

// Reduces, dimension by dimension from the top, the first unit entry in
// increasing coface and face id.
int ReducibleFreeChainComplex::reduceFirstFound()
{
    int count = 0;
    for (int q = top(); q >= 1; --q) {
        const int pairs = FirstFoundWalk(*this, q).run();
        // Tested by subtraction, so that the sum below cannot overflow.
        if (pairs > std::numeric_limits<int>::max() - count)
            throw std::runtime_error("ReducibleFreeChainComplex: too many pairs reduced to count");
        count += pairs;
    }
    return count;
}

int ReducibleFreeChainComplex::reduceCheapestFirst()
{
    // What CheapestFirst reads and does, on the flat chains.
    struct Flat {
        // A reference, so the pairs chosen by CheapestFirst are reduced in this complex itself and
        // later reads see the result.
        ReducibleFreeChainComplex& c;
        int top() const { return c.top(); }
        int idCount(int q) const { return c.boundaries.items[static_cast<std::size_t>(q)].idCount(); }
        bool contains(int q, int id) const { return c.boundaries.items[static_cast<std::size_t>(q)].contains(id); }
        ChainRef boundary(int q, int id) const { return c.boundaries.items[static_cast<std::size_t>(q)].chain(id); }
        ChainRef coboundary(int q, int id) const { return c.coboundaries.items[static_cast<std::size_t>(q)].chain(id); }
        void reducePair(int q, int coface, int face, int b) { c.reducePair(q, coface, face, b); }
    } flat{*this};
    return CheapestFirst<Flat>(flat).run();
}

// An upper bound on the new entries a reduction can create: one for each other coface of the face
// combined with each other face of the coface. Chains of 3 and 4 entries give 2 * 3 = 6; if either
// chain has a single entry the measure is 0 and nothing can fill in.
int ReducibleFreeChainComplex::pairMeasure(const int& q, const int& coface, const int& face) const
{
    const std::size_t nb = sizeOrZero(boundaries.items[static_cast<std::size_t>(q)], coface);
    const std::size_t nc = sizeOrZero(coboundaries.items[static_cast<std::size_t>(q - 1)], face);
    // The sizes are unsigned, so 0 - 1 would wrap to a huge number below. The object thrown for an
    // empty chain is a std::string, unlike the runtime_error for a measure that is too large.
    if (nb == 0) {
        std::string msg("Bad measure for pair ");
        msg << coface << " " << face << ". Boundary of coface is " << nb << "\n";
        throw msg;
    }
    if (nc == 0) {
        std::string msg("Bad measure for pair ");
        msg << q << "_" << coface << " " << q - 1 << "_" << face << "\n"
            << "Coboundary of face is " << nc << "\n"
            << "Bundary of coface is " << nb << "\n";
        throw msg;
    }
    std::size_t measure = 0;
    if (__builtin_mul_overflow(nb - 1, nc - 1, &measure)
        || measure > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::runtime_error("ReducibleFreeChainComplex::pairMeasure: measure does not fit in an int");
    return static_cast<int>(measure);
}

bool ReducibleFreeChainComplex::isUnitPair(int q, int coface, int face) const
{
    const ChainMap& generators = boundaries.items[static_cast<std::size_t>(q)];
    // A coface that is gone has no chain to search. A face that is gone needs no test of its own,
    // as the mirror rule leaves it in no boundary.
    if (!generators.contains(coface))
        return false;
    const ChainRef chain = generators.chain(coface);
    const ChainEntry* f = chain.find(face);
    return f != chain.end() && isUnit(f->second);
}

// Moves from candidates to affected the pairs around generator g whose measure may change when g
// goes: pairs on the faces of g, and pairs on the cofaces of g.
void ReducibleFreeChainComplex::collectAffectedPairs(int q, int g, std::set<ReductionPair>& candidates,
                                                     std::vector<ReductionPair>& affected) const
{
    auto take = [&](int dim, int coface, int face) {
        // The set is ordered by measure, so an entry is found only under the measure it was stored
        // with. That is why this must run before the reduction. A pair met twice is recorded once,
        // because the second erase removes nothing.
        const ReductionPair pair{dim, coface, face, pairMeasure(dim, coface, face)};
        if (candidates.erase(pair) != 0)
            affected.push_back(pair);
    };
    const std::size_t uq = static_cast<std::size_t>(q);
    if (q > 0)
        for (const ChainEntry& e : boundaries.items[uq].at(g))
            for (const ChainEntry& l : coboundaries.items[uq - 1].at(e.first))
                take(q, l.first, e.first);
    if (q < top())
        for (const ChainEntry& h : coboundaries.items[uq].at(g))
            for (const ChainEntry& m : boundaries.items[uq + 1].at(h.first))
                take(q + 1, h.first, m.first);
}

int ReducibleFreeChainComplex::reduceByMeasure()
{
    int count = 0;
    // A reduction can turn another coefficient into +1 or -1, say 2 into 1, and such a pair was
    // never a candidate. Each round therefore gathers candidates afresh, and the work ends only
    // when a round finds none.
    for (;;) {
        std::set<ReductionPair> candidates;
        for (int q = top(); q >= 1; --q)
            for (const auto& c : boundaries.items[static_cast<std::size_t>(q)])
                for (const ChainEntry& f : c.second)
                    if (isUnit(f.second))
                        candidates.insert({q, c.first, f.first, pairMeasure(q, c.first, f.first)});
        if (candidates.empty())
            return count;
        while (!candidates.empty()) {
            const ReductionPair pair = *candidates.begin();
            std::vector<ReductionPair> affected;
            collectAffectedPairs(pair.cofaceDim, pair.coface, candidates, affected);
            collectAffectedPairs(pair.cofaceDim - 1, pair.face, candidates, affected);
            // A live pair was usually taken out with its neighbours above. This erase makes sure
            // the set shrinks even when it was not, so the loop moves on.
            candidates.erase(pair);
            // Candidates of two dimensions can compare equal, so a stored one
            // may stand for a pair that is gone; never reduce such a pair.
            if (!isUnitPair(pair.cofaceDim, pair.coface, pair.face))
                continue;
            const int b = boundaries.items[static_cast<std::size_t>(pair.cofaceDim)].chain(pair.coface).at(pair.face);
            reducePair(pair.cofaceDim, pair.coface, pair.face, b);
            // The reduced pair may be among these too, and isUnitPair drops it because its coface
            // is gone. The rest return under their new measures.
            for (const ReductionPair& p : affected)
                if (isUnitPair(p.cofaceDim, p.coface, p.face))
                    candidates.insert({p.cofaceDim, p.coface, p.face, pairMeasure(p.cofaceDim, p.coface, p.face)});
            ++count;
        }
    }
}

int ReducibleFreeChainComplex::reduceByMeasurePerDim()
{
    // priority_queue serves its largest element first; reversing the comparison makes it serve the
    // smallest measure.
    struct Later {
        bool operator()(const ReductionPair& a, const ReductionPair& b) const { return b < a; }
    };
    int count = 0;
    for (int q = top(); q >= 1; --q) {
        const ChainMap& generators = boundaries.items[static_cast<std::size_t>(q)];
        const ChainMap& faceCofaces = coboundaries.items[static_cast<std::size_t>(q - 1)];
        for (;;) {
            int first = generators.nextPresent(0);
            const ChainEntry* face = nullptr;
            // Looks for a seed in increasing id. Reaching idCount() means that no unit is left in
            // this dimension.
            while (first < generators.idCount() && (face = firstUnit(generators.chain(first))) == nullptr)
                first = generators.nextPresent(first + 1);
            if (first == generators.idCount())
                break;
            std::priority_queue<ReductionPair, std::vector<ReductionPair>, Later> queue;
            queue.push({q, first, face->first, pairMeasure(q, first, face->first)});
            while (!queue.empty()) {
                const ReductionPair pair = queue.top();
                queue.pop();
                // Queued pairs are not withdrawn when a reduction removes or changes them, and the
                // same pair may be queued twice. Whatever is no longer a unit pair is dropped
                // here.
                if (!faceCofaces.contains(pair.face) || !isUnitPair(q, pair.coface, pair.face))
                    continue;
                const ChainRef boundary = generators.chain(pair.coface);
                // The neighbours are queued before the reduction, while the boundary still lists
                // the faces, so their measures are those of that moment and serve only as an
                // order.
                for (const ChainEntry& k : boundary) {
                    if (k.first == pair.face)
                        continue;
                    for (const ChainEntry& l : faceCofaces.chain(k.first))
                        if (isUnit(l.second))
                            queue.push({q, l.first, k.first, pairMeasure(q, l.first, k.first)});
                }
                reducePair(q, pair.coface, pair.face, boundary.at(pair.face));
                ++count;
            }
        }
    }
    return count;
}

bool ReducibleFreeChainComplex::extractFreeGenerators(std::vector<std::vector<int>>& out)
{
    out.assign(boundaries.items.size(), std::vector<int>());
    bool allFree = true;
    for (int q = top(); q >= 0; --q) {
        ChainMap& bd = boundaries.items[static_cast<std::size_t>(q)];
        ChainMap& cobd = coboundaries.items[static_cast<std::size_t>(q)];
        // Steps by id and not by iterator, so erasing the current generator does not upset the
        // walk.
        for (int id = bd.nextPresent(0); id < bd.idCount(); id = bd.nextPresent(id + 1)) {
            // With both chains empty, no other generator mentions this one, so it can be erased
            // without correcting any chain. The ids listed are those given at construction.
            if (!bd.chain(id).empty() || (cobd.contains(id) && !cobd.chain(id).empty())) {
                allFree = false;
                continue;
            }
            out[static_cast<std::size_t>(q)].push_back(id);
            cobd.erase(id);
            bd.erase(id);
        }
    }
    return allFree;
}

std::ostream& operator<<(std::ostream& os, const ReducibleFreeChainComplex& complex)
{
    os << " *** Reducible Chain Complex *** \n" << std::endl;
    for (int q = complex.top(); q >= 0; --q) {
        os << "===========> Dimension " << q << std::endl;
        for (const auto& generator : complex.boundaries[static_cast<std::size_t>(q)]) {
            // The carriage return sends the brace to the start of the line on a terminal. A
            // generator without faces closes its brace at once.
            os << "  " << generator.first << " |---> "
               << "\r{";
            bool first = true;
            for (const ChainEntry& entry : generator.second) {
                if (!first)
                    os << ",";
                first = false;
                os << "\n  " << entry.first << "  ->  " << entry.second;
            }
            if (!generator.second.empty())
                os << "\n";
            os << "}" << std::endl;
        }
    }
    os << " *** End of Reducible Chain Complex *** \n" << std::endl;
    return os;
}
