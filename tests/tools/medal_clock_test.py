#!/usr/bin/env python3
"""The medal tool times the runs on the game's own medal clock: driven as tools/medal_times.py
drives it, the store's last car (the fastest on every course) finishes each shipped level in
its author time to the millisecond and earns the author medal for it.

    medal_clock_test.py GAME    (the built stuntway)
"""
import concurrent.futures
import json
import pathlib
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, str(ROOT / "tools"))
import level_drive  # noqa: E402

LEVELS = ROOT / "data" / "levels"
FASTEST_CAR = 6
AUTHOR = 4
GAME = None


class MedalClock(unittest.TestCase):
    def test_the_fastest_run_is_the_author_time_and_earns_it(self):
        index = json.loads((LEVELS / "index.json").read_text())
        levels = [(mode, i, name) for mode in ("classic", "challenging")
                  for i, name in enumerate(index[mode])]
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            runs = list(pool.map(lambda l: level_drive.drive(GAME, l[0], l[1], car=FASTEST_CAR),
                                 levels))
        for (mode, i, name), run in zip(levels, runs):
            with self.subTest(level=name):
                self.assertIsNotNone(run, "the autopilot did not finish")
                author = json.loads((LEVELS / name).read_text())["medals"]["author"]
                self.assertEqual(run.best_ms, round(author * 1000),
                                 "not the author time: run tools/medal_times.py")
                self.assertEqual(run.medal, AUTHOR)


if __name__ == "__main__":
    GAME = sys.argv.pop(1)
    unittest.main()
