/*
 * Holds a chain complex as two tables that mirror each other, boundaries and coboundaries, and
 * shrinks it by removing pairs of a generator and a face whose coefficient is 1 or -1. Both
 * constructors fill the two tables; the three reduce methods then differ only in how they pick the
 * next pair, and all hand it to reducePair, which updates both tables and logs the pair. A walk
 * works in place and ends when no unit coefficient is left, so comparing strategies takes a newly
 * built object for each.
 */
#pragma once
// The reducible complex in its plain form: ordered maps of ordered maps,
// built cell by cell through numbering maps and ElementaryCell::boundary,
// reduced by the literal walks (the first-found walk restarting from the
// smallest generator after every pair). The oracle of the flat complex.
#include <array>
#include <map>
#include <queue>
#include <set>
#include <vector>

#include "cellsets/ElementaryCell.h"

namespace testsupport {

class MapComplex {
public:
    using Chain = std::map<int, int>;
    using ChainMap = std::map<int, Chain>;
    // (dimension of the coface, coface, face) of every pair, in order.
    using Pair = std::array<int, 3>;

    // Indexed by dimension, then generator. The coefficient boundaries[q][c][f] is also
    // coboundaries[q - 1][f][c], and every change has to keep the two equal. A generator with an
    // empty chain still has its key; a missing key means it was removed.
    std::vector<ChainMap> boundaries;
    std::vector<ChainMap> coboundaries;
    std::vector<Pair> pairs;

    // Every cell numbered in set order per dimension through an ordered map;
    // the faces from ElementaryCell::boundary looked up there, missing ones
    // skipped.
    explicit MapComplex(const std::set<ElementaryCell>& cells)
    {
        if (cells.empty())
            return;
        // The tables reach up to the embedding dimension of the first cell, even if no cell has
        // that dimension, so the upper maps may be empty.
        const int top = cells.begin()->embDim;
        boundaries.resize(static_cast<std::size_t>(top) + 1);
        coboundaries.resize(static_cast<std::size_t>(top) + 1);
        std::vector<std::map<ElementaryCell, int>> numbering(static_cast<std::size_t>(top) + 1);
        for (const ElementaryCell& c : cells) {
            const auto q = static_cast<std::size_t>(c.dimension());
            const int id = static_cast<int>(numbering[q].size());
            numbering[q].emplace(c, id);
            // The bare lookups create empty chains, so a cell without faces or cofaces in the set
            // still counts as a generator.
            boundaries[q][id];
            coboundaries[q][id];
        }
        for (std::size_t q = 1; q <= static_cast<std::size_t>(top); ++q)
            for (const auto& numbered : numbering[q]) {
                std::map<ElementaryCell, int> boundary;
                numbered.first.boundary(boundary);
                for (const auto& entry : boundary) {
                    auto face = numbering[q - 1].find(entry.first);
                    if (face == numbering[q - 1].end() || entry.second == 0)
                        continue;
                    boundaries[q][numbered.second][face->second] = entry.second;
                    coboundaries[q - 1][face->second][numbered.second] = entry.second;
                }
            }
    }

    // From boundary maps, per dimension generator id -> (face id ->
    // coefficient); the coboundaries are their mirror.
    explicit MapComplex(const std::vector<ChainMap>& table) : boundaries(table), coboundaries(table.size())
    {
        for (std::size_t q = 0; q < table.size(); ++q)
            for (const auto& g : table[q]) {
                // Dimension 0 must come with empty chains, as q - 1 has no table there.
                coboundaries[q][g.first];
                for (const auto& e : g.second)
                    coboundaries[q - 1][e.first][g.first] = e.second;
            }
    }

    // Is -1 for a complex built from no cells, which makes the loops from top() down to 1 do
    // nothing.
    int top() const { return static_cast<int>(boundaries.size()) - 1; }

