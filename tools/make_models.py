#!/usr/bin/env python3
"""Builds the seven cars' low-poly models as glTF 2.0 files in data/models/ and writes each car's
model and wheel centres into data/cars.json, so the drawn wheels and the physics wheels come
from the same numbers. The track pieces (gantry, arch, boost pad, shrink tunnel, star, barrel,
cone) go into data/models/pieces.gltf; their frames are described by PIECES below.

Every model is in the game's axes (x to the car's right, y up, z forward), in metres, its origin
on the ground under the car at rest. Nodes:

    body                     the shell, windows, lights, bumpers and spoiler (child nodes)
    wheel FL, FR, RR, RL     at the wheel centre at rest; children "tyre" and "rim", turning
                             about x

Faces are flat-shaded with vertex colours (COLOR_0); triangles wind counter-clockwise about their
outward normal. The body is sized from the car's chassis in cars.json (width, height, length)
and its wheel radius; the wheels sit where the physics always put them.

    tools/make_models.py            writes the files
    tools/make_models.py --check    fails when a written file differs from what it would write

Standard library only; the output is deterministic.
"""
import json
import math
import os
import sys

from generated_files import write_or_check
from gltf_mesh import Gltf, Mesh

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CARS = os.path.join(ROOT, "data", "cars.json")
OUT = os.path.join(ROOT, "data", "models")

WHEELS = ["FL", "FR", "RR", "RL"]  # the car controller's order
TYRE_WIDTH = 0.26

# Shared colours.
GLASS = (0.12, 0.17, 0.24)
DARK = (0.09, 0.09, 0.1)
TRIM = (0.22, 0.22, 0.24)
CHROME = (0.72, 0.74, 0.78)
HEAD = (1.0, 0.96, 0.78)
TAIL = (0.65, 0.04, 0.04)
RUBBER = (0.07, 0.07, 0.075)
RIM = (0.62, 0.64, 0.68)
HUB = (0.32, 0.33, 0.36)
WHITE = (0.94, 0.94, 0.92)


class BodyMesh(Mesh):
    """A car body's part: a Mesh that can also be lofted, its underside dark."""

    def loft(self, sections, top, sides, caps=True, cap_colours=None):
        """A closed body through cross-sections along z. A section is (z, bottom, top,
        half width at the bottom, half width at the top); `top` and `sides` give a colour per
        stretch between two sections (one colour for all when not a list)."""
        count = len(sections) - 1
        pick = lambda c, i: c[i] if isinstance(c, list) else c
        corners = lambda s: [(-s[3], s[1], s[0]), (s[3], s[1], s[0]), (s[4], s[2], s[0]), (-s[4], s[2], s[0])]
        for i in range(count):
            a, b = sections[i], sections[i + 1]
            ca, cb = corners(a), corners(b)
            mid_y = (a[1] + a[2] + b[1] + b[2]) / 4
            mid_z = (a[0] + b[0]) / 2
            for k in range(4):
                j = (k + 1) % 4
                face = ((ca[k][0] + ca[j][0] + cb[k][0] + cb[j][0]) / 4,
                        (ca[k][1] + ca[j][1] + cb[k][1] + cb[j][1]) / 4,
                        (ca[k][2] + ca[j][2] + cb[k][2] + cb[j][2]) / 4)
                out = (face[0], face[1] - mid_y, face[2] - mid_z)
                # The edge between two corners is the bottom (0-1), right (1-2), top (2-3), left.
                colour = pick(top, i) if k == 2 else DARK if k == 0 else pick(sides, i)
                self.quad(ca[k], ca[j], cb[j], cb[k], colour, (out[0], out[1], 0) if k != 2 and k != 0 else (0, out[1], 0))
        if caps:
            back, front = (cap_colours or (pick(sides, 0), pick(sides, count - 1)))
            self.quad(*corners(sections[0]), back, (0, 0, -1))
            self.quad(*corners(sections[-1]), front, (0, 0, 1))


# ---- wheels --------------------------------------------------------------------------------


