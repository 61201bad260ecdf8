"""Pieces the classic worlds are built from, on top of the level builder: jumps sized for every car,
climbing and banked arcs, roller roads, a tilting bridge, and a level placed anywhere on the map."""
import math

import level_roads
from make_levels import CAR_Y, G, LINE_Y, Course, heading_dir, r2, vec

# The slowest approach a jump must carry over its gap, as a share of the racing line's speed
# there (a little under the 60 % every car must manage). The fastest: the quickest car through
# the bend before the run-up a fifth faster than the racing line, then flat out to the lip
# (its top speed, km/h, and its engine's pull over its mass, m/s^2).
SLOW_SHARE = 0.55
BEND_SHARE = 1.2
FASTEST = 215.0
PULL = 7.6
CAR_CLEAR = 2.5  # the car's back wheels are this far behind its middle
KNUCKLE = 0.8  # how much further a landing wedge falls than its `slope` asks


def flight(v, lip, h0, surface, start, end, step=0.25):
    """Where a car launched at `v` m/s from a lip `lip` degrees steep at height `h0` first meets
    `surface(x)` between `start` and `end` metres, or None when it flies past the end."""
    vx, vy = v * math.cos(math.radians(lip)), v * math.sin(math.radians(lip))
    x = start
    while x <= end:
        t = x / vx
        if h0 + vy * t - G * t * t / 2 <= surface(x):
            return x
        x += step
    return None


def height_at(v, lip, h0, x):
    vx, vy = v * math.cos(math.radians(lip)), v * math.sin(math.radians(lip))
    t = x / vx
    return h0 + vy * t - G * t * t / 2


class JumpCourse(Course):
    """A course that knows how fast any car can be where it is, so its jumps (and anything else
    a fast car must not reach too early) are laid for every car, not for the racing line."""

    def __init__(self, name, mode, comment, width=12.0):
        super().__init__(name, mode, comment, width)
        self.jumps = []  # the jumps laid, for the checks and the level table
        self.bend = (0.0, 0.0, 0.0)  # where the last bend ended: distance, height, speed

    def fastest(self):
        """The fastest any car can be here, flat out from the last bend (km/h)."""
        d, y, v = self.bend
        v = BEND_SHARE * v / 3.6
        v2 = v * v + 2 * PULL * max(0.0, self.distance - d) + 2 * G * max(0.0, y - self.y)
        return min(FASTEST, math.sqrt(v2) * 3.6)

    def banked_turn(self, angle, radius, bank, speed, lead=10.0, **opts):
        super().banked_turn(angle, radius, bank, speed, lead=lead, **opts)
        self.bend = (self.distance, self.y, speed)
        return self

    def boost_loop(self, radius, run_up=70, speed=100):
        """A kerbed run-up whose boost pad sends the car into a loop of `radius` at `speed`."""
        self.road_straight(run_up, speed, kerbs="both").boost(-45)
        self.loop(speed, radius=radius)
        return self

    # ------------------------------------------------------------------ jumps

    def leap(self, speed, lip=10.0, radius=None, drop=3.0, slope=2.0, ramp=30.0, gap=None, runway=30.0,
             name="Leap", slow=None, material="road", **opts):
        """A kicker, a gap and a landing ramp that works for every car: the gap is what the
        slowest approach (SLOW_SHARE of `speed`) carries with its back wheels over the far edge,
        and the road beyond runs straight for as far as the fastest car flies, and then some
        to settle.

        The landing's top edge is `drop` metres under the lip; from there the ramp falls
        `slope` degrees over `ramp` metres, then the runway is level."""
        th = math.radians(lip)
        # The lip's curve presses a car into its springs by speed^2 / radius: at most 2 g more
        # for a car a third over the line's speed, or its nose meets the road.
        if radius is None:
            radius = max(60.0, (1.33 * speed / 3.6) ** 2 / (2 * G))
        # The curve ends in a straight incline a car's length and a half long: a car leaving
        # the curve itself still pitches up at speed / radius and lands on its tail.
        flat = 6.0
        h = radius * (1 - math.cos(th)) + flat * math.sin(th)
        base = self.uid(name)
        y0 = self.y
        fall = ramp * math.tan(math.radians(slope))
        top = h - drop  # the landing's top edge over the approach
        slow_v, fast_v = SLOW_SHARE * speed / 3.6, self.fastest() / 3.6

        def surface(g):
            def s(x):
                u = x - g
                if u < 3 + ramp:
                    return top - (KNUCKLE + fall) * u / (3 + ramp)
                return top - KNUCKLE - fall
            return s

        widest = 0.0
        x = 2.0
        while height_at(slow_v, lip, h, x + CAR_CLEAR) >= top + 0.3 and x < 80:
            widest = x
            x += 0.25
        if gap is None:
            gap = math.floor(widest)
        if gap < 2 or gap > widest:
            raise ValueError("%s: %s: a %.1f m gap is too wide for %.0f km/h (%.1f m at most)"
                             % (self.name, base, gap, SLOW_SHARE * speed, widest))
        land = flight(fast_v, lip, h, surface(gap), gap, gap + 600)
        # Room to settle beyond the fastest landing: a second and a half at that speed.
        runway = max(runway, land - gap - 3 - ramp + 1.5 * fast_v)
        self.jumps.append({"name": base, "gap": gap, "speed": speed, "lip": lip, "height": h,
                           "slow_lands": flight(slow_v, lip, h, surface(gap), gap, gap + 600) - gap,
                           "fast_lands": land - gap, "fastest": fast_v * 3.6})
        if slow:
            self.mat("slow", [0.6, 0.3, 0.9], alpha=0.35)
            self.volume(self.uid("SlowZone"), radius * math.sin(th) + flat * math.cos(th) - 2, 3.0,
                        [{"class": "TimeTrigger", "fields": {"time_scale": slow}}], material="slow",
                        height=h + 4.0, width=self.width * 0.8)
        m = max(2, int(math.ceil(lip / 3.0)))
        pts = [(-4, 0, 0)] + [(radius * math.sin(th * k / m), 0, radius * (1 - math.cos(th * k / m))) for k in range(m + 1)]
        ex, ey = pts[-1][0], pts[-1][2]
        pts += [(ex + flat * f * math.cos(th), 0, ey + flat * f * math.sin(th)) for f in (0.5, 1.0)]
        self.sweep_road(pts, speed, name=base + "_Lip", material="ramp", level_end=False, **opts)
        self.features.append(self.here(ahead=gap / 2, up=h))
        self.h = round(self.h, 6)
        self.y = y0
        self.pit(base, gap, drop=max(0.0, -top) + 1.0)
        self.advance(gap, speed)
        self.line[-1][1] = y0 + top + LINE_Y
        # The landing is laid as a wedge and a box, not a swept road: a car coming down hard
        # meets a few large faces, not the seams between a road's slices, which throw it
        # sideways. The wedge falls away from the far edge, so a slow car whose nose dropped
        # over the lip meets a slope, not a step.
        self.y = y0 + top
        self.slope(3.0 + ramp, -(KNUCKLE + fall), speed, material=material)
        self.straight(runway, speed, material=material, name=base + "_Landing")
        return self


