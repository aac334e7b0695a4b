#!/usr/bin/env python3
"""Fails when a source file includes a header of a higher tier.

Tiers, lowest first: the shell base utilities, bitsets/, cubetext/,
cellsets/, algebra/, engine/, then the rest of shell/ (main, arguments,
registry, runners). A file may include headers of its own tier and of the
tiers below it; the base utilities include nothing else of ours.

Usage: check_layers.py SOURCE_ROOT
"""
import pathlib
import re
import sys

BASE_TIER = {
    "shell/CRef.h",
    "shell/Exceptions.h",
    "shell/Stopwatch.h",
    "shell/Stopwatch.cpp",
    "shell/UnexpectedHandler.h",
    "shell/UnexpectedHandler.cpp",
    "shell/ofstreamcout.h",
    "shell/ofstreamcout.cpp",
}
FOLDERS = ["bitsets", "cubetext", "cellsets", "algebra", "engine"]
TOP_TIER = len(FOLDERS) + 1
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def tier(path):
    """The tier of a repository-relative path, None outside the layered folders."""
    if path in BASE_TIER:
        return 0
    folder = path.split("/", 1)[0]
    if folder in FOLDERS:
        return FOLDERS.index(folder) + 1
    if folder == "shell":
        return TOP_TIER
    return None


def tier_name(t):
    return "shell base" if t == 0 else "shell top" if t == TOP_TIER else FOLDERS[t - 1]


def violations(root):
    for source in sorted(root.rglob("*")):
        if source.suffix not in (".h", ".cpp"):
            continue
        rel = source.relative_to(root).as_posix()
        own = tier(rel)
        if own is None:
            continue
        for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = tier(m.group(1))
            if target is not None and target > own:
                yield (f"{rel}:{number}: includes {m.group(1)} ({tier_name(target)}) "
                       f"from the {tier_name(own)} tier")


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    found = list(violations(pathlib.Path(sys.argv[1])))
    for v in found:
        print(v)
    if found:
        print(f"{len(found)} include(s) against the layer order")
        return 1
    print("layer order kept")
    return 0


if __name__ == "__main__":
    sys.exit(main())
