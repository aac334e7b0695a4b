#!/bin/bash
# Inputs on which 32-bit coefficients overflow in the first-found walk or in
# its Smith step (the exact tiers then take over): makes them in a temporary folder and
# runs each through the program at verbose=2 and verbose=3, printing the exit
# status, the homology lines (or the last line, when there are none), the
# reduction and Smith lines of verbose 3, the wall time and peak memory of
# each run, and the check of the Z/p oracle (bench tool exact_check) against
# the H lines printed at verbose 2.
# usage: bench/exact.sh [-t SECONDS] [NAME...]
#   -t SECONDS  timeout of each run (default 600)
#   NAME        run only these inputs (default: all; -l lists them)
set -euo pipefail
source "$(dirname "$0")/common.sh"

timeout_s=600
if [ "${1:-}" = -t ]; then timeout_s=$2; shift 2; fi

# name, embedding dimension, maker and its arguments (OUT is put first).
# Found by a sweep of seeds, the ones that overflow soonest; "Smith" where
# the pair reductions finish and the Smith step overflows.
inputs=(
  "r6d6-5004   6 make_random.py 6 6 0.5 5004"   # 32 bits suffice: the check's control
  "r6d6-5003   6 make_random.py 6 6 0.5 5003"   # Smith
  "r6d6-5002   6 make_random.py 6 6 0.5 5002"
  "r6d7-5005   6 make_random.py 6 7 0.55 5005"
  "r6d7-5002   6 make_random.py 6 7 0.55 5002"
  "r6d8-5002   6 make_random.py 6 8 0.55 5002"
  "r6d8-5001   6 make_random.py 6 8 0.5 5001"
  "r5d13-5003  5 make_random.py 5 13 0.3 5003"
  "r5d14-5005  5 make_random.py 5 14 0.6 5005"
  "r7d5-5001   7 make_random.py 7 5 0.6 5001"
  "r7d5-5006   7 make_random.py 7 5 0.3 5006"   # Smith
  "r7d5-5007   7 make_random.py 7 5 0.5 5007"   # Smith
  "c10-12      10 make_cells.py 10 2,2,2,1,1,1,1,1,1,1 12000 4 5 12"   # Smith
  "c10-7       10 make_cells.py 10 2,2,2,1,1,1,1,1,1,1 12000 4 5 7"
)

if [ "${1:-}" = -l ]; then printf '%s\n' "${inputs[@]}"; exit 0; fi

build_release "$build" -DZORVAT_BENCH_TOOLS=ON -- zorvat exact_check
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

selected() {
  [ $# -eq 1 ] && return 0
  local name=$1 want
  shift
  for want in "$@"; do [ "$want" = "$name" ] && return 0; done
  return 1
}

for line in "${inputs[@]}"; do
  read -r name dim maker args <<<"$line"
  selected "$name" "$@" || continue
  dir="$work/$name"
  mkdir -p "$dir"
  file="$dir/$name.bmd"
  # shellcheck disable=SC2086
  python3 "$root/bench/$maker" "$file" $args >/dev/null
  echo "== $name: $maker $args ($(stat -c %s "$file") bytes, ${dim}-D)"
  for v in 2 3; do
    out="$dir/out$v.txt"
    set +e
    (cd "$dir" && /usr/bin/time -f "%e %M" -o "$dir/time$v.txt" \
       timeout "$timeout_s" "$build/zorvat" "$file" verbose=$v >"$out" 2>&1)
    rc=$?
    set -e
    # The last line: time puts a line of its own before it on a non-zero exit.
    read -r wall peak < <(tail -n 1 "$dir/time$v.txt") || { wall="?"; peak="?"; }
    [ "$rc" -eq 124 ] && status="timed out after $timeout_s s" || status="exit $rc"
    echo "-- verbose=$v: $status, $wall s wall, peak memory $peak KiB"
    if grep -q 'H^' "$out"; then
      grep 'H^' "$out"
    else
      tail -n 1 "$out"
    fi
    if [ "$v" = 3 ]; then
      grep -E '^Found|Reduced in|Algebraic reductions|Smith diagonalization|Fully reduced' "$out" || true
    fi
  done
  if [ "$(grep 'H^' "$dir/out2.txt")" != "$(grep 'H^' "$dir/out3.txt")" ]; then
    echo "-- the two runs printed different H lines"
  fi
  echo "-- oracle:"
  set +e
  /usr/bin/time -f "oracle tool: %e s wall, peak memory %M KiB" -o "$dir/time_check.txt" \
    timeout "$timeout_s" "$build/exact_check" "$file" "$dim" "$dir/out2.txt"
  set -e
  tail -n 1 "$dir/time_check.txt"
  # ---- Later per-input figures (coefficient tier, largest coefficient in
  # bits) come from exact_check, printed above beside its oracle lines.
done
