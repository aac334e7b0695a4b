#!/bin/sh
# Times the reduce stage on seeded solid and porous voxel volumes (default
# 256^3, about 1.35e8 cells each). The volumes live in a temporary folder.
#   SIZE=256 SEED=1 BUILD_DIR=/tmp/zorvat-bench-build bench/reduce.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-/tmp/zorvat-bench-build}
size=${SIZE:-256}
seed=${SEED:-1}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZORVAT_BENCH=ON -DZORVAT_TESTS=OFF >/dev/null
cmake --build "$build" --target reduce_bench -j8 >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for kind in solid porous; do
    "$build/bench/reduce_bench" make "$kind" "$seed" "$size" "$tmp/$kind.bmd"
    echo "== $kind ${size}^3, seed $seed"
    if [ -x /usr/bin/time ]; then
        /usr/bin/time -f "peak memory %M KiB, %e s wall in all" "$build/bench/reduce_bench" run "$tmp/$kind.bmd"
    else
        "$build/bench/reduce_bench" run "$tmp/$kind.bmd"
    fi
done
