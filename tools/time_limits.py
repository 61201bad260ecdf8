#!/usr/bin/env python3
"""Works out each challenging level's time limit from a human-like run and writes them to
tools/time_limits.json, which tools/make_levels.py puts into the level files as "timeLimit".

The autopilot's human setting (`drive human`, seed 1) drives every challenging level with the
starting car, on a copy of the game data whose levels give it all the time it needs. The limit
leaves that run SPARE of the limit to spare, rounded up to whole STEP seconds, so a player
driving about as well has a tenth to a quarter of the clock left (the HumanFinish test holds the
shipped files to that).

    tools/time_limits.py [BUILD_DIR]    (default: build; needs build/stuntway)

Standard library only. Runs four games at a time.
"""
import concurrent.futures
import json
import math
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import generated_files  # noqa: E402
import level_drive  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tools", "time_limits.json")
LEVELS = 10
SPARE = 0.17  # of the limit, at least
STEP = 5.0
UNLIMITED = 3600


def game_data(tmp):
    """A copy of data/ whose challenging levels run a clock too long to matter."""
    data = os.path.join(tmp, "game")
    shutil.copytree(os.path.join(ROOT, "data"), data)
    with open(os.path.join(data, "levels", "index.json")) as f:
        names = json.load(f)["challenging"]
    for name in names:
        path = os.path.join(data, "levels", name)
        with open(path) as f:
            level = json.load(f)
        level["timeLimit"] = UNLIMITED
        with open(path, "w") as f:
            json.dump(level, f)
    return data


def run(game, env, index):
    """The human run's finish time in seconds, or None when it did not finish."""
    done = level_drive.drive(game, "challenging", index, how="human", timeout=UNLIMITED, env=env)
    return done.finish if done else None


def limit(seconds):
    return math.ceil(seconds / (1 - SPARE) / STEP - 1e-9) * STEP


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    game = os.path.join(build, "stuntway")
    with tempfile.TemporaryDirectory() as tmp:
        env = dict(os.environ, STUNTWAY_GAME_DATA=game_data(tmp))
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            times = list(pool.map(lambda i: run(game, env, i), range(LEVELS)))
    table = {}
    failed = False
    for i, t in enumerate(times):
        name = "challenging_%02d.json" % (i + 1)
        if t is None:
            print("%s: the human run did not finish" % name)
            failed = True
            continue
        table[name] = limit(t)
        print("%s: human %.2f s -> limit %.0f s (%.0f %% to spare)" % (
            name, t, table[name], 100 * (1 - t / table[name])))
    if failed:
        return 1
    generated_files.write_table(OUT, table)
    return 0


if __name__ == "__main__":
    sys.exit(main())
