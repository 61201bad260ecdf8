"""The challenging levels' recipes (mode 2), in slot order; tools/make_levels.py writes them.

Two worlds of five, against the clock. The harbour (1-5) brings the timed hazards in one at a
time: gates that open for the car, containers sliding across the quay, crane arms sweeping the
road, a pendulum gauntlet and a see-saw bridge. The volcano (6-10) adds pistons, a ferry across
the lava, a lava tube, a rockfall run and a 70 m descent from the caldera's rim.

Every timed hazard waits, still, until the car drives over the switch before it: its cycle
starts there, so the car meets it at the same point of its cycle whatever the car (a slow car
or a late player meets it later in that cycle, which is the timing asked of them). Each level
has one set piece of its own: its recipe's @signature names it, signature_here() marks where it
starts."""
import copy
import math

from levels_classic_pieces import SLOW_SHARE, JumpCourse
from make_levels import CAR_Y, G, LINE_Y, heading_dir, look_rotation, signature, vec

TIMED = {"PathMover", "CycleGate", "SwingArm", "Piston", "TiltPlatform"}


class Challenge(JumpCourse):
    """A challenging level in its world, its start line at `start` (x, y, z, heading)."""

    def __init__(self, name, world, comment, width=10.0, start=(0.0, 0.0, 0.0, 0.0)):
        super().__init__(name, "challenging", comment, width=width)
        self.world = world
        self.start = start
        self.h = start[3]

    # ------------------------------------------------------------------ pieces

    def start_area(self, length=20.0):
        centre = self.here(ahead=-length / 2, up=-0.5)
        self.add(self.road_box("StartArea", centre, self.width, length, "road"))
        self.footprint(centre, length, self.width, 0, -1)
        return self

    def hold_speed(self, back, speed):
        """The racing line's last `back` metres keep to `speed`: the car reaches a switch at
        the speed its hazard is timed for."""
        left = back
        for a, b in zip(reversed(self.line), list(reversed(self.line))[1:] + [None]):
            if a[3] == 0 or a[3] > speed:
                a[3] = speed
            if b is None:
                break
            left -= math.dist(a[:3], b[:3])
            if left < 0:
                break

    def switched(self, at, lay):
        """Lays hazards with `lay()` (about the turtle, which it must not move), each held still
        until the car crosses a switch `at` metres ahead of the turtle (behind it when
        negative): a still copy stands in its place until then."""
        first = len(self.objects)
        lay()
        moving, still = [], []
        for o in self.objects[first:]:
            if not any(b["class"] in TIMED for b in o.get("behaviours", [])):
                continue
            o["active"] = False
            moving.append(o["name"])
            twin = copy.deepcopy(o)
            twin.pop("body", None)
            twin.pop("active")
            for b in o["behaviours"]:
                f = b["fields"]
                if b["class"] in ("SwingArm", "TiltPlatform"):
                    # Standing as the hazard does when its cycle starts: turned to fromAngle.
                    r = list(twin.get("rotation", [0, 0, 0]))
                    k = {(1, 0, 0): 0, (0, 1, 0): 1, (0, 0, 1): 2}[tuple(f["axis"])]
                    r[k] += f["fromAngle"]
                    twin["rotation"] = vec(*r)

            def still_copy(obj):
                obj.pop("behaviours", None)
                obj["name"] += "_Still"
                obj["children"] = [still_copy(ch) for ch in obj.get("children", []) if not ch.get("trigger")]
                if not obj["children"]:
                    obj.pop("children")
                return obj
            still_copy(twin)
            still.append(twin["name"])
            self.objects.append(twin)
        if at < 0:
            self.hold_speed(-at + 20, self.hazard_speed)
        self.volume(self.uid("HazardSwitch"), at, 2.0,
                    [{"class": "Activator", "fields": {"objs": moving}},
                     {"class": "DeActivator", "fields": {"objs": still}}], width=self.width + 2)
        return self

    @staticmethod
    def lead(speed, opens, closes):
        """How far before a hazard its switch goes: a car at the line's `speed` (km/h) arrives
        a quarter into the window from `opens` to `closes` seconds after the switch, so a
        player 15 % slower still arrives inside it."""
        return speed / 3.6 * (opens + 0.25 * (closes - opens))

    def cycles(self, speed, count, spacing, r0, out, r1, back=None):
        """The rests and periods of `count` hazards `spacing` metres apart, each starting later
        by the time the car takes from one to the next, so each is clear for it alike; and the
        lead of their switch before the first."""
        back = out if back is None else back
        self.hazard_speed = speed
        dt = spacing / (speed / 3.6)
        rows = []
        for i in range(count):
            first = r0 + i * dt
            rows.append({"period": round(first + out + r1 + back, 3), "rests": (round(first, 3), r1)})
        return rows, self.lead(speed, r0 + out, r0 + out + r1)

    def gate_row(self, ahead, speed, count=3):
        """Gates side by side across the whole road under a gantry, shut until the car comes,
        rising for it."""
        base = self.uid("GateRow")
        w = self.width / count
        rows, lead = self.cycles(speed, 1, 0, 0.6, 1.6, 2.8)
        for s in (-1, 1):
            self.add(self.box("%s_Post%s" % (base, "L" if s < 0 else "R"),
                              self.here(ahead=ahead, side=s * (self.width / 2 + 0.5), up=3.5), [0.6, 7, 0.8], "prop"))
        self.add(self.box(base + "_Gantry", self.here(ahead=ahead, up=7.3), [self.width + 1.6, 0.6, 0.8], "prop"))

        def lay():
            for i in range(count):
                side = -self.width / 2 + w * (i + 0.5)
                self.add(self.box("%s_%d" % (base, i + 1), self.here(ahead=ahead, side=side, up=1.5),
                                  [w - 0.1, 3, 0.6], "wall", body={"mass": 1, "kinematic": True},
                                  behaviours=self.hazard("CycleGate", {"openOffset": [0, 3.6, 0]},
                                                         rows[0]["period"] + 0.3 * i,
                                                         (rows[0]["rests"][0] + 0.15 * i, rows[0]["rests"][1]))))
        return self.switched(ahead - lead, lay)

    def containers(self, ahead, speed, travel=None, spacing=14.0, count=3):
        """Containers across the road sliding off it to the left, and back."""
        travel = travel or self.width + 3
        base = self.uid("Containers")
        rows, lead = self.cycles(speed, count, spacing, 0.4, 1.8, 3.0)

        def lay():
            for i in range(count):
                at = ahead + i * spacing
                frm, to = self.here(ahead=at), self.here(ahead=at, side=-travel)
                self.add(self.box("%s_%d" % (base, i + 1), self.here(ahead=at, up=1.3),
                                  [self.width - 1, 2.6, 2.4], "wall", body={"mass": 1, "kinematic": True},
                                  behaviours=self.hazard("PathMover", {"offset": vec(*(a - b for a, b in zip(to, frm)))},
                                                         rows[i]["period"], rows[i]["rests"])))
        return self.switched(ahead - lead, lay)

    def crane(self, ahead, speed, side=1, length=None):
        """A crane's jib beside the road, swung across it at roof height, swinging clear."""
        base = self.uid("Crane")
        length = length or self.width + 2
        post = side * (self.width / 2 + 2.5)
        self.add(self.box(base + "_Tower", self.here(ahead=ahead, side=post, up=5), [1.5, 10, 1.5], "prop"))
        rows, lead = self.cycles(speed, 1, 0, 0.8, 1.6, 3.0)

        def lay():
            # The hinge turns about the vertical: at rest the jib lies across the road.
            self.add({"name": base, "type": "empty", "position": vec(*self.here(ahead=ahead, side=post, up=1.6)),
                      "rotation": vec(0, self.h, 0), "body": {"mass": 1, "kinematic": True},
                      "behaviours": self.hazard("SwingArm", {"axis": [0, 1, 0], "fromAngle": 0,
                                                             "toAngle": 80 * side}, rows[0]["period"],
                                                rows[0]["rests"]),
                      "children": [{"name": base + "_Jib", "position": vec(-side * length / 2, 0, 0),
                                    "size": vec(length, 0.8, 0.8), "material": self.mat("wall")}]})
        return self.switched(ahead - lead, lay)

    def swings(self, ahead, speed, count=1, spacing=25.0, length=7.0, swing=50.0):
        """Pendulums over the middle of the road, at rest at one side until the car comes; each
        swings across once and waits at the other side while the car passes under."""
        rows, lead = self.cycles(speed, count, spacing, 0.3, 1.3, 2.8)
        names = []
        for i in range(count):
            base = self.uid("Pendulum")
            names.append(base)
            at = ahead + i * spacing
            top = length + 2.2
            for s in (-1, 1):
                self.add(self.box("%s_Leg%d" % (base, (s + 3) // 2), self.here(ahead=at, side=s * (self.width / 2 + 1),
                                                                               up=top / 2), [0.5, top, 0.5], "prop"))
            self.add(self.box(base + "_Gantry", self.here(ahead=at, up=top + 0.3), [self.width + 2.5, 0.6, 0.6], "prop"))

        def lay():
            for i, base in enumerate(names):
                at = ahead + i * spacing
                top = length + 2.2
                self.add({"name": base, "type": "empty", "position": vec(*self.here(ahead=at, up=top)),
                          "rotation": vec(0, self.h, 0), "body": {"mass": 1, "kinematic": True},
                          "behaviours": self.hazard("SwingArm", {"axis": [0, 0, 1], "fromAngle": -swing * (-1) ** i,
                                                                 "toAngle": swing * (-1) ** i},
                                                    rows[i]["period"], rows[i]["rests"]),
                          "children": [{"name": base + "_Rod", "position": vec(0, -length / 2, 0),
                                        "size": vec(0.3, length, 0.3), "material": self.mat("prop")},
                                       {"name": base + "_Bob", "position": vec(0, -length, 0),
                                        "size": [1.6, 1.6, 1.6], "material": self.mat("wall")}]})
        return self.switched(ahead - lead, lay)

    def rams(self, ahead, speed, count=4, spacing=12.0):
        """Pistons out across the road, alternating sides, snapping back for the car and
        pushing out again slowly."""
        base = self.uid("Rams")
        rows, lead = self.cycles(speed, count, spacing, 0.4, 0.5, 2.6, back=2.0)

        def lay():
            for i in range(count):
                side = 1 if i % 2 == 0 else -1
                at = ahead + i * spacing
                reach = self.width * 0.75
                self.add(self.box("%s_%dHousing" % (base, i + 1), self.here(ahead=at, side=side * (self.width / 2 + 1.5),
                                                                            up=1.0), [2, 2, 3], "prop"))
                # Set out over the road; its stroke draws it back into its housing.
                self.add(self.box("%s_%d" % (base, i + 1), self.here(ahead=at, side=side * (self.width / 2 - reach / 2),
                                                                     up=1.0), [reach, 1.6, 2], "wall",
                                  rot=[0, (self.h + (270 if side > 0 else 90)) % 360, 0],
                                  body={"mass": 1, "kinematic": True},
                                  behaviours=self.hazard("Piston", {"stroke": [0, 0, -reach], "outShare": 0.2},
                                                         rows[i]["period"], rows[i]["rests"])))
        return self.switched(ahead - lead, lay)

    def seesaw_bridge(self, length, speed, width=None, tilt=9.0):
        """A plank over a pit on a pivot at its middle, tipped until the car comes; it tips level
        and stays so while the car crosses. The pit's fail volume lies below the plank's lowest
        end: it would take the plank for a fallen body and remove it.

        Tipped, its near end stands up like a kicker, so the switch goes far enough ahead that
        the fastest car, flat out from the last bend, finds it level already; it stays level
        until a car at the slowest approach (SLOW_SHARE of `speed`) is over."""
        base = self.uid("SeeSaw")
        w = width or self.width * 0.6
        dip = length / 2 * math.sin(math.radians(tilt)) + 1.0
        opens = 0.3 + 1.4
        lead = max(self.lead(speed, opens, opens + 3.0 + length / (speed / 3.6)),
                   self.fastest() / 3.6 * opens + 2.0)
        stay = max(3.0 + length / (speed / 3.6), (lead + length) / (SLOW_SHARE * speed / 3.6) - opens + 0.5)
        self.pit(base, length, drop=dip)
        mid = self.here(ahead=length / 2, up=-0.5)
        self.add(self.box(base + "_Pivot", [mid[0], mid[1] - 2.5, mid[2]], [1.5, 4, 1.5], "prop"))
        rows, _ = self.cycles(speed, 1, 0, 0.3, 1.4, round(stay, 2))

        def lay():
            self.add(self.box(base, mid, [w, 1, length + 0.2], "bridge", body={"mass": 1, "kinematic": True},
                              behaviours=self.hazard("TiltPlatform", {"axis": [1, 0, 0], "fromAngle": -tilt,
                                                                      "toAngle": 0}, rows[0]["period"],
                                                     rows[0]["rests"])))
        self.switched(-lead, lay)
        self.footprint(mid, length, w, self.y, self.y - 1)
        self.features.append(mid)
        self.advance(length, speed)
        return self

    def ferry(self, length, speed, shift=12.0, rest=4.5, crossing=2.0, name="Ferry", width=None):
        """A ferry across a lava channel, bridging it until the car comes: then it sails off
        along the channel, comes back and waits while the car drives over."""
        period = rest + 0.6 + 2 * crossing
        base = self.uid(name)
        w = width or self.width
        self.pit(base, length, width=w + 2 * shift)
        mid = self.here(ahead=length / 2, up=-0.5)
        away = self.here(ahead=length / 2, side=-shift, up=-0.5)
        back = 2 * crossing + 0.6
        lead = self.lead(speed, back, back + rest - length / (speed / 3.6))
        self.hazard_speed = speed

        def lay():
            self.add(self.box(base, mid, [w, 1, length + 0.6], "plate", body={"mass": 1, "kinematic": True},
                              behaviours=self.hazard("PathMover", {"offset": vec(*(a - b for a, b in zip(away, mid)))},
                                                     period, (rest, 0.6), phase=round(rest / period, 4)),
                              children=[{"name": base + "_Hold", "type": "empty", "position": [0, 2, 0],
                                         "size": vec(w, 3, length), "trigger": True,
                                         "behaviours": [{"class": "MakeChild"}]}]))
        self.switched(-lead, lay)
        self.footprint(mid, length, w, self.y, self.y - 1)
        self.footprint(away, length, w, self.y, self.y - 1)
        self.features.append(mid)
        self.advance(length, speed)
        return self

    def kicker(self, speed, lip=12.0, landing=40.0):
        """A kicker sized for every car: its gap is cleared from 55 % of the line's speed, and
        the landing runs on long enough for a flat-out car."""
        v = 0.55 * speed / 3.6
        th = math.radians(lip)
        h = 40.0 * (1 - math.cos(th))
        x = 0.0
        while h + x * math.tan(th) - G * x * x / (2 * v * v * math.cos(th) ** 2) > h + 1.0 or x < 1.0:
            x += 0.25
        gap = max(5.0, math.floor(x * 0.8))
        self.kicker_jump(speed, lip=lip, gap=gap, landing=landing)
        return self

    def lava_tube(self, pts, speed, **opts):
        """A closed tube: the road's sides curve up and meet over the top."""
        self.sweep_road(pts, speed, name=self.uid("LavaTube"), material="ramp",
                        pipe={"radius": self.width / 2 + 0.5, "left": 180, "right": 180}, **opts)
        return self

    def finish_kicker(self, run_up):
        """The jump a last stretch ends on: a kerbed run-up and a kicker laid for a flat-out car,
        its landing long enough for one."""
        self.road_straight(run_up, 85, kerbs="both")
        self.leap(85, lip=10, drop=3.0, name="Kicker")
        return self

    def finish_arch(self, ahead=-4.0):
        """Two towers and a beam over the finish line, for a finish without a stop board."""
        base = self.uid("Arch")
        for s in (-1, 1):
            self.add(self.box("%s_%s" % (base, "L" if s < 0 else "R"),
                              self.here(ahead=ahead, side=s * (self.width / 2 + 1), up=3.5), [1, 7, 1], "prop",
                              solid=False))
        self.add(self.box(base + "_Top", self.here(ahead=ahead, up=7.4), [self.width + 3, 0.8, 1], "lamp", solid=False))
        return self

    # ------------------------------------------------------------------ output

    def build(self):
        level = super().build()
        x0, y0, z0, h0 = self.start
        out = {"name": level.pop("name"), "world": self.world}
        out.update(level)
        level = out
        level["start"]["rotation"] = vec(0, h0, 0)
        level["checkpoints"][0]["rotation"] = vec(0, h0, 0)
        dx, dz = heading_dir(h0)

        def turned(p):  # the turtle's frame at the start to the world
            return [p[0] * dz + p[2] * dx, p[1], -p[0] * dx + p[2] * dz]

        for cam, (frm, to) in zip(level["intro"]["cameras"][::2], (([9.0, 3.5, 14.0], [0, 0.8, 0]),
                                                                     ([0.0, 3.0, -14.0], [0, 0.5, 12]))):
            cam["position"] = vec(*turned(frm))
            cam["rotation"] = look_rotation(turned(frm), turned(to))
        off = [x0, y0, z0]

        def move(p):
            return vec(*(p[i] + off[i] for i in range(3)))

        for key in ("objects", "checkpoints", "fails", "stars"):
            for o in level[key]:
                if "position" in o:
                    o["position"] = move(o["position"])
        level["finish"]["position"] = move(level["finish"]["position"])
        level["start"]["position"] = move(level["start"]["position"])
        if "signature" in level:
            for spot in (level["signature"], level["signature"]["approach"]):
                spot["position"] = move(spot["position"])
        for cam in level["intro"]["cameras"]:
            cam["position"] = move(cam["position"])
        for e in level["racingLine"]:
            e["point"] = move(e["point"])
        return level


