"""Writing a generator's files, or checking that the committed ones are what it would write."""
import json
import os


def write_or_check(folder, written, check):
    """`written` maps a path under `folder` to its text. Writes them all; with `check`, writes
    nothing and returns the paths whose file is missing or differs."""
    stale = []
    for name, text in written.items():
        path = os.path.join(folder, name)
        if check:
            try:
                with open(path) as f:
                    if f.read() != text:
                        stale.append(name)
            except OSError:
                stale.append(name)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
    return stale


def write_table(path, table):
    """A table by level file that tools/make_levels.py reads (medal times, time limits): JSON
    with sorted keys, two spaces an indent, ending in a new line."""
    with open(path, "w") as f:
        json.dump(table, f, indent=2, sort_keys=True)
        f.write("\n")
