#!/usr/bin/env python3
"""Builds the shipped level layouts: data/levels/classic_01..15.json, challenging_01..10.json and
index.json (format: data/levels/README.md).

A course is laid like a road by a turtle: it keeps the position, heading and height of the road's
centre line and lays pieces one after another (straights, curves, ramps up and down, jumps over
pits, narrow bridges, platforms, tunnels, stunt props). Every piece also extends the racing line
the autopilot drives, with a target speed, so the line always follows the road it was laid with.
The levels themselves are short recipes: the classic ones in tools/levels_classic.py, the
challenging ones in tools/levels_challenging.py.

    tools/make_levels.py            writes the files
    tools/make_levels.py --check    fails when a written file differs from what it would write

Medal times come from tools/medal_times.json (written by tools/medal_times.py from the
autopilot's runs); a level it does not name has none. Time limits come from
tools/time_limits.json (written by tools/time_limits.py from the human setting's runs); a level
it does not name keeps the game's table.

Standard library only; the output is deterministic.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import level_roads  # noqa: E402
from generated_files import write_or_check  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "levels")

G = 9.81  # the physics world's gravity
LINE_Y = 0.6  # racing line above the road surface
CAR_Y = 0.3  # start and respawn poses above the road surface
MAX_LINE_STEP = 40.0  # longest stretch of racing line without a point
PIT_DEPTH = 22.0
CHECKPOINT_HEIGHT = 6.0  # from the road down to the rocks at the bottom of a gap


def r2(v):
    v = round(v, 2)
    return 0.0 if v == 0 else v


def vec(*v):
    return [r2(x) for x in v]


def heading_dir(h):
    a = math.radians(h)
    return math.sin(a), math.cos(a)


def look_rotation(frm, to):
    """Euler angles (pitch, yaw, 0) for a camera at `frm` looking at `to`."""
    dx, dy, dz = to[0] - frm[0], to[1] - frm[1], to[2] - frm[2]
    yaw = math.degrees(math.atan2(dx, dz)) % 360
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return vec(pitch, yaw, 0)


PALETTES = {
    "classic": {
        "road": [0.23, 0.23, 0.26], "edge": [0.85, 0.85, 0.85], "ramp": [0.95, 0.45, 0.1],
        "bridge": [0.55, 0.36, 0.2], "water": [0.15, 0.35, 0.6], "rock": [0.42, 0.38, 0.33],
        "boost": [0.1, 0.9, 1.0], "wall": [0.8, 0.2, 0.15], "prop": [0.7, 0.7, 0.75],
        "plate": [0.3, 0.6, 0.95], "lamp": [1, 0.1, 0.1], "green": [0.2, 0.9, 0.3],
        "gold": [1.0, 0.8, 0.1],
    },
    "challenging": {
        "road": [0.3, 0.27, 0.24], "edge": [0.95, 0.75, 0.3], "ramp": [0.85, 0.15, 0.2],
        "bridge": [0.45, 0.45, 0.5], "water": [0.35, 0.2, 0.1], "rock": [0.3, 0.22, 0.18],
        "boost": [0.2, 1.0, 0.4], "wall": [0.9, 0.5, 0.1], "prop": [0.6, 0.55, 0.65],
        "plate": [0.9, 0.3, 0.6], "lamp": [1, 0.15, 0.1], "green": [0.3, 1.0, 0.5],
        "gold": [1.0, 0.75, 0.2],
    },
}
TEXTURES = {"road": "stripes", "ramp": "checker", "bridge": "stripes", "boost": "stripes",
            "wall": "checker", "prop": "checker", "plate": "checker", "belt": "stripes",
            "sign": "checker"}


class Course:
    """One level being laid. Units: metres, degrees, km/h."""

    def __init__(self, name, mode, comment, width=12.0):
        self.name = name
        self.mode = mode
        self.comment = comment
        self.pal = PALETTES[mode]
        self.x = self.z = self.y = 0.0
        self.h = 0.0  # heading: 0 = +z, 90 = +x
        self.width = width
        self.objects = []
        self.line = []  # [x, y, z, speed]
        self.checkpoints = []
        self.fails = []
        self.stars = []
        self.finish = None
        self.road = []  # footprints of the solid course, for bounds and overlap checks
        self.features = []  # points the intro's overview shot may look at
        self.count = {}
        self.materials = {}
        self.used = set()
        self.distance = 0.0
        self.signature = None  # the set piece a player remembers the level by, in words
        self.spot = None  # where it starts: (racing line index, heading), see signature_here
        self.add_line(0)

    # ------------------------------------------------------------------ helpers

    def mat(self, name, color=None, texture=None, alpha=1):
        if name not in self.materials:
            c = list(color if color is not None else self.pal[name]) + [alpha]
            m = {"name": name, "color": [r2(v) for v in c]}
            t = texture if texture is not None else TEXTURES.get(name)
            if t:
                m["texture"] = t
            self.materials[name] = m
        return name

    def uid(self, base):
        n = self.count.get(base, 0) + 1
        self.count[base] = n
        return "%s%d" % (base, n)

    def here(self, ahead=0.0, side=0.0, up=0.0):
        dx, dz = heading_dir(self.h)
        return [self.x + dx * ahead + dz * side, self.y + up, self.z + dz * ahead - dx * side]

    def add(self, obj):
        self.objects.append(obj)
        for b in obj.get("behaviours", []):
            self.used.add(b["class"])
        for c in obj.get("children", []):
            for b in c.get("behaviours", []):
                self.used.add(b["class"])
        return obj

    def road_box(self, name, centre, width, length, material):
        """A slab of road; a little longer than its stretch, so that pieces overlap at the seams."""
        return self.box(name, centre, [width, 1, length + 0.2], material)

    def box(self, name, pos, size, material, rot=None, **extra):
        o = {"name": name, "position": vec(*pos)}
        r = vec(*(rot or [0, self.h, 0]))
        if r != [0, 0, 0]:
            o["rotation"] = r
        o.update({"size": vec(*size), "material": self.mat(material)})
        o.update(extra)
        return o

    def add_line(self, speed, up=0.0, ahead=0.0):
        p = self.here(ahead=ahead, up=LINE_Y + up)
        if self.line and math.dist(self.line[-1][:3], p) < 0.5:
            self.line[-1][3] = speed
            return
        self.line.append(p + [speed])

    def slow_to(self, speed):
        """A slower piece starts slow: the point where it begins takes its speed."""
        last = self.line[-1]
        if speed > 0 and (last[3] == 0 or speed < last[3]):
            last[3] = speed

    def footprint(self, centre, length, width, top, bottom, heading=None):
        self.road.append({"c": centre, "l": length, "w": width, "top": top, "bottom": bottom,
                          "h": self.h if heading is None else heading, "at": self.distance})

    def advance(self, length, speed, up=0.0):
        """Moves the turtle along its heading and lays racing line points on the way."""
        self.slow_to(speed)
        steps = max(1, int(math.ceil(length / MAX_LINE_STEP)))
        start = self.here()
        dx, dz = heading_dir(self.h)
        for i in range(1, steps + 1):
            f = i / steps
            self.x, self.z = start[0] + dx * length * f, start[2] + dz * length * f
            self.y = start[1] + up * f
            self.add_line(speed)
        self.distance += length

    # ------------------------------------------------------------------ road pieces

    def straight(self, length, speed, width=None, material="road", name=None):
        w = width or self.width
        centre = self.here(ahead=length / 2, up=-0.5)
        self.add(self.road_box(name or self.uid("Road"), centre, w, length, material))
        self.footprint(centre, length, w, self.y, self.y - 1)
        self.advance(length, speed)
        return self

    def curve(self, angle, radius, speed, width=None, material="road"):
        """Turns by `angle` degrees (positive: right) along an arc of `radius`."""
        w = width or self.width
        n = max(2, int(math.ceil(abs(angle) / 15.0)))
        step = angle / n
        chord = 2 * radius * math.sin(math.radians(abs(step)) / 2)
        overlap = w * math.tan(math.radians(abs(step)) / 2) + 0.3
        base = self.uid("Curve")
        self.slow_to(speed)
        for i in range(n):
            self.h += step / 2
            centre = self.here(ahead=chord / 2, up=-0.5)
            self.add(self.box("%s_%d" % (base, i + 1), centre, [w, 1, chord + overlap], material))
            self.footprint(centre, chord + overlap, w, self.y, self.y - 1)
            dx, dz = heading_dir(self.h)
            self.x += dx * chord
            self.z += dz * chord
            self.h += step / 2
            self.add_line(speed)
            self.distance += chord
        self.h %= 360
        return self

    def slope(self, length, rise, speed, width=None, material="ramp"):
        """A wedge the car drives up (rise > 0) or down (rise < 0) to a new road height."""
        w = width or self.width
        hgt = abs(rise)
        low = self.y if rise > 0 else self.y + rise
        centre = self.here(ahead=length / 2)
        centre[1] = low + hgt / 2
        yaw = self.h if rise > 0 else (self.h + 180) % 360
        o = self.box(self.uid("Slope"), centre, [w, hgt, length], material, rot=[0, yaw, 0])
        o["type"] = "ramp"
        self.add(o)
        self.footprint(centre, length, w, max(self.y, self.y + rise), low)
        self.advance(length, speed, up=rise)
        return self

    def bridge(self, length, width, speed, material="bridge"):
        self.straight(length, speed, width=width, material=material, name=self.uid("Bridge"))
        return self

    def jump(self, speed, ramp_len=10.0, ramp_h=2.0, gap=None, landing=40.0, drop=0.0,
             margin=(5.0, 12.0), name="Jump", slow=None, view=None):
        """A launch ramp, a pit and a landing road `drop` metres lower than the approach.

        The gap is sized from the flight at the approach speed: the car carries `margin[0]`
        metres beyond the far edge at 90 % of the speed, and lands at least `margin[1]` metres
        before the landing road ends at 110 %.

        `slow`: a slow-motion volume at the lip, so the flight runs at that time scale.
        `view`: "high", the camera rises and looks down for the jump; "still", the camera
        stays where it is and watches the car fly away.
        """
        v = speed / 3.6
        a = math.atan2(ramp_h, ramp_len)

        def reach(v):
            vy, vx = v * math.sin(a), v * math.cos(a)
            d = ramp_h + drop
            t = (vy + math.sqrt(vy * vy + 2 * G * d)) / G
            return vx * t

        short, far = reach(0.9 * v), reach(1.1 * v)
        if gap is None:
            gap = max(3.0, math.floor((short - margin[0]) * 10) / 10)
        if gap > short - margin[0] + 0.01:
            raise ValueError("%s: a %.1f m gap is too wide at %d km/h (reach %.1f m)" % (name, gap, speed, short))
        landing = max(landing, far - gap + margin[1])
        base = self.uid(name)
        y0 = self.y
        if slow:
            self.mat("slow", [0.6, 0.3, 0.9], alpha=0.35)
            self.volume(self.uid("SlowZone"), ramp_len - 3, 3.0,
                        [{"class": "TimeTrigger", "fields": {"time_scale": slow}}], material="slow",
                        height=ramp_h + 3.0, width=self.width * 0.75)
        span = ramp_len + gap + 25
        if view == "high":
            self.camera_zone(-5, span + 5, distance=4, height=3, rotation=30, below=drop, tall=14 + drop)
        elif view == "still":
            # Let go at the lip: the camera stays behind and watches the car fly off.
            self.camera_zone(ramp_len - 3, gap + 28, distance=-1, let_go=True, below=drop, tall=20 + drop)
        centre = self.here(ahead=ramp_len / 2)
        centre[1] = y0 + ramp_h / 2
        o = self.box(base + "_Ramp", centre, [self.width * 0.75, ramp_h, ramp_len], "ramp")
        o["type"] = "ramp"
        self.add(o)
        self.footprint(centre, ramp_len, self.width * 0.75, y0 + ramp_h, y0)
        self.features.append(self.here(ahead=ramp_len + gap / 2, up=ramp_h))
        self.advance(ramp_len, speed, up=ramp_h)
        if slow:
            # A star at the top of the flight, to pick up in slow motion.
            vx, vy = v * math.cos(a), v * math.sin(a)
            self.star(ahead=vx * vy / G, up=vy * vy / (2 * G) + 0.7)
        self.pit(base, gap, drop=drop + ramp_h)
        self.advance(gap, speed, up=-ramp_h - drop)
        self.straight(landing, speed, name=base + "_Landing")
        return self



    # ------------------------------------------------------------------ swept roads

    def sweep_road(self, pts, speed, name=None, material="road", line_step=4.0, level_end=True, **opts):
        """A swept road laid from the turtle. `pts`: (ahead, side, up[, bank[, width]]) in the
        turtle's frame. The racing line runs along its centre; the turtle ends at the last point,
        turned the way the road runs there. `carried`: the road holds the car steep or upside
        down, so the racing points give the road's up for the autopilot to steer by."""
        w = opts.pop("width", self.width)
        carried = opts.pop("carried", False)
        o = {"name": name or self.uid("Road"), "type": "road", "position": vec(*self.here()),
             "rotation": vec(0, self.h, 0), "material": self.mat(material)}
        if w != 8.0:
            o["width"] = r2(w)
        points = []
        for p in pts:
            e = {"at": vec(p[1], p[2], p[0])}
            if len(p) > 3 and p[3] != (points[-1]["bank"] if points and "bank" in points[-1] else 0):
                e["bank"] = r2(p[3])
            if len(p) > 4:
                e["width"] = r2(p[4])
            points.append(e)
        o["points"] = points
        o.update(opts)
        self.add(o)
        frames = level_roads.world_frames(o)
        self.slow_to(speed)
        travelled, since = 0.0, 0.0
        chunk = [frames[0]]
        extra = 1.2 if opts.get("kerbs") else 0.0
        for a, b in zip(frames, frames[1:]):
            d = level_roads.norm([b["at"][i] - a["at"][i] for i in range(3)])
            travelled += d
            since += d
            chunk.append(b)
            if since >= line_step or b is frames[-1]:
                p = [b["at"][i] + b["up"][i] * LINE_Y for i in range(3)]
                if math.dist(self.line[-1][:3], p) < 0.5:
                    self.line[-1][3] = speed
                else:
                    self.line.append(p + [speed])
                if carried:
                    self.line[-1][4:] = [list(b["up"])]
                c0, c1 = chunk[0]["at"], chunk[-1]["at"]
                mid = [(c0[i] + c1[i]) / 2 for i in range(3)]
                heading = math.degrees(math.atan2(c1[0] - c0[0], c1[2] - c0[2]))
                ys = [f["at"][1] for f in chunk]
                width = max(f["width"] for f in chunk) + extra
                self.road.append({"c": mid, "l": since + 0.5, "w": width, "top": max(ys) + 1, "bottom": min(ys) - 1,
                                  "h": heading, "at": self.distance + travelled - since})
                since = 0.0
                chunk = [b]
        end = frames[-1]
        if level_end and (abs(end["forward"][1]) > 1e-3 or abs(end["up"][1] - 1) > 1e-3):
            raise ValueError("%s: %s does not end level" % (self.name, o["name"]))
        self.x, self.y, self.z = end["at"]
        self.h = math.degrees(math.atan2(end["forward"][0], end["forward"][2])) % 360
        self.distance += travelled
        return o

    def road_straight(self, length, speed, **opts):
        self.sweep_road([(0, 0, 0), (length, 0, 0)], speed, **opts)
        return self

    def banked_turn(self, angle, radius, bank, speed, lead=10.0, **opts):
        """A bend of `angle` degrees (positive: right) banked up to `bank` at its middle, with
        `lead` metres of straight either side to roll in and out."""
        n = max(2, int(math.ceil(abs(angle) / 15.0)))
        side = 1 if angle > 0 else -1
        pts = [(0, 0, 0, 0)]
        for k in range(n + 1):
            a = math.radians(abs(angle) * k / n)
            b = bank * math.sin(math.pi * k / n) if 0 < k < n else bank * 0.35
            pts.append((lead + radius * math.sin(a), side * radius * (1 - math.cos(a)), 0, side * b))
        a = math.radians(abs(angle))
        ex, ez = pts[-1][0], pts[-1][1]
        pts.append((ex + lead * math.cos(a), ez + side * lead * math.sin(a), 0, 0))
        self.sweep_road(pts, speed, **opts)
        return self

    def beam(self, length, width, speed):
        """A narrow beam across a pit."""
        base = self.uid("Beam")
        self.pit(base, length)
        self.sweep_road([(0, 0, 0), (length, 0, 0)], speed, name=base, material="bridge", width=width, thickness=0.6)
        return self

    def half_pipe(self, length, speed, radius=4.0, sides=(90, 90)):
        self.sweep_road([(0, 0, 0), (length, 0, 0)], speed, name=self.uid("Pipe"), material="ramp",
                  pipe={"radius": radius, "left": sides[0], "right": sides[1]})
        return self

    def tunnel(self, length, speed, height=5.0):
        self.sweep_road([(0, 0, 0), (length, 0, 0)], speed, name=self.uid("Tunnel"), kerbs="both", tunnel=height)
        return self

    def kicker_jump(self, speed, lip=20.0, radius=40.0, gap=None, landing=30.0):
        """A kicker curving up to a `lip` degree lip, a pit, and a landing ramp the car comes down
        on at the lip's height, sloping down to the road. The curve's `radius` is wide enough
        that the car's nose clears it at speed."""
        v = speed / 3.6
        th = math.radians(lip)
        h = radius * (1 - math.cos(th))
        length = radius * math.sin(th)

        def above(vv, x):
            return x * math.tan(th) - G * x * x / (2 * vv * vv * math.cos(th) ** 2)

        if gap is None:
            # The landing's top edge passes under the car with a metre to spare at 90 % speed.
            gap, x = 3.0, 3.0
            while above(0.9 * v, x + 0.5) > 1.0:
                x += 0.5
            gap = math.floor(x * 0.8)
        base = self.uid("Kicker")
        y0 = self.y
        n = max(2, int(math.ceil(lip / 5.0)))
        pts = [(-4, 0, 0)] + [(radius * math.sin(th * k / n), 0, radius * (1 - math.cos(th * k / n))) for k in range(n + 1)]
        self.sweep_road(pts, speed, name=base + "_Lip", material="ramp", level_end=False)
        self.features.append(self.here(ahead=gap / 2, up=h))
        self.h = round(self.h, 6)
        self.y = y0
        self.pit(base, gap)
        self.advance(gap, speed)
        self.line[-1][1] = y0 + h + LINE_Y  # on the landing's top edge
        self.sweep_road([(0, 0, h), (3, 0, h), (landing * 0.5, 0, h * 0.5), (landing, 0, 0), (landing + 8, 0, 0)], speed,
                  name=base + "_Landing", material="ramp")
        return self

    def loop(self, speed, radius=14.0, drift=None, lead=20.0, runout=30.0, width=8.0):
        """A loop of `radius` with `lead` metres of straight before it and `runout` after; it
        drifts `drift` metres to the right on the way round (by default clear of the way in), so
        the turtle ends beside where it started, heading the same way."""
        drift = width + 3.0 if drift is None else drift
        n = 16
        pts = [(0, 0, 0), (lead, 0, 0)]
        for k in range(1, n + 1):
            a = 2 * math.pi * k / n
            # The drift starts and ends square to the road, so the way in and out stay straight.
            pts.append((lead + radius * math.sin(a), drift * (a - math.sin(a)) / (2 * math.pi),
                        radius * (1 - math.cos(a))))
        pts.append((lead + runout, drift, 0))
        self.features.append(self.here(ahead=lead, up=radius))
        self.sweep_road(pts, speed, name=self.uid("Loop"), material="ramp", width=width, step=0.5)
        self.h = round(self.h, 3) % 360
        return self

    def corkscrew(self, speed, radius=8.0, pitch=70.0, lead=20.0, runout=20.0, width=8.0):
        """A corkscrew: the road winds once round a line `radius` above the ground, its surface
        facing that line. The line runs `pitch` degrees to the right of the way in, and the road
        winds round it at just that slant, so that on the road itself the way is straight: the
        car drives it without steering, held on by its speed (at the top the road bends over it
        with a radius of radius / sin(pitch)^2). The way out runs as the way in did, off to
        the right of it."""
        psi = math.radians(pitch)
        # Along the line per radian wound. The slant is the racing line's, LINE_Y inside the
        # road, so that the line runs on straight from the way in: the autopilot reads no bend.
        rise = (radius - LINE_Y) / math.tan(psi)
        ax, ay = math.cos(psi), math.sin(psi)  # the line, in (ahead, side)
        rx, ry = -math.sin(psi), math.cos(psi)  # its right
        n = 24
        pts = [(0, 0, 0, 0), (lead, 0, 0, 0)]
        for k in range(1, n + 1):
            th = 2 * math.pi * k / n
            pts.append((lead + rise * th * ax - radius * math.sin(th) * rx,
                        rise * th * ay - radius * math.sin(th) * ry, radius * (1 - math.cos(th)), math.degrees(th)))
        end = pts[-1]
        pts.append((end[0] + runout, end[1], 0, 360))

        # The sweep carries its cross-section without twisting, so the bank that faces the line
        # is not the angle wound: take the sweep's own frames and turn each point's bank by what
        # is left over, until nothing is.
        def local(p):
            return {"points": [{"at": [q[1], q[2], q[0]], "bank": q[3]} for q in p], "width": width, "step": 0.5}

        def leftover(p, slices):
            at = [p[1], p[2], p[0]]
            f = min(slices, key=lambda f: level_roads.norm([f["at"][i] - at[i] for i in range(3)]))
            along = (at[2] - lead) * ax + at[0] * ay
            centre = [along * ay, radius, lead + along * ax]
            want = level_roads.unit([centre[i] - f["at"][i] for i in range(3)])
            w = level_roads.dot(want, f["forward"])
            want = level_roads.unit([want[i] - f["forward"][i] * w for i in range(3)])
            return math.degrees(math.atan2(level_roads.dot(level_roads.cross(f["up"], want), f["forward"]),
                                           level_roads.dot(f["up"], want)))

        for _ in range(6):
            slices = level_roads.frames(local(pts))
            off = [leftover(p, slices) for p in pts[2:-1]]
            if max(abs(o) for o in off) < 0.5:
                break
            # Each bank as near the one before as the turn allows: a road rolls no full turn
            # between two points.
            mended = pts[:2]
            for p, o in zip(pts[2:-1], off):
                b = p[3] - o
                mended.append(p[:3] + (b - 360 * round((b - mended[-1][3]) / 360),))
            # The way out keeps the last point's bank: level there, it stays level.
            pts = mended + [pts[-1][:3] + (mended[-1][3],)]
        else:
            raise ValueError("%s: the corkscrew's banks do not settle" % self.name)
        self.features.append(self.here(ahead=lead + math.pi * rise * ax, side=math.pi * rise * ay, up=radius * 2))
        self.sweep_road(pts, speed, name=self.uid("Corkscrew"), material="ramp", width=width, step=0.5,
                        carried=True)
        self.h = round(self.h, 3) % 360
        return self

    # ------------------------------------------------------------------ stunt pieces

    def pit(self, base, length, width=None, drop=0.0):
        """Rocks at the bottom of a gap in the road, and a fail volume the car meets as soon as it
        drops in."""
        w = (width or self.width) + 8
        y0 = self.y - drop
        floor = y0 - PIT_DEPTH
        c = self.here(ahead=length / 2)
        self.add(self.box(base + "_PitFloor", [c[0], floor - 0.5, c[2]], [w, 1, length + 2], "rock"))
        self.footprint([c[0], floor - 0.5, c[2]], length + 2, w, floor, floor - 1)
        self.fails.append({"name": base + "_Pit", "position": vec(c[0], (y0 - 1.5 + floor + 1) / 2, c[2]),
                           "rotation": vec(0, self.h, 0), "size": vec(w, y0 - 1.5 - floor - 1, length + 0.5)})

    def hidden_bridge(self, length, speed, lead=45.0, width=None):
        """A gap whose bridge appears when the car drives over a switch `lead` metres before it."""
        base = self.uid("Appear")
        w = width or self.width * 0.6
        self.volume(base + "_Switch", -lead, 2.0, [{"class": "Activator", "fields": {"objs": [base + "_Bridge"]}}],
                    width=self.width)
        self.pit(base, length)
        centre = self.here(ahead=length / 2, up=-0.5)
        self.add(self.road_box(base + "_Bridge", centre, w, length, "bridge") | {"active": False})
        self.footprint(centre, length, w, self.y, self.y - 1)
        self.advance(length, speed)
        return self

    def rising_bridge(self, length, speed, depth=10.0, rate=0.35, width=None):
        """A bridge over a pit that rises into place from below as the level starts."""
        base = self.uid("Riser")
        w = width or self.width * 0.6
        self.pit(base, length)
        centre = self.here(ahead=length / 2, up=-0.5)
        self.add(self.box(base, [centre[0], centre[1] - depth, centre[2]], [w, 1, length + 0.2], "bridge",
                          behaviours=[{"class": "PlaneScript", "fields": {"distance": depth, "speed": rate, "isY": True}}]))
        self.footprint(centre, length, w, self.y, self.y - 1 - depth)
        self.features.append(self.here(ahead=length / 2))
        self.advance(length, speed)
        return self

    def shrink_tunnel(self, length, speed, roof=0.75, coins=4):
        """A tunnel too low for the car: a shrink zone before it makes the car small enough to
        pass, and coins rain into a chest by the entrance. The car leaves at 0.8 of its size."""
        base = self.uid("Tunnel")
        lead, tail = 14.0, 10.0
        w = self.width
        self.mat("shrink", [0.3, 0.9, 0.4], alpha=0.35)
        zone = self.box(base + "_Shrink", self.here(ahead=(length + lead + tail) / 2, up=1.5),
                        [w, 3, length + lead + tail], "shrink", solid=False, trigger=True,
                        behaviours=[{"class": "ScaleHandler", "fields": {"particles": base + "_Sparkle"}}])
        zone["children"] = [{"name": base + "_Sparkle", "type": "box", "position": [0, 1.4, 0],
                             "size": vec(w, 0.1, length + lead + tail), "material": "shrink", "solid": False}]
        self.add(zone)
        mid = lead + length / 2
        # Glass, so the small car shows through the roof; the camera also comes down inside.
        self.mat("glass", [0.6, 0.85, 1.0], alpha=0.35)
        self.add(self.box(base + "_Roof", self.here(ahead=mid, up=roof + 0.25), [w + 1, 0.5, length], "glass"))
        for side in (-1, 1):
            self.add(self.box(base + "_Wall%s" % ("L" if side < 0 else "R"),
                              self.here(ahead=mid, side=side * (w / 2 + 0.25), up=(roof + 0.5) / 2),
                              [0.5, roof + 0.5, length], "glass"))
        self.camera_zone(lead - 8, length + 10, distance=-2.5, height=-1.6, rotation=4, tall=6)
        # The chest that collects the coins: its Trigger also lets shrink zones act.
        chest = self.here(ahead=4, side=-(w / 2 + 4))
        self.mat("gold")
        self.add(self.box(base + "_Chest", [chest[0], chest[1] + 0.5, chest[2]], [3, 1, 3], "prop", solid=False))
        self.add(self.box(base + "_Spark", [chest[0], chest[1] + 1.3, chest[2]], [0.4, 0.4, 0.4], "gold",
                          solid=False))
        self.add({"name": base + "_Collector", "type": "empty", "position": vec(chest[0], chest[1] + 1.5, chest[2]),
                  "size": [3, 3, 3], "trigger": True,
                  "behaviours": [{"class": "Trigger", "fields": {"particles": base + "_Spark", "Is_Scale": True,
                                                                 "source": "StartingCams", "clip": "coin"}}]})
        names = []
        for i in range(coins):
            n = "%s_Coin%d" % (base, i + 1)
            names.append(n)
            self.add(self.box(n, [chest[0] + (i % 2 - 0.5) * 0.8, chest[1] + 9 + 1.5 * i, chest[2] + (i // 2 - 0.5) * 0.8],
                              [0.6, 0.15, 0.6], "gold", tag="coin", body={"mass": 2, "kinematic": True}))
        self.volume(base + "_CoinSwitch", 1, 2.0, [{"class": "StartRoll", "fields": {"roll_objs": names}}])
        self.straight(lead + length + tail, speed, name=base + "_Road")
        return self

    def rockfall(self, speed, boulders=3, spacing=28.0, lead=70.0, height=12.0, first_side=1):
        """Boulders held high over the road drop when the car passes a switch: a slalom."""
        base = self.uid("Rockfall")
        length = lead + spacing * boulders + 30
        w = self.width
        centre = self.here(ahead=length / 2, up=-0.5)
        self.add(self.road_box(base + "_Road", centre, w, length, "road"))
        self.footprint(centre, length, w, self.y, self.y - 1)
        names = []
        side = first_side
        offset = w / 2 - 2.5
        for i in range(boulders):
            n = "%s_Boulder%d" % (base, i + 1)
            names.append(n)
            self.add(self.box(n, self.here(ahead=lead + spacing * (i + 0.5), side=side * offset, up=height),
                              [2.2, 2.2, 2.2], "rock", body={"mass": 300, "kinematic": True}))
            side = -side
        self.volume(base + "_Switch", 2, 2.0, [{"class": "StartRoll", "fields": {"roll_objs": names}}])
        # The line: straight until the boulders, then round each on the other side.
        start = self.here()
        dx, dz = heading_dir(self.h)
        pts = [(a, 0.0) for a in range(25, int(lead) - 10, 25)] + [(lead - 10, 0.0)]
        side = first_side
        for i in range(boulders):
            pts.append((lead + spacing * (i + 0.5), -side * (offset - 0.5)))
            side = -side
        pts += [(lead + spacing * boulders + 5, 0.0), (length, 0.0)]
        for a, sd in pts:
            self.line.append([start[0] + dx * a + dz * sd, start[1] + LINE_Y, start[2] + dz * a - dx * sd, speed])
        self.x, self.z = start[0] + dx * length, start[2] + dz * length
        self.distance += length
        return self

    def lift(self, drop, speed, length=18.0, rate=0.6):
        """A platform that takes the car down to a lower road. The deck the car drives onto is
        swapped for the lift as the car arrives; the lift then sinks with the car on it."""
        base = self.uid("Lift")
        w = self.width
        y0 = self.y
        centre = self.here(ahead=length / 2, up=-0.5)
        self.add(self.road_box(base + "_Deck", centre, w, length, "plate"))
        self.footprint(centre, length, w, y0, y0 - 1)
        lift = self.box(base, centre, [w, 1, length + 0.2], "plate", active=False,
                        behaviours=[{"class": "PlaneScript", "fields": {"distance": -drop, "speed": rate, "isY": True}}])
        lift["children"] = [{"name": base + "_Hold", "type": "empty", "position": [0, 2, 0],
                             "size": vec(w, 3, length), "trigger": True, "behaviours": [{"class": "MakeChild"}]}]
        self.add(lift)
        self.volume(base + "_Switch", 5, 2.0, [{"class": "Activator", "fields": {"objs": [base]}},
                                              {"class": "DeActivator", "fields": {"objs": [base + "_Deck"]}}])
        self.features.append(self.here(ahead=length / 2))
        # Brake on the deck, not all the way up to it.
        self.slow_to(20)
        start = self.here()
        dx, dz = heading_dir(self.h)
        self.line.append([start[0] + dx * 5, start[1] + LINE_Y, start[2] + dz * 5, speed])
        self.advance(length, speed)
        # The shaft: the lift waits at the bottom, level with the lower road.
        self.y = y0 - drop
        self.line[-1][1] = self.y + LINE_Y
        # Away at once when the lift is down, not at a crawl.
        self.line.append(self.here(ahead=2, up=LINE_Y) + [25])
        return self

    def spin_plate(self, size, speed, rate=20.0):
        """A turntable set into a wide pad: it carries the car round while it crosses, and the
        pad leaves room to straighten out."""
        base = self.uid("Spinner")
        margin = 6.0
        length = size + 2 * margin
        centre = self.here(ahead=length / 2, up=-0.5)
        pad = max(self.width, size + 10)
        self.add(self.road_box(base + "_Pad", centre, pad, length, "road"))
        self.footprint(centre, length, pad, self.y, self.y - 1)
        plate = self.box(base, self.here(ahead=length / 2, up=0.01), [size, 0.04, size], "plate", solid=False,
                         behaviours=[{"class": "RotateObject", "fields": {"Yaxis": True, "IsInFixedUpdate": True,
                                                                         "speed": rate}}])
        plate["children"] = [{"name": base + "_Hold", "type": "empty", "position": [0, 1.5, 0],
                              "size": vec(size, 3, size), "trigger": True,
                              "behaviours": [{"class": "MakeChild"}]}]
        self.add(plate)
        self.advance(length, speed)
        return self

    # ------------------------------------------------------------------ things on the road
    # These stand at the turtle (or `ahead` of it) and do not move it.

    def volume(self, name, ahead, length, behaviours, width=None, height=4.0, material=None, up=0.0):
        """A trigger box centred `ahead` of the turtle, its bottom `up` above the road."""
        w = width or self.width
        c = self.here(ahead=ahead, up=height / 2 + up)
        if material:
            o = self.box(name, c, [w, height, length], material, solid=False, trigger=True)
        else:
            o = {"name": name, "type": "empty", "position": vec(*c), "rotation": vec(0, self.h, 0),
                 "size": vec(w, height, length), "trigger": True}
        o["behaviours"] = behaviours
        return self.add(o)

    def boost(self, ahead=0.0, seconds=1.5, cam=True):
        """A boost pad: full throttle and a higher top speed for `seconds` of real time."""
        name = self.uid("BoostPad")
        self.mat("boost")
        pad = self.box(name, self.here(ahead=ahead, up=0.03), [6, 0.06, 4], "boost", solid=False,
                       behaviours=[{"class": "ChangeOffset", "fields": {"_mat": "boost", "isy": True, "speed": 2}}])
        pad["children"] = [{"name": name + "Volume", "type": "empty", "position": [0, 1.2, 0], "size": [6, 2.4, 4],
                            "trigger": True,
                            "behaviours": [{"class": "BoostTrigger", "fields": {"canCam": cam, "stopBoost_time": seconds}}]}]
        self.add(pad)
        return self

    def camera_zone(self, ahead, length, distance=0.0, height=0.0, rotation=0.0, top=True, let_go=False,
                    tall=12.0, below=0.0):
        """While the car is inside, the chase camera moves by `distance` and `height` and turns to
        `rotation` (pitch when `top`, else to the side); with `let_go` it stops following."""
        fields = {"Distance": distance, "Height": height, "Rotation": rotation, "isTopAngle": top}
        if let_go:
            fields["isTargetNull"] = True
        self.volume(self.uid("CamZone"), ahead + length / 2, length, [{"class": "ChangeCameraAngle", "fields": fields}],
                    width=self.width + 6, height=tall, up=-2 - below)
        return self

    def gate(self, ahead, lead=40.0):
        """A wall across the road that drops away, and green lights that come on, when the car
        drives over the switch `lead` metres before it."""
        base = self.uid("Gate")
        wall, sign = base + "_Wall", base + "_Sign"
        left, right = base + "_LightL", base + "_LightR"
        w = self.width
        self.add(self.box(wall, self.here(ahead=ahead, up=1.5), [w, 3, 1], "wall"))
        self.add(self.box(sign, self.here(ahead=ahead, up=4.0), [w * 0.6, 1, 0.3], "wall", solid=False))
        for n, side in ((left, -1), (right, 1)):
            self.add(self.box(n, self.here(ahead=ahead, side=side * (w / 2 + 0.6), up=2.5), [0.5, 5, 0.5],
                              "green", solid=False, active=False))
        self.volume(base + "_Switch", ahead - lead, 2.0,
                    [{"class": "DeActivator", "fields": {"objs": [wall, sign]}},
                     {"class": "Activator", "fields": {"objs": [left, right]}}])
        return self

    def sign(self, ahead, side):
        """A board beside the road that turns to face the player's car."""
        self.mat("sign", [1, 1, 1])
        self.add(self.box(self.uid("Sign"), self.here(ahead=ahead, side=side, up=3.0), [3, 2, 0.2], "sign",
                          solid=False, behaviours=[{"class": "LookAtObj", "fields": {"tag": "Player"}}]))
        return self

    def windmill(self, ahead, side, speed=60):
        base = self.uid("Windmill")
        self.add(self.box(base + "_Mast", self.here(ahead=ahead, side=side, up=3.0), [0.6, 6, 0.6], "prop",
                          solid=False))
        self.add(self.box(base + "_Blades", self.here(ahead=ahead - 0.6, side=side, up=6.0), [0.5, 9, 0.3],
                          "prop", solid=False,
                          behaviours=[{"class": "RotateObject",
                                       "fields": {"Zaxis": True, "IsInFixedUpdate": True, "speed": speed}}]))
        return self

    def belt(self, ahead, length, side):
        """A scrolling stripe beside the road."""
        self.mat("belt", [0.95, 0.85, 0.2])
        self.add(self.box(self.uid("Belt"), self.here(ahead=ahead + length / 2, side=side, up=0.05),
                          [1.5, 0.1, length], "belt", solid=False,
                          behaviours=[{"class": "ChangeOffset", "fields": {"_mat": "belt", "isy": True, "speed": 3}}]))
        return self

    def stop_board(self, ahead):
        """Lamps over the road that light up while the player brakes."""
        base = self.uid("StopBoard")
        self.mat("lamp")
        board = self.box(base, self.here(ahead=ahead, up=6.0), [self.width * 0.7, 1.6, 0.3], "prop", solid=False,
                         behaviours=[{"class": "Lights_Handler", "fields": {"brakeLights": [base + "_L", base + "_R"]}}])
        board["rotation"] = vec(0, self.h, 0)
        q = self.width * 0.25
        board["children"] = [
            {"name": base + "_L", "type": "box", "position": [-q, 0, -0.2], "size": [1, 1, 0.1], "material": "lamp",
             "solid": False, "active": False},
            {"name": base + "_R", "type": "box", "position": [q, 0, -0.2], "size": [1, 1, 0.1], "material": "lamp",
             "solid": False, "active": False},
        ]
        self.add(board)
        return self

    def finish_view(self, ahead, spot_side=14.0):
        """From the volume on, the chase camera drifts towards a fixed spot beside the finish, where a
        camera prop watches the car."""
        spot = self.here(ahead=ahead + 60, side=spot_side, up=8)
        self.add({"name": "CamSpot", "type": "empty", "position": vec(*spot), "tag": "CamPos"})
        self.add(self.box("TvCamera", [spot[0], spot[1] - 1.5, spot[2]], [0.8, 0.8, 1.6], "prop", solid=False,
                          behaviours=[{"class": "LookAtObj", "fields": {"tag": "Player"}}]))
        self.volume("FinalView", ahead, 2.0, [{"class": "CameraTrigger"}])
        return self

    def air_show(self, ahead, side=-30.0, height=30.0):
        """A stunt plane that flies across the course on its own (and answers the arrow keys)."""
        pos = self.here(ahead=ahead, side=side, up=height)
        yaw = (self.h + 90) % 360
        parts = [("PropOff", [0, 0, 2.6], [2.4, 0.2, 0.1], True), ("PropOn", [0, 0, 2.6], [2.6, 0.2, 0.1], False),
                 ("Smoke", [0, 0, -4], [0.6, 0.6, 3], False), ("WingFR", [2, 0, 1], [3, 0.1, 1], True),
                 ("WingFL", [-2, 0, 1], [3, 0.1, 1], True), ("WingBR", [0.9, 0, -2.2], [1.4, 0.1, 0.6], True),
                 ("WingBL", [-0.9, 0, -2.2], [1.4, 0.1, 0.6], True), ("Tail", [0, 0.6, -2.2], [0.1, 1, 0.6], True)]
        self.add({"name": "Plane", "type": "box", "position": vec(*pos), "rotation": vec(0, yaw, 0),
                  "size": [1.2, 1, 5], "material": self.mat("plate"), "solid": False,
                  "children": [{"name": "Plane" + n, "type": "box", "position": p, "size": s,
                                "material": self.mat("prop"), "solid": False, "active": a}
                               for n, p, s, a in parts]})
        self.add({"name": "PlanePilot", "type": "empty",
                  "behaviours": [{"class": "EdgePlaneControl", "fields": {
                      "plane": "Plane", "propOff": "PlanePropOff", "propOn": "PlanePropOn", "smoke": "PlaneSmoke",
                      "WingFR": "PlaneWingFR", "WingFL": "PlaneWingFL", "WingBR": "PlaneWingBR",
                      "WingBL": "PlaneWingBL", "tail": "PlaneTail"}}]})
        return self

    # ------------------------------------------------------------------ timed hazards
    # Beside or over one side of the road, clear of the racing line down its middle; each runs on
    # its own cycle (period, rests at its two ends, phase), whatever the car does.

    def hazard(self, cls, fields, period, rests=(0.0, 0.0), phase=0.0):
        b = {"class": cls, "fields": dict(fields, period=period, pauseStart=rests[0], pauseEnd=rests[1])}
        if phase:
            b["fields"]["phase"] = phase
        return [b]

    def sliding_block(self, ahead, side, travel, period=5.0, rests=(1.0, 1.0)):
        """A block sliding to and fro along the road's edge."""
        self.add(self.box(self.uid("Slider"), self.here(ahead=ahead, side=side, up=0.75), [1.5, 1.5, 3], "wall",
                          body={"mass": 1, "kinematic": True},
                          behaviours=self.hazard("PathMover", {"offset": vec(*(a - b for a, b in zip(
                              self.here(ahead=ahead + travel, side=side), self.here(ahead=ahead, side=side))))},
                              period, rests)))
        return self

    def cycle_gate(self, ahead, side, width, period=5.0, rests=(1.0, 2.0)):
        """A gate over one side of the road, sliding up out of the way and down again."""
        base = self.uid("CycleGate")
        self.add(self.box(base, self.here(ahead=ahead, side=side, up=1.5), [width, 3, 0.6], "wall",
                          body={"mass": 1, "kinematic": True},
                          behaviours=self.hazard("CycleGate", {"openOffset": [0, 3.5, 0]}, period, rests)))
        for n, s in (("_PostIn", side - width / 2 - 0.3), ("_PostOut", side + width / 2 + 0.3)):
            self.add(self.box(base + n, self.here(ahead=ahead, side=s, up=3.0), [0.4, 6, 0.8], "prop"))
        return self

    def pendulum(self, ahead, side, length=6.0, swing=18.0, period=3.0):
        """A weight on a rod swinging from a gantry, across the road's side."""
        base = self.uid("Pendulum")
        top = length + 2.0
        self.add(self.box(base + "_Gantry", self.here(ahead=ahead, side=side, up=top + 0.5), [0.6, 0.6, 4], "prop"))
        self.add({"name": base, "type": "empty", "position": vec(*self.here(ahead=ahead, side=side, up=top)),
                  "rotation": vec(0, self.h, 0), "body": {"mass": 1, "kinematic": True},
                  "behaviours": self.hazard("SwingArm", {"axis": [0, 0, 1], "fromAngle": -swing, "toAngle": swing},
                                            period),
                  "children": [{"name": base + "_Rod", "position": vec(0, -length / 2, 0), "size": vec(0.3, length, 0.3),
                                "material": self.mat("prop")},
                               {"name": base + "_Bob", "position": vec(0, -length, 0), "size": [1.2, 1.2, 1.2],
                                "material": self.mat("wall")}]})
        return self

    def piston(self, ahead, side, stroke, period=3.0, rests=(0.8, 0.4)):
        """A ram in the road's edge punching out towards the middle, quickly, and drawing back slowly."""
        base = self.uid("Piston")
        out = -1 if side > 0 else 1
        self.add(self.box(base + "_Housing", self.here(ahead=ahead, side=side + 1.5 * -out, up=1.0), [2, 2, 3],
                          "prop"))
        self.add(self.box(base, self.here(ahead=ahead, side=side, up=1.0), [2.5, 1.6, 2], "wall",
                          rot=[0, (self.h + (270 if side > 0 else 90)) % 360, 0], body={"mass": 1, "kinematic": True},
                          behaviours=self.hazard("Piston", {"stroke": [0, 0, stroke]}, period, rests)))
        return self

    def see_saw(self, ahead, side, length=8.0, tilt=10.0, period=4.0, rests=(0.6, 0.6)):
        """A plank rocking on its middle beside the road, resting at each end."""
        base = self.uid("SeeSaw")
        self.add(self.box(base + "_Pivot", self.here(ahead=ahead, side=side, up=0.5), [1, 1, 1], "prop"))
        self.add(self.box(base, self.here(ahead=ahead, side=side, up=1.1), [2, 0.3, length], "bridge",
                          body={"mass": 1, "kinematic": True},
                          behaviours=self.hazard("TiltPlatform", {"axis": [1, 0, 0], "fromAngle": -tilt,
                                                                  "toAngle": tilt}, period, rests)))
        return self

    # ------------------------------------------------------------------ places

    def checkpoint(self, ahead=0.0):
        p = self.here(ahead=ahead, up=CAR_Y)
        # Tall enough that its banner passes over the chase camera.
        cp = {"position": vec(*p), "rotation": vec(0, self.h, 0), "size": vec(self.width + 1, CHECKPOINT_HEIGHT, 2)}
        self.checkpoints.append(cp)
        return self

    def star(self, ahead=0.0, up=1.2):
        self.stars.append({"position": vec(*self.here(ahead=ahead, up=up)),
                           "behaviours": [{"class": "RotateObject",
                                           "fields": {"Yaxis": True, "IsInUpdate": True, "speed": 90}}]})
        self.used.add("RotateObject")
        return self

    def finish_line(self, runout=30.0, speed=40):
        self.finish = {"position": vec(*self.here(up=1.5)), "rotation": vec(0, self.h, 0),
                       "size": vec(self.width, 4, 4)}
        self.straight(runout, speed, name="RunOut")
        # Stop short of the end of the run-out.
        self.line[-1][3] = speed
        return self

    def signature_here(self, lead=25.0):
        """Marks where the level's set piece starts: the racing line here, looking along the road,
        and the first thing laid next that a player sees (its piece). A car put down on level
        road at least `lead` metres back along the line drives into it in a few seconds."""
        self.spot = (len(self.line) - 1, self.h, lead, len(self.objects))
        return self

    def signature_entry(self):
        if self.spot is None:
            raise ValueError(self.name + ": its set piece has no place (signature_here)")
        k, h, lead, first = self.spot
        # The ground at the bottom of a gap is not the piece across it.
        seen = [o for o in self.objects[first:] if not o.get("trigger") and o.get("visible", True)
                and o.get("type") != "empty" and not o["name"].endswith("_PitFloor")]
        if not seen:
            raise ValueError(self.name + ": nothing is laid after its set piece's mark")
        # Back along the line to a stretch of level road: the car is put down upright there.
        j, run = k, 0.0
        while j > 0 and (run < lead or abs(self.line[j + 1][1] - self.line[j][1]) >
                         0.03 * math.dist(self.line[j][:3], self.line[j + 1][:3])):
            run += math.dist(self.line[j - 1][:3], self.line[j][:3])
            j -= 1
        p, q = self.line[j], self.line[j + 1]
        heading = math.degrees(math.atan2(q[0] - p[0], q[2] - p[2])) % 360
        return {"text": self.signature, "piece": seen[0]["name"], "position": vec(*self.line[k][:3]),
                "rotation": vec(0, h % 360, 0),
                "approach": {"position": vec(p[0], p[1] - LINE_Y + CAR_Y, p[2]), "rotation": vec(0, heading, 0)}}

    # ------------------------------------------------------------------ output

    def build(self):
        assert self.finish, self.name + ": no finish"
        self.check_overlaps()
        xs = [p["c"][0] for p in self.road] + [p[0] for p in self.line]
        zs = [p["c"][2] for p in self.road] + [p[2] for p in self.line]
        lo_x, hi_x, lo_z, hi_z = min(xs) - 40, max(xs) + 40, min(zs) - 40, max(zs) + 40
        cx, cz = (lo_x + hi_x) / 2, (lo_z + hi_z) / 2
        sx, sz = hi_x - lo_x, hi_z - lo_z
        lowest = min(p["bottom"] for p in self.road)
        below = min(-20.0, lowest - 6)
        fails = [{"name": "FallBelow", "position": vec(cx, below, cz), "size": vec(sx, 10, sz)}]
        ey = below + 25
        fails += [
            {"name": "EdgeWest", "position": vec(lo_x - 20, ey, cz), "size": vec(4, 60, sz + 40)},
            {"name": "EdgeEast", "position": vec(hi_x + 20, ey, cz), "size": vec(4, 60, sz + 40)},
            {"name": "EdgeSouth", "position": vec(cx, ey, lo_z - 20), "size": vec(sx + 40, 60, 4)},
            {"name": "EdgeNorth", "position": vec(cx, ey, hi_z + 20), "size": vec(sx + 40, 60, 4)},
        ]
        water = self.box("Water", [cx, below - 10, cz], [sx + 300, 1, sz + 300], "water",
                         rot=[0, 0, 0], solid=False)
        objects = self.objects + [water,
                                  {"name": "StarMeter", "type": "empty",
                                   "behaviours": [{"class": "StarCalculator"}]}]
        self.used.add("StarCalculator")
        level = {
            "name": self.name,
            "comment": self.comment,
            "materials": list(self.materials.values()),
            "start": {"position": vec(0, CAR_Y, 0), "rotation": vec(0, 0, 0)},
            "objects": objects,
            "checkpoints": [{"position": vec(0, CAR_Y, 0), "rotation": vec(0, 0, 0),
                             "size": vec(self.width + 1, CHECKPOINT_HEIGHT, 2)}] + self.checkpoints,
            "fails": fails + self.fails,
            "finish": self.finish,
            "intro": {"cameras": self.intro_cameras()},
            "racingLine": [dict({"point": vec(*p[:3]), "speed": p[3]}, **({"up": vec(*p[4])} if len(p) > 4 else {}))
                           for p in self.line],
            "stars": self.stars,
        }
        if self.signature:
            level["signature"] = self.signature_entry()
        return level

    def intro_cameras(self):
        t = 2.0 if self.mode == "classic" else 1.5
        # 1: the car on the start line from ahead and to the side.
        c1 = [9.0, 3.5, 14.0]
        # 2: high over the course's biggest feature (or its middle), from the outside.
        if self.features:
            target = self.features[len(self.features) // 2]
        else:
            mid = self.line[len(self.line) // 2]
            target = mid[:3]
        xs = [p[0] for p in self.line]
        cx = (min(xs) + max(xs)) / 2
        side = 1 if target[0] >= cx else -1
        c2 = [target[0] + side * 40, target[1] + 28, target[2] - 30]
        # 3: behind the car, looking down the first straight.
        c3 = [0.0, 3.0, -14.0]
        return [
            {"position": vec(*c1), "rotation": look_rotation(c1, [0, 0.8, 0]), "time": t},
            {"position": vec(*c2), "rotation": look_rotation(c2, target), "time": t},
            {"position": vec(*c3), "rotation": look_rotation(c3, [0, 0.5, 12]), "time": t},
        ]

    def check_overlaps(self):
        """No piece of road may cross another laid well before or after it at a similar height."""
        def corners(p):
            dx, dz = heading_dir(p["h"])
            hl, hw = p["l"] / 2, p["w"] / 2
            return [(p["c"][0] + dx * a + dz * b, p["c"][2] + dz * a - dx * b)
                    for a, b in ((hl, hw), (hl, -hw), (-hl, -hw), (-hl, hw))]

        def separated(a, b):
            for poly in (a, b):
                for i in range(4):
                    x1, z1 = poly[i]
                    x2, z2 = poly[(i + 1) % 4]
                    nx, nz = z2 - z1, x1 - x2
                    pa = [nx * x + nz * z for x, z in a]
                    pb = [nx * x + nz * z for x, z in b]
                    if max(pa) < min(pb) or max(pb) < min(pa):
                        return True
            return False

        polys = [corners(p) for p in self.road]
        for i, a in enumerate(self.road):
            for j in range(i + 1, len(self.road)):
                b = self.road[j]
                if b["at"] - (a["at"] + a["l"]) < 40:
                    continue  # neighbours along the road
                if a["bottom"] > b["top"] + 5 or b["bottom"] > a["top"] + 5:
                    continue
                if not separated(polys[i], polys[j]):
                    raise ValueError("%s: road at %.0f m crosses road at %.0f m" % (self.name, a["at"], b["at"]))


def verify(level):
    """The checks a player would make walking the course: the racing line runs on the road from
    the start through the finish, checkpoints and stars lie on it, and a fall from any piece of
    the course ends in a fail volume."""
    name = level["name"]

    turns = {}

    def over(o, p, size=None):
        """Whether `p` lies over (or under) the object's box, tilted as the object is."""
        size = size or o["size"]
        key = id(o)
        if key not in turns:
            turns[key] = level_roads.rotation_matrix(o.get("rotation", [0, 0, 0]))
        m = turns[key]
        local = level_roads.apply_t(m, [p[i] - o["position"][i] for i in range(3)])
        return abs(local[0]) <= size[0] / 2 and abs(local[2]) <= size[2] / 2

    solids = [o for o in level["objects"] if o.get("type", "box") in ("box", "ramp") and o.get("solid", True)
              and not o.get("trigger", False)]
    roads = [(o, level_roads.world_frames(o)) for o in level["objects"] if o.get("type") == "road"]

    def on_swept(frames, p):
        for f in frames:
            d = [p[i] - f["at"][i] for i in range(3)]
            if (abs(level_roads.dot(d, f["forward"])) <= 1.0 and abs(level_roads.dot(d, f["right"])) <= f["width"] / 2
                    and -0.5 <= level_roads.dot(d, f["up"]) <= 2.5):
                return True
        return False

    def on_road(p):
        return any(over(o, p) for o in solids) or any(on_swept(fr, p) for _, fr in roads)

    line = [e["point"] for e in level["racingLine"]]
    samples = []
    for a, b in zip(line, line[1:]):
        n = max(1, int(math.dist(a, b)))
        samples += [[a[i] + (b[i] - a[i]) * k / n for i in range(3)] for k in range(n)]
    samples.append(line[-1])
    for p in samples:
        if not on_road(p):
            raise ValueError("%s: the racing line leaves the road at %.1f, %.1f" % (name, p[0], p[2]))
    if level["checkpoints"][0]["position"] != level["start"]["position"]:
        raise ValueError(name + ": no checkpoint at the start")
    for cp in level["checkpoints"]:
        if not on_road(cp["position"]):
            raise ValueError("%s: a checkpoint at %s is off the road" % (name, cp["position"]))
    fin = level["finish"]
    if not on_road(fin["position"]) or not any(over(fin, p) for p in samples):
        raise ValueError(name + ": the finish is off the racing line")
    for st in level["stars"]:
        if min(math.hypot(p[0] - st["position"][0], p[2] - st["position"][2]) for p in samples) > 1.2:
            raise ValueError("%s: a star at %s is off the racing line" % (name, st["position"]))
    sig = level.get("signature")
    if sig:
        a = sig["approach"]["position"]
        if not on_road([a[0], a[1] + LINE_Y - CAR_Y, a[2]]):
            raise ValueError("%s: the way into its set piece starts off the road at %s" % (name, a))

    def caught(o, corner, bottom):
        if not any(over(f, corner) and f["position"][1] + f["size"][1] / 2 < bottom for f in level["fails"]):
            raise ValueError("%s: nothing catches a fall from %s" % (name, o["name"]))

    for o in solids:
        m = level_roads.rotation_matrix(o.get("rotation", [0, 0, 0]))
        h = [v / 2 for v in o["size"]]
        corners = [level_roads.apply(m, [sx * h[0], sy * h[1], sz * h[2]])
                   for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
        bottom = o["position"][1] + min(c[1] for c in corners)
        for c in corners:
            caught(o, [o["position"][i] + c[i] for i in range(3)], bottom)
    for o, frames in roads:
        for f in frames[::4] + [frames[-1]]:
            for side in (-1, 1):
                edge = [f["at"][i] + f["right"][i] * side * (f["width"] / 2 + 1) for i in range(3)]
                caught(o, edge, edge[1] - 1)


def dump(level):
    """One object per line, as the hand-written courses are."""
    out = ["{"]
    keys = list(level.keys())
    for k in keys:
        v = level[k]
        last = k == keys[-1]
        if isinstance(v, list) and v and k in ("materials", "objects", "checkpoints", "fails", "racingLine", "stars"):
            out.append('  "%s": [' % k)
            for i, e in enumerate(v):
                out.append("    " + json.dumps(e) + ("," if i + 1 < len(v) else ""))
            out.append("  ]" + ("" if last else ","))
        elif k == "intro":
            out.append('  "intro": {"cameras": [')
            cams = v["cameras"]
            for i, c in enumerate(cams):
                out.append("    " + json.dumps(c) + ("," if i + 1 < len(cams) else ""))
            out.append("  ]}" + ("" if last else ","))
        else:
            out.append("  %s: %s" % (json.dumps(k), json.dumps(v)) + ("" if last else ","))
    out.append("}")
    return "\n".join(out) + "\n"


def signature(text):
    """A recipe's set piece, in words; the recipe marks where it is with signature_here()."""
    def mark(recipe):
        def laid():
            course = recipe()
            course.signature = text
            return course
        laid.__name__ = recipe.__name__
        return laid
    return mark


def start_area(c, length=20.0):
    """Road behind the start line, so the car has room behind it and the intro has ground."""
    c.add(c.road_box("StartArea", [0, -0.5, -length / 2], c.width, length, "road"))
    c.footprint([0, -0.5, -length / 2], length, c.width, 0, -1)


# ---------------------------------------------------------------------- the levels


# Every track behaviour a level file can place; the loader adds the checkpoint, fail, finish and
# star ones itself.
def kit_showcase():
    """Not a level slot: the stunt kit's pieces in one course, for tests and for the window's
    shots (tests reach it by its file name)."""
    c = Course("Stunt Kit", "classic", "Every piece of the stunt kit: kerbed and railed road, banked bends up to a wall "
               "ride, a tunnel, a beam, a half pipe, a kicker to a landing ramp, one of each timed hazard and a "
               "loop and a corkscrew.", width=10)
    start_area(c)
    c.road_straight(40, 70, kerbs="both")
    c.banked_turn(90, 40, 18, 50, kerbs="both", rails="left")
    c.checkpoint()
    c.tunnel(50, 60)
    c.road_straight(20, 45)
    c.beam(30, 2.5, 35)
    c.road_straight(30, 50)
    c.checkpoint()
    c.half_pipe(50, 55)
    # One of each timed hazard along the straight, all clear of the line down its middle.
    c.sliding_block(4, -6.5, 10)
    c.cycle_gate(10, 3.6, 2.8)
    c.pendulum(18, 4.5)
    c.piston(26, 5.2, 2.4)
    c.see_saw(33, -7.5)
    c.road_straight(40, 75)
    c.kicker_jump(75)
    c.checkpoint()
    c.banked_turn(-120, 40, 65, 50, name="WallRide")
    c.road_straight(30, 50)
    c.checkpoint()
    c.road_straight(90, 100)
    c.loop(100)
    c.road_straight(30, 60)
    c.checkpoint()
    c.road_straight(120, 110)
    c.corkscrew(110)
    c.road_straight(30, 60)
    c.finish_line()
    return c


SHOWCASES = {"kit_showcase.json": kit_showcase}

TRACK_BEHAVIOURS = {"BoostTrigger", "TimeTrigger", "StarCalculator", "ChangeCameraAngle", "CameraTrigger",
                    "LookAtObj", "MakeChild", "Activator", "DeActivator", "StartRoll", "RotateObject",
                    "PlaneScript", "ChangeOffset", "Trigger", "ScaleHandler", "Lights_Handler",
                    "EdgePlaneControl"}


def medal_table(name="medal_times.json"):
    try:
        with open(os.path.join(ROOT, "tools", name)) as f:
            return json.load(f)
    except FileNotFoundError:
        return {}


def main():
    # The recipes import this file as a module: let them share this copy when it runs as a script.
    sys.modules.setdefault("make_levels", sys.modules[__name__])
    from levels_challenging import CHALLENGING
    from levels_classic import CLASSIC
    check = "--check" in sys.argv
    medals = medal_table()
    limits = medal_table("time_limits.json")
    written = {}
    used = set()
    lines = {}
    for prefix, recipes in (("classic", CLASSIC), ("challenging", CHALLENGING)):
        for i, recipe in enumerate(recipes):
            course = recipe()
            level = course.build()
            verify(level)
            name = "%s_%02d.json" % (prefix, i + 1)
            key = json.dumps(level["racingLine"])
            if key in lines:
                raise ValueError("%s drives the same course as %s" % (name, lines[key]))
            lines[key] = name
            used |= course.used
            if name in medals:
                level["medals"] = {k: medals[name][k] for k in ("bronze", "silver", "gold", "author")}
            if name in limits:
                level["timeLimit"] = limits[name]
            written[name] = dump(level)
    for name, recipe in SHOWCASES.items():
        level = recipe().build()
        verify(level)
        written[name] = dump(level)
    missing = TRACK_BEHAVIOURS - used
    if missing:
        raise ValueError("no level uses " + ", ".join(sorted(missing)))
    classic = ["classic_%02d.json" % (i + 1) for i in range(15)]
    challenging = ["challenging_%02d.json" % (i + 1) for i in range(10)]
    written["index.json"] = json.dumps({"classic": classic, "challenging": challenging}, indent=2) + "\n"
    stale = write_or_check(OUT, written, check)
    if stale:
        print("out of date: " + ", ".join(stale) + " (run tools/make_levels.py)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
