"""Drives one shipped level in the headless game and reads what the run left behind.

Each run starts from a fresh data folder with seed 1, picks the car and the level from the main
menu's statics, hands the wheel to `drive HOW` and waits for the completion's save. Two clocks
come back: the replay's checkpoint and finish times (seconds from the start of play, at the
frames the run showed them) and the best time the completion kept, which is the level clock of
the result panel, the records and the medals (whole physics steps); with the latter, the medal
the run earned.

Standard library only.
"""
import os
import re
import subprocess
import tempfile
from typing import List, NamedTuple

SCRIPT = """seed 1
prefs set policy 1
prefs set currentPlayer {car}
launch
set MainMenu.{flag} true
set MainMenu.{num} {index}
load "gameplay 1"
wait until state Playing timeout 30
drive {how}
wait until state Complete timeout {timeout}
wait until pref {best} > 0 timeout 30
"""


class Run(NamedTuple):
    checkpoints: List[float]  # replay seconds, one a checkpoint taken
    finish: float             # replay seconds
    best_ms: int              # the finish on the level clock
    medal: int                # 0 none, 1 bronze .. 4 author


def best_key(mode, index):
    return "best_ms_%s_%d" % (mode, index)


def saved(timeline, key):
    """The last value the run stored under the preference `key`, or None."""
    found = re.findall(r"pref %s = (\d+)" % key, timeline)
    return int(found[-1]) if found else None


def drive(game, mode, index, how="autopilot", car=0, timeout=400, env=None):
    """The run of level `index` (from 0) of `mode` by `how` in car `car`, or None when it did not
    finish within `timeout` seconds of play or left no replay."""
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "run.txt")
        flag, num = ("mode1", "levelNum") if mode == "classic" else ("mode2", "levelNum2")
        with open(script, "w") as f:
            f.write(SCRIPT.format(car=car, flag=flag, num=num, index=index, how=how,
                                  timeout=timeout, best=best_key(mode, index)))
        data = os.path.join(tmp, "data")
        done = subprocess.run([game, "--headless", "--script", script, "--data", data,
                               "--timeline"], env=env, capture_output=True, text=True)
        best = saved(done.stdout, best_key(mode, index))
        replay = os.path.join(data, "replays", "last_%s_%d.replay" % (mode, index + 1))
        if done.returncode != 0 or best is None or not os.path.exists(replay):
            return None
        out = subprocess.run([game, "--headless", "--replay", replay], env=env,
                             capture_output=True, text=True).stdout
        fin = re.search(r"replay finish ([0-9.]+)", out)
        if not fin:
            return None
        marks = [float(m) for m in re.findall(r"replay checkpoint \d+ ([0-9.]+)", out)]
        medal = saved(done.stdout, "medal_%s_%d" % (mode, index)) or 0
        return Run(marks, float(fin.group(1)), best, medal)
