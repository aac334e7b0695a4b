#pragma once
// The text of what a call throws, for the message tables of the bit-set tests.
#include <string>
#include <type_traits>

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
