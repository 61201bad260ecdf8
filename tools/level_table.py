#!/usr/bin/env python3
"""Prints a table of the shipped levels: what each course is made of, measured from its level
file, and how long the autopilot takes between checkpoints, measured from its runs.

    tools/level_table.py [--build DIR] [--no-runs] [--markdown]

Columns: world; course length (m, along the racing line); shares of the course banked (over 8
degrees), elevated (over 5 m above the course's lowest road), upside down, in a pipe, and in the
air (no road under the line); the highest point over the start; the longest flight (s, at the
racing line's speed); the widest gap (m, the pit under it); the narrowest road (m); the pieces used; the signature
set piece; the longest drive between two checkpoints (s, the autopilot with car 0); the time
limit (challenging levels) and what the autopilot's "human" setting leaves of it, when the
game has that setting. A level with under 5 % of its course in the air or on banked, upside-down
or pipe road is marked "flat" and the tool exits 1.

Standard library only; runs four games at a time (the runs need build/stuntway).
"""
import argparse
import concurrent.futures
import json
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import level_drive  # noqa: E402
import level_roads  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVELS = os.path.join(ROOT, "data", "levels")
G = 9.81
STEP = 1.0  # metres between samples of the racing line
LINE_Y = 0.6
BANKED = math.cos(math.radians(8))
STUNT_SHARE = 0.05
# The time limits a challenging level has when its file names none (seconds, by slot).
DEFAULT_LIMITS = [90, 90, 120, 120, 150, 200, 200, 230, 230, 270]

def samples_of(level):
    line = [e["point"] for e in level["racingLine"]]
    speeds = [e.get("speed", 0) for e in level["racingLine"]]
    out = []
    for i, (a, b) in enumerate(zip(line, line[1:])):
        n = max(1, int(math.ceil(math.dist(a, b) / STEP)))
        for k in range(n):
            out.append(([a[j] + (b[j] - a[j]) * k / n for j in range(3)], speeds[i + 1] or speeds[i]))
    out.append((line[-1], speeds[-1]))
    return out


class Surfaces:
    """What lies under a point of the racing line: the road slice or box under it."""

    def __init__(self, level):
        self.boxes = []
        self.frames = []
        for o in self.walk(level["objects"]):
            # Hidden pieces (a bridge that appears, a lift) count: they are there when driven.
            if not o.get("solid", True) or o.get("trigger"):
                continue
            kind = o.get("type", "box")
            if kind in ("box", "ramp") and "size" in o:
                self.boxes.append((o, level_roads.rotation_matrix(o.get("rotation", [0, 0, 0]))))
            elif kind == "road":
                pipe = bool(o.get("pipe"))
                for f in level_roads.world_frames(o):
                    self.frames.append((f, o, pipe))
        self.cells = {}
        for k, (f, _, _) in enumerate(self.frames):
            self.cells.setdefault(self.cell(f["at"]), []).append(k)

    @staticmethod
    def walk(objs):
        # Children are placed relative to their parents; only top-level pieces matter here.
        return [o for o in objs if o.get("type") in (None, "box", "ramp", "road")]

    @staticmethod
    def cell(p):
        return int(math.floor(p[0] / 20)), int(math.floor(p[2] / 20))

    def road_at(self, p):
        """(frame, road, in a pipe) of a road slice holding `p`, or None."""
        cx, cz = self.cell(p)
        best = None
        for dx in (-1, 0, 1):
            for dz in (-1, 0, 1):
                for k in self.cells.get((cx + dx, cz + dz), []):
                    f, o, pipe = self.frames[k]
                    d = [p[i] - f["at"][i] for i in range(3)]
                    if (abs(level_roads.dot(d, f["forward"])) <= 1.0
                            and abs(level_roads.dot(d, f["right"])) <= f["width"] / 2 + 0.3
                            and -0.5 <= level_roads.dot(d, f["up"]) <= 2.5):
                        dist = abs(level_roads.dot(d, f["forward"]))
                        if best is None or dist < best[0]:
                            best = (dist, f, o, pipe)
        return best[1:] if best else None

    def box_at(self, p):
        for o, m in self.boxes:
            local = level_roads.apply_t(m, [p[i] - o["position"][i] for i in range(3)])
            s = o["size"]
            # A ramp's surface runs from its bottom to its top: anywhere over its box.
            low = -s[1] - 1.0 if o.get("type") == "ramp" else -1.0
            if abs(local[0]) <= s[0] / 2 and abs(local[2]) <= s[2] / 2 and low <= local[1] - s[1] / 2 <= 2.5:
                return o
        return None