# ---------------------------------------------------------------------- harbour

@signature("the cycle-gate dock: three rows of gates opening for the car")
def challenging_01():
    c = Challenge("Dock Gates", "harbour", "Along the quay at dusk: kerbed roads, a banked bend round the basin and "
                  "three rows of dock gates that open as the car comes.", width=12, start=(0.0, 0.0, 0.0, 0.0))
    c.start_area()
    c.road_straight(80, 80, kerbs="both").star(-40)
    c.signature_here()
    c.gate_row(40, 70)
    c.road_straight(60, 70, kerbs="both")
    c.checkpoint()
    c.banked_turn(90, 45, 14, 60, kerbs="both", rails="left").star(-10)
    c.road_straight(90, 80, kerbs="both").star(-45)
    c.gate_row(50, 70, count=2)
    c.road_straight(80, 70, kerbs="both")
    c.checkpoint()
    c.banked_turn(-100, 40, 16, 55, kerbs="both", rails="right")
    c.road_straight(100, 85, kerbs="both").boost(-90)
    c.gate_row(50, 70, count=4)
    c.road_straight(90, 70, kerbs="both").star(-20).stop_board(-5)
    c.finish_line()
    return c


@signature("sliding containers across the quay")
def challenging_02():
    c = Challenge("Container Yard", "harbour", "Between the container stacks: railed lanes, a kicker over the "
                  "water, containers sliding across the road and a boost into a loop by the finish.", width=10, start=(40.0, 0.0, -30.0, 90.0))
    c.start_area()
    c.road_straight(70, 75, kerbs="both", rails="both").star(-35)
    c.signature_here()
    c.containers(20, 70)
    c.road_straight(80, 70, kerbs="both", rails="both")
    c.checkpoint()
    c.banked_turn(-90, 40, 15, 55, kerbs="both", rails="right")
    c.road_straight(60, 80, kerbs="both")
    c.kicker(80)
    c.checkpoint()
    c.road_straight(40, 70, kerbs="both").star(-20)
    c.banked_turn(110, 40, 18, 55, kerbs="both", rails="left")
    c.road_straight(100, 75, kerbs="both", rails="both").star(-60)
    c.containers(30, 70, count=4, spacing=12)
    c.road_straight(85, 70, kerbs="both", rails="both")
    c.checkpoint()
    c.banked_turn(-70, 50, 12, 60, kerbs="both")
    c.boost_loop(13)
    c.road_straight(50, 70, kerbs="both").finish_arch(-10)
    c.finish_line()
    return c


