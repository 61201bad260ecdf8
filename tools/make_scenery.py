#!/usr/bin/env python3
"""Builds the worlds' scenery props as low-poly glTF 2.0 files in data/models/scenery/, one file
per kind (data/worlds.json lists which kinds each world scatters), its one node named after the
kind. Props have no physics; the window draws each kind instanced.

Every model is in metres, y up, its origin on the ground at its foot; faces flat-shaded with
vertex colours (COLOR_0), wound counter-clockwise about their outward normal.

    tools/make_scenery.py            writes the files
    tools/make_scenery.py --check    fails when a written file differs from what it would write

Standard library only; the output is deterministic (no random numbers: the irregular shapes
come from fixed sines).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generated_files import write_or_check  # noqa: E402
from gltf_mesh import Gltf, Mesh  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "models", "scenery")

BARK = (0.36, 0.24, 0.14)
LEAF = (0.2, 0.5, 0.16)
LEAF_LIGHT = (0.3, 0.62, 0.2)
PINE = (0.1, 0.32, 0.18)
SNOW = (0.94, 0.96, 0.99)
STONE = (0.5, 0.49, 0.46)
STONE_DARK = (0.38, 0.37, 0.35)
WOOD = (0.55, 0.4, 0.24)
CACTUS = (0.26, 0.5, 0.22)
MESA = [(0.72, 0.36, 0.2), (0.82, 0.5, 0.3), (0.66, 0.3, 0.17), (0.86, 0.58, 0.38)]
ICE = (0.7, 0.88, 0.97)
ICE_DEEP = (0.5, 0.74, 0.9)
CRANE = (0.95, 0.72, 0.1)
STEEL = (0.32, 0.33, 0.36)
BASALT = (0.12, 0.11, 0.11)
LAVA = (1.0, 0.45, 0.08)


def frustum(m, base, top, r0, r1, sides, colours, twist=0.0, wobble=0.0):
    """A prism from radius r0 at height base to r1 at top (r1 = 0: a cone), with its caps.
    `colours` gives (side, top cap, bottom cap)."""
    side, cap_top, cap_bottom = colours
    ring = []
    for i in range(sides):
        a = 2 * math.pi * i / sides
        w = 1 + wobble * math.sin(3.1 * i + 1.3)
        ring.append((math.cos(a) * w, math.sin(a) * w, a))
    for i in range(sides):
        (c0, s0, a0), (c1, s1, a1) = ring[i], ring[(i + 1) % sides]
        b0 = (c0 * r0, base, s0 * r0)
        b1 = (c1 * r0, base, s1 * r0)
        t0 = (math.cos(a0 + twist) * r1, top, math.sin(a0 + twist) * r1)
        t1 = (math.cos(a1 + twist) * r1, top, math.sin(a1 + twist) * r1)
        mid = (a0 + a1) / 2 if i + 1 < sides else a0 + math.pi / sides
        out = (math.cos(mid), (r0 - r1) / max(top - base, 1e-6), math.sin(mid))
        if r1 > 1e-6:
            m.quad(b0, b1, t1, t0, side, out)
        else:
            m.tri(b0, b1, (0, top, 0), side, out)
    if r1 > 1e-6 and cap_top:
        for i in range(sides):
            a0, a1 = ring[i][2] + twist, ring[(i + 1) % sides][2] + twist
            m.tri((0, top, 0), (math.cos(a0) * r1, top, math.sin(a0) * r1),
                  (math.cos(a1) * r1, top, math.sin(a1) * r1), cap_top, (0, 1, 0))
    if cap_bottom:
        for i in range(sides):
            (c0, s0, _), (c1, s1, _) = ring[i], ring[(i + 1) % sides]
            m.tri((0, base, 0), (c0 * r0, base, s0 * r0), (c1 * r0, base, s1 * r0), cap_bottom, (0, -1, 0))


def blob(m, centre, radius, colour, squash=1.0, top_colour=None, seed=0.0):
    """A lumpy low-poly ball: an octahedron split once, each corner pushed out by a fixed sine."""
    cx, cy, cz = centre
    corners = [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)]
    faces = []
    for sx in (0, 1):
        for sy in (2, 3):
            for sz in (4, 5):
                faces.append((corners[sx], corners[sy], corners[sz]))

    def norm(v):
        length = math.sqrt(sum(c * c for c in v))
        return tuple(c / length for c in v)

    def place(v):
        n = norm(v)
        k = 1 + 0.18 * math.sin(7.3 * n[0] + 5.1 * n[1] + 3.7 * n[2] + seed)
        return (cx + n[0] * radius * k, cy + n[1] * radius * k * squash, cz + n[2] * radius * k)

    for a, b, c in faces:
        ab = norm(tuple((a[i] + b[i]) / 2 for i in range(3)))
        bc = norm(tuple((b[i] + c[i]) / 2 for i in range(3)))
        ca = norm(tuple((c[i] + a[i]) / 2 for i in range(3)))
        for tri in ((a, ab, ca), (ab, b, bc), (ca, bc, c), (ab, bc, ca)):
            mid = norm(tuple(sum(t[i] for t in tri) / 3 for i in range(3)))
            pa, pb, pc = (place(t) for t in tri)
            colour = top_colour if top_colour and mid[1] > 0.45 else colour
            m.tri(pa, pb, pc, colour, mid)


def tree():
    m = Mesh()
    frustum(m, 0, 3.2, 0.38, 0.26, 6, (BARK, None, None))
    blob(m, (0, 4.6, 0), 2.4, LEAF, 0.9, seed=0.4)
    blob(m, (0.5, 6.2, 0.3), 1.7, LEAF_LIGHT, 0.9, seed=1.7)
    return m


def rock():
    m = Mesh()
    blob(m, (0, 0.7, 0), 1.7, STONE, 0.62, top_colour=(0.56, 0.55, 0.52), seed=2.1)
    return m


def fence():
    m = Mesh()
    for i in range(5):
        m.box((-4 + 2 * i, 0.6, 0), (0.16, 1.2, 0.16), WOOD)
    for y in (0.45, 0.95):
        m.box((0, y, 0), (8.2, 0.12, 0.08), WOOD)
    return m


def cactus():
    m = Mesh()
    frustum(m, 0, 4.2, 0.45, 0.4, 8, (CACTUS, CACTUS, None))
    m.box((0.8, 2.0, 0), (1.2, 0.5, 0.5), CACTUS)
    m.box((1.2, 2.9, 0), (0.45, 1.6, 0.45), CACTUS)
    m.box((-0.7, 2.6, 0), (1.0, 0.45, 0.45), CACTUS)
    m.box((-1.0, 3.3, 0), (0.4, 1.3, 0.4), CACTUS)
    return m


def mesa():
    m = Mesh()
    heights = [0, 10, 18, 27, 34]
    radii = [24, 22, 21, 19.5, 18.5]
    for i in range(4):
        top = MESA[(i + 1) % 4] if i == 3 else None
        frustum(m, heights[i], heights[i + 1], radii[i], radii[i + 1], 9,
                (MESA[i], top, None), twist=0.0, wobble=0.12)
    return m


def pine():
    m = Mesh()
    frustum(m, 0, 2.0, 0.32, 0.25, 6, (BARK, None, None))
    for base, top, r in ((1.6, 5.0, 2.6), (3.8, 7.0, 2.0), (5.8, 9.0, 1.4)):
        frustum(m, base, top, r, 0, 7, (PINE, None, PINE))
    frustum(m, 8.0, 9.4, 0.5, 0, 7, (SNOW, None, None))
    return m


def snowrock():
    m = Mesh()
    blob(m, (0, 0.9, 0), 2.0, STONE_DARK, 0.7, top_colour=SNOW, seed=4.4)
    return m


def iceblock():
    m = Mesh()
    frustum(m, 0, 2.6, 1.6, 1.2, 5, (ICE, ICE, None), twist=0.3, wobble=0.15)
    frustum(m, 0, 1.4, 0.9, 0.6, 4, (ICE_DEEP, ICE_DEEP, None), twist=0.5)
    return m


def crane():
    """A harbour's gantry crane: four legs, a bridge, a long boom over the water."""
    m = Mesh()
    for x in (-5, 5):
        for z in (-4, 4):
            m.bar((x, 0, z), (x, 24, z), 0.8, CRANE)
        m.bar((x, 12, -4), (x, 12, 4), 0.5, CRANE)
    m.box((0, 25, 0), (12, 2.2, 9), CRANE)
    m.box((0, 27.5, -2), (6, 3, 5), STEEL)
    m.bar((0, 26, 4), (0, 26, 30), 1.4, CRANE)
    m.bar((0, 26, -4), (0, 26, -14), 1.4, CRANE)
    m.box((0, 24.5, -13), (4, 3, 3), STEEL)
    m.bar((0, 34, -2), (0, 26.5, 29), 0.35, STEEL)
    m.bar((0, 34, -2), (0, 26.5, -13), 0.35, STEEL)
    m.bar((0, 27.5, -2), (0, 34, -2), 0.6, CRANE)
    return m


