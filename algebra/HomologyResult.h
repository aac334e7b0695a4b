#pragma once
// The homology of a complex, one entry per dimension from 0.
#include <gmpxx.h>

#include <ostream>
#include <vector>

// Torsion coefficients are exact: one may pass any fixed width.
using TorsionCoefficient = mpz_class;

struct BettiTorsionEntry {
    int betti = 0;
    std::vector<TorsionCoefficient> torsion; // in the order found
};

class HomologyResult : public std::vector<BettiTorsionEntry> {
public:
    // Drops trailing entries with Betti number 0 and no torsion.
    void trimTrivialTail()
    {
        while (!empty() && back().betti == 0 && back().torsion.empty())
            pop_back();
    }
};

// One entry per dimension, with as many free generators as the ids listed.
HomologyResult freeHomology(const std::vector<std::vector<int>>& freeGenerators);

// Adds the Smith part to the free part, dimension by dimension (its torsion
// after the free part's own), and trims the trivial tail.
void mergeHomology(HomologyResult& total, const HomologyResult& smith);

// "  H^i = group" per entry, or "  0" for an empty result.
std::ostream& operator<<(std::ostream& os, const HomologyResult& result);