@signature("crane jibs swinging across the road")
def challenging_03():
    c = Challenge("Crane Line", "harbour", "Under the quay cranes: their jibs swing across the road at roof height, "
                  "a half pipe along the berth and a narrowing railed road.", width=10, start=(-50.0, 0.0, 20.0, 180.0))
    c.start_area()
    c.road_straight(70, 80, kerbs="both").star(-30)
    c.signature_here()
    c.crane(20, 70)
    c.crane(45, 70, side=-1)
    c.road_straight(70, 70, kerbs="both")
    c.checkpoint()
    c.banked_turn(90, 40, 15, 55, kerbs="both", rails="left")
    c.half_pipe(70, 65).star(-35)
    c.road_straight(30, 60)
    c.checkpoint()
    c.banked_turn(-90, 40, 15, 55, kerbs="both", rails="right")
    c.sweep_road([(0, 0, 0), (30, 0, 0, 0, 10), (70, 0, 0, 0, 5), (100, 0, 0, 0, 5)], 55, kerbs="both",
                 rails="both")
    c.star(-50)
    c.road_straight(40, 65, width=10, kerbs="both")
    c.crane(25, 65)
    c.crane(50, 65, side=-1)
    c.road_straight(70, 65, kerbs="both")
    c.checkpoint()
    c.banked_turn(80, 45, 14, 55, kerbs="both")
    c.road_straight(60, 70, kerbs="both").stop_board(-5)
    c.finish_line()
    return c


