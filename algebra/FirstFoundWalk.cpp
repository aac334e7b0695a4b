#include "algebra/FirstFoundWalk.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>

#include "algebra/CheckedArithmetic.h"

namespace {

constexpr int prefetchDistance = 16;
constexpr std::size_t smallestFlush = std::size_t(1) << 20;

bool isUnit(int coefficient) { return coefficient == 1 || coefficient == -1; }

bool byId(const ChainEntry& a, const ChainEntry& b) { return a.first < b.first; }

} // namespace

ReducibleFreeChainComplex::FirstFoundWalk::FirstFoundWalk(ReducibleFreeChainComplex& complex, int q)
    : complex(complex), q(q), generators(complex.boundaries.items[static_cast<std::size_t>(q)]),
      faceCofaces(complex.coboundaries.items[static_cast<std::size_t>(q - 1)]), n(generators.idCount()),
      logging(complex.reductionLogEnabled)
{
}

// Until the first pair the chains are as built, the coboundaries exact and
// the generators read so far hold no unit.
void ReducibleFreeChainComplex::FirstFoundWalk::start(int firstCoface)
{
    started = true;
    // The stale coboundaries go before the walk's own arrays come.
    faceCofaces.clearChains();
    const std::size_t faceCount = static_cast<std::size_t>(faceCofaces.idCount());
    faces.resize(faceCount);
    parkedHead.assign(faceCount, noNode);
    parkStamp.assign(static_cast<std::size_t>(n), 0);
    std::size_t entries = 0;
    for (int y = generators.nextPresent(0); y < n; y = generators.nextPresent(y + 1)) {
        entries += generators.chain(y).size();
        if (y < firstCoface)
            park(y);
    }
    setFlushAt(entries);
}

void ReducibleFreeChainComplex::FirstFoundWalk::setFlushAt(std::size_t boundaryEntries)
{
    flushAt = std::min(complex.pairBoundaryCeiling, std::max(smallestFlush, boundaryEntries / 4));
}

int ReducibleFreeChainComplex::FirstFoundWalk::run()
{
    const WalkFigures before = complex.walkFigures;
    for (;;) {
        int coface = -1;
        while (!changedBefore.empty()) {
            std::pop_heap(changedBefore.begin(), changedBefore.end(), std::greater<int>());
            const int id = changedBefore.back();
            changedBefore.pop_back();
            if (generators.contains(id) && read(id)) {
                coface = id;
                break;
            }
        }
        if (coface < 0) {
            // The chains lie in the pool in the order the build made them,
            // not in id order: ask for them a few ids ahead.
            while (position < n) {
                if (position + prefetchDistance < n)
                    generators.prefetchChain(position + prefetchDistance);
                if (generators.contains(position) && read(position))
                    break;
                ++position;
            }
            if (position == n)
                break;
            coface = position++;
        }
        makePair(coface);
    }
    // Each boundary a pair changed would have taken the pair's boundary, and
    // each of the pair's other faces that boundary's entry.
    const WalkFigures& after = complex.walkFigures;
    complex.chainEntryUpdates +=
        2 * (after.entriesApplied - before.entriesApplied) + (after.pairsApplied - before.pairsApplied);
    finish();
    return pairCount;
}

bool ReducibleFreeChainComplex::FirstFoundWalk::read(int y)
{
    const ChainRef stored = generators.chain(y);
    currentGenerator = y;
    const bool changed = started && holdsPairFace(stored);
    ++complex.walkFigures.reads;
    complex.walkFigures.broughtUpToDate += changed;
    if (!changed) {
        const ChainEntry* const unit = firstUnit(stored);
        if (unit != nullptr) {
            current.assign(stored.begin(), stored.end());
            unitFace = static_cast<std::size_t>(unit - stored.begin());
            return true;
        }
    } else {
        bringUpToDate(stored);
        // current is in no order: the unit of smallest face id.
        std::size_t unit = current.size();
        for (std::size_t k = 0; k < current.size(); ++k)
            if (isUnit(current[k].second) && (unit == current.size() || current[k].first < current[unit].first))
                unit = k;
        if (unit < current.size()) {
            unitFace = unit;
            return true;
        }
        std::sort(current.begin(), current.end(), byId);
        generators.assign(y, current.data(), current.size());
    }
    if (started)
        park(y);
    return false;
}

