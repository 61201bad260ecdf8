"""The low-poly meshes the model generators build and the glTF 2.0 file they write them to.

A Mesh is flat-shaded triangles, a colour each; Gltf packs meshes and their nodes into one
self-contained .gltf (the buffer inlined as base64), with POSITION, NORMAL and COLOR_0 per
vertex. Standard library only; the same meshes always give the same text.
"""
import base64
import json
import math
import struct


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


class Mesh:
    """Flat-shaded triangles with a colour each."""

    def __init__(self):
        self.tris = []  # (a, b, c, normal, colour)

    def tri(self, a, b, c, colour, out):
        """A triangle wound counter-clockwise about the side `out` points to."""
        n = cross(sub(b, a), sub(c, a))
        length = math.sqrt(dot(n, n))
        if length < 1e-9:
            return
        n = (n[0] / length, n[1] / length, n[2] / length)
        if dot(n, out) < 0:
            b, c = c, b
            n = (-n[0], -n[1], -n[2])
        self.tris.append((a, b, c, n, colour))

    def quad(self, a, b, c, d, colour, out):
        self.tri(a, b, c, colour, out)
        self.tri(a, c, d, colour, out)

    def box(self, centre, size, colour):
        cx, cy, cz = centre
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        for axis in range(3):
            for s in (-1, 1):
                n = [0, 0, 0]
                n[axis] = s
                u, v = [0, 0, 0], [0, 0, 0]
                u[(axis + 1) % 3] = (hx, hy, hz)[(axis + 1) % 3]
                v[(axis + 2) % 3] = (hx, hy, hz)[(axis + 2) % 3]
                c = (cx + n[0] * hx, cy + n[1] * hy, cz + n[2] * hz)
                p = lambda su, sv: (c[0] + su * u[0] + sv * v[0], c[1] + su * u[1] + sv * v[1],
                                    c[2] + su * u[2] + sv * v[2])
                self.quad(p(-1, -1), p(1, -1), p(1, 1), p(-1, 1), colour, tuple(n))

    def bar(self, a, b, thick, colour):
        """A square tube from a to b (a roll cage's bar, a strut)."""
        d = sub(b, a)
        length = math.sqrt(dot(d, d))
        if length < 1e-6:
            return
        f = (d[0] / length, d[1] / length, d[2] / length)
        up = (0, 1, 0) if abs(f[1]) < 0.9 else (1, 0, 0)
        s = cross(f, up)
        sl = math.sqrt(dot(s, s))
        s = (s[0] / sl, s[1] / sl, s[2] / sl)
        u = cross(s, f)
        h = thick / 2
        corners = [(1, 1), (-1, 1), (-1, -1), (1, -1)]
        ring = lambda p: [(p[0] + (cs * s[0] + cu * u[0]) * h, p[1] + (cs * s[1] + cu * u[1]) * h,
                           p[2] + (cs * s[2] + cu * u[2]) * h) for cs, cu in corners]
        ra, rb = ring(a), ring(b)
        for i in range(4):
            j = (i + 1) % 4
            mid = ((corners[i][0] + corners[j][0]) / 2, (corners[i][1] + corners[j][1]) / 2)
            out = (mid[0] * s[0] + mid[1] * u[0], mid[0] * s[1] + mid[1] * u[1], mid[0] * s[2] + mid[1] * u[2])
            self.quad(ra[i], ra[j], rb[j], rb[i], colour, out)
        self.quad(*ra, colour, (-f[0], -f[1], -f[2]))
        self.quad(*rb, colour, f)

    def extend(self, other):
        self.tris.extend(other.tris)


class Gltf:
    def __init__(self):
        self.blob = bytearray()
        self.views, self.accessors, self.meshes, self.nodes = [], [], [], []

    def _vec3s(self, values, with_bounds):
        data = b"".join(struct.pack("<3f", *v) for v in values)
        self.views.append({"buffer": 0, "byteOffset": len(self.blob), "byteLength": len(data), "target": 34962})
        self.blob += data
        acc = {"bufferView": len(self.views) - 1, "componentType": 5126, "count": len(values), "type": "VEC3"}
        if with_bounds:
            f32 = [struct.unpack("<3f", struct.pack("<3f", *v)) for v in values]
            acc["min"] = [min(p[i] for p in f32) for i in range(3)]
            acc["max"] = [max(p[i] for p in f32) for i in range(3)]
        self.accessors.append(acc)
        return len(self.accessors) - 1

    def mesh(self, name, mesh):
        pos, nor, col = [], [], []
        for a, b, c, n, colour in mesh.tris:
            for p in (a, b, c):
                pos.append(p)
                nor.append(n)
                col.append(colour)
        attrs = {"POSITION": self._vec3s(pos, True), "NORMAL": self._vec3s(nor, False),
                 "COLOR_0": self._vec3s(col, False)}
        self.meshes.append({"name": name, "primitives": [{"attributes": attrs, "mode": 4}]})
        return len(self.meshes) - 1

    def node(self, name, **fields):
        self.nodes.append(dict(name=name, **fields))
        return len(self.nodes) - 1

    def text(self, generator):
        roots = [i for i in range(len(self.nodes)) if not any(i in n.get("children", []) for n in self.nodes)]
        doc = {
            "asset": {"version": "2.0", "generator": generator},
            "scene": 0,
            "scenes": [{"nodes": roots}],
            "nodes": self.nodes,
            "meshes": self.meshes,
            "accessors": self.accessors,
            "bufferViews": self.views,
            "buffers": [{"byteLength": len(self.blob),
                         "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(self.blob)).decode()}],
        }
        return json.dumps(doc, indent=1) + "\n"