@signature("the pendulum gauntlet: five weights over the pier")
def challenging_04():
    c = Challenge("Pendulum Pier", "harbour", "Out along the pier under five swinging weights, over a kicker, "
                  "and back along a narrow railed jetty.", width=9, start=(0.0, 0.0, 60.0, 270.0))
    c.start_area()
    c.road_straight(60, 70, kerbs="both", rails="both").star(-30)
    c.signature_here()
    c.swings(20, 65, count=5, spacing=25)
    c.road_straight(140, 65, kerbs="both", rails="both")
    c.checkpoint()
    c.banked_turn(180, 35, 18, 50, kerbs="both", rails="left").star(-10)
    c.road_straight(50, 80, kerbs="both")
    c.kicker(80)
    c.checkpoint()
    c.road_straight(30, 60)
    c.road_straight(90, 50, width=4, kerbs="both", rails="both").star(-45)
    c.road_straight(30, 60, kerbs="both")
    c.checkpoint()
    c.banked_turn(-90, 40, 15, 55, kerbs="both")
    c.road_straight(50, 65, kerbs="both").finish_view(-30)
    c.road_straight(40, 60, kerbs="both")
    c.finish_line()
    return c


@signature("the see-saw bridges over the dry dock")
def challenging_05():
    c = Challenge("Dry Dock", "harbour", "Round the dry docks: see-saw bridges that tip level for the car, a "
                  "wall ride round the basin and a jump onto the last quay.", width=10, start=(20.0, 0.0, 0.0, 45.0))
    c.start_area()
    c.road_straight(120, 70, kerbs="both").star(-30)
    c.checkpoint(-20)
    c.road_straight(30, 60)
    c.signature_here()
    c.seesaw_bridge(24, 55, width=6)
    c.road_straight(40, 60, kerbs="both")
    c.checkpoint()
    c.banked_turn(-120, 40, 55, 60, name="WallRide1").star(-8)
    c.road_straight(70, 75, kerbs="both")
    c.gate_row(40, 60, count=2)
    c.road_straight(60, 60)
    c.checkpoint()
    c.road_straight(30, 60)
    c.seesaw_bridge(30, 55, width=5, tilt=11)
    c.road_straight(40, 60, kerbs="both").star(-20)
    c.checkpoint()
    c.banked_turn(100, 40, 16, 55, kerbs="both", rails="left")
    c.finish_kicker(60)
    c.finish_arch(-5)
    c.finish_line()
    return c


