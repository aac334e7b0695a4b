#include "algebra/ReducibleFreeChainComplex.h"

#include <functional>
#include <queue>
#include <string>

#include "algebra/CheckedArithmetic.h"
#include "cubetext/ElementaryProduct.h"
#include "shell/Exceptions.h"

namespace {

using Chain = ReducibleFreeChainComplex::Chain;
using ChainMap = ReducibleFreeChainComplex::ChainMap;

bool isUnit(int coefficient)
{
    return coefficient == 1 || coefficient == -1;
}

// The first entry +1 or -1 of a chain in increasing id.
bool firstUnit(Chain& chain, Chain::iterator& it)
{
    for (it = chain.begin(); it != chain.end(); ++it)
        if (isUnit(it->second))
            return true;
    return false;
}

// chain += factor * addend, entry by entry, dropping the sums that are 0.
void addMultiple(Chain& chain, int factor, const Chain& addend)
{
    Chain::iterator hint = chain.begin();
    for (const auto& entry : addend) {
        auto it = chain.try_emplace(hint, entry.first, 0);
        it->second = checkedAddProduct(it->second, factor, entry.second);
        hint = std::next(it);
        if (it->second == 0)
            chain.erase(it);
    }
}

Chain times(int b, const Chain& chain)
{
    Chain result;
    for (const auto& entry : chain)
        result.emplace_hint(result.end(), entry.first, checkedMul(b, entry.second));
    return result;
}

std::size_t sizeOrZero(const ChainMap& map, int id)
{
    auto it = map.find(id);
    return it == map.end() ? 0 : it->second.size();
}

}  // namespace

void ReducibleFreeChainComplex::addDimensions(int count)
{
    for (int q = 0; q < count; ++q) {
        boundaries.emplace_back();
        coboundaries.emplace_back();
    }
}

void ReducibleFreeChainComplex::link(int q, int coface, int face, int coefficient)
{
    Chain& boundary = boundaries[static_cast<std::size_t>(q)][coface];
    boundary.emplace_hint(boundary.end(), face, coefficient);
    Chain& coboundary = coboundaries[static_cast<std::size_t>(q - 1)][face];
    coboundary.emplace_hint(coboundary.end(), coface, coefficient);
}

void ReducibleFreeChainComplex::linkFaces(int q, const CellRecords& cofaces, const CellRecords& faces)
{
    if (cofaces.size() == 0 || faces.size() == 0)
        return;
    std::vector<Chain*> faceCoboundary;
    faceCoboundary.reserve(faces.size());
    for (auto& entry : coboundaries[static_cast<std::size_t>(q - 1)])
        faceCoboundary.push_back(&entry.second);
    const std::size_t n = cofaces.embDim();
    std::vector<std::size_t> cursor(2 * n, 0);  // per axis: lower face, upper face
    std::vector<int> face(n);
    std::vector<std::size_t> oddAxes;
    oddAxes.reserve(n);
    for (auto& entry : boundaries[static_cast<std::size_t>(q)]) {
        const int id = entry.first;
        const int* cell = cofaces.record(static_cast<std::size_t>(id));
        std::copy(cell, cell + n, face.begin());
        oddAxes.clear();
        for (std::size_t i = 0; i < n; ++i)
            if (elementary::isOdd(cell[i]))
                oddAxes.push_back(i);
        Chain& boundary = entry.second;
        // The k-th odd axis gives -(-1)^k to its lower face and (-1)^k to its
        // upper one, as ElementaryCell::boundary does.
        auto linkFace = [&](std::size_t k, bool upper) {
            const std::size_t i = oddAxes[k];
            face[i] = elementary::faceCoord(cell[i], upper);
            const int f = faces.find(face.data(), cursor[2 * i + (upper ? 1 : 0)]);
            face[i] = cell[i];
            if (f < 0)
                return;
            const int s = (k % 2 == 0) == upper ? 1 : -1;
            boundary.emplace_hint(boundary.end(), f, s);
            Chain& coboundary = *faceCoboundary[static_cast<std::size_t>(f)];
            coboundary.emplace_hint(coboundary.end(), id, s);
        };
        // Lower faces by increasing axis, then upper faces by decreasing axis:
        // increasing face order, so increasing face id.
        for (std::size_t k = 0; k < oddAxes.size(); ++k)
            linkFace(k, false);
        for (std::size_t k = oddAxes.size(); k-- > 0;)
            linkFace(k, true);
    }
}

void ReducibleFreeChainComplex::clear()
{
    std::vector<ChainMap>().swap(boundaries);
    std::vector<ChainMap>().swap(coboundaries);
    std::vector<ReductionRecord>().swap(reductionLog);
}