def piece_kinds(level):
    kinds = set()
    classes = set()

    def visit(o):
        for b in o.get("behaviours", []):
            classes.add(b["class"])
        for c in o.get("children", []):
            visit(c)

    for o in level["objects"]:
        visit(o)
        name = o.get("name", "")
        if o.get("type") == "road":
            pts = level_roads.points_of(o)
            bank = max(abs(p["bank"]) for p in pts)
            width = min(p["width"] for p in pts)
            if o.get("pipe"):
                pipe = o["pipe"]
                kinds.add("tube" if pipe.get("left", 0) >= 180 and pipe.get("right", 0) >= 180 else "half pipe")
            if bank >= 60:
                kinds.add("wall ride")
            elif bank >= 20:
                kinds.add("steep bank")
            elif bank >= 5:
                kinds.add("banked bend")
            if o.get("kerbs", "none") != "none":
                kinds.add("kerbs")
            if o.get("rails", "none") != "none":
                kinds.add("rails")
            if o.get("tunnel"):
                kinds.add("tunnel")
            if width <= 3:
                kinds.add("beam")
            if name.endswith("_Lip"):
                kinds.add("kicker")
            ups = [f["up"][1] for f in level_roads.world_frames(o)]
            if min(ups) < 0:
                kinds.add("loop/corkscrew")
        elif o.get("type") == "ramp" and "Jump" in name:
            kinds.add("ramp jump")
    for cls, kind in (("TiltPlatform", "tilting deck"), ("PathMover", "mover"), ("CycleGate", "cycle gate"),
                      ("SwingArm", "swing arm"), ("Piston", "piston"), ("PlaneScript", "lift/riser"),
                      ("StartRoll", "rockfall"), ("ScaleHandler", "shrink zone"), ("RotateObject", None),
                      ("TimeTrigger", "slow motion"), ("BoostTrigger", "boost"), ("Activator", "switch"),
                      ("MakeChild", "platform")):
        if cls in classes and kind:
            kinds.add(kind)
    return sorted(kinds)


def measure(level):
    surf = Surfaces(level)
    samples = samples_of(level)
    start_y = level["start"]["position"][1]
    n = len(samples)
    banked = inverted = piped = airborne = elevated = 0
    gaps, flights, narrow = [], [], []
    run = 0
    lowest = min(p[1] for p, _ in samples)
    for i, (p, speed) in enumerate(samples):
        hit = surf.road_at(p)
        box = None if hit else surf.box_at(p)
        if p[1] - LINE_Y - lowest > 5:
            elevated += 1
        if hit:
            f, o, pipe = hit
            if f["up"][1] < 0:
                inverted += 1
            elif f["up"][1] < BANKED:
                banked += 1
            if pipe:
                piped += 1
            narrow.append(f["width"])
        elif box is not None:
            narrow.append(min(box["size"][0], box["size"][2]))
        if hit or box is not None:
            # A stretch the line crawls down is a lift's shaft, not a gap.
            shaft = 0 < speed <= 25 and samples[i - run - 1][0][1] - p[1] > 2
            if run >= 3 and not shaft:
                flights.append(flight_time(samples, i - run - 1, i, speed))
            elif run:
                airborne -= run
            run = 0
        else:
            run += 1
            airborne += 1
    # The widest gap: the builder lays a pit (a fail volume named ..._Pit, as long as the gap
    # and half a metre) under every gap in the road; one the line crosses with no road under it.
    for f in level["fails"]:
        name = f.get("name", "")
        # Pits under bridges that rise or appear, beams and decks are no gaps to jump.
        if not name.endswith("_Pit") or name.startswith(("Riser", "Appear", "Beam", "TiltBridge")):
            continue
        m = level_roads.rotation_matrix(f.get("rotation", [0, 0, 0]))
        for p, _ in samples:
            local = level_roads.apply_t(m, [p[i] - f["position"][i] for i in range(3)])
            if (abs(local[0]) <= f["size"][0] / 2 and abs(local[2]) <= f["size"][2] / 2
                    and not surf.road_at(p) and surf.box_at(p) is None):
                gaps.append(f["size"][2] - 0.5)
                break
    stunt = (banked + inverted + piped + airborne) / n
    length = sum(math.dist(a[0], b[0]) for a, b in zip(samples, samples[1:]))
    return {
        "length": length, "banked": banked / n, "elevated": elevated / n, "inverted": inverted / n,
        "pipe": piped / n, "airborne": airborne / n, "stunt": stunt,
        "highest": max(p[1] for p, _ in samples) - LINE_Y - start_y,
        "flight": max(flights, default=0.0), "gap": max(gaps, default=0.0),
        "narrowest": min(narrow, default=0.0), "pieces": piece_kinds(level),
    }