# ---------------------------------------------------------------------- volcano

@signature("the rockfall run down the ash slope")
def challenging_06():
    c = Challenge("Ash Slope", "volcano", "Down the ash slope as the rocks come loose, through a half pipe in the "
                  "black rock, and past the first pistons.", width=10, start=(0.0, 12.0, 0.0, 0.0))
    c.start_area()
    c.road_straight(50, 70, kerbs="both").star(-25)
    c.sweep_road([(0, 0, 0), (20, 0, 0), (60, 0, -6), (100, 0, -12), (120, 0, -12)], 70, kerbs="both")
    c.checkpoint()
    c.signature_here()
    c.rockfall(60, boulders=4, spacing=26)
    c.checkpoint(-5)
    c.banked_turn(90, 40, 16, 55, kerbs="both", rails="left").star(-10)
    c.half_pipe(70, 65).star(-35)
    c.road_straight(30, 60)
    c.checkpoint()
    c.rams(20, 60, count=2, spacing=16)
    c.road_straight(60, 60, kerbs="both")
    c.checkpoint()
    c.banked_turn(-90, 40, 15, 55, kerbs="both")
    c.rockfall(62, boulders=3, spacing=30, first_side=-1)
    c.road_straight(30, 60).stop_board(-5)
    c.finish_line()
    return c