ReducibleFreeChainComplex::ReducibleFreeChainComplex(const MatrixChainComplex& complex)
{
    try {
        for (int i = 0; i <= complex.top; ++i) {
            addDimensions(1);
            const int n = complex.numberings[static_cast<std::size_t>(i)].count;
            const IntMatrix& matrix = complex.boundaryMatrices[static_cast<std::size_t>(i)].matrix;
            for (int c = 0; c < n; ++c) {
                addEmptyChains(i, c);
                if (i == 0)
                    continue;
                for (int r = 0; r < matrix.rowCount; ++r) {
                    const int v = matrix(r + 1, c + 1);
                    if (v != 0)
                        link(i, c, r, v);
                }
            }
        }
    } catch (const std::bad_alloc&) {
        clear();
        throw std::runtime_error("Memory request for ReducibleFreeChainComplex failed");
    }
}

void ReducibleFreeChainComplex::reducePair(int q, ChainMap::iterator cofaceIt, Chain::iterator faceIt)
{
    const std::size_t uq = static_cast<std::size_t>(q);
    const int c = cofaceIt->first;
    const int f = faceIt->first;
    const int b = faceIt->second;
    const Chain& boundaryOfC = cofaceIt->second;
    auto faceCoboundaryIt = coboundaries[uq - 1].find(f);
    const Chain& coboundaryOfF = faceCoboundaryIt->second;
    auto cofaceCoboundaryIt = coboundaries[uq].find(c);
    auto faceBoundaryIt = boundaries[uq - 1].find(f);

    if (reductionLogEnabled)
        reductionLog.push_back({q, c, f, times(b, boundaryOfC), times(b, coboundaryOfF)});

    if (q < top())
        for (const auto& u : cofaceCoboundaryIt->second)
            boundaries[uq + 1][u.first].erase(c);
    if (q > 1)
        for (const auto& w : faceBoundaryIt->second)
            coboundaries[uq - 2][w.first].erase(f);

    for (const auto& x : boundaryOfC) {
        if (x.first == f)
            continue;
        addMultiple(coboundaries[uq - 1][x.first], checkedMul(-b, x.second), coboundaryOfF);
    }
    for (const auto& y : coboundaryOfF) {
        if (y.first == c)
            continue;
        // y's coefficient in the coboundary of f is that of f in the boundary of y.
        const int mu = checkedMul(-b, y.second);
        addMultiple(boundaries[uq][y.first], mu, boundaryOfC);
    }

    boundaries[uq].erase(cofaceIt);
    boundaries[uq - 1].erase(faceBoundaryIt);
    coboundaries[uq].erase(cofaceCoboundaryIt);
    coboundaries[uq - 1].erase(faceCoboundaryIt);
}

// Reduces, dimension by dimension from the top, the first unit entry in
// increasing coface and face id. Instead of restarting the walk from the
// smallest id after each pair, it remembers which generators before the walk
// position had their boundary changed (the cofaces of the reduced face) and
// looks at those first: the pairs chosen are those of the restarting walk.
int ReducibleFreeChainComplex::reduceFirstFound()
{
    int count = 0;
    for (int q = top(); q >= 1; --q) {
        ChainMap& generators = boundaries[static_cast<std::size_t>(q)];
        ChainMap::iterator position = generators.begin();
        std::set<int> changedBefore;
        for (;;) {
            ChainMap::iterator cofaceIt = generators.end();
            Chain::iterator faceIt;
            while (!changedBefore.empty()) {
                const int id = *changedBefore.begin();
                changedBefore.erase(changedBefore.begin());
                auto it = generators.find(id);
                if (it != generators.end() && firstUnit(it->second, faceIt)) {
                    cofaceIt = it;
                    break;
                }
            }
            if (cofaceIt == generators.end()) {
                while (position != generators.end() && !firstUnit(position->second, faceIt))
                    ++position;
                if (position == generators.end())
                    break;
                cofaceIt = position++;
            }
            const Chain& cofacesOfFace = coboundaries[static_cast<std::size_t>(q - 1)].find(faceIt->first)->second;
            for (const auto& y : cofacesOfFace)
                if (y.first != cofaceIt->first && (position == generators.end() || y.first < position->first))
                    changedBefore.insert(y.first);
            reducePair(q, cofaceIt, faceIt);
            if (count == std::numeric_limits<int>::max())
                throw std::runtime_error("ReducibleFreeChainComplex: too many pairs reduced to count");
            ++count;
        }
    }
    return count;
}

int ReducibleFreeChainComplex::pairMeasure(const int& q, const int& coface, const int& face) const
{
    const std::size_t nb = sizeOrZero(boundaries[static_cast<std::size_t>(q)], coface);
    const std::size_t nc = sizeOrZero(coboundaries[static_cast<std::size_t>(q - 1)], face);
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
    const ChainMap& generators = boundaries[static_cast<std::size_t>(q)];
    auto c = generators.find(coface);
    if (c == generators.end())
        return false;
    auto f = c->second.find(face);
    return f != c->second.end() && isUnit(f->second);
}

