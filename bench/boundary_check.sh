#!/bin/bash
# What the test that a set of cells forms a chain complex costs, against the
# reading of the file (bench/boundary_check.cpp): on the boundaries of the
# unit d-cube in the cell notation (bench/make_highdim.py, d = DMIN..DMAX),
# the largest cell inputs there are, and on the bmd files of cells of
# tests/data.
# usage: bench/boundary_check.sh [DMIN] [DMAX]   (RUNS=5 by default)
set -euo pipefail
source "$(dirname "$0")/common.sh"
dmin="${1:-6}"
dmax="${2:-12}"
runs="${RUNS:-5}"
build_release "$build" -- zorvat_core
g++ -O2 -std=c++17 -I"$root" "$root/bench/boundary_check.cpp" "$build/libzorvat_core.a" -o "$build/boundary_check"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/make_highdim.py" "$work" "$dmin" "$dmax" >/dev/null
for d in $(seq "$dmin" "$dmax"); do
  f="$work/cube_boundary_$d.txt"
  echo "== cube_boundary_$d.txt ($(stat -c %s "$f") bytes)"
  "$build/boundary_check" "$f" "$d" "$runs"
done
for input in engine/sphere_cells.bmd:3 engine/klein_bottle_cells.bmd:4; do
  f="$root/tests/data/${input%:*}"
  echo "== tests/data/${input%:*} ($(stat -c %s "$f") bytes)"
  "$build/boundary_check" "$f" "${input#*:}" "$runs"
done
