"""The centre line and cross-section frames of a level's `road` objects, as the game sweeps them
(data/levels/README.md, "Roads"): the level generator lays racing lines along them and checks
them with these. Standard library only."""
import math

LENGTH_SAMPLES = 16


def _sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def _add(a, b):
    return [a[0] + b[0], a[1] + b[1], a[2] + b[2]]


def _mul(a, k):
    return [a[0] * k, a[1] * k, a[2] * k]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def norm(a):
    return math.sqrt(dot(a, a))


def unit(a):
    n = norm(a)
    return _mul(a, 1.0 / n) if n > 0 else a


class _Segment:
    def __init__(self, pts, i):
        n = len(pts)
        a, b = pts[i], pts[i + 1]
        self.p = [pts[i - 1]["at"] if i > 0 else _sub(_mul(a["at"], 2), b["at"]), a["at"], b["at"],
                  pts[i + 2]["at"] if i + 2 < n else _sub(_mul(b["at"], 2), a["at"])]
        self.bank = [pts[i - 1]["bank"] if i > 0 else 2 * a["bank"] - b["bank"], a["bank"], b["bank"],
                     pts[i + 2]["bank"] if i + 2 < n else 2 * b["bank"] - a["bank"]]
        self.width = [a["width"], b["width"]]
        self.t = [0.0]
        for k in range(1, 4):
            self.t.append(self.t[-1] + math.sqrt(norm(_sub(self.p[k], self.p[k - 1]))))

    def at(self, u):
        t, p = self.t, self.p
        s = t[1] + (t[2] - t[1]) * u

        def lerp(a, b, ta, tb):
            return _add(_mul(a, (tb - s) / (tb - ta)), _mul(b, (s - ta) / (tb - ta)))

        a1, a2, a3 = lerp(p[0], p[1], t[0], t[1]), lerp(p[1], p[2], t[1], t[2]), lerp(p[2], p[3], t[2], t[3])
        return lerp(lerp(a1, a2, t[0], t[2]), lerp(a2, a3, t[1], t[3]), t[1], t[2])

    def direction(self, u):
        h = 1e-3
        return _sub(self.at(min(1.0, u + h)), self.at(max(0.0, u - h)))

    def bank_at(self, u):
        b = self.bank
        m1, m2 = (b[2] - b[0]) * 0.5, (b[3] - b[1]) * 0.5
        u2, u3 = u * u, u * u * u
        return (2 * u3 - 3 * u2 + 1) * b[1] + (u3 - 2 * u2 + u) * m1 + (-2 * u3 + 3 * u2) * b[2] + (u3 - u2) * m2

    def width_at(self, u):
        e = u * u * (3 - 2 * u)
        return self.width[0] + (self.width[1] - self.width[0]) * e

    def lengths(self):
        out, prev = [0.0], self.at(0)
        for i in range(1, LENGTH_SAMPLES + 1):
            q = self.at(i / LENGTH_SAMPLES)
            out.append(out[-1] + norm(_sub(q, prev)))
            prev = q
        return out


def _at_share(lengths, f):
    want = f * lengths[-1]
    for i in range(1, len(lengths)):
        if lengths[i] >= want or i + 1 == len(lengths):
            span = lengths[i] - lengths[i - 1]
            k = min(1.0, max(0.0, (want - lengths[i - 1]) / span)) if span > 0 else 0.0
            return (i - 1 + k) / LENGTH_SAMPLES
    return f


def _reflect(v, n, n2):
    return _sub(v, _mul(n, 2 * dot(n, v) / n2))


def points_of(road):
    """The points of a road object with every default filled in."""
    out = []
    width = road.get("width", 8.0)
    for p in road["points"]:
        bank = p.get("bank", out[-1]["bank"] if out else 0.0)
        w = p.get("width", out[-1]["width"] if out else width)
        out.append({"at": list(p["at"]), "bank": bank, "width": w})
    return out