void ReducibleFreeChainComplex::collectAffectedPairs(int q, int g, std::set<ReductionPair>& candidates,
                                                     std::vector<ReductionPair>& affected) const
{
    auto take = [&](int dim, int coface, int face) {
        const ReductionPair pair{dim, coface, face, pairMeasure(dim, coface, face)};
        if (candidates.erase(pair) != 0)
            affected.push_back(pair);
    };
    const std::size_t uq = static_cast<std::size_t>(q);
    if (q > 0)
        for (const auto& e : boundaries[uq].find(g)->second)
            for (const auto& l : coboundaries[uq - 1].find(e.first)->second)
                take(q, l.first, e.first);
    if (q < top())
        for (const auto& h : coboundaries[uq].find(g)->second)
            for (const auto& m : boundaries[uq + 1].find(h.first)->second)
                take(q + 1, h.first, m.first);
}

int ReducibleFreeChainComplex::reduceByMeasure()
{
    int count = 0;
    for (;;) {
        std::set<ReductionPair> candidates;
        for (int q = top(); q >= 1; --q)
            for (const auto& c : boundaries[static_cast<std::size_t>(q)])
                for (const auto& f : c.second)
                    if (isUnit(f.second))
                        candidates.insert({q, c.first, f.first, pairMeasure(q, c.first, f.first)});
        if (candidates.empty())
            return count;
        while (!candidates.empty()) {
            const ReductionPair pair = *candidates.begin();
            std::vector<ReductionPair> affected;
            collectAffectedPairs(pair.cofaceDim, pair.coface, candidates, affected);
            collectAffectedPairs(pair.cofaceDim - 1, pair.face, candidates, affected);
            candidates.erase(pair);
            // Candidates of two dimensions can compare equal, so a stored one
            // may stand for a pair that is gone; never reduce such a pair.
            if (!isUnitPair(pair.cofaceDim, pair.coface, pair.face))
                continue;
            auto cofaceIt = boundaries[static_cast<std::size_t>(pair.cofaceDim)].find(pair.coface);
            reducePair(pair.cofaceDim, cofaceIt, cofaceIt->second.find(pair.face));
            for (const ReductionPair& p : affected)
                if (isUnitPair(p.cofaceDim, p.coface, p.face))
                    candidates.insert({p.cofaceDim, p.coface, p.face, pairMeasure(p.cofaceDim, p.coface, p.face)});
            ++count;
        }
    }
}

int ReducibleFreeChainComplex::reduceByMeasurePerDim()
{
    struct Later {
        bool operator()(const ReductionPair& a, const ReductionPair& b) const { return b < a; }
    };
    int count = 0;
    for (int q = top(); q >= 1; --q) {
        ChainMap& generators = boundaries[static_cast<std::size_t>(q)];
        for (;;) {
            ChainMap::iterator first = generators.begin();
            Chain::iterator faceIt;
            while (first != generators.end() && !firstUnit(first->second, faceIt))
                ++first;
            if (first == generators.end())
                break;
            std::priority_queue<ReductionPair, std::vector<ReductionPair>, Later> queue;
            queue.push({q, first->first, faceIt->first, pairMeasure(q, first->first, faceIt->first)});
            while (!queue.empty()) {
                const ReductionPair pair = queue.top();
                queue.pop();
                if (coboundaries[static_cast<std::size_t>(q - 1)].count(pair.face) == 0
                    || !isUnitPair(q, pair.coface, pair.face))
                    continue;
                auto cofaceIt = generators.find(pair.coface);
                for (const auto& k : cofaceIt->second) {
                    if (k.first == pair.face)
                        continue;
                    for (const auto& l : coboundaries[static_cast<std::size_t>(q - 1)].find(k.first)->second)
                        if (isUnit(l.second))
                            queue.push({q, l.first, k.first, pairMeasure(q, l.first, k.first)});
                }
                reducePair(q, cofaceIt, cofaceIt->second.find(pair.face));
                ++count;
            }
        }
    }
    return count;
}

bool ReducibleFreeChainComplex::extractFreeGenerators(std::vector<std::vector<int>>& out)
{
    out.assign(boundaries.size(), std::vector<int>());
    bool allFree = true;
    for (int q = top(); q >= 0; --q) {
        ChainMap& bd = boundaries[static_cast<std::size_t>(q)];
        ChainMap& cobd = coboundaries[static_cast<std::size_t>(q)];
        for (auto it = bd.begin(); it != bd.end();) {
            auto co = cobd.find(it->first);
            if (!it->second.empty() || (co != cobd.end() && !co->second.empty())) {
                allFree = false;
                ++it;
                continue;
            }
            out[static_cast<std::size_t>(q)].push_back(it->first);
            if (co != cobd.end())
                cobd.erase(co);
            it = bd.erase(it);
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
            os << "  " << generator.first << " |---> " << "\r{";
            bool first = true;
            for (const auto& entry : generator.second) {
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