@signature("piston alley")
def challenging_07():
    c = Challenge("Piston Alley", "volcano", "A foundry road through the lava fields: an alley of pistons that pull "
                  "back for the car, a kicker over a lava channel and a railed causeway.", width=10,
                  start=(-30.0, 0.0, 0.0, 90.0))
    c.start_area()
    c.road_straight(60, 70, kerbs="both").star(-30)
    c.signature_here()
    c.rams(25, 60, count=4)
    c.road_straight(90, 60, kerbs="both", rails="both")
    c.checkpoint()
    c.banked_turn(90, 40, 16, 55, kerbs="both", rails="left").star(-10)
    c.road_straight(60, 85, kerbs="both")
    c.kicker(85)
    c.checkpoint()
    c.road_straight(30, 60)
    c.road_straight(80, 55, width=5, kerbs="both", rails="both").star(-40)
    c.road_straight(30, 60, kerbs="both")
    c.checkpoint()
    c.banked_turn(-100, 40, 18, 55, kerbs="both")
    c.road_straight(40, 60, kerbs="both")
    c.rams(25, 60, count=6, spacing=11)
    c.road_straight(100, 60, kerbs="both", rails="both")
    c.checkpoint()
    c.road_straight(40, 65, kerbs="both").finish_view(-30)
    c.road_straight(40, 60, kerbs="both")
    c.finish_line()
    return c