inline void ReducibleFreeChainComplex::FirstFoundWalk::touch(int x, int coefficient)
{
    Face& face = faces[static_cast<std::size_t>(x)];
    face.coefficient = coefficient;
    touched.push_back(x);
    if (face.pair != PairRuns::none) {
        __builtin_prefetch(pairs.run(face.pair));
        pending.push(face.pair);
    }
    face.pair |= touchedBit;
}

void ReducibleFreeChainComplex::FirstFoundWalk::bringUpToDate(ChainRef stored)
{
    touched.clear();
    pending.clear();
    for (const ChainEntry& e : stored)
        touch(e.first, e.second);
    // A pair's boundary holds no face of an earlier pair, so the pairs come
    // in the order they were made and each is met once.
    while (!pending.empty()) {
        const ChainEntry* const run = pairs.run(pending.pop());
        Face& pairFace = faces[static_cast<std::size_t>(run[0].first)];
        const int g = pairFace.coefficient;
        if (g == 0) {
            ++complex.walkFigures.pairsPassed;
            continue;
        }
        const std::size_t size = static_cast<std::size_t>(run[1].first);
        ++complex.walkFigures.pairsApplied;
        complex.walkFigures.entriesApplied += size;
        if (logging)
            logCoboundary[static_cast<std::size_t>(run[1].second)].push_back({currentGenerator, g});
        // The face's own coefficient becomes g - b g b = 0.
        pairFace.coefficient = 0;
        const ChainEntry* const first = run + PairRuns::header;
        const ChainEntry* const last = first + size;
        for (const ChainEntry* e = first; e != last; ++e)
            __builtin_prefetch(&faces[static_cast<std::size_t>(e->first)]);
        const int mu = checkedMul(-run[0].second, g);
        for (const ChainEntry* e = first; e != last; ++e) {
            Face& face = faces[static_cast<std::size_t>(e->first)];
            if ((face.pair & touchedBit) == 0)
                touch(e->first, checkedMul(mu, e->second));
            else
                face.coefficient = checkedAddProduct(face.coefficient, mu, e->second);
        }
    }
    complex.walkFigures.entriesGathered += touched.size();
    current.clear();
    for (int x : touched) {
        Face& face = faces[static_cast<std::size_t>(x)];
        face.pair &= ~touchedBit;
        if (face.coefficient != 0)
            current.push_back({x, face.coefficient});
    }
}

bool ReducibleFreeChainComplex::FirstFoundWalk::holdsPairFace(ChainRef chain) const
{
    for (const ChainEntry& e : chain)
        if (faces[static_cast<std::size_t>(e.first)].pair != PairRuns::none)
            return true;
    return false;
}

void ReducibleFreeChainComplex::FirstFoundWalk::flush()
{
    ++complex.walkFigures.flushes;
    std::size_t entries = 0;
    for (int y = generators.nextPresent(0); y < n; y = generators.nextPresent(y + 1)) {
        const ChainRef stored = generators.chain(y);
        if (holdsPairFace(stored)) {
            currentGenerator = y;
            bringUpToDate(stored);
            std::sort(current.begin(), current.end(), byId);
            generators.assign(y, current.data(), current.size());
        }
        entries += generators.chain(y).size();
    }
    for (int f : pairFaces)
        faces[static_cast<std::size_t>(f)].pair = PairRuns::none;
    pairFaces.clear();
    pairs.clear();
    setFlushAt(entries);
}

void ReducibleFreeChainComplex::FirstFoundWalk::park(int y)
{
    const ChainRef chain = generators.chain(y);
    // A compaction walks every face's list: worth it once the stale nodes
    // outnumber the faces and the nodes kept.
    if (parked.size() + chain.size() > std::max(parkedAfterCompaction * 2, parkedHead.size()))
        compactParked();
    if (parked.size() + chain.size() >= noNode)
        throw std::runtime_error("ReducibleFreeChainComplex: too many parked chain entries");
    const std::uint32_t stamp = ++parkStamp[static_cast<std::size_t>(y)];
    for (const ChainEntry& e : chain) {
        std::uint32_t& head = parkedHead[static_cast<std::size_t>(e.first)];
        parked.push_back({y, stamp, head});
        head = static_cast<std::uint32_t>(parked.size() - 1);
    }
}

