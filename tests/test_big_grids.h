#pragma once
// Whether the tests of grids of gigabytes run: the sanitizer build (address
// and undefined behaviour together) and the checked-iterator build keep
// their present sizes, so such a grid is for the release build alone.
#include "tests/test_support.h"

namespace testsupport {

#if defined(_GLIBCXX_DEBUG)
constexpr bool checkedIterators = true;
#else
constexpr bool checkedIterators = false;
#endif
// The instrumented builds run many times slower than the release one.
constexpr bool instrumented = underAddressSanitizer || checkedIterators;
constexpr bool bigGridsRun = !instrumented;

} // namespace testsupport
