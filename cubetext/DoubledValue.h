#pragma once
// A doubled coordinate worked out in 64 bits and refused when it leaves the
// int range, so no reader wraps a coordinate silently.
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>

inline int checkedCoordinate(std::int64_t value, const char* where)
{
    if (value < INT_MIN || value > INT_MAX)
        throw std::runtime_error(std::string(where) + ": doubled coordinate out of the int range");
    return static_cast<int>(value);
}
