#pragma once
// Reading one factor of a product and the coordinates of a cube or cell, for
// the tests of elementary cubes and cells.
#include <ios>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_bitset_support.h"

template <class E>
std::vector<int> coordsOf(const E& e)
{
    return std::vector<int>(e.coords, e.coords + e.embDim);
}

// The doubled coordinate of the factor the text starts with.
template <class Factor>
int readFactor(const std::string& text)
{
    std::istringstream in(text);
    Factor f;
    in >> f;
    return f.coord;
}

template <class Factor>
std::string factorError(const std::string& text)
{
    return thrownText<std::ios_base::failure>([&] { readFactor<Factor>(text); });
}
