#!/bin/bash
# Fails when a source file includes a header of a higher tier.
#
# Tiers, lowest first: the shell base utilities, bitsets/, cubetext/,
# cellsets/, algebra/, engine/, then the rest of shell/ (main, arguments,
# registry, runners). A file may include headers of its own tier and of the
# tiers below it; the base utilities include nothing else of ours.
# Plain bash, so a fresh machine needs nothing more than the build does.
#
# usage: check_layers.sh SOURCE_ROOT
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: check_layers.sh SOURCE_ROOT" >&2; exit 2; }
cd "$1"

base_tier=" shell/CRef.h shell/EmbeddingDimensions.h shell/Exceptions.h shell/Stopwatch.h shell/Stopwatch.cpp
  shell/UnexpectedHandler.h shell/UnexpectedHandler.cpp shell/ofstreamcout.h shell/ofstreamcout.cpp "
names=("shell base" bitsets cubetext cellsets algebra engine "shell top")

# The tier of a path relative to the root; empty outside the layered folders.
tier() {
  case " $base_tier " in *[[:space:]]"$1"[[:space:]]*) echo 0; return ;; esac
  case "$1" in
    bitsets/*) echo 1 ;; cubetext/*) echo 2 ;; cellsets/*) echo 3 ;;
    algebra/*) echo 4 ;; engine/*) echo 5 ;; shell/*) echo 6 ;;
  esac
}

found=0
while IFS= read -r source; do
  source=${source#./}
  own=$(tier "$source")
  [ -n "$own" ] || continue
  while IFS=: read -r number target; do
    t=$(tier "$target")
    if [ -n "$t" ] && [ "$t" -gt "$own" ]; then
      echo "$source:$number: includes $target (${names[t]}) from the ${names[own]} tier"
      found=$((found + 1))
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$source" |
           sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/')
done < <(find . \( -name '*.h' -o -name '*.cpp' \) -print | LC_ALL=C sort)

if [ "$found" -gt 0 ]; then
  echo "$found include(s) against the layer order"
  exit 1
fi
echo "layer order kept"
