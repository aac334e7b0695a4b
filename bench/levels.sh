#!/bin/bash
# The whole run at verbose=2 (the cheapest pairs first above three
# dimensions) on seeded random volumes, every voxel kept with chance p: the
# median wall time and peak memory of RUNS runs (farm-bench), and the
# homology printed.
# usage: bench/levels.sh [DIM:SIDE:P[:SEED] ...]   (RUNS=3 by default)
# Without arguments: 4:40:0.6 4:48:0.6 4:56:0.6 5:14:0.45 5:16:0.45 5:16:0.5 5:16:0.55 6:8:0.5 7:5:0.5
set -euo pipefail
source "$(dirname "$0")/common.sh"
runs="${RUNS:-3}"
build_release "$build"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
inputs=("$@")
[ ${#inputs[@]} -gt 0 ] || inputs=(4:40:0.6 4:48:0.6 4:56:0.6 5:14:0.45 5:16:0.45 5:16:0.5 5:16:0.55 6:8:0.5 7:5:0.5)

for input in "${inputs[@]}"; do
  IFS=: read -r dim side p seed <<<"$input"
  file="$work/random${dim}d_${side}_$p.bmd"
  # shellcheck disable=SC2086
  python3 "$root/bench/make_random.py" "$file" "$dim" "$side" "$p" $seed
  echo "== $dim-D $side^$dim, p = $p${seed:+, seed $seed}"
  (cd "$work" && "$build/zorvat" "$file" verbose=2 | grep 'H^' | tr '\n' ' ' | sed 's/  */ /g')
  echo
  (cd "$work" && farm-bench -n "$runs" --timeout 3600 -- "$build/zorvat" "$file" verbose=2 | grep -E '^A (wall|peak)')
done
