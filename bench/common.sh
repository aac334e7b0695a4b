# Shared by the bench scripts: the source root, the build folder build-bench
# and a Release build of given targets (default: zorvat). Sourced, not run.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"

# build_release DIR [CMAKE_ARGS...] -- TARGET...
build_release() {
  local dir=$1 args=() targets=()
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do args+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  targets=("${@:-zorvat}")
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DZORVAT_TESTS=OFF "${args[@]}" >/dev/null
  cmake --build "$dir" --target "${targets[@]}" -j"$(nproc)" >/dev/null
}
