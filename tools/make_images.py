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
- shadow: the soft contact shadow under the runner and the pieces, a dark disc fading out to its rim
  (tinted and made translucent by whoever draws it).
- glow: a white disc fading from the middle, drawn additively around diamonds, fever and boosts.
- panel, gauge: the interface's rounded, translucent dark panels (the diamond counter, the fever
  gauge), each drawn at its rectangle's shape so no corner is stretched, with a light rim.
- gaugeFill, button: rounded white shapes with a lit top and a darker lip, tinted by the interface
  (the fever gauge's fill, every button).
- card: the result screen's card, a rounded near-white panel with a soft shadow below it.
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


def radial(size, profile, rgb):
    """A square image whose alpha is profile(r) at distance r from the middle (1 at an edge's middle)."""
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = math.hypot((px + 0.5) / size * 2.0 - 1.0, (py + 0.5) / size * 2.0 - 1.0)
            row += bytes(list(rgb) + [round(max(0.0, min(1.0, profile(r))) * 255)])
        rows.append(bytes(row))
    return png(size, size, rows)


def shadow():
    return radial(64, lambda r: (1.0 - min(r, 1.0) ** 2) ** 1.5, (0, 0, 0))


def glow():
    return radial(64, lambda r: (1.0 - min(r, 1.0)) ** 2, (255, 255, 255))


def rounded(width, height, radius, paint, margin=0.0):
    """An image of width x height pixels holding a rounded rectangle inset by `margin` pixels, corner
    radius `radius`. paint(d, v) gives (r, g, b, a) for a pixel at signed distance d (pixels, < 0
    inside) from the outline, v its height from 0 (top) to 1 (bottom); edges are smoothed over a
    pixel."""
    rows = []
    hx, hy = width / 2.0 - margin, height / 2.0 - margin
    for py in range(height):
        row = bytearray()
        v = (py + 0.5) / height
        for px in range(width):
            qx = abs(px + 0.5 - width / 2.0) - (hx - radius)
            qy = abs(py + 0.5 - height / 2.0) - (hy - radius)
            d = math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - radius
            r, g, b, a = paint(d, v)
            row += bytes([round(r), round(g), round(b), round(max(0.0, min(1.0, a)) * 255)])
        rows.append(bytes(row))
    return png(width, height, rows)


def coverage(d):
    return max(0.0, min(1.0, 0.5 - d))


def mix(a, b, t):
    return [x + (y - x) * t for x, y in zip(a, b)]


def dark_panel(rim_width):
    """A dark translucent fill, deeper at the bottom, with a light rim."""

    def paint(d, v):
        fill = mix([30, 40, 70], [12, 16, 34], v)
        rim = max(0.0, min(1.0, (d + rim_width + 0.5)))  # 1 on the rim, 0 inside it
        colour = mix(fill, [235, 240, 255], rim)
        return (*colour, coverage(d) * (0.55 + 0.35 * rim))

    return paint


def panel():
    return rounded(250, 86, 43, dark_panel(2.5))


def gauge():
    return rounded(56, 640, 28, dark_panel(2.5))


def gauge_fill():
    def paint(d, v):
        shade = 255 - 45 * v
        edge = max(0.0, min(1.0, (d + 4.0) / 4.0))
        return (*mix([shade] * 3, [255, 255, 255], edge * 0.6), coverage(d))

    return rounded(40, 624, 20, paint)


def button():
    def paint(d, v):
        lip = 1.0 if v > 0.84 else 0.0  # the darker lip along the bottom
        shade = 255 - 35 * v - 70 * lip
        shine = 25 if 0.08 < v < 0.4 else 0
        c = min(255, shade + shine)
        return (c, c, c, coverage(d))

    return rounded(250, 75, 30, paint)


def card():
    width, height, margin, shadow_depth = 440, 550, 14, 8.0

    def paint(d, v):
        if d <= 0.5:
            body = coverage(d)
            c = mix([255, 255, 255], [232, 236, 246], v)
            return (*c, 0.96 * body + (1.0 - body) * 0.3)
        # Outside the card: its soft shadow, a little below.
        return (10, 14, 30, 0.3 * math.exp(-d / shadow_depth) * (0.6 + 0.4 * v))

    return rounded(width, height, 36, paint, margin=margin)


IMAGES = {
    "diamond.png": diamond,
    "fail.png": fail,
    "win.png": win,
    "flash.png": flash,
    "shadow.png": shadow,
    "glow.png": glow,
    "panel.png": panel,
    "gauge.png": gauge,
    "gaugeFill.png": gauge_fill,
    "button.png": button,
    "card.png": card,
}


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
