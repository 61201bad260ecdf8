#!/usr/bin/env python3
"""Checks the layering of src/: every `#include "folder/file"` must name a folder the including
file's folder may use, and the game folders may not reach the engine itself (platform/engine.h,
its frame loop and passes), neither directly nor through a header they include. Prints one line
per forbidden include (file:line: reason) and exits 1 when there is any, 0 when the tree keeps
its layers.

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

# Headers of an allowed folder that some folders still may not reach, by any path of includes:
# the game sees the engine only through platform/'s faces (scene.h, time.h, the components).
SEALED = {"platform/engine.h": GAME}

SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def rule(folder):
    allowed = ALLOWED[folder]
    if len(allowed) > len(ALL) // 2:
        barred = ", ".join(f"{name}/" for name in sorted(ALL - allowed - {folder}))
        return f"{folder}/ may not use {barred}"
    used = ", ".join(f"{name}/" for name in sorted(allowed)) or "nothing above it"
    return f"{folder}/ may use only {used}"


def includes_of(path: pathlib.Path):
    """(line number, target) of every quoted include of a file."""
    text = path.read_text(encoding="utf-8", errors="replace")
    for number, line in enumerate(text.splitlines(), start=1):
        match = INCLUDE.match(line)
        if match:
            yield number, match.group(1)


def sealed_path(src: pathlib.Path, start: str, sealed: str, graph: dict):
    """The chain of includes from header `start` to `sealed` (both "folder/file"), or None."""
    seen = {start}
    queue = [[start]]
    while queue:
        chain = queue.pop(0)
        if chain[-1] == sealed:
            return chain
        header = chain[-1]
        if header not in graph:
            file = src / header
            graph[header] = [t for _, t in includes_of(file)] if file.is_file() else []
        for target in graph[header]:
            if target not in seen:
                seen.add(target)
                queue.append(chain + [target])
    return None


def problems(src: pathlib.Path):
    graph = {}  # header -> what it includes, read once
    for path in sorted(src.rglob("*")):
        if not path.is_file() or path.suffix not in SOURCE_SUFFIXES:
            continue
        rel = path.relative_to(src)
        shown = pathlib.Path(src.name) / rel
        folder = rel.parts[0] if len(rel.parts) > 1 else ""
        if folder not in ALLOWED:
            yield f"{shown}:1: {folder or 'src/'} is not a layer of src/ ({', '.join(sorted(ALL))})"
            continue
        for number, target in includes_of(path):
            parts = pathlib.PurePosixPath(target).parts
            used = parts[0] if len(parts) > 1 else ""
            if used == folder:
                continue
            if used not in ALL:
                yield (f"{shown}:{number}: \"{target}\" is not under a folder of src/: write it "
                       "as \"folder/file\"")
            elif used not in ALLOWED[folder]:
                yield f"{shown}:{number}: {folder}/ may not include {target} ({rule(folder)})"
            else:
                for sealed, barred in SEALED.items():
                    if folder not in barred:
                        continue
                    chain = sealed_path(src, target, sealed, graph)
                    if chain is None:
                        continue
                    why = (f"{folder}/ may not reach {sealed}: the game sees the engine through "
                           "platform/'s faces")
                    if len(chain) == 1:
                        yield f"{shown}:{number}: {folder}/ may not include {target} ({why})"
                    else:
                        yield (f"{shown}:{number}: {target} reaches {sealed} "
                               f"({' -> '.join(chain)}; {why})")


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
