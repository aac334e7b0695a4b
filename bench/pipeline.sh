#!/bin/bash
# End-to-end figures: builds zorvat (release), makes seeded inputs in a
# temporary folder (a solid 256^3 volume, one with spherical pores, a noisy
# 128^3 volume, a noisy 8192^2 picture and a text list of 200,000 cubes of a
# 100^3 box), runs each at verbose=3 and
# prints every stage's timing line with the peak memory of the whole run.
# usage: bench/pipeline.sh [SIDE3D] [SIDE2D] [NOISE3D]
set -euo pipefail
source "$(dirname "$0")/common.sh"
side3="${1:-256}"
side2="${2:-8192}"
noise3="${3:-128}"
build_release "$build"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/make_inputs.py" "$work" "$side3" "$side2" "$noise3"

for input in "solid$side3.bmd" "pores$side3.bmd" "noise$noise3.bmd" "noise$side2.bmp" cubes100.txt; do
  echo "== $input"
  (cd "$work" && /usr/bin/time -f "peak memory: %M KiB, wall: %e s" \
     "$build/zorvat" "$input" verbose=3 2>"$work/time.txt" | grep -E ' in |Found|Covering|H\^' || true)
  cat "$work/time.txt"
done
