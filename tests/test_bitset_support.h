#pragma once
// Shared helpers of the bit-set tests: the text of what a call throws, for the
// message tables, and the bit number of a position.
#include <cstdint>
#include <string>
#include <type_traits>

#include "bitsets/BitSet.h"

// E is an exception class (its what()) or const char* (the bit-set algebra's bare texts).
template <class E, class F>
std::string thrownText(F f)
{
    try {
        f();
    } catch (const E& e) {
        if constexpr (std::is_pointer_v<E>)
            return e;
        else
            return e.what();
    }
    return "no exception";
}

// The position counted in bits from the first word of its owner.
inline std::int64_t bitNumber(const BitSetIter& it) { return 32 * (it.wIt - it.owner->wordsBegin) + it.bit; }
