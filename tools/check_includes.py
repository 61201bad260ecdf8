#!/usr/bin/env python3
"""Checks the layering of src/: every `#include "folder/file"` must name a folder the including
file's folder may use. Prints one line per forbidden include (file:line: reason) and exits 1
when there is any, 0 when the tree keeps its layers.

Usage: tools/check_includes.py [SRC_DIR]   (default: the src/ beside this tools/ folder)
"""
import pathlib
import re
import sys

GAME = {"progress", "play", "track", "menus", "ads"}
BACKENDS = {"physics", "store", "sdk"}
ALL = GAME | BACKENDS | {"platform", "content", "front", "app"}

# What each folder may include besides itself.
ALLOWED = {
    "platform": set(),
    **{name: {"platform"} for name in BACKENDS},
    **{name: {"platform"} | GAME for name in GAME},
    "content": ALL - BACKENDS - {"front", "app"},
    "front": ALL - {"app"},
    "app": ALL,
}

SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def rule(folder):
    allowed = ALLOWED[folder]
    if len(allowed) > len(ALL) // 2:
        barred = ", ".join(f"{name}/" for name in sorted(ALL - allowed - {folder}))
        return f"{folder}/ may not use {barred}"
    used = ", ".join(f"{name}/" for name in sorted(allowed)) or "nothing above it"
    return f"{folder}/ may use only {used}"


def problems(src: pathlib.Path):
    for path in sorted(src.rglob("*")):
        if not path.is_file() or path.suffix not in SOURCE_SUFFIXES:
            continue
        rel = path.relative_to(src)
        shown = pathlib.Path(src.name) / rel
        folder = rel.parts[0] if len(rel.parts) > 1 else ""
        if folder not in ALLOWED:
            yield f"{shown}:1: {folder or 'src/'} is not a layer of src/ ({', '.join(sorted(ALL))})"
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), start=1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            parts = pathlib.PurePosixPath(target).parts
            used = parts[0] if len(parts) > 1 else ""
            if used == folder:
                continue
            if used not in ALL:
                yield (f"{shown}:{number}: \"{target}\" is not under a folder of src/: write it "
                       "as \"folder/file\"")
            elif used not in ALLOWED[folder]:
                yield f"{shown}:{number}: {folder}/ may not include {target} ({rule(folder)})"


def main(argv):
    src = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src"
    if not src.is_dir():
        print(f"check_includes: {src} is not a folder", file=sys.stderr)
        return 2
    found = list(problems(src))
    for line in found:
        print(line)
    if found:
        print(f"check_includes: {len(found)} include(s) cross the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