def flight_time(samples, lip, land, speed):
    """Seconds in the air from the lip at the line's speed, until the car is back down to the
    road beyond the gap (the line's height there)."""
    v = (speed or 100) / 3.6
    a, b = samples[max(0, lip - 3)][0], samples[lip][0]
    run = math.hypot(b[0] - a[0], b[2] - a[2]) or 1.0
    angle = math.atan2(b[1] - a[1], run)
    vx, vy = v * math.cos(angle), v * math.sin(angle)
    y0 = b[1]
    t, x = 0.0, 0.0
    k = lip
    while t < 10:
        t += 0.01
        x = vx * t
        y = y0 + vy * t - G * t * t / 2
        k = min(len(samples) - 1, lip + int(x / STEP))
        if k >= land and y <= samples[k][0][1]:
            return t
    return t


def drive(game, mode, index, how):
    """Seconds from the start to each checkpoint and to the finish, or None."""
    done = level_drive.drive(game, mode, index, how)
    return done.checkpoints + [done.finish] if done else None


def human_drive(game):
    """The `drive` argument of the autopilot's human setting, when the game has one."""
    readme = open(os.path.join(ROOT, "README.md")).read()
    m = re.search(r"`drive (human)`", readme) or re.search(r"drive (human)\b", readme)
    return m.group(1) if m else None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--no-runs", action="store_true", help="the level files only")
    ap.add_argument("--markdown", action="store_true")
    args = ap.parse_args()
    index = json.load(open(os.path.join(LEVELS, "index.json")))
    levels = [(mode, i, name) for mode in ("classic", "challenging") for i, name in enumerate(index[mode])]
    game = os.path.join(args.build, "stuntway")
    human = None if args.no_runs else human_drive(game)
    runs, humans = {}, {}
    if not args.no_runs:
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            jobs = {(m, i): pool.submit(drive, game, m, i, "autopilot") for m, i, _ in levels}
            hjobs = {(m, i): pool.submit(drive, game, m, i, human) for m, i, _ in levels if human and m == "challenging"}
            runs = {k: f.result() for k, f in jobs.items()}
            humans = {k: f.result() for k, f in hjobs.items()}
    head = ["level", "world", "length m", "banked", "elevated", "inverted", "pipe", "airborne", "highest m",
            "flight s", "gap m", "narrowest m", "pieces", "signature", "checkpoints s", "limit s", "human spare"]
    rows = []
    flat = []
    for mode, i, name in levels:
        level = json.load(open(os.path.join(LEVELS, name)))
        m = measure(level)
        run = runs.get((mode, i))
        spacing = "-"
        if run:
            marks = [0.0] + run
            spacing = "%.1f" % max(b - a for a, b in zip(marks, marks[1:]))
        elif not args.no_runs:
            spacing = "no finish"
        limit = level.get("timeLimit", DEFAULT_LIMITS[i] if mode == "challenging" else None)
        spare = "-"
        hum = humans.get((mode, i))
        if limit and hum:
            spare = "%.0f %%" % (100 * (limit - hum[-1]) / limit)
        if m["stunt"] < STUNT_SHARE:
            flat.append(name)
        key = "%s_%02d" % (mode, i + 1)
        rows.append([key + (" (flat)" if m["stunt"] < STUNT_SHARE else ""), level.get("world", "-"),
                     "%.0f" % m["length"]] +
                    ["%.0f %%" % (100 * m[k]) for k in ("banked", "elevated", "inverted", "pipe", "airborne")] +
                    ["%.0f" % m["highest"], "%.1f" % m["flight"], "%.0f" % m["gap"], "%.1f" % m["narrowest"],
                     ", ".join(m["pieces"]), level.get("signature", {}).get("text", "-"), spacing, "%s" % (limit or "-"), spare])
    if args.markdown:
        print("| " + " | ".join(head) + " |")
        print("|" + "---|" * len(head))
        for r in rows:
            print("| " + " | ".join(r) + " |")
    else:
        widths = [max(len(str(r[k])) for r in rows + [head]) for k in range(len(head))]
        for r in [head] + rows:
            print("  ".join(str(c).ljust(w) for c, w in zip(r, widths)))
    if flat:
        print("under %d %% of the course in the air or on banked, upside-down or pipe road: %s"
              % (100 * STUNT_SHARE, ", ".join(flat)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