    // Needs a coefficient b of 1 or -1 between c and f, since b * b = 1 is what makes the entries
    // cancel. Example: c has boundary {f: 1, x: 2} and y has {f: 3}. Then mu = -3 turns the
    // boundary of y into {x: -6}, and lambda = -2 turns the coboundary of x from {c: 2} into {y:
    // -6}, the same entry seen from the other side.
    void reducePair(int q, int c, int f)
    {
        const std::size_t uq = static_cast<std::size_t>(q);
        pairs.push_back({q, c, f});
        const int b = boundaries[uq][c][f];
        const Chain boundaryOfC = boundaries[uq][c];
        const Chain coboundaryOfF = coboundaries[uq - 1][f];
        if (q < top())
            for (const auto& u : coboundaries[uq][c])
                boundaries[uq + 1][u.first].erase(c);
        // For q = 1 the face is a point with no boundary, and uq - 2 would wrap around.
        if (q > 1)
            for (const auto& w : boundaries[uq - 1][f])
                coboundaries[uq - 2][w.first].erase(f);
        for (const auto& x : boundaryOfC) {
            if (x.first == f)
                continue;
            const int lambda = -b * x.second;
            for (const auto& y : coboundaryOfF)
                add(coboundaries[uq - 1][x.first], y.first, lambda * y.second);
        }
        for (const auto& y : coboundaryOfF) {
            if (y.first == c)
                continue;
            // Read before the inner loop, which cancels this very entry when x is f.
            const int mu = -b * boundaries[uq][y.first][f];
            for (const auto& x : boundaryOfC)
                add(boundaries[uq][y.first], x.first, mu * x.second);
        }
        boundaries[uq].erase(c);
        boundaries[uq - 1].erase(f);
        coboundaries[uq].erase(c);
        coboundaries[uq - 1].erase(f);
    }

    // After every pair the walk of the dimension starts again from its
    // smallest generator.
    int reduceFirstFound()
    {
        int count = 0;
        // Going down is enough: a pair in dimension q only erases entries from the boundaries of
        // dimension q + 1, so no new unit appears there.
        for (int q = top(); q >= 1; --q) {
            for (bool reduced = true; reduced;) {
                reduced = false;
                for (const auto& g : boundaries[static_cast<std::size_t>(q)]) {
                    for (const auto& e : g.second)
                        if (isUnit(e.second)) {
                            // The pair erases the map entries being iterated over, so both loops
                            // must be left at once.
                            reducePair(q, g.first, e.first);
                            reduced = true;
                            break;
                        }
                    if (reduced)
                        break;
                }
                count += reduced ? 1 : 0;
            }
        }
        return count;
    }

    struct Candidate {
        int dim, coface, face, measure;
        // The dimension is not compared: pairs of different dimensions with equal measure and ids
        // count as one in a set, which keeps the one inserted first. Changing this order changes
        // the sequence of pairs.
        bool operator<(const Candidate& o) const
        {
            if (measure != o.measure)
                return measure < o.measure;
            if (coface != o.coface)
                return coface < o.coface;
            return face < o.face;
        }
    };

    // Bounds how many entries the pair can add: other faces of c times other cofaces of f. With 4
    // faces and 2 cofaces it is 3 * 1 = 3.
    int measure(int q, int c, int f) const
    {
        return (size(boundaries[static_cast<std::size_t>(q)], c) - 1)
               * (size(coboundaries[static_cast<std::size_t>(q - 1)], f) - 1);
    }

    // Moves the candidates around g out of the set. Must run before reducePair, because erase
    // finds a candidate only if the measure computed now equals the stored one.
    void collectAffected(int q, int g, std::set<Candidate>& candidates, std::vector<Candidate>& affected) const
    {
        auto take = [&](int dim, int coface, int face) {
            const Candidate pair{dim, coface, face, measure(dim, coface, face)};
            if (candidates.erase(pair) != 0)
                affected.push_back(pair);
        };
        const std::size_t uq = static_cast<std::size_t>(q);
        if (q > 0)
            for (const auto& e : boundaries[uq].at(g))
                for (const auto& l : coboundaries[uq - 1].at(e.first))
                    take(q, l.first, e.first);
        if (q < top())
            for (const auto& h : coboundaries[uq].at(g))
                for (const auto& m : boundaries[uq + 1].at(h.first))
                    take(q + 1, h.first, m.first);
    }

