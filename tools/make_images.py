#!/usr/bin/env python3
"""Draws the interface's images into assets/UI/Images/.

    python3 tools/make_images.py            # (re)writes assets/UI/Images/*.png of this repository
    python3 tools/make_images.py --out DIR  # writes them into DIR instead
    python3 tools/make_images.py --check    # exits 1 when a file differs from a fresh drawing

Run it from anywhere (paths are taken from this file's place); it takes a few seconds.

Only the standard library is used (zlib, struct). Each image is a few flat-shaded shapes, smoothed by
sampling every pixel 4 x 4 times, on a transparent background. The output is the same on every run,
so a change to an image is a change to this file.

- diamond: the gem of the diamond counter and of the diamonds flying into it, in its own colours
  (the interface draws it untinted).
- fail: the sign of the result screen after a ride that ended: a red disc with a white cross.
- win: the sign of a won level: a gold star.
- flash: the red vignette of a wrong pass, strong at the edges and clear in the middle (drawn
  directly, a smooth ramp needs no supersampling).
"""

import argparse
import math
import os
import struct
import sys
import zlib

SUPERSAMPLE = 4


# --- shapes: each is a function (x, y) -> inside, on a square of side 1 ------------------------


def polygon(points):
    """Inside a polygon (even-odd rule)."""

    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            x0, y0 = points[i]
            x1, y1 = points[(i + 1) % n]
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit

    return inside


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def bar(x0, y0, x1, y1, half_width):
    """A stroke between two points with round ends."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx - x, y0 + t * dy - y
        return px * px + py * py <= half_width * half_width

    return inside


def star(cx, cy, outer, inner, points=5):
    corners = []
    for i in range(points * 2):
        angle = -math.pi / 2 + i * math.pi / points
        r = outer if i % 2 == 0 else inner
        corners.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    return polygon(corners)


# --- drawing ------------------------------------------------------------------------------------


def render(size, layers):
    """Paints layers [(shape, (r, g, b, a)), ...] in order, each over the ones before it."""
    rows = []
    step = 1.0 / (size * SUPERSAMPLE)
    samples = SUPERSAMPLE * SUPERSAMPLE
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(SUPERSAMPLE):
                y = (py * SUPERSAMPLE + sy + 0.5) * step
                for sx in range(SUPERSAMPLE):
                    x = (px * SUPERSAMPLE + sx + 0.5) * step
                    colour = None
                    for shape, rgba in reversed(layers):
                        if shape(x, y):
                            colour = rgba
                            break
                    if colour:
                        a = colour[3] / 255.0
                        acc[0] += colour[0] * a
                        acc[1] += colour[1] * a
                        acc[2] += colour[2] * a
                        acc[3] += a
            alpha = acc[3] / samples
            if alpha > 0.0:
                rgb = [round(c / acc[3]) for c in acc[:3]]
            else:
                rgb = [0, 0, 0]
            row += bytes(rgb + [round(alpha * 255)])
        rows.append(bytes(row))
    return png(size, size, rows)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )


# --- the images ---------------------------------------------------------------------------------


def diamond():
    # A brilliant seen from the side: a crown of three facets over a pavilion of two, with a
    # highlight on the table.
    top, girdle, bottom = 0.2, 0.4, 0.92
    left, right = 0.06, 0.94
    crown_l, crown_r = 0.3, 0.7
    mid = 0.5
    return render(
        128,
        [
            (polygon([(crown_l, top), (crown_r, top), (right, girdle), (mid, bottom), (left, girdle)]),
             (20, 90, 140, 255)),
            (polygon([(crown_l + 0.02, top + 0.03), (crown_r - 0.02, top + 0.03), (right - 0.05, girdle - 0.01),
                      (left + 0.05, girdle - 0.01)]), (120, 230, 255, 255)),
            (polygon([(crown_l + 0.02, top + 0.03), (mid, top + 0.03), (mid - 0.08, girdle - 0.01),
                      (left + 0.05, girdle - 0.01)]), (190, 245, 255, 255)),
            (polygon([(left + 0.05, girdle + 0.02), (mid - 0.01, girdle + 0.02), (mid - 0.01, bottom - 0.07)]),
             (60, 190, 235, 255)),
            (polygon([(mid + 0.01, girdle + 0.02), (right - 0.05, girdle + 0.02), (mid + 0.01, bottom - 0.07)]),
             (30, 140, 200, 255)),
            (polygon([(0.34, 0.27), (0.44, 0.25), (0.38, 0.33)]), (255, 255, 255, 230)),
        ],
    )


def fail():
    return render(
        256,
        [
            (disc(0.5, 0.5, 0.46), (150, 30, 30, 255)),
            (disc(0.5, 0.5, 0.41), (240, 80, 70, 255)),
            (bar(0.33, 0.33, 0.67, 0.67, 0.06), (255, 255, 255, 255)),
            (bar(0.67, 0.33, 0.33, 0.67, 0.06), (255, 255, 255, 255)),
        ],
    )


def win():
    return render(
        256,
        [
            (star(0.5, 0.53, 0.47, 0.21), (190, 110, 10, 255)),
            (star(0.5, 0.53, 0.39, 0.175), (255, 205, 40, 255)),
            (star(0.5, 0.53, 0.2, 0.09), (255, 235, 140, 255)),
        ],
    )


def flash():
    """The wrong pass's flash, stretched over the whole screen: red, strong at the edges and clear in
    the middle, so the runner and what lies ahead stay in sight while it shows."""
    size = 256
    clear, strong = 0.5, 1.05  # distances from the centre (1 = the middle of an edge)
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            x = (px + 0.5) / size * 2.0 - 1.0
            y = (py + 0.5) / size * 2.0 - 1.0
            u = min(max((math.hypot(x, y) - clear) / (strong - clear), 0.0), 1.0)
            alpha = u * u * (3.0 - 2.0 * u)
            row += bytes([225, 20, 25, round(alpha * 255)])
        rows.append(bytes(row))
    return png(size, size, rows)


IMAGES = {"diamond.png": diamond, "fail.png": fail, "win.png": win, "flash.png": flash}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, "..", "assets", "UI", "Images")
    parser.add_argument("--out", default=default_out, help="folder to write into")
    parser.add_argument("--check", action="store_true", help="compare with the files instead of writing")
    args = parser.parse_args()

    stale = []
    for name, draw in IMAGES.items():
        data = draw()
        path = os.path.join(args.out, name)
        if args.check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                stale.append(path)
            continue
        os.makedirs(args.out, exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    if stale:
        for path in stale:
            print(f"stale or missing: {os.path.normpath(path)} (run tools/make_images.py)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
