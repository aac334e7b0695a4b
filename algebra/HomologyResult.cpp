/*
 * Builds, merges and prints homology whose vector index is the dimension throughout. freeHomology
 * turns lists of free generators into Betti numbers, mergeHomology adds what the Smith step found,
 * and the stream operator writes the sum as text.
 */
#include "algebra/HomologyResult.h"

std::ostream& operator<<(std::ostream& os, const HomologyResult& result)
{
    if (result.empty()) {
        os << "  0" << std::endl;
        return os;
    }
    for (std::size_t i = 0; i < result.size(); ++i) {
        const BettiTorsionEntry& e = result[i];
        os << "  H^" << static_cast<int>(i) << " = ";
        if (e.torsion.empty()) {
            if (e.betti == 0)
                os << "0";
            else
                os << "Z^" << e.betti;
        } else {
            if (e.betti != 0)
                os << "Z^" << e.betti << " + ";
            for (std::size_t k = 0; k < e.torsion.size(); ++k) {
                if (k > 0)
                    os << " + ";
                os << "Z/" << e.torsion[k];
            }
        }
        os << std::endl;
    }
    return os;
}

void mergeHomology(HomologyResult& total, const HomologyResult& smith)
{
    for (std::size_t i = 0; i < smith.size(); ++i) {
        // Either part may be the longer: with 1 entry in total and 3 in smith, entry 0 is added up
        // and entries 1 and 2 are appended.
        if (i < total.size()) {
            total[i].betti += smith[i].betti;
            total[i].torsion.insert(total[i].torsion.end(), smith[i].torsion.begin(), smith[i].torsion.end());
        } else {
            total.push_back(smith[i]);
        }
    }
    total.trimTrivialTail();
}

HomologyResult freeHomology(const std::vector<std::vector<int>>& freeGenerators)
{
    HomologyResult result;
    // An empty id list still gives an entry, with Betti number 0, so that later dimensions keep
    // their index.
    for (const std::vector<int>& ids : freeGenerators) {
        BettiTorsionEntry entry;
        entry.betti = static_cast<int>(ids.size());
        result.push_back(entry);
    }
    return result;
}