def frames(road):
    """Slices of a road, in its own space: dicts of at, forward, right, up, width."""
    pts = points_of(road)
    step = road.get("step", 1.0)
    out, banks = [], []
    for i in range(len(pts) - 1):
        s = _Segment(pts, i)
        lengths = s.lengths()
        n = max(1, int(math.ceil(lengths[-1] / step)))
        last = i + 2 == len(pts)
        for k in range(n + (1 if last else 0)):
            u = _at_share(lengths, k / n)
            d = s.direction(u)
            fwd = unit(d) if norm(d) > 1e-9 else (out[-1]["forward"] if out else [0, 0, 1])
            out.append({"at": s.at(u), "forward": fwd, "width": s.width_at(u)})
            banks.append(s.bank_at(u))
    f0 = out[0]
    up = _sub([0, 1, 0], _mul(f0["forward"], f0["forward"][1]))
    if norm(up) < 1e-4:
        up = _sub([0, 0, 1], _mul(f0["forward"], f0["forward"][2]))
    f0["up"] = unit(up)
    for a, b in zip(out, out[1:]):
        v1 = _sub(b["at"], a["at"])
        c1 = dot(v1, v1)
        u, t = a["up"], a["forward"]
        if c1 > 1e-12:
            u, t = _reflect(u, v1, c1), _reflect(t, v1, c1)
        v2 = _sub(b["forward"], t)
        c2 = dot(v2, v2)
        if c2 > 1e-12:
            u = _reflect(u, v2, c2)
        u = _sub(u, _mul(b["forward"], dot(u, b["forward"])))
        b["up"] = unit(u) if norm(u) > 1e-6 else a["up"]
    _level_out(out)
    for f, bank in zip(out, banks):
        right = unit(cross(f["up"], f["forward"]))
        r = math.radians(bank)
        up = _add(_mul(f["up"], math.cos(r)), _mul(right, math.sin(r)))
        f["right"] = _sub(_mul(right, math.cos(r)), _mul(f["up"], math.sin(r)))
        f["up"] = up
    return out


def _level_out(out):
    n = len(out)
    roll, dist, anchor = [0.0] * n, [0.0] * n, [False] * n
    prev, anyone = 0.0, False
    for i, f in enumerate(out):
        if i:
            dist[i] = dist[i - 1] + norm(_sub(f["at"], out[i - 1]["at"]))
        if abs(f["forward"][1]) > 0.9:
            continue
        stands = _add(_mul(f["up"], math.cos(prev)), _mul(cross(f["forward"], f["up"]), math.sin(prev)))
        if stands[1] < 0.5:
            continue
        right = unit(cross([0, 1, 0], f["forward"]))
        level = cross(f["forward"], right)
        a = math.atan2(dot(cross(f["up"], level), f["forward"]), dot(f["up"], level))
        if anyone:
            a = prev + math.remainder(a - prev, 2 * math.pi)
        roll[i] = prev = a
        anchor[i] = anyone = True
    if not anyone:
        return
    after = [n] * (n + 1)
    for i in range(n - 1, -1, -1):
        after[i] = i if anchor[i] else after[i + 1]
    last = n
    for i in range(n):
        if anchor[i]:
            last = i
            continue
        nxt = after[i]
        if last == n:
            roll[i] = roll[nxt]
        elif nxt == n:
            roll[i] = roll[last]
        else:
            span = dist[nxt] - dist[last]
            k = (dist[i] - dist[last]) / span if span > 0 else 0.0
            roll[i] = roll[last] + (roll[nxt] - roll[last]) * k
    for i, f in enumerate(out):
        f["up"] = _add(_mul(f["up"], math.cos(roll[i])), _mul(cross(f["forward"], f["up"]), math.sin(roll[i])))


def rotation_matrix(euler):
    """Columns of the rotation for Euler degrees applied z, then x, then y."""
    x, y, z = (math.radians(a) for a in euler)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    rz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]
    rx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]

    def mm(a, b):
        return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]

    return mm(ry, mm(rx, rz))


def apply(m, v):
    return [m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]]


def apply_t(m, v):
    return [m[0][0] * v[0] + m[1][0] * v[1] + m[2][0] * v[2],
            m[0][1] * v[0] + m[1][1] * v[1] + m[2][1] * v[2],
            m[0][2] * v[0] + m[1][2] * v[1] + m[2][2] * v[2]]


def world_frames(road):
    """Slices of a road object placed at its position and rotation."""
    m = rotation_matrix(road.get("rotation", [0, 0, 0]))
    pos = road.get("position", [0, 0, 0])
    out = []
    for f in frames(road):
        out.append({"at": _add(pos, apply(m, f["at"])), "forward": apply(m, f["forward"]),
                    "right": apply(m, f["right"]), "up": apply(m, f["up"]), "width": f["width"]})
    return out
