#!/usr/bin/env python3
"""Draws the desktop icon: a car leaping off a ramp against the sky (standard library only).

One list of shapes makes both the scalable SVG and the PNG sizes, so they always match; the
PNGs are rasterised here with 4x4 samples a pixel. The same run gives the same files.

    python3 tools/make_icon.py [--out DIR]     # default: packaging/icons/
"""
import argparse
import math
import os
import struct
import zlib

SIZE = 256  # the design's units; every shape below is in them
CORNER = 44  # background corner radius
SIZES = (48, 64, 128, 256)

SKY_TOP, SKY_BOTTOM = (0x1f, 0x5f, 0xc4), (0x8c, 0xcb, 0xff)


def rotated(points, angle_deg, cx, cy):
    a = math.radians(angle_deg)
    c, s = math.cos(a), math.sin(a)
    return [(round(cx + (x - cx) * c - (y - cy) * s, 2), round(cy + (x - cx) * s + (y - cy) * c, 2))
            for x, y in points]


def rotated_point(x, y, angle_deg, cx, cy):
    return rotated([(x, y)], angle_deg, cx, cy)[0]


# The car, drawn level, then tipped nose-up as it leaves the ramp.
CAR_TILT, CAR_CX, CAR_CY = -14.0, 172.0, 100.0
_body = [(124, 104), (128, 92), (150, 88), (164, 72), (196, 72), (210, 88), (224, 92),
         (224, 110), (124, 110)]
_window = [(156, 88), (167, 77), (180, 77), (180, 88)]
_window2 = [(186, 88), (186, 77), (194, 77), (204, 88)]
_stripe = [(128, 97), (222, 97), (222, 101), (128, 101)]
_wheels = [(146, 111), (204, 111)]

# (kind, geometry, colour): painted in order, clipped to the rounded background ("below": all of
# the background under a height). Only "below" reaches the rounded corners, so the SVG needs no
# clip path, which some renderers ignore.
SHAPES = [
    ("below", 196, (0x3b, 0x8f, 0x3e)),
    ("polygon", [(0, 196), (256, 196), (256, 204), (0, 204)], (0x2d, 0x73, 0x30)),
    ("polygon", [(18, 198), (118, 198), (118, 150)], (0xf2, 0xa9, 0x1c)),
    ("polygon", [(118, 150), (118, 198), (108, 198), (108, 155)], (0xc9, 0x82, 0x0a)),
    ("polygon", [(38, 188), (104, 156), (104, 163), (52, 188)], (0xff, 0xe0, 0x82)),
    # speed streaks behind the car
    ("polygon", [(60, 84), (108, 84), (108, 90), (60, 90)], (0xff, 0xff, 0xff)),
    ("polygon", [(40, 100), (104, 100), (104, 106), (40, 106)], (0xff, 0xff, 0xff)),
    ("polygon", [(70, 116), (108, 116), (108, 122), (70, 122)], (0xff, 0xff, 0xff)),
    ("polygon", rotated(_body, CAR_TILT, CAR_CX, CAR_CY), (0xe0, 0x2b, 0x2b)),
    ("polygon", rotated(_stripe, CAR_TILT, CAR_CX, CAR_CY), (0xff, 0xff, 0xff)),
    ("polygon", rotated(_window, CAR_TILT, CAR_CX, CAR_CY), (0xb8, 0xe4, 0xff)),
    ("polygon", rotated(_window2, CAR_TILT, CAR_CX, CAR_CY), (0xb8, 0xe4, 0xff)),
] + [
    shape
    for x, y in _wheels
    for shape in (("circle", (*rotated_point(x, y, CAR_TILT, CAR_CX, CAR_CY), 13), (0x22, 0x22, 0x26)),
                  ("circle", (*rotated_point(x, y, CAR_TILT, CAR_CX, CAR_CY), 5), (0xc8, 0xc8, 0xcc)))
]


def inside_background(x, y):
    cx = min(max(x, CORNER), SIZE - CORNER)
    cy = min(max(y, CORNER), SIZE - CORNER)
    return 0 <= x <= SIZE and 0 <= y <= SIZE and (x - cx) ** 2 + (y - cy) ** 2 <= CORNER ** 2


def inside(kind, geometry, x, y):
    if kind == "circle":
        cx, cy, r = geometry
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "below":
        return y >= geometry
    hit = False
    n = len(geometry)
    for i in range(n):
        x1, y1 = geometry[i]
        x2, y2 = geometry[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def sky(y):
    t = min(max(y / SIZE, 0.0), 1.0)
    return tuple(a + (b - a) * t for a, b in zip(SKY_TOP, SKY_BOTTOM))


def colour_at(x, y):
    if not inside_background(x, y):
        return None
    colour = sky(y)
    for kind, geometry, c in SHAPES:
        if inside(kind, geometry, x, y):
            colour = c
    return colour


def render(px):
    """RGBA rows of a px-by-px image."""
    samples = 4
    scale = SIZE / px
    rows = []
    for j in range(px):
        row = bytearray()
        for i in range(px):
            r = g = b = a = 0.0
            for sj in range(samples):
                for si in range(samples):
                    c = colour_at((i + (si + 0.5) / samples) * scale, (j + (sj + 0.5) / samples) * scale)
                    if c is not None:
                        r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
            if a:
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / samples ** 2)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def png(px, rows):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", px, px, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def svg():
    def hexc(c):
        return "#%02x%02x%02x" % c

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
           f'viewBox="0 0 {SIZE} {SIZE}">',
           '  <defs>',
           '    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">',
           f'      <stop offset="0" stop-color="{hexc(SKY_TOP)}"/>',
           f'      <stop offset="1" stop-color="{hexc(SKY_BOTTOM)}"/>',
           '    </linearGradient>',
           '  </defs>',
           f'  <rect width="{SIZE}" height="{SIZE}" rx="{CORNER}" fill="url(#sky)"/>']
    for kind, geometry, c in SHAPES:
        if kind == "below":
            s, r = SIZE, CORNER
            out.append(f'  <path d="M0,{geometry} H{s} V{s - r} A{r},{r} 0 0 1 {s - r},{s} H{r} '
                       f'A{r},{r} 0 0 1 0,{s - r} Z" fill="{hexc(c)}"/>')
        elif kind == "circle":
            cx, cy, r = geometry
            out.append(f'  <circle cx="{cx:g}" cy="{cy:g}" r="{r:g}" fill="{hexc(c)}"/>')
        else:
            pts = " ".join(f"{x:g},{y:g}" for x, y in geometry)
            out.append(f'  <polygon points="{pts}" fill="{hexc(c)}"/>')
    out += ['</svg>', '']
    return "\n".join(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "packaging", "icons"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, "stuntway.svg"), "w", encoding="utf-8") as f:
        f.write(svg())
    for px in SIZES:
        with open(os.path.join(args.out, f"stuntway-{px}.png"), "wb") as f:
            f.write(png(px, render(px)))


if __name__ == "__main__":
    main()