def container():
    m = Mesh()
    m.box((0, 1.3, 0), (2.44, 2.6, 6.1), (0.15, 0.35, 0.62))
    m.box((0, 3.9, 0.2), (2.44, 2.6, 6.1), (0.72, 0.18, 0.12))
    for z in (-2.6, -1.3, 0, 1.3, 2.6):
        for y in (1.3, 3.9):
            m.box((1.23, y, z + (0.2 if y > 2 else 0)), (0.04, 2.3, 0.12), (0.1, 0.1, 0.1))
    return m


def building():
    m = Mesh()
    m.box((0, 5, 0), (20, 10, 14), (0.46, 0.5, 0.56))
    m.box((0, 10.4, 0), (20.4, 0.8, 14.4), (0.25, 0.27, 0.3))
    # Lit windows in rows along the long sides.
    for side in (-1, 1):
        for y in (3.2, 6.8):
            for i in range(6):
                m.box((-7.5 + 3 * i, y, side * 7.02), (1.6, 1.2, 0.06), (1.0, 0.85, 0.45))
    m.box((0, 2, -7.02), (4, 4, 0.06), (0.2, 0.22, 0.25))
    return m


def barrel():
    m = Mesh()
    for x, z, colour in ((0, 0, (0.15, 0.3, 0.7)), (0.7, 0.3, (0.75, 0.15, 0.1)),
                         (0.2, 0.75, (0.15, 0.3, 0.7))):
        part = Mesh()
        frustum(part, 0, 0.9, 0.3, 0.3, 8, (colour, (0.3, 0.3, 0.32), None))
        part.tris = [tuple((p[0] + x, p[1], p[2] + z) for p in t[:3]) + t[3:] for t in part.tris]
        m.extend(part)
    return m