def tyre(radius, width, slices=14):
    m = Mesh()
    inner = radius * 0.66
    hw = width / 2
    for i in range(slices):
        a0 = 2 * math.pi * i / slices
        a1 = 2 * math.pi * (i + 1) / slices
        p = lambda a, r, x: (x, math.cos(a) * r, math.sin(a) * r)
        mid = (a0 + a1) / 2
        out = (0, math.cos(mid), math.sin(mid))
        # The tread in two bands, slightly rounded towards the side walls.
        m.quad(p(a0, radius, -hw * 0.6), p(a1, radius, -hw * 0.6), p(a1, radius, hw * 0.6), p(a0, radius, hw * 0.6),
               RUBBER, out)
        for s in (-1, 1):
            m.quad(p(a0, radius, s * hw * 0.6), p(a1, radius, s * hw * 0.6), p(a1, radius * 0.94, s * hw),
                   p(a0, radius * 0.94, s * hw), RUBBER, (s * 0.5, out[1], out[2]))
            m.quad(p(a0, radius * 0.94, s * hw), p(a1, radius * 0.94, s * hw), p(a1, inner, s * hw),
                   p(a0, inner, s * hw), RUBBER, (s, 0, 0))
    return m


def rim(radius, width, slices=14):
    """The wheel's disc on each side: five lighter spokes on a darker dish, so the spin shows."""
    m = Mesh()
    inner = radius * 0.66
    hub = radius * 0.18
    hw = width / 2
    for i in range(slices):
        a0 = 2 * math.pi * i / slices
        a1 = 2 * math.pi * (i + 1) / slices
        p = lambda a, r, x: (x, math.cos(a) * r, math.sin(a) * r)
        spoke = RIM if (i * 5 // slices + i) % 2 == 0 else HUB
        for s in (-1, 1):
            x = s * hw * 0.92
            m.quad(p(a0, hub, x), p(a1, hub, x), p(a1, inner, x), p(a0, inner, x), spoke, (s, 0, 0))
            m.tri((s * hw, 0, 0), p(a0, hub, x), p(a1, hub, x), CHROME, (s, 0, 0))
    return m


# ---- cars ----------------------------------------------------------------------------------


class Car:
    """What a body recipe knows about its car: sizes from cars.json and the parts it adds."""

    def __init__(self, entry):
        self.w, self.h, self.L = entry["chassis"]["size"]
        self.r = entry["wheelRadius"]
        self.paint = tuple(entry["color"])
        self.c = max(0.22, 0.75 * self.r)  # the body's ground clearance, as the game builds it
        self.top = self.c + self.h  # top of the chassis box
        x = self.w / 2 - 0.12
        zf = self.L / 2 - self.r - 0.35
        zr = -(self.L / 2 - self.r - 0.3)
        self.wheels = [(-x, self.r, zf), (x, self.r, zf), (x, self.r, zr), (-x, self.r, zr)]
        self.parts = {"shell": BodyMesh(), "windows": BodyMesh(), "lights": BodyMesh(), "bumpers": BodyMesh()}

    def part(self, name):
        return self.parts.setdefault(name, BodyMesh())

    def accent(self, amount):
        """The paint lightened (amount > 0) or darkened."""
        if amount >= 0:
            return tuple(v + (1 - v) * amount for v in self.paint)
        return tuple(v * (1 + amount) for v in self.paint)

    def arches(self):
        """Dark wheel-arch liners on both sides, so each wheel sits in a well."""
        for x, y, z in self.wheels:
            side = 1 if x > 0 else -1
            for k in range(6):
                a0 = math.pi * k / 6
                a1 = math.pi * (k + 1) / 6
                r = self.r + 0.06
                p = lambda a, rr: (side * (self.w / 2 + 0.003), y + math.sin(a) * rr, z + math.cos(a) * rr)
                self.parts["shell"].quad(p(a0, r), p(a1, r), p(a1, r + 0.07), p(a0, r + 0.07), DARK, (side, 0, 0))

    def lamps(self, front_y, rear_y, spread, size=(0.34, 0.12)):
        lights = self.parts["lights"]
        for s in (-1, 1):
            lights.box((s * spread, front_y, self.L / 2 + 0.01), (size[0], size[1], 0.05), HEAD)
            lights.box((s * (self.w / 2 - 0.25), rear_y, -self.L / 2 - 0.005), (0.34, 0.12, 0.04), TAIL)

    def bumpers(self, colour=TRIM, height=0.16, y=None):
        b = self.parts["bumpers"]
        y = self.c + 0.06 if y is None else y
        b.box((0, y, self.L / 2 - 0.02), (self.w + 0.04, height, 0.16), colour)
        b.box((0, y, -self.L / 2 + 0.02), (self.w + 0.04, height, 0.16), colour)

    def wing(self, z, height, span, chord, colour, endplates=True, struts=True):
        s = self.part("spoiler")
        s.box((0, height, z), (span, 0.05, chord), colour)
        if endplates:
            for side in (-1, 1):
                s.box((side * span / 2, height - 0.04, z), (0.04, 0.16, chord + 0.06), colour)
        if struts:
            for side in (-1, 1):
                s.bar((side * span * 0.3, height, z), (side * span * 0.3, self.top - 0.02, z - 0.05), 0.05, TRIM)


def hatchback(car):
    w, L, c, top = car.w, car.L, car.c, car.top
    hw = w / 2
    car.parts["shell"].loft([(-L / 2, c + 0.06, top - 0.02, hw - 0.04, hw - 0.1), (-L / 2 + 0.12, c, top, hw, hw - 0.08),
                             (L / 2 - 0.5, c, top, hw, hw - 0.08), (L / 2 - 0.12, c, top - 0.14, hw, hw - 0.1),
                             (L / 2, c + 0.06, top - 0.24, hw - 0.04, hw - 0.14)], car.paint, car.paint)
    roof = top + 0.62
    car.parts["windows"].loft([(-L / 2 + 0.1, top, roof - 0.06, hw - 0.1, hw - 0.24), (-L / 2 + 0.3, top, roof, hw - 0.1, hw - 0.22),
                               (0.0, top, roof, hw - 0.1, hw - 0.22), (L / 2 - 1.0, top, top + 0.04, hw - 0.1, hw - 0.14)],
                              [GLASS, car.paint, GLASS], GLASS, cap_colours=(GLASS, GLASS))
    car.arches()
    car.lamps(top - 0.14, top - 0.12, hw - 0.3, (0.3, 0.14))
    car.bumpers()
    car.parts["bumpers"].box((0, top - 0.3, L / 2 + 0.005), (0.6, 0.14, 0.03), DARK)  # grille
    car.part("spoiler").box((0, roof - 0.02, -L / 2 + 0.22), (w - 0.3, 0.05, 0.22), car.accent(-0.3))


def pickup(car):
    w, L, c, top = car.w, car.L, car.c, car.top
    hw = w / 2
    cab_rear = -0.35
    shell = car.parts["shell"]
    shell.loft([(cab_rear, c, top, hw, hw - 0.04), (L / 2 - 0.45, c, top, hw, hw - 0.04),
                (L / 2 - 0.08, c, top - 0.06, hw, hw - 0.06), (L / 2, c + 0.05, top - 0.12, hw - 0.03, hw - 0.08)],
               car.paint, car.paint)
    # The open bed: floor, two side walls and the tailgate.
    bed = -L / 2 + 0.02
    shell.box((0, c + 0.12, (bed + cab_rear) / 2), (w - 0.06, 0.24, cab_rear - bed), car.accent(-0.35))
    for s in (-1, 1):
        shell.box((s * (hw - 0.05), (c + top) / 2 + 0.04, (bed + cab_rear) / 2), (0.1, top - c + 0.08, cab_rear - bed), car.paint)
    shell.box((0, (c + top) / 2 + 0.04, bed + 0.05), (w - 0.1, top - c + 0.08, 0.1), car.paint)
    roof = top + 0.72
    car.parts["windows"].loft([(cab_rear, top, roof, hw - 0.06, hw - 0.14), (cab_rear + 0.9, top, roof, hw - 0.06, hw - 0.14),
                               (cab_rear + 1.45, top, top + 0.05, hw - 0.06, hw - 0.1)],
                              [car.paint, GLASS], GLASS, cap_colours=(GLASS, GLASS))
    car.part("spoiler").box((0, roof + 0.07, cab_rear + 0.55), (w - 0.5, 0.1, 0.12), DARK)  # light bar
    for s in (-0.45, -0.15, 0.15, 0.45):
        car.parts["lights"].box((s, roof + 0.07, cab_rear + 0.62), (0.16, 0.08, 0.04), HEAD)
    car.arches()
    car.lamps(top - 0.14, top - 0.1, hw - 0.28)
    car.bumpers(CHROME, 0.2)
    car.parts["bumpers"].box((0, top - 0.22, L / 2 + 0.005), (w - 0.7, 0.22, 0.03), CHROME)  # grille


def muscle(car):
    w, L, c, top = car.w, car.L, car.c, car.top
    hw = w / 2
    car.parts["shell"].loft([(-L / 2, c + 0.04, top - 0.02, hw - 0.02, hw - 0.1), (-L / 2 + 0.1, c, top + 0.02, hw, hw - 0.06),
                             (L / 2 - 0.3, c, top - 0.02, hw, hw - 0.06), (L / 2, c + 0.04, top - 0.1, hw - 0.02, hw - 0.1)],
                            car.paint, car.paint)
    roof = top + 0.5
    car.parts["windows"].loft([(-L / 2 + 0.35, top, top + 0.05, hw - 0.12, hw - 0.14), (-0.7, top, roof, hw - 0.12, hw - 0.26),
                               (-0.05, top, roof, hw - 0.12, hw - 0.26), (0.55, top, top + 0.03, hw - 0.12, hw - 0.16)],
                              [GLASS, car.paint, GLASS], GLASS, cap_colours=(GLASS, GLASS))
    # Twin stripes over the hood and the boot, a hood scoop and a ducktail lip.
    for s in (-0.2, 0.2):
        car.part("stripes").box((s, top + 0.005, 1.2), (0.18, 0.012, L / 2 - 0.6 + 0.95), WHITE)
        car.part("stripes").box((s, top + 0.025, -L / 2 + 0.6), (0.18, 0.012, 0.9), WHITE)
    car.part("spoiler").box((0, top + 0.09, 1.1), (0.6, 0.14, 0.7), DARK)
    car.part("spoiler").box((0, top + 0.06, -L / 2 + 0.08), (w - 0.2, 0.08, 0.16), car.paint)
    car.arches()
    car.lamps(top - 0.12, top - 0.12, hw - 0.26, (0.22, 0.16))
    car.bumpers(CHROME, 0.12)
    car.parts["bumpers"].box((0, top - 0.2, L / 2 + 0.005), (w - 0.4, 0.2, 0.03), DARK)
    for s in (-1, 1):  # twin exhausts
        car.parts["bumpers"].bar((s * 0.5, c + 0.04, -L / 2 + 0.1), (s * 0.5, c + 0.04, -L / 2 - 0.08), 0.09, CHROME)


def rally(car):
    w, L, c, top = car.w, car.L, car.c, car.top
    hw = w / 2
    car.parts["shell"].loft([(-L / 2, c + 0.06, top - 0.04, hw - 0.04, hw - 0.1), (-L / 2 + 0.15, c, top, hw, hw - 0.08),
                             (L / 2 - 0.4, c, top - 0.04, hw, hw - 0.08), (L / 2, c + 0.08, top - 0.2, hw - 0.04, hw - 0.12)],
                            car.paint, [car.paint, car.accent(0.5), car.paint])
    roof = top + 0.58
    car.parts["windows"].loft([(-L / 2 + 0.2, top, roof - 0.1, hw - 0.1, hw - 0.22), (-L / 2 + 0.55, top, roof, hw - 0.1, hw - 0.22),
                               (-0.05, top, roof, hw - 0.1, hw - 0.22), (0.75, top, top + 0.04, hw - 0.1, hw - 0.14)],
                              [GLASS, car.paint, GLASS], GLASS, cap_colours=(GLASS, GLASS))
    car.part("spoiler").box((0, roof + 0.06, -0.45), (0.3, 0.1, 0.4), DARK)  # roof scoop
    car.wing(-L / 2 + 0.25, roof + 0.02, w - 0.2, 0.32, car.accent(-0.4), struts=False)
    # A pod of four driving lamps on the nose, mud flaps behind every wheel.
    for s in (-0.55, -0.2, 0.2, 0.55):
        car.parts["lights"].box((s, top - 0.05, L / 2 - 0.02), (0.2, 0.2, 0.06), HEAD)
    for x, y, z in car.wheels:
        car.parts["bumpers"].box((x, 0.2, z - car.r - 0.12), (0.28, 0.3, 0.03), DARK)
    car.arches()
    car.lamps(top - 0.2, top - 0.14, hw - 0.3, (0.3, 0.1))
    car.bumpers(TRIM, 0.2)


def buggy(car):
    w, L, c, top = car.w, car.L, car.c, car.top
    hw = w / 2
    shell = car.parts["shell"]
    # A narrow tub with a wedge nose; the wheels stand out on their arms.
    shell.loft([(-L / 2 + 0.3, c, c + 0.45, hw - 0.32, hw - 0.36), (L / 2 - 0.7, c, c + 0.4, hw - 0.32, hw - 0.36),
                (L / 2 - 0.1, c + 0.08, c + 0.22, hw - 0.45, hw - 0.5)], car.paint, car.paint)
    cage = car.part("cage")
    z0, z1, z2 = -0.95, 0.55, 1.05
    high = c + 1.25
    for s in (-1, 1):
        x = s * (hw - 0.4)
        cage.bar((x, c + 0.4, z0), (x, high, z0 + 0.15), 0.07, DARK)
        cage.bar((x, high, z0 + 0.15), (x, high, z1), 0.07, DARK)
        cage.bar((x, high, z1), (x * 0.9, c + 0.4, z2), 0.07, DARK)
        cage.bar((x, c + 0.4, z0), (x, high, z1), 0.05, DARK)
        # Suspension arms out to the wheels.
        for wx, wy, wz in car.wheels:
            if (wx > 0) == (s > 0):
                cage.bar((x * 0.8, c + 0.15, wz), (wx, wy, wz), 0.06, TRIM)
    cage.bar((-(hw - 0.4), high, z0 + 0.15), (hw - 0.4, high, z0 + 0.15), 0.07, DARK)
    cage.bar((-(hw - 0.4), high, z1), (hw - 0.4, high, z1), 0.07, DARK)
    cage.bar((-(hw - 0.3), c + 0.2, L / 2 - 0.02), (hw - 0.3, c + 0.2, L / 2 - 0.02), 0.08, DARK)  # nudge bar
    car.parts["windows"].box((0, c + 0.75, -0.25), (0.6, 0.7, 0.12), GLASS)  # seat back
    # The engine at the back, its exhausts and a lamp bar on the cage.
    shell.box((0, c + 0.55, -L / 2 + 0.55), (0.9, 0.45, 0.7), TRIM)
    for s in (-1, 1):
        car.parts["bumpers"].bar((s * 0.25, c + 0.55, -L / 2 + 0.3), (s * 0.3, c + 0.75, -L / 2 - 0.02), 0.08, CHROME)
    for s in (-0.45, -0.15, 0.15, 0.45):
        car.parts["lights"].box((s, high + 0.08, z1 - 0.02), (0.18, 0.14, 0.08), HEAD)
    for s in (-1, 1):
        car.parts["lights"].box((s * 0.35, c + 0.42, -L / 2 + 0.18), (0.2, 0.1, 0.04), TAIL)


def supercar(car):
    w, L, c, top = car.w, car.L, car.c, car.top
    hw = w / 2
    car.parts["shell"].loft([(-L / 2, c + 0.05, top, hw - 0.04, hw - 0.14), (-L / 2 + 0.2, c, top + 0.04, hw, hw - 0.1),
                             (0.4, c, top - 0.04, hw, hw - 0.12), (L / 2 - 0.25, c, c + 0.28, hw - 0.02, hw - 0.2),
                             (L / 2, c + 0.03, c + 0.16, hw - 0.1, hw - 0.3)], car.paint, car.paint)
    roof = top + 0.42
    car.parts["windows"].loft([(-1.2, top, top + 0.05, hw - 0.2, hw - 0.24), (-0.5, top - 0.02, roof, hw - 0.14, hw - 0.34),
                               (0.05, top - 0.02, roof, hw - 0.14, hw - 0.34), (0.85, top - 0.06, top - 0.02, hw - 0.14, hw - 0.2)],
                              [GLASS, car.paint, GLASS], GLASS, cap_colours=(GLASS, GLASS))
    for s in (-1, 1):  # side intakes
        car.part("intakes").box((s * (hw + 0.004), c + 0.24, -0.55), (0.01, 0.2, 0.7), DARK)
    car.wing(-L / 2 + 0.12, top + 0.12, w - 0.4, 0.2, car.accent(-0.5), endplates=False)
    car.arches()
    lights = car.parts["lights"]
    for s in (-1, 1):
        lights.box((s * (hw - 0.3), c + 0.2, L / 2 - 0.12), (0.36, 0.06, 0.2), HEAD)
        lights.box((s * (hw - 0.25), top - 0.1, -L / 2 - 0.005), (0.4, 0.08, 0.04), TAIL)
    car.bumpers(DARK, 0.1, c + 0.04)


def hypercar(car):
    w, L, c, top = car.w, car.L, car.c, car.top
    hw = w / 2
    car.parts["shell"].loft([(-L / 2, c + 0.05, top + 0.02, hw - 0.02, hw - 0.12), (-L / 2 + 0.3, c, top + 0.06, hw, hw - 0.1),
                             (0.3, c, top - 0.06, hw, hw - 0.16), (L / 2 - 0.35, c, c + 0.24, hw, hw - 0.2),
                             (L / 2, c + 0.02, c + 0.12, hw - 0.12, hw - 0.32)], car.paint, car.paint)
    # A narrow teardrop canopy and a fin down the engine cover.
    roof = top + 0.4
    car.parts["windows"].loft([(-1.5, top, top + 0.06, 0.28, 0.2), (-0.5, top - 0.04, roof, 0.56, 0.36),
                               (0.1, top - 0.04, roof, 0.56, 0.36), (0.9, top - 0.08, top - 0.04, 0.5, 0.3)],
                              [GLASS, GLASS, GLASS], GLASS, cap_colours=(GLASS, GLASS))
    car.part("fin").loft([(-L / 2 + 0.1, top, top + 0.5, 0.03, 0.02), (-0.6, top, roof - 0.04, 0.03, 0.02)],
                         car.paint, car.paint)
    car.wing(-L / 2 + 0.15, top + 0.38, w, 0.34, DARK)
    car.part("splitter").box((0, c - 0.02, L / 2 - 0.1), (w - 0.1, 0.04, 0.34), DARK)
    for s in (-1, 1):
        car.part("intakes").box((s * (hw + 0.004), c + 0.22, -0.35), (0.01, 0.22, 0.9), DARK)
        car.parts["lights"].box((s * (hw - 0.3), c + 0.16, L / 2 - 0.2), (0.4, 0.05, 0.3), HEAD)
        car.parts["lights"].box((s * (hw - 0.32), top - 0.04, -L / 2 - 0.005), (0.5, 0.06, 0.04), TAIL)
    car.arches()
    car.bumpers(DARK, 0.08, c + 0.04)


# Store order: the free starter first.
RECIPES = [("hatchback", hatchback), ("buggy", buggy), ("rally", rally), ("muscle", muscle),
           ("pickup", pickup), ("supercar", supercar), ("hypercar", hypercar)]


# ---- car files -----------------------------------------------------------------------------


def rounded(v):
    return [round(x, 4) + 0.0 for x in v]


def model(car):
    g = Gltf()
    parts = []
    for name in sorted(car.parts):
        if car.parts[name].tris:
            parts.append(g.node(name, mesh=g.mesh(name, car.parts[name])))
    g.node("body", children=parts)
    tyre_mesh = g.mesh("tyre", tyre(car.r, TYRE_WIDTH))
    rim_mesh = g.mesh("rim", rim(car.r, TYRE_WIDTH))
    for label, centre in zip(WHEELS, car.wheels):
        kids = [g.node("tyre " + label, mesh=tyre_mesh), g.node("rim " + label, mesh=rim_mesh)]
        g.node("wheel " + label, translation=rounded(centre), children=kids)
    return g.text("tools/make_models.py")


# ---- track pieces --------------------------------------------------------------------------
#
# The course's markers, drawn in place of the plain boxes the loader makes for them. Each is one
# node of models/pieces.gltf, in the frame the game scales it by:
#
#     gantry, arch     x across the volume (-0.5..0.5), y from the volume's top (0) down to its
#                      bottom (-1), z in metres: the finish's and checkpoints' banners
#     boost pad        the pad's box, -0.5..0.5 on each axis, chevrons pointing along +z
#     shrink tunnel    the shrink zone's box, -0.5..0.5 on each axis: glowing frames along z
#     star, barrel, cone   in metres, at their own size (a barrel and a cone stand on y = 0)
#
# White and light parts take the colour of the marker's material (the game multiplies), dark
# parts stay dark.

POST = (0.93, 0.93, 0.93)
FOOT = (0.3, 0.3, 0.32)
CHECK_DARK = (0.05, 0.05, 0.06)
GOLD = (1.0, 0.82, 0.16)
GOLD_DEEP = (0.86, 0.55, 0.05)
ORANGE = (1.0, 0.42, 0.06)
BARREL_RED = (0.72, 0.12, 0.08)


def gantry():
    m = Mesh()
    for s in (-1, 1):
        x = s * 0.515
        m.box((x, -0.45, 0), (0.04, 1.1, 0.5), (0.78, 0.12, 0.1))
        m.box((x, -0.97, 0), (0.06, 0.06, 0.9), FOOT)
        for k in range(4):  # white bands up the red posts
            m.box((x, -0.8 + 0.2 * k, 0), (0.042, 0.05, 0.52), POST)
    # The checkered banner on both faces, and a beam above it.
    cols, rows = 16, 2
    top, bottom = 0.02, -0.16
    for i in range(cols):
        for j in range(rows):
            x0 = -0.495 + 0.99 * i / cols
            x1 = -0.495 + 0.99 * (i + 1) / cols
            y1 = top - (top - bottom) * j / rows
            y0 = top - (top - bottom) * (j + 1) / rows
            colour = POST if (i + j) % 2 == 0 else CHECK_DARK
            for z in (-0.16, 0.16):
                m.quad((x0, y0, z), (x1, y0, z), (x1, y1, z), (x0, y1, z), colour, (0, 0, z))
    m.box((0, bottom - 0.005, 0), (0.99, 0.01, 0.3), FOOT)
    m.box((0, top + 0.03, 0), (1.07, 0.06, 0.4), (0.78, 0.12, 0.1))
    return m


def arch():
    m = Mesh()
    for s in (-1, 1):
        x = s * 0.51
        m.box((x, -0.47, 0), (0.03, 1.06, 0.35), POST)
        m.box((x, -0.97, 0), (0.05, 0.06, 0.7), FOOT)
        m.bar((x, -0.2, 0), (s * 0.4, 0.0, 0), 0.12, POST)  # corner braces
    m.box((0, -0.02, 0), (1.05, 0.09, 0.3), POST)
    # A dark sign in the middle with a light chevron each side.
    m.box((0, -0.02, 0), (0.36, 0.12, 0.34), FOOT)
    for s in (-1, 1):
        for z in (-0.175, 0.175):
            c = (s * 0.12, -0.02, z)
            m.tri((c[0] - s * 0.03, c[1] + 0.04, z), (c[0] + s * 0.03, c[1], z), (c[0] - s * 0.03, c[1] - 0.04, z),
                  POST, (0, 0, z))
    return m


def boost_pad():
    m = Mesh()
    m.box((0, -0.1, 0), (1.0, 0.8, 1.0), (0.28, 0.28, 0.3))
    m.box((0, 0.3, 0), (0.84, 0.1, 0.92), (0.55, 0.55, 0.58))
    # Three raised chevrons along +z.
    for k in range(3):
        z = -0.3 + 0.3 * k
        for s in (-1, 1):
            a = (s * 0.04, 0.55, z + 0.14)
            b = (s * 0.34, 0.55, z - 0.08)
            m.bar(a, b, 0.09, POST)
    return m


def shrink_tunnel(frames=7):
    m = Mesh()
    t = 0.035
    for k in range(frames):
        z = -0.5 + k / (frames - 1)
        d = 0.018
        m.box((0, 0.5, z), (1.0 + 2 * t, 2 * t, d), POST)
        m.box((0, -0.5, z), (1.0 + 2 * t, t, d), POST)
        for s in (-1, 1):
            m.box((s * 0.5, 0, z), (2 * t, 1.0, d), POST)
    # Thin rails along the top corners tie the frames into one tunnel.
    for s in (-1, 1):
        m.box((s * 0.5, 0.5, 0), (t, t, 1.0), (0.6, 0.6, 0.6))
    return m


def star(points=5, outer=0.62, inner=0.27, depth=0.22, bevel=0.1):
    """A thick star: a flat rim band all round and faces rising to a ridge along each arm."""
    m = Mesh()
    rim = []
    for i in range(points * 2):
        a = math.pi / 2 + math.pi * i / points
        r = outer if i % 2 == 0 else inner
        rim.append((math.cos(a) * r, math.sin(a) * r))
    n = len(rim)
    for i in range(n):
        a, b = rim[i], rim[(i + 1) % n]
        mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
        out = (mid[0], mid[1], 0)
        m.quad((a[0], a[1], -bevel / 2), (b[0], b[1], -bevel / 2), (b[0], b[1], bevel / 2), (a[0], a[1], bevel / 2),
               GOLD_DEEP, out)
        for s in (-1, 1):
            apex = (0, 0, s * depth)
            m.tri(apex, (a[0], a[1], s * bevel / 2), (b[0], b[1], s * bevel / 2), GOLD if i % 2 == 0 else GOLD_DEEP,
                  (out[0] * 0.3, out[1] * 0.3, s))
    return m


def cylinder(m, y0, y1, r0, r1, colour, slices=12, caps=True):
    for i in range(slices):
        a0 = 2 * math.pi * i / slices
        a1 = 2 * math.pi * (i + 1) / slices
        p = lambda a, r, y: (math.cos(a) * r, y, math.sin(a) * r)
        mid = (a0 + a1) / 2
        m.quad(p(a0, r0, y0), p(a1, r0, y0), p(a1, r1, y1), p(a0, r1, y1), colour, (math.cos(mid), 0, math.sin(mid)))
        if caps:
            m.tri((0, y1, 0), p(a0, r1, y1), p(a1, r1, y1), colour, (0, 1, 0))
            m.tri((0, y0, 0), p(a0, r0, y0), p(a1, r0, y0), colour, (0, -1, 0))


def barrel():
    m = Mesh()
    r = 0.3
    bands = [(0.0, 0.06, r, r * 1.02, DARK), (0.06, 0.42, r * 1.02, r * 1.07, BARREL_RED),
             (0.42, 0.48, r * 1.07, r * 1.07, POST), (0.48, 0.84, r * 1.07, r * 1.02, BARREL_RED),
             (0.84, 0.9, r * 1.02, r, DARK)]
    for y0, y1, r0, r1, colour in bands:
        cylinder(m, y0, y1, r0, r1, colour, caps=False)
    for i in range(12):  # the lid
        a0 = 2 * math.pi * i / 12
        a1 = 2 * math.pi * (i + 1) / 12
        m.tri((0, 0.9, 0), (math.cos(a0) * r, 0.9, math.sin(a0) * r), (math.cos(a1) * r, 0.9, math.sin(a1) * r),
              TRIM, (0, 1, 0))
    return m


def cone():
    m = Mesh()
    m.box((0, 0.025, 0), (0.42, 0.05, 0.42), ORANGE)
    cylinder(m, 0.05, 0.25, 0.16, 0.115, ORANGE, slices=10, caps=False)
    cylinder(m, 0.25, 0.37, 0.115, 0.085, POST, slices=10, caps=False)
    cylinder(m, 0.37, 0.7, 0.085, 0.02, ORANGE, slices=10, caps=True)
    return m


PIECES = [("gantry", gantry), ("arch", arch), ("boost pad", boost_pad), ("shrink tunnel", shrink_tunnel),
          ("star", star), ("barrel", barrel), ("cone", cone)]


def pieces():
    g = Gltf()
    for name, build in PIECES:
        g.node(name, mesh=g.mesh(name, build()))
    return g.text("tools/make_models.py")


# ---- cars.json -----------------------------------------------------------------------------


def dump(value, indent=0):
    """cars.json's own layout: two-space indents, short lists of numbers on one line."""
    pad = "  " * indent
    if isinstance(value, dict):
        items = [pad + "  " + json.dumps(k) + ": " + dump(v, indent + 1).lstrip() for k, v in value.items()]
        return pad + "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(isinstance(v, (int, float)) for v in value):
            return pad + "[" + ", ".join(json.dumps(v) for v in value) + "]"
        items = [dump(v, indent + 1) for v in value]
        return pad + "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return pad + json.dumps(value)


def main():
    check = "--check" in sys.argv
    with open(CARS) as f:
        cars = json.load(f)
    if len(cars["cars"]) != len(RECIPES):
        raise ValueError("cars.json has %d cars, the tool knows %d bodies" % (len(cars["cars"]), len(RECIPES)))
    written = {}
    for entry, (kind, recipe) in zip(cars["cars"], RECIPES):
        car = Car(entry)
        recipe(car)
        name = "models/%s.gltf" % kind
        written[name] = model(car)
        entry["model"] = name
        entry["wheels"] = [rounded(w) for w in car.wheels]
    written["models/pieces.gltf"] = pieces()
    written["cars.json"] = dump(cars) + "\n"
    stale = write_or_check(os.path.dirname(CARS), written, check)
    if stale:
        print("make_models: out of date: " + ", ".join(stale) + " (run tools/make_models.py)")
        sys.exit(1)
    if not check:
        print("make_models: %d model files and cars.json written" % (len(written) - 1))


if __name__ == "__main__":
    main()