@signature("the ferry across the lava")
def challenging_08():
    c = Challenge("Lava Ferry", "volcano", "Over the lava river on ferries that sail off and come back for the car, "
                  "a tube through the rock and a jump to the far bank.", width=10, start=(0.0, 0.0, -40.0, 0.0))
    c.start_area()
    c.road_straight(60, 60, kerbs="both").star(-30)
    c.road_straight(40, 55)
    c.signature_here()
    c.ferry(24, 55)
    c.road_straight(40, 55, kerbs="both")
    c.checkpoint()
    c.banked_turn(-90, 40, 15, 55, kerbs="both", rails="right").star(-10)
    c.lava_tube([(0, 0, 0), (60, 0, 0)], 60).star(-30)
    c.road_straight(40, 60)
    c.checkpoint()
    c.banked_turn(90, 40, 16, 55, kerbs="both", rails="left")
    c.road_straight(90, 55)
    c.ferry(30, 55, shift=14)
    c.road_straight(40, 55, kerbs="both")
    c.checkpoint()
    c.banked_turn(-60, 45, 12, 60, kerbs="both")
    c.finish_kicker(50)
    c.stop_board(-5)
    c.finish_line()
    return c


@signature("the lava tube: a closed tube under the flow, bending through the rock")
def challenging_09():
    c = Challenge("Lava Tube", "volcano", "Into the mountain through a long bending lava tube, out over a beam "
                  "above the lava and through a pendulum and piston mix.", width=10, start=(60.0, 0.0, 60.0, 315.0))
    c.start_area()
    c.road_straight(60, 70, kerbs="both").star(-30)
    c.signature_here()
    c.lava_tube([(0, 0, 0), (40, 0, 0), (90, 15, 0), (140, 45, 0), (180, 50, 0)], 60)
    c.road_straight(30, 60).star(-15)
    c.checkpoint()
    c.road_straight(20, 40)
    c.beam(40, 2.5, 35).star(-20)
    c.road_straight(30, 50)
    c.checkpoint()
    c.banked_turn(-90, 40, 16, 55, kerbs="both", rails="right")
    c.swings(30, 60)
    c.rams(60, 60, count=2, spacing=14)
    c.road_straight(100, 60, kerbs="both", rails="both")
    c.checkpoint()
    c.banked_turn(120, 40, 18, 55, kerbs="both")
    c.lava_tube([(0, 0, 0), (50, 0, 0)], 60)
    c.road_straight(30, 60, kerbs="both").finish_arch(-5)
    c.finish_line()
    return c


