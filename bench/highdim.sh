#!/bin/bash
# High-dimensional figures: builds zorvat (release) and a second release
# build with the coface queue counters (-DZORVAT_QUEUE_STATS), makes the
# inputs of bench/make_highdim.py in a temporary folder (the boundaries of the
# unit d-cube in the cell notation, d = DMIN..DMAX, and a solid and a random
# set in 5-D and 6-D), runs each at verbose=3 and prints every stage's timing
# line, the whole run's wall time and peak memory, the reading speed of the
# text inputs and, from the counting build, the queue entries and turns per
# cell and the peak queue length of the coface search.
# usage: bench/highdim.sh [DMIN] [DMAX] [BINARY]   (BINARY: time another build)
set -euo pipefail
source "$(dirname "$0")/common.sh"
dmin="${1:-6}"
dmax="${2:-12}"
stats="$root/build-bench-stats"
build_release "$build"
build_release "$stats" -DCMAKE_CXX_FLAGS=-DZORVAT_QUEUE_STATS
binary="${3:-$build/zorvat}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/make_highdim.py" "$work" "$dmin" "$dmax"

inputs=()
for d in $(seq "$dmin" "$dmax"); do inputs+=("cube_boundary_$d.txt"); done
inputs+=(solid5.bmd solid6.bmd noise5.bmd noise6.bmd)
for input in "${inputs[@]}"; do
  echo "== $input ($(stat -c %s "$work/$input") bytes)"
  (cd "$work" && /usr/bin/time -f "whole run: %e s wall, peak memory: %M KiB" \
     "$binary" "$input" verbose=3 2>"$work/time.txt" | grep -E ' in |Found' || true)
  cat "$work/time.txt"
  read_s=$(cd "$work" && "$binary" "$input" verbose=3 | sed -n 's/^Reading completed in .*(\([0-9.e-]*\) world secs)/\1/p')
  if [ -n "$read_s" ]; then
    awk -v b="$(stat -c %s "$work/$input")" -v s="$read_s" \
      'BEGIN { if (s > 0) printf "reading: %.0f MB/s\n", b / s / 1e6; else print "reading: below the clock" }'
  fi
  (cd "$work" && "$stats/zorvat" "$input" verbose=0 2>&1 >/dev/null | grep 'coface queue' || true)
done
