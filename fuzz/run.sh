#!/bin/bash
# Runs the fuzz targets of a build side by side, each for SECONDS on its seeds:
# fuzz/corpus/<target>/ (hand-written; all of fuzz/corpus/ for the whole
# program), examples/ and the test fixtures.
# New inputs go to a scratch folder, never into the sources. Fails when any
# target reports a crash, a sanitizer finding, a leak or an input running
# longer than the per-input timeout; what it found is kept in the scratch
# folder and its reproducer named in the output.
# usage: fuzz/run.sh BUILD_DIR [SECONDS] [TARGET...]
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS] [TARGET...]}" && pwd)"
seconds="${2:-60}"
shift $(( $# >= 2 ? 2 : 1 ))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(bmp bmd cube_list cube_lines cube_set homology)

work="${FUZZ_WORK:-$(mktemp -d /tmp/zorvat-fuzz.XXXXXX)}"
mkdir -p "$work"
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

maxlen() { case "$1" in bmp|bmd|homology) echo 16384 ;; *) echo 4096 ;; esac; }

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$work/$t/new"
  own="$root/fuzz/corpus/$t"
  [ -d "$own" ] || own="$root/fuzz/corpus"  # the whole program: every format's seeds
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$(maxlen "$t")" -dict="$root/fuzz/dict/$t.dict" -print_final_stats=1 \
      -artifact_prefix="$work/$t/" \
      "$work/$t/new" "$own" "$root/examples" "$root/tests/data" \
      >"$work/$t/log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$t/log" | grep -o '[0-9]*$')
    echo "fuzz_$t: no finding in ${seconds} s (${runs:-?} inputs)"
  else
    failed=1
    echo "fuzz_$t: FINDING, log $work/$t/log"
    grep -E 'ERROR|SUMMARY|fuzz check failed|Test unit written|timeout' "$work/$t/log" | head -8
  fi
done
[ "$failed" = 0 ] && [ -z "${FUZZ_WORK:-}" ] && rm -rf "$work"
exit "$failed"