def cone():
    m = Mesh()
    m.box((0, 0.03, 0), (0.5, 0.06, 0.5), (0.15, 0.15, 0.15))
    frustum(m, 0.06, 0.32, 0.2, 0.13, 8, ((0.98, 0.42, 0.05), None, None))
    frustum(m, 0.32, 0.44, 0.13, 0.09, 8, (SNOW, None, None))
    frustum(m, 0.44, 0.75, 0.09, 0, 8, ((0.98, 0.42, 0.05), None, None))
    return m


def deadtree():
    m = Mesh()
    dark = (0.16, 0.13, 0.12)
    frustum(m, 0, 5.5, 0.4, 0.15, 5, (dark, dark, None))
    m.bar((0, 3.0, 0), (1.8, 4.6, 0.3), 0.22, dark)
    m.bar((0, 3.8, 0), (-1.4, 5.2, -0.5), 0.2, dark)
    m.bar((0, 4.6, 0), (0.4, 6.2, 1.2), 0.16, dark)
    return m


def spire():
    m = Mesh()
    frustum(m, 0, 7, 3.2, 2.0, 6, (BASALT, None, None), wobble=0.2)
    frustum(m, 7, 18, 2.0, 0, 6, ((0.16, 0.13, 0.13), None, None), twist=0.4, wobble=0.2)
    return m


def lavapool():
    """Drawn glowing: the rim is the dark crust the lava shows through."""
    m = Mesh()
    frustum(m, 0, 0.12, 6.5, 6.0, 10, (LAVA, LAVA, None), wobble=0.15)
    frustum(m, 0.12, 0.3, 2.2, 1.2, 6, ((1.0, 0.75, 0.25), (1.0, 0.85, 0.4), None), wobble=0.3)
    return m


KINDS = [("tree", tree), ("rock", rock), ("fence", fence), ("cactus", cactus), ("mesa", mesa),
         ("pine", pine), ("snowrock", snowrock), ("iceblock", iceblock), ("crane", crane),
         ("container", container), ("building", building), ("barrel", barrel), ("cone", cone),
         ("deadtree", deadtree), ("spire", spire), ("lavapool", lavapool)]


def model(name, mesh):
    g = Gltf()
    g.node(name, mesh=g.mesh(name, mesh))
    return g.text("tools/make_scenery.py")


def main():
    check = "--check" in sys.argv
    written = {name + ".gltf": model(name, recipe()) for name, recipe in KINDS}
    stale = write_or_check(OUT, written, check)
    if stale:
        print("make_scenery: out of date: " + ", ".join(stale) + " (run tools/make_scenery.py)")
        sys.exit(1)
    if not check:
        print("make_scenery: %d models written" % len(written))


if __name__ == "__main__":
    main()