@signature("the descent from the caldera's rim, 70 m down")
def challenging_10():
    c = Challenge("Caldera Rim", "volcano", "The last run starts on the caldera's rim 70 m up and winds down to the "
                  "lava shore past every hazard of the mountain.", width=10, start=(0.0, 70.0, 0.0, 180.0))
    c.start_area()
    c.road_straight(50, 70, kerbs="both").star(-25)
    c.signature_here()
    c.sweep_road([(0, 0, 0), (20, 0, 0), (70, 0, -7), (100, 0, -10), (120, 0, -10)], 60, kerbs="both", rails="both")
    c.checkpoint()
    c.banked_turn(180, 35, 20, 50, kerbs="both", rails="left").star(-10)
    c.checkpoint()
    c.sweep_road([(0, 0, 0), (20, 0, 0), (80, 0, -10), (110, 0, -14), (130, 0, -14)], 60, kerbs="both", rails="both")
    c.checkpoint()
    c.swings(30, 60)
    c.road_straight(50, 60, kerbs="both", rails="both")
    c.banked_turn(-180, 35, 20, 50, kerbs="both", rails="right")
    c.checkpoint()
    c.sweep_road([(0, 0, 0), (20, 0, 0), (80, 0, -10), (110, 0, -14), (130, 0, -14)], 60, kerbs="both", rails="both")
    c.checkpoint()
    c.rams(20, 60, count=2, spacing=16)
    c.road_straight(60, 60, kerbs="both", rails="both")
    c.banked_turn(180, 35, 20, 50, kerbs="both", rails="left").star(-10)
    c.checkpoint()
    c.sweep_road([(0, 0, 0), (20, 0, 0), (80, 0, -10), (110, 0, -14), (130, 0, -14)], 60, kerbs="both", rails="both")
    c.checkpoint()
    c.banked_turn(-180, 35, 20, 50, kerbs="both", rails="right")
    c.checkpoint()
    c.sweep_road([(0, 0, 0), (20, 0, 0), (80, 0, -10), (110, 0, -14), (130, 0, -14)], 60, kerbs="both", rails="both")
    c.checkpoint()
    c.road_straight(90, 55)
    c.ferry(24, 55)
    c.road_straight(40, 60, kerbs="both")
    c.checkpoint()
    c.banked_turn(60, 45, 12, 60, kerbs="both")
    c.finish_kicker(50)
    c.finish_view(-20)
    c.finish_line()
    return c


CHALLENGING = [challenging_01, challenging_02, challenging_03, challenging_04, challenging_05, challenging_06,
               challenging_07, challenging_08, challenging_09, challenging_10]