    int reduceByMeasure()
    {
        int count = 0;
        // Units that arise during a pass are not added to the candidates, so the scan repeats
        // until it finds none.
        for (;;) {
            std::set<Candidate> candidates;
            for (int q = top(); q >= 1; --q)
                for (const auto& c : boundaries[static_cast<std::size_t>(q)])
                    for (const auto& f : c.second)
                        if (isUnit(f.second))
                            candidates.insert({q, c.first, f.first, measure(q, c.first, f.first)});
            if (candidates.empty())
                return count;
            while (!candidates.empty()) {
                const Candidate pair = *candidates.begin();
                std::vector<Candidate> affected;
                collectAffected(pair.dim, pair.coface, candidates, affected);
                collectAffected(pair.dim - 1, pair.face, candidates, affected);
                candidates.erase(pair);
                // The coefficient may have changed since the pair was stored. The affected pairs
                // are then dropped too, until the next scan.
                if (!isUnitPair(pair.dim, pair.coface, pair.face))
                    continue;
                reducePair(pair.dim, pair.coface, pair.face);
                // Pairs that contained c or f fail the unit test here and disappear; the others
                // return under their new measure.
                for (const Candidate& p : affected)
                    if (isUnitPair(p.dim, p.coface, p.face))
                        candidates.insert({p.dim, p.coface, p.face, measure(p.dim, p.coface, p.face)});
                ++count;
            }
        }
    }

    int reduceByMeasurePerDim()
    {
        struct Later {
            // Reversed, as priority_queue puts the largest element on top and the smallest measure
            // is wanted.
            bool operator()(const Candidate& a, const Candidate& b) const { return b < a; }
        };
        int count = 0;
        for (int q = top(); q >= 1; --q) {
            const std::size_t uq = static_cast<std::size_t>(q);
            for (;;) {
                int c = -1, f = -1;
                for (const auto& g : boundaries[uq]) {
                    for (const auto& e : g.second)
                        if (isUnit(e.second)) {
                            c = g.first;
                            f = e.first;
                            break;
                        }
                    if (c >= 0)
                        break;
                }
                if (c < 0)
                    break;
                // Grows from one seed pair through neighbouring cells; when it runs dry, the scan
                // above looks for another seed.
                std::priority_queue<Candidate, std::vector<Candidate>, Later> queue;
                queue.push({q, c, f, measure(q, c, f)});
                while (!queue.empty()) {
                    const Candidate pair = queue.top();
                    queue.pop();
                    // Queued pairs are never updated, so one may be a duplicate or name a removed
                    // generator; it is discarded here.
                    if (coboundaries[uq - 1].count(pair.face) == 0 || !isUnitPair(q, pair.coface, pair.face))
                        continue;
                    // Has to precede the reduction, which erases the boundary of the coface. The
                    // measures queued are therefore those from before it.
                    for (const auto& k : boundaries[uq].at(pair.coface)) {
                        if (k.first == pair.face)
                            continue;
                        for (const auto& l : coboundaries[uq - 1].at(k.first))
                            if (isUnit(l.second))
                                queue.push({q, l.first, k.first, measure(q, l.first, k.first)});
                    }
                    reducePair(q, pair.coface, pair.face);
                    ++count;
                }
            }
        }
        return count;
    }

private:
    static bool isUnit(int v) { return v == 1 || v == -1; }
    static int size(const ChainMap& map, int id)
    {
        auto it = map.find(id);
        return it == map.end() ? 0 : static_cast<int>(it->second.size());
    }
    bool isUnitPair(int q, int c, int f) const
    {
        const ChainMap& generators = boundaries[static_cast<std::size_t>(q)];
        auto g = generators.find(c);
        if (g == generators.end())
            return false;
        auto e = g->second.find(f);
        return e != g->second.end() && isUnit(e->second);
    }
    // Erases an entry that reaches zero, as chain sizes enter the measure.
    static void add(Chain& chain, int id, int value)
    {
        const int sum = (chain[id] += value);
        if (sum == 0)
            chain.erase(id);
    }
};

} // namespace testsupport