class Classic(JumpCourse):
    """A classic level: the builder's turtle, its level put down on the map at `start`
    (x, y, z, heading) once it is built, so no two levels start in the same place."""

    def __init__(self, name, comment, width=12.0, start=(0.0, 0.0, 0.0, 0.0)):
        super().__init__(name, "classic", comment, width)
        self.origin = start
        self.world = None  # the world's id (data/worlds.json), set by the recipe

    # ------------------------------------------------------------------ roads

    def arc(self, angle, radius, speed, bank=0.0, rise=0.0, lead=8.0, tail=None, **opts):
        """A bend of `angle` degrees (positive: right) banked up to `bank` at its middle, climbing
        `rise` metres on the way round, with straight road either side to roll in and out."""
        tail = lead if tail is None else tail
        n = max(3, int(math.ceil(abs(angle) / 12.0)))
        side = 1 if angle > 0 else -1
        pts = [(0, 0, 0, 0)]
        for k in range(n + 1):
            a = math.radians(abs(angle) * k / n)
            b = bank * math.sin(math.pi * k / n) if 0 < k < n else bank * 0.3
            pts.append((lead + radius * math.sin(a), side * radius * (1 - math.cos(a)), rise * k / n, side * b))
        a = math.radians(abs(angle))
        ex, ez, ey = pts[-1][0], pts[-1][1], pts[-1][2]
        pts.append((ex + tail * math.cos(a), ez + side * tail * math.sin(a), ey, 0))
        self.sweep_road(pts, speed, **opts)
        self.bend = (self.distance, self.y, speed)
        return self

    def climb(self, length, rise, speed, **opts):
        """A straight road easing up (or down) by `rise` metres, level at both ends."""
        pts = [(0, 0, 0), (length * 0.12, 0, 0), (length * 0.5, 0, rise * 0.5), (length * 0.88, 0, rise),
               (length, 0, rise)]
        self.sweep_road(pts, speed, **opts)
        return self

    def rollers(self, length, speed, height=2.0, waves=3, **opts):
        """Crests and dips: the car goes light over each crest."""
        n = waves * 8
        pts = [(0, 0, 0), (6, 0, 0)]
        for k in range(1, n + 1):
            pts.append((6 + length * k / n, 0, height * (1 - math.cos(2 * math.pi * k * waves / n)) / 2))
        pts.append((length + 12, 0, 0))
        self.sweep_road(pts, speed, **opts)
        return self

    def beam(self, length, width, speed, **opts):
        """A narrow beam across a pit; `rails` keep a car on it that is not meant to fall."""
        base = self.uid("Beam")
        self.pit(base, length)
        self.sweep_road([(0, 0, 0), (length, 0, 0)], speed, name=base, material="bridge", width=width,
                        thickness=0.6, **opts)
        return self

    # ------------------------------------------------------------------ set pieces

    def tilt_bridge(self, length, speed, width=6.0, tilt=6.0, period=6.0, rests=(1.5, 1.5), phase=0.0):
        """A deck over a gorge rocking from side to side on its long axis: level at each end of
        its swing for a while, tipped the other way between."""
        base = self.uid("TiltBridge")
        self.pit(base, length)
        centre = self.here(ahead=length / 2, up=-0.5)
        deck = self.box(base, centre, [width, 1, length + 0.4], "plate", body={"mass": 1, "kinematic": True},
                        behaviours=self.hazard("TiltPlatform", {"axis": [0, 0, 1], "fromAngle": -tilt, "toAngle": tilt},
                                               period, rests, phase))
        self.add(deck)
        self.footprint(centre, length, width, self.y, self.y - 1)
        self.features.append(self.here(ahead=length / 2))
        self.advance(length, speed)
        return self

    def guarded_lift(self, drop, speed, length=18.0):
        """The builder's lift down to a lower road, with the air over the lower road's start
        made a fail volume: a car that leaves the top deck's end before the lift has taken it
        falls into it instead of landing on the road below, skipping the ride."""
        y0 = self.y
        self.lift(drop, speed, length=length)
        base = "Lift%d" % self.count["Lift"]
        lo, hi = self.y + 3.0, y0 + 6.0
        c = self.here(ahead=1.0 + 20.0)
        self.fails.append({"name": base + "_Overshoot", "position": vec(c[0], (lo + hi) / 2, c[2]),
                           "rotation": vec(0, self.h, 0), "size": vec(self.width + 8, hi - lo, 40)})
        return self

    def finish_arch(self, ahead=0.0, material="wall"):
        """Two posts and a banner over the road, instead of a stop board."""
        base = self.uid("Arch")
        w = self.width
        for side in (-1, 1):
            self.add(self.box(base + ("_L" if side < 0 else "_R"), self.here(ahead=ahead, side=side * (w / 2 + 1.2), up=3.5),
                              [0.8, 7, 0.8], material, solid=False))
        self.add(self.box(base + "_Banner", self.here(ahead=ahead, up=7.4), [w + 3.2, 1.2, 0.4], material, solid=False))
        return self

    def catch(self, name, ahead, length, width, depth=3.0, below=2.5):
        """A fail volume under the road ahead (from `below` to `below + depth` under it): where a
        fall from here would land on a road further on."""
        c = self.here(ahead=ahead, up=-below - depth / 2)
        self.fails.append({"name": name, "position": vec(*c), "rotation": vec(0, self.h, 0),
                           "size": vec(width, depth, length)})
        return self

    # ------------------------------------------------------------------ output

    def build(self):
        level = super().build()
        if self.world:
            level = {k: v for k, v in [("name", level["name"]), ("world", self.world)] + list(level.items())}
        return place(level, *self.origin)


