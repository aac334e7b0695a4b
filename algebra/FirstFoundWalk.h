#pragma once
// The first-found walk of one dimension q: the generators of dimension q in
// increasing id, each paired with its first unit face, the walk coming back
// to every earlier generator whose boundary a pair changed.
//
// A pair (c, f) changes the boundary of every y with f in it by -b g ∂c
// (g: f's coefficient there). Instead of doing so at once, which costs a
// merge into every such boundary and into the coboundary of every face of
// c, the walk keeps each pair's boundary and brings a boundary up to date
// only when it reads it: the pairs made since its last read are applied in
// the order they were made, each one whose face the boundary then holds.
// That is the same arithmetic as applying them at once, so every chain and
// every pair are those of reducePair. The coboundaries of dimension q - 1
// would only give the generators a pair changes; they are dropped at the
// first pair and rebuilt at the end as the mirror of the boundaries left.
// When the pairs' boundaries outgrow a quarter of the boundaries of
// dimension q, every boundary is brought up to date and they are freed, so
// the walk needs less memory than the two directions kept up to date.
//
// Invariants between two reads, from the first pair on (before it nothing
// has changed and nothing is parked): a generator below `position` that is
// not waiting in `changedBefore` is parked: its stored boundary is up to
// date and holds no unit, and `parked` lists it under each of its faces.
// Any other generator's stored boundary is up to date but for the pairs
// kept in `pairs`, and a face of a pair there is in no parked boundary.
#include <cstdint>
#include <vector>

#include "algebra/PairRuns.h"
#include "algebra/RadixHeap.h"
#include "algebra/ReducibleFreeChainComplex.h"

class ReducibleFreeChainComplex::FirstFoundWalk {
public:
    FirstFoundWalk(ReducibleFreeChainComplex& complex, int q);
    // Walks dimension q to its end; returns the number of pairs.
    int run();

private:
    static constexpr std::uint32_t noNode = 0xffffffffu;
    static constexpr std::uint32_t touchedBit = 0x80000000u;
    // Per face id: the accumulator of the boundary being read, and the key
    // of the pair that took the face (PairRuns::none if none) with
    // touchedBit set while the read has touched the face.
    struct Face {
        int coefficient = 0;
        std::uint32_t pair = PairRuns::none;
    };
    // A parked generator listed under a face; stale once the generator's
    // park stamp has moved on.
    struct ParkedNode {
        int generator;
        std::uint32_t stamp;
        std::uint32_t next;
    };

    // Brings the boundary of y up to date in `current`; true with
    // `unitFace` set when it holds a unit, otherwise y is parked.
    bool read(int y);
    // Sets the walk up for its first pair, made on firstCoface.
    void start(int firstCoface);
    // Applies the pairs made since y's last read to the stored boundary.
    void bringUpToDate(ChainRef stored);
    void touch(int x, int coefficient);
    void park(int y);
    void compactParked();
    void makePair(int c);
    bool holdsPairFace(ChainRef chain) const;
    // Brings every boundary up to date, so that no pair's boundary is
    // needed any more, and frees them.
    void flush();
    void setFlushAt(std::size_t boundaryEntries);
    void finish();

    ReducibleFreeChainComplex& complex;
    const int q;
    ChainMap& generators;  // boundaries of dimension q
    ChainMap& faceCofaces; // coboundaries of dimension q - 1
    const int n;
    int position = 0;
    bool started = false;

    std::vector<Face> faces;
    std::vector<int> touched;
    RadixHeap<std::uint32_t> pending; // pair keys
    std::vector<ChainEntry> current;
    std::size_t unitFace = 0; // index in current

    PairRuns pairs;
    int pairCount = 0;
    std::vector<int> pairFaces; // the faces of the pairs kept in `pairs`
    std::size_t flushAt = 0;    // entries of `pairs`

    std::vector<int> changedBefore;        // a min-heap of ids
    std::vector<std::uint32_t> parkStamp;  // moves on when parked, listed or paired
    std::vector<std::uint32_t> parkedHead; // per face id
    std::vector<ParkedNode> parked;
    std::size_t parkedAfterCompaction = 0;

    const bool logging;
    // With the log on: per pair, the entries of f's coboundary, (c, b) first
    // and then those found when the boundaries holding f were brought up to
    // date; the pair's record is appended to the log when it is made.
    std::vector<std::vector<ChainEntry>> logCoboundary;
    int currentGenerator = -1;
};
