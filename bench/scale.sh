#!/bin/bash
# Figures at the machine's size: builds zorvat (release) and the generator
# bench/make_scale.cpp, then for each input makes it in SCRATCH, runs zorvat
# on it at verbose=3 and prints the time of each stage (world seconds), the
# whole run (wall; reading has no stage line for bitmaps, so what the
# stages leave is shown as "reading and the rest") and the peak memory, checks the answer known from the
# construction, and deletes the input. One input at a time: the 2048^3 ones
# need about 10 GB of memory and 1 GiB of disk, the picture 7 GB and 1.25 GB.
#   rings1024 rings2048     SIDE^3 lattice of disjoint square rings, period 16:
#                           H^0 = H^1 = Z^(rings)
#   balls1024 balls2048     SIDE^3 union of random balls of radius 10, about
#                           35 % filled: the alternating sum of the Betti
#                           numbers is the Euler characteristic of the closure
#   picture100000           100,000^2 BMP of square rings, period 64:
#                           H^0 = H^1 = Z^2439844
#   farcubes emptybox       the cubes (0,0,0) and (20000,20000,20000) as text,
#                           and the box header "d 3", "b 1 1000000 1073" with no
#                           cube: refused, exit 1 within 1 s, peak <= 64 MB
# usage: bench/scale.sh [-b BINARY] [-d SCRATCH] [INPUT ...]   (default: all, in the order above)
set -euo pipefail
source "$(dirname "$0")/common.sh"
binary="" scratch="${TMPDIR:-/tmp}"
while getopts b:d: opt; do
  case $opt in
    b) binary=$OPTARG ;;
    d) scratch=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
inputs=("$@")
[ ${#inputs[@]} -gt 0 ] || inputs=(rings1024 balls1024 rings2048 balls2048 picture100000 farcubes emptybox)
if [ -z "$binary" ]; then
  build_release "$build"
  binary="$build/zorvat"
fi
mkdir -p "$build"
c++ -O2 -std=c++17 -o "$build/make_scale" "$root/bench/make_scale.cpp"

mkdir -p "$scratch"
work="$(mktemp -d "$scratch/scale.XXXXXX")"
trap 'rm -rf "$work"' EXIT
seed=20261227

# The stage lines of a run's output and the figures of /usr/bin/time, as one line.
summary() {
  awk -v whole="$2" -v peak="$3" '
    function world(s) { match(s, /\([-0-9.e]+ world secs\)/); t = substr(s, RSTART + 1, RLENGTH - 13); staged += t; return t }
    /^Reduced in/             { printf "%s %s s, ", (++r == 1 ? "face collapses" : "coface collapses"), world($0) }
    /construction of CubCelSet/ { printf "build %s s, ", world($0) }
    /^Algebraic reductions/   { printf "AGR %s s, ", world($0) }
    /Smith diagonalization in/ { printf "Smith %s s, ", world($0) }
    END { printf "reading and the rest %.2f s, whole run %s s, peak %.2f GB\n", whole - staged, whole, peak * 1024 / 1e9 }' "$1"
}

# The alternating sum of the Betti numbers, or "torsion" / "none".
euler_of_output() {
  awk '/^  H\^[0-9]+ = / {
         if ($0 !~ /^  H\^[0-9]+ = (Z\^[0-9]+|0)$/) { bad = 1; next }
         k = substr($1, 3) + 0; n = ($3 == "0") ? 0 : substr($3, 3) + 0
         chi += (k % 2 ? -n : n); seen = 1 }
       END { print bad ? "torsion" : (seen ? chi : "none") }' "$1"
}

# Betti numbers as "b0 b1 ...", highest dimension last.
betti_of_output() {
  awk '/^  H\^[0-9]+ = Z\^[0-9]+$/ { b[substr($1, 3) + 0] = substr($3, 3); if ($1 > top) top = $1 }
       /^  H\^[0-9]+ = 0$/ { b[substr($1, 3) + 0] = 0 }
       END { s = ""; for (k = 0; k in b; ++k) s = s (k ? " " : "") b[k]; print s }' "$1"
}

# Waits until this much memory (GB) is free, for up to ten minutes.
wait_for_memory() {
  local need=$1
  for _ in $(seq 60); do
    local avail
    avail=$(awk '/^MemAvailable/ { printf "%d", $2 / 1e6 }' /proc/meminfo)
    [ "$avail" -ge "$need" ] && return 0
    echo "  (waiting: $avail GB free, $need GB needed)"
    sleep 10
  done
  echo "  not enough memory; running anyway"
}

run() {
  local file=$1
  (cd "$work" && /usr/bin/time -f "%e %M" "$binary" "$file" verbose=3 >"$work/out.txt" 2>"$work/time.txt") || true
  read -r whole peak < <(tail -n 1 "$work/time.txt")
  summary "$work/out.txt" "$whole" "$peak"
}

verdict() {
  if [ "$1" = "$2" ]; then
    echo "  right: $3"
  else
    echo "  WRONG: expected $2, got ${1:-nothing}"
    grep -A1 '^Caught exception' "$work/out.txt" | grep -v '^ *$' | sed 's/^/  /' || true
  fi
}

for input in "${inputs[@]}"; do
  echo "== $input"
  case $input in
    rings*|balls*|picture*)
      kind=${input%%[0-9]*} side=${input#"$kind"}
      ext=bmd; [ "$kind" = picture ] && ext=bmp
      file="$work/$input.$ext"
      need=3
      [ "$kind" = picture ] && need=8
      [ "$kind" != picture ] && [ "$side" -ge 2048 ] && need=12
      wait_for_memory "$need"
      start=$(date +%s.%N)
      answer=$("$build/make_scale" "$kind" "$side" "$seed" "$file")
      printf '  made in %.1f s: %s (%s bytes)\n' "$(echo "$(date +%s.%N) - $start" | bc)" "$answer" "$(stat -c %s "$file")"
      echo "  $(run "$file")"
      rm -f "$file"
      if [ "$kind" = balls ]; then
        verdict "$(euler_of_output "$work/out.txt")" "${answer##* }" \
          "Betti numbers $(betti_of_output "$work/out.txt"), alternating sum ${answer##* }"
      else
        n=${answer#rings }
        verdict "$(betti_of_output "$work/out.txt")" "$n $n" "H^0 = H^1 = Z^$n"
      fi
      ;;
    farcubes|emptybox)
      file="$work/$input.txt"
      if [ "$input" = farcubes ]; then
        printf '0 0 0\n20000 20000 20000\n' >"$file"
      else
        printf 'd 3\nb 1 1000000 1073\n' >"$file"
      fi
      status=0
      (cd "$work" && /usr/bin/time -f "%e %M" "$binary" "$file" >"$work/out.txt" 2>"$work/time.txt") || status=$?
      read -r whole peak < <(tail -n 1 "$work/time.txt")
      echo "  exit $status, whole run $whole s, peak $((peak / 1024)) MB ($(stat -c %s "$file") bytes)"
      grep -v '^Command exited' "$work/time.txt" | sed '$d' | sed 's/^/  /'
      grep -A1 '^Caught exception' "$work/out.txt" | grep -v '^ *$' | sed 's/^/  /' || true
      if [ "$status" = 1 ] && awk -v w="$whole" -v p="$peak" 'BEGIN { exit !(w <= 1 && p <= 64 * 1024) }'; then
        echo "  right: refused within 1 s and 64 MB"
      else
        echo "  WRONG: expected exit 1 within 1 s and 64 MB"
      fi
      ;;
    *) echo "  unknown input"; exit 2 ;;
  esac
done