def _turn(m, p):
    return level_roads.apply(m, p)


def place(level, x, y, z, heading):
    """Moves a built level so that its start stands at (x, y, z) facing `heading` degrees."""
    m = level_roads.rotation_matrix([0, heading, 0])

    def at(p):
        q = _turn(m, p)
        return vec(q[0] + x, q[1] + y, q[2] + z)

    def turned(e):
        r = list(e.get("rotation", [0, 0, 0]))
        r[1] = r2((r[1] + heading) % 360)
        if r[1] > 180:
            r[1] = r2(r[1] - 360)
        e["rotation"] = r

    def move(e):
        if "position" in e:
            e["position"] = at(e["position"])
        else:
            e["position"] = vec(x, y, z)
        turned(e)
        for b in e.get("behaviours", []):
            f = b.get("fields", {})
            for k in ("offset", "openOffset"):
                if k in f and b["class"] in ("PathMover", "CycleGate"):
                    f[k] = vec(*_turn(m, f[k]))

    for e in level["objects"]:
        if e.get("name") == "StarMeter":
            continue
        move(e)
    for key in ("checkpoints", "fails", "stars"):
        for e in level[key]:
            move(e)
    move(level["finish"])
    move(level["start"])
    if "signature" in level:
        move(level["signature"])
        move(level["signature"]["approach"])
    for cam in level["intro"]["cameras"]:
        move(cam)
    for p in level["racingLine"]:
        p["point"] = at(p["point"])
    return level


def heading_to(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[2] - a[2])) % 360


__all__ = ["Classic", "JumpCourse", "place", "flight", "heading_dir", "heading_to", "SLOW_SHARE", "FASTEST"]
