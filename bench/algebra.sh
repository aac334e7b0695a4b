#!/bin/bash
# Figures of the build stage and the pair reductions on seeded random
# volumes (every voxel kept with chance p): per input the median over RUNS
# runs of each stage's time (wall seconds), of the whole run and of the peak
# memory; for 4-D inputs also the number of chain-entry updates of the
# reductions, the time per update and what the first-found walk did
# (bench/algebra_updates.cpp, one run).
# usage: bench/algebra.sh [DIM:SIDE:P ...]    (RUNS=3 by default)
# Without arguments: 4:40:0.3 4:40:0.6 3:256:0.6 3:256:0.3 2:4096:0.3 2:8192:0.5
set -euo pipefail
source "$(dirname "$0")/common.sh"
runs="${RUNS:-3}"
build_release "$build" -DZORVAT_BENCH_TOOLS=ON -- zorvat algebra_updates

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
inputs=("$@")
[ ${#inputs[@]} -gt 0 ] || inputs=(4:40:0.3 4:40:0.6 3:256:0.6 3:256:0.3 2:4096:0.3 2:8192:0.5)

for input in "${inputs[@]}"; do
  IFS=: read -r dim side p <<<"$input"
  ext=bmd; [ "$dim" = 2 ] && ext=bmp
  file="$work/random${dim}d_${side}_$p.$ext"
  python3 "$root/bench/make_random.py" "$file" "$dim" "$side" "$p"
  echo "== $dim-D $side^$dim, p = $p"
  : >"$work/runs.txt"
  for ((r = 0; r < runs; r++)); do
    (cd "$work" && /usr/bin/time -f "whole %e peak %M" "$build/zorvat" "$file" verbose=3 \
       >"$work/out.txt" 2>"$work/time.txt")
    grep -E 'cells\.$|construction|AGR|Smith|H\^' "$work/out.txt" | sed 's/^/  /' >"$work/last.txt"
    { cat "$work/out.txt"; cat "$work/time.txt"; echo "--"; } >>"$work/runs.txt"
  done
  cat "$work/last.txt"
  python3 - "$work/runs.txt" <<'PY'
import re, statistics, sys
runs = open(sys.argv[1]).read().split("--\n")[:-1]
keys = ["face collapses", "coface collapses", "build", "reductions", "Smith", "whole run", "peak MB"]
table = {k: [] for k in keys}
for run in runs:
    world = lambda line: float(re.search(r"\(([-0-9.e]+) world secs\)", line).group(1))
    reduced = [world(l) for l in run.splitlines() if l.startswith("Reduced in")]
    for k, v in zip(keys[:2], reduced):
        table[k].append(v)
    for k, word in (("build", "construction"), ("reductions", "AGR"), ("Smith", "Smith diagonalization in")):
        table[k] += [world(l) for l in run.splitlines() if word in l]
    m = re.search(r"whole ([0-9.]+) peak ([0-9]+)", run)
    table["whole run"].append(float(m.group(1)))
    table["peak MB"].append(int(m.group(2)) / 1024)
print("  median of %d:" % len(runs), ", ".join(
    "%s %.3g" % (k, statistics.median(v)) for k, v in table.items() if v))
PY
  if [ "$dim" = 4 ] || [ "${UPDATES:-}" = all ]; then
    (cd "$work" && "$build/algebra_updates" "$file" "$dim" | sed 's/^/  updates: /')
  fi
done
