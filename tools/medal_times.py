#!/usr/bin/env python3
"""Works out the medal target times of every level from the autopilot's runs and writes them to
tools/medal_times.json, which tools/make_levels.py puts into the level files as "medals".

Each level is driven by the autopilot once with every car, timed on the level clock that the
result panel shows and a finish's medal is judged on (a replay's frame times can lie a step
earlier). The best of those runs is the author time, so the autopilot's best run earns the
author medal, and gold sits just above it (a player on the best line in the best car). Bronze
is the starting car's run with the margin of a relaxed, human driver; silver lies between the two.

    tools/medal_times.py [BUILD_DIR] [--only MODE]    (default: build; needs build/stuntway)

`--only classic` (or `challenging`) runs that mode's levels and keeps the other's times.

Standard library only. Runs four games at a time.
"""
import concurrent.futures
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import generated_files  # noqa: E402
import level_drive  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tools", "medal_times.json")
CARS = 7
LEVELS = (("classic", 15), ("challenging", 10))
GOLD_MARGIN = 1.04     # over the author time
RELAXED_MARGIN = 1.30  # a relaxed driver in the starting car, over the autopilot in it

def run(game, mode, index, car):
    """The autopilot's finish time in seconds on the level clock, which the medals are judged
    on, or None when it did not finish."""
    done = level_drive.drive(game, mode, index, car=car)
    return done.best_ms / 1000 if done else None


def up(seconds, step):
    return round(math.ceil(seconds / step - 1e-9) * step, 2)


def medals(times):
    done = [t for t in times if t is not None]
    if not done:
        return None
    author = min(done)
    gold = up(author * GOLD_MARGIN, 0.5)
    start = times[0] if times[0] is not None else max(done)
    bronze = max(up(start * RELAXED_MARGIN, 1.0), gold + 2)
    silver = up((gold + bronze) / 2, 0.5)
    return {"bronze": bronze, "silver": silver, "gold": gold, "author": up(author, 0.01)}


def main():
    args = sys.argv[1:]
    only = None
    if "--only" in args:
        k = args.index("--only")
        only = args[k + 1]
        del args[k:k + 2]
    build = args[0] if args else os.path.join(ROOT, "build")
    game = os.path.join(build, "stuntway")
    levels = [(m, n) for m, n in LEVELS if only in (None, m)]
    jobs = [(m, i, c) for m, n in levels for i in range(n) for c in range(CARS)]
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        results = dict(zip(jobs, pool.map(lambda j: run(game, *j), jobs)))
    table = {}
    if only:
        with open(OUT) as f:
            table = {k: v for k, v in json.load(f).items() if not k.startswith(only + "_")}
    for mode, n in levels:
        for i in range(n):
            times = [results[(mode, i, c)] for c in range(CARS)]
            name = "%s_%02d.json" % (mode, i + 1)
            got = medals(times)
            shown = " ".join("-" if t is None else "%.2f" % t for t in times)
            print("%s: %s -> %s" % (name, shown, got))
            if got:
                table[name] = got
    generated_files.write_table(OUT, table)
    return 0


if __name__ == "__main__":
    sys.exit(main())