// Drops the nodes of generators that are no longer parked as listed.
void ReducibleFreeChainComplex::FirstFoundWalk::compactParked()
{
    std::vector<ParkedNode> kept;
    for (std::uint32_t& faceHead : parkedHead) {
        std::uint32_t head = noNode;
        for (std::uint32_t node = faceHead; node != noNode; node = parked[node].next) {
            const ParkedNode& p = parked[node];
            if (p.stamp == parkStamp[static_cast<std::size_t>(p.generator)]) {
                kept.push_back({p.generator, p.stamp, head});
                head = static_cast<std::uint32_t>(kept.size() - 1);
            }
        }
        faceHead = head;
    }
    parked.swap(kept);
    parkedAfterCompaction = parked.size();
}

void ReducibleFreeChainComplex::FirstFoundWalk::makePair(int c)
{
    if (!started)
        start(c);
    const std::size_t uq = static_cast<std::size_t>(q);
    std::swap(current[0], current[unitFace]);
    const int f = current[0].first, b = current[0].second;
    const std::size_t nb = current.size();
    // The coboundary update that the walk leaves out computes -b a_x: it
    // refuses the same overflow.
    for (const ChainEntry& x : current)
        checkedMul(-b, x.second);
    if (logging) {
        std::vector<ChainEntry> sorted(current);
        std::sort(sorted.begin(), sorted.end(), byId);
        Chain boundary;
        for (const ChainEntry& x : sorted)
            boundary.push_back({x.first, checkedMul(b, x.second)});
        logCoboundary.emplace_back(1, ChainEntry{c, b}); // b first
        complex.reductionLog.push_back({q, c, f, boundary, Chain()});
    }
    // Merging at once would also drop c from its nb - 1 other faces'
    // coboundaries; run() adds what the changed boundaries would cost.
    complex.chainEntryUpdates += nb - 1;
    if (pairCount == std::numeric_limits<int>::max())
        throw std::runtime_error("ReducibleFreeChainComplex: too many pairs reduced to count");
    faces[static_cast<std::size_t>(f)].pair = pairs.keep(current[0], pairCount++, current.data() + 1, nb - 1);
    pairFaces.push_back(f);

    // The parked generators holding f change: the walk comes back to them.
    for (std::uint32_t node = parkedHead[static_cast<std::size_t>(f)]; node != noNode;) {
        const ParkedNode& p = parked[node];
        std::uint32_t& stamp = parkStamp[static_cast<std::size_t>(p.generator)];
        if (p.stamp == stamp) {
            ++stamp; // listed once, until parked again
            changedBefore.push_back(p.generator);
            std::push_heap(changedBefore.begin(), changedBefore.end(), std::greater<int>());
        }
        node = p.next;
    }
    parkedHead[static_cast<std::size_t>(f)] = noNode;
    ++parkStamp[static_cast<std::size_t>(c)];

    if (q < complex.top())
        eraseEverywhere(complex.boundaries.items[uq + 1], complex.coboundaries.items[uq].chain(c), c);
    if (q > 1)
        eraseEverywhere(complex.coboundaries.items[uq - 2], complex.boundaries.items[uq - 1].chain(f), f);
    generators.erase(c);
    complex.boundaries.items[uq - 1].erase(f);
    complex.coboundaries.items[uq].erase(c);
    faceCofaces.erase(f);
    if (pairs.entries() > flushAt || pairs.full())
        flush();
}

void ReducibleFreeChainComplex::FirstFoundWalk::finish()
{
    if (!started)
        return;
    // The walk's arrays go before the coboundaries come back.
    pairs.clear();
    std::vector<Face>().swap(faces);
    std::vector<std::uint32_t>().swap(parkedHead);
    std::vector<ParkedNode>().swap(parked);
    std::vector<std::uint32_t>().swap(parkStamp);
    faceCofaces.setMirrorOf(generators);
    // The walk's pairs are the last records of the log, in order.
    const std::size_t firstRecord = complex.reductionLog.size() - logCoboundary.size();
    for (std::size_t k = 0; k < logCoboundary.size(); ++k) {
        std::vector<ChainEntry>& entries = logCoboundary[k];
        const int b = entries[0].second;
        std::sort(entries.begin(), entries.end(), byId);
        Chain coboundary;
        for (const ChainEntry& y : entries)
            coboundary.push_back({y.first, checkedMul(b, y.second)});
        complex.reductionLog[firstRecord + k].faceCoboundary = coboundary;
    }
}
