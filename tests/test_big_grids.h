#pragma once
// Whether the tests of grids of gigabytes run: in the release build alone,
// so the sanitizer and checked-iterator builds keep their present sizes.
namespace testsupport {

#if defined(__SANITIZE_ADDRESS__) || defined(_GLIBCXX_DEBUG)
constexpr bool bigGridsRun = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
constexpr bool bigGridsRun = false;
#else
constexpr bool bigGridsRun = true;
#endif
#else
constexpr bool bigGridsRun = true;
#endif

}  // namespace testsupport
