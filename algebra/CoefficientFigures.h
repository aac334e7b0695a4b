#pragma once
// The largest coefficient the exact tiers met, and where: a figure for the
// benchmarks, written by the wide tiers only (the 32-bit path stays lean).
#include <string>

struct CoefficientFigures {
    std::string tier = "32-bit"; // the coefficients that sufficed
    int largestBits = 0;
    std::string where;
    void note(int bits, const char* at)
    {
        if (bits > largestBits) {
            largestBits = bits;
            where = at;
        }
    }
};

inline CoefficientFigures coefficientFigures;
