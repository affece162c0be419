#!/usr/bin/env python3
"""Builds the runner and the rope: their meshes, the runner's poses and the templates that hold them.

    python3 tools/make_meshes.py            # (re)writes the files below in this repository
    python3 tools/make_meshes.py --out DIR  # writes them under DIR instead (same relative paths)
    python3 tools/make_meshes.py --check    # exits 1 when a file differs from a fresh build

Writes assets/Prefab/People/people.json (the runner), assets/Animation/people.json (its poses, one
state per Peaple state) and assets/Prefab/Rope/rope.json (a rope's two halves). Only the standard
library is used; the output is the same on every run, so a change to a shape is a change to this file.

The runner is a skater on a board, seen from the chase camera behind it:
- "people/model": hips, torso and helmet in the runner's colour (the renderer Peaple recolours);
  "face" (skin), the arms "armL"/"armR" hanging from the shoulders and the legs "legL"/"legR" hanging
  from the hips are children of it, so the poses turn them about their joints. Both arms share one
  mesh, both legs another.
- "skate": the board. Its own MeshHolder is the plain box the board falls as when the ride ends (the
  box collider is fitted to it), drawn by no renderer; "deck" and "trucks" below it are what shows.
- "shadow": a soft dark disc lying just above the pipe's top under the board, shrinking in the air.
- "feverGlow": a warm additive glow about the runner, shown by Peaple only in fever.
Colliders, the trail and the camera target keep the places they had: the look changes no physics.

Every pose keys every joint it moves, so no state inherits a limb from the state before it:
ski (crouched, arms out for balance, a slow sway), jump (crouch, then arms thrown up and knees
tucked), fall (tipping forward, arms flailing), whirl (a full turn with arms straight out), fly
(arms up in a V, legs split, rocking side to side).

A rope is two thin tubes that sag towards the middle, each turning about its outer end (where a knot
sits) when the runner pushes through; the trigger box is unchanged.
"""

import argparse
import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIDES = 10  # around a limb: smooth enough at the size the runner shows


# --- vector helpers ------------------------------------------------------------------------------


def add(a, b):
    return [a[0] + b[0], a[1] + b[1], a[2] + b[2]]


def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def mul(a, s):
    return [a[0] * s, a[1] * s, a[2] * s]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def unit(a):
    n = math.sqrt(dot(a, a))
    return [a[0] / n, a[1] / n, a[2] / n] if n > 1e-9 else [0.0, 1.0, 0.0]


# --- meshes --------------------------------------------------------------------------------------


class Mesh:
    def __init__(self):
        self.positions, self.normals, self.uvs, self.indices = [], [], [], []

    def vertex(self, p, n, uv=(0.0, 0.0)):
        self.positions.append(p)
        self.normals.append(unit(n))
        self.uvs.append(list(uv))
        return len(self.positions) - 1

    def triangle(self, a, b, c):
        """Adds a triangle facing the way its vertices' normals point (the winding is fixed here)."""
        pa, pb, pc = self.positions[a], self.positions[b], self.positions[c]
        facing = cross(sub(pb, pa), sub(pc, pa))
        normal = add(add(self.normals[a], self.normals[b]), self.normals[c])
        if dot(facing, normal) < 0.0:
            b, c = c, b
        self.indices += [a, b, c]

    def json(self):
        r = lambda v: [round(x, 4) + 0.0 for x in v]
        return {
            "type": "MeshHolder",
            "positions": [r(p) for p in self.positions],
            "normals": [r(n) for n in self.normals],
            "uvs": [round(x, 4) + 0.0 for uv in self.uvs for x in uv],
            "indices": self.indices,
        }


def loft(mesh, path, radii, across=None, sides=SIDES, caps=True):
    """A tube along the points of `path`, elliptical with radii (a, b) per point: a along `across`
    (or a direction square to the path), b square to both. Rounded ends when `caps`."""
    rings = []
    for i, p in enumerate(path):
        t = unit(sub(path[min(i + 1, len(path) - 1)], path[max(i - 1, 0)]))
        side = across or ([0.0, 0.0, 1.0] if abs(t[2]) < 0.9 else [1.0, 0.0, 0.0])
        n = unit(cross(side, t)) if across is None else unit(sub(side, mul(t, dot(side, t))))
        b = cross(t, n)
        ra, rb = radii[i]
        ring = []
        for k in range(sides):
            a = 2.0 * math.pi * k / sides
            c, s = math.cos(a), math.sin(a)
            pos = add(p, add(mul(n, ra * c), mul(b, rb * s)))
            nor = add(mul(n, c / ra), mul(b, s / rb))
            ring.append(mesh.vertex(pos, nor, (k / sides, i / max(len(path) - 1, 1))))
        rings.append((ring, t, p, ra, rb))
    for (r0, *_), (r1, *_) in zip(rings, rings[1:]):
        for k in range(sides):
            a, b, c, d = r0[k], r0[(k + 1) % sides], r1[k], r1[(k + 1) % sides]
            mesh.triangle(a, b, d)
            mesh.triangle(a, d, c)
    if caps:
        for ring, t, p, ra, rb, sign in [(*rings[0], -1.0), (*rings[-1], 1.0)]:
            tip = mesh.vertex(add(p, mul(t, sign * 0.7 * min(ra, rb))), mul(t, sign))
            for k in range(sides):
                mesh.triangle(tip, ring[k], ring[(k + 1) % sides])


def ellipsoid(mesh, center, radii, rings=8, sides=SIDES):
    first = len(mesh.positions)
    for i in range(rings + 1):
        polar = math.pi * i / rings
        for k in range(sides):
            a = 2.0 * math.pi * k / sides
            d = [math.sin(polar) * math.cos(a), -math.cos(polar), math.sin(polar) * math.sin(a)]
            pos = add(center, [d[0] * radii[0], d[1] * radii[1], d[2] * radii[2]])
            mesh.vertex(pos, [d[0] / radii[0], d[1] / radii[1], d[2] / radii[2]], (k / sides, i / rings))
    for i in range(rings):
        for k in range(sides):
            a = first + i * sides + k
            b = first + i * sides + (k + 1) % sides
            c, d = a + sides, b + sides
            if i != 0:
                mesh.triangle(a, b, d)
            if i != rings - 1:
                mesh.triangle(a, d, c)


def box(mesh, lo, hi):
    for axis in range(3):
        for side in (0, 1):
            n = [0.0, 0.0, 0.0]
            n[axis] = 1.0 if side else -1.0
            u, v = (axis + 1) % 3, (axis + 2) % 3
            corners = []
            for cu, cv in ((0, 0), (1, 0), (1, 1), (0, 1)):
                p = [0.0, 0.0, 0.0]
                p[axis] = hi[axis] if side else lo[axis]
                p[u] = hi[u] if cu else lo[u]
                p[v] = hi[v] if cv else lo[v]
                corners.append(mesh.vertex(p, n, (cu, cv)))
            mesh.triangle(corners[0], corners[1], corners[2])
            mesh.triangle(corners[0], corners[2], corners[3])


# --- the runner ----------------------------------------------------------------------------------

HIP_Y = 0.86
SHOULDER_Y = 1.38
HEAD_Y = 1.6


def torso_mesh():
    """Hips, torso, neck and helmet: the parts in the runner's colour."""
    m = Mesh()
    path = [[0, HIP_Y - 0.06, 0], [0, 1.0, 0.01], [0, 1.2, 0.0], [0, 1.36, -0.01], [0, 1.46, 0]]
    radii = [(0.17, 0.12), (0.15, 0.11), (0.19, 0.13), (0.2, 0.12), (0.07, 0.07)]
    loft(m, path, radii, across=[1.0, 0.0, 0.0])
    ellipsoid(m, [0, HEAD_Y + 0.035, -0.015], [0.145, 0.13, 0.155])  # helmet
    box(m, [-0.11, HEAD_Y + 0.02, 0.09], [0.11, HEAD_Y + 0.05, 0.2])  # its visor
    return m


def face_mesh():
    m = Mesh()
    ellipsoid(m, [0, HEAD_Y - 0.02, 0.025], [0.12, 0.13, 0.12])
    return m


def arm_mesh():
    """Hangs from the shoulder (the origin) down -y, the hand last."""
    m = Mesh()
    loft(m, [[0, 0, 0], [0, -0.27, 0.02], [0, -0.5, 0.05]], [(0.06, 0.06), (0.05, 0.05), (0.04, 0.04)])
    ellipsoid(m, [0, -0.56, 0.05], [0.05, 0.065, 0.045], rings=6, sides=8)
    return m


def leg_mesh():
    """Hangs from the hip (the origin), the knee a little forward, the shoe on the board."""
    m = Mesh()
    foot = -HIP_Y + 0.04
    loft(m, [[0, 0, 0], [0, -0.4, 0.07], [0, foot, 0.0]], [(0.085, 0.085), (0.07, 0.07), (0.055, 0.055)])
    ellipsoid(m, [0, foot - 0.005, 0.07], [0.07, 0.05, 0.15], rings=6, sides=8)
    return m


def deck_mesh():
    """The board's deck, with a kick at either end, inside the board's collision box in x and z."""
    m = Mesh()
    path, radii = [], []
    for i in range(13):
        z = -0.58 + 1.16 * i / 12
        kick = max(0.0, abs(z) - 0.42) / 0.16
        path.append([0.0, 0.02 + 0.07 * kick * kick, z])
        width = 0.19 * math.sqrt(max(0.05, 1.0 - max(0.0, abs(z) - 0.45) ** 2 / 0.017))
        radii.append((width, 0.022))
    loft(m, path, radii, across=[1.0, 0.0, 0.0], sides=12)
    return m


def trucks_mesh():
    m = Mesh()
    for z in (-0.36, 0.36):
        box(m, [-0.14, -0.045, z - 0.025], [0.14, -0.005, z + 0.025])
        for x in (-0.14, 0.14):
            loft(m, [[x - 0.03, -0.06, z], [x + 0.03, -0.06, z]], [(0.045, 0.045)] * 2, sides=8)
    return m


def part(name, mesh, material, position, bounds, children=None, rotation=None):
    node = {"name": name, "position": position}
    if rotation:
        node["rotation"] = rotation
    node["components"] = [mesh.json(), {"type": "ModelRenderer", "material": material, "boundsRadius": bounds}]
    if children:
        node["children"] = children
    return node


def shadow(name, y, size, alpha=0.45):
    """A soft dark disc lying flat (facing up) at height y."""
    return {
        "name": name,
        "position": [0, y, 0],
        "rotation": [90, 0, 0],
        "components": [
            {
                "type": "SpriteQuadRenderer",
                "sprite": "UI/Images/shadow",
                "size": size,
                "color": [0, 0, 0.05, alpha],
                "boundsRadius": max(size) * 0.6,
            }
        ],
    }


def runner():
    arm, leg = arm_mesh(), leg_mesh()
    board_box = Mesh()  # the collision box of the falling board: the size the board always had
    box(board_box, [-0.2, -0.04, -0.6], [0.2, 0.04, 0.6])
    model = part(
        "model",
        torso_mesh(),
        "Materials/yellow",
        [0, 0, 0],
        1.2,
        children=[
            part("face", face_mesh(), "Materials/skin", [0, 0, 0], 0.3),
            part("armL", arm, "Materials/skin", [-0.23, SHOULDER_Y, 0], 0.7),
            part("armR", arm, "Materials/skin", [0.23, SHOULDER_Y, 0], 0.7),
            part("legL", leg, "Materials/pants", [-0.11, HIP_Y, 0], 0.9),
            part("legR", leg, "Materials/pants", [0.11, HIP_Y, 0], 0.9),
        ],
    )
    return {
        "name": "people",
        "components": [
            {
                "type": "Peaple",
                "trail": "trail",
                "peopleSMR": "people/model",
                "cameraTarget": "cameraTarget",
                "people": "people",
                "skate": "skate",
                "feverGlow": "feverGlow",
                "animator": ".",
                "speed": 10,
            },
            {"type": "PathFollower", "speed": 0},
            {"type": "Animator", "controller": "Animation/people"},
            {"type": "Body", "kinematic": True, "gravity": False},
            {"type": "BoxCollider", "center": [0, 1.45, 0], "size": [0.8, 1.7, 1.2]},
        ],
        "children": [
            {"name": "people", "position": [0, 0.6, 0], "children": [model]},
            {
                "name": "skate",
                "position": [0, 0.55, 0],
                "components": [board_box.json()],
                "children": [
                    part("deck", deck_mesh(), "Materials/skate", [0, 0, 0], 0.7),
                    part("trucks", trucks_mesh(), "Materials/wheel", [0, 0, 0], 0.5),
                ],
            },
            shadow("shadow", 0.47, [0.95, 1.5], 0.5),
            {
                "name": "feverGlow",
                "active": False,
                "position": [0, 1.5, 0],
                "components": [
                    {
                        "type": "SpriteQuadRenderer",
                        "sprite": "UI/Images/glow",
                        "size": [3.6, 3.6],
                        "facesCamera": True,
                        "additive": True,
                        "color": [1.0, 0.6, 0.15, 0.8],
                        "boundsRadius": 2.2,
                    }
                ],
            },
            {"name": "cameraTarget", "position": [0, 5, -9], "rotation": [18, 0, 0]},
            {
                "name": "trail",
                "position": [0, 0.55, -0.5],
                "components": [
                    {
                        "type": "Trail",
                        "emitting": False,
                        "time": 0.4,
                        "width": 0.3,
                        "color": [1, 0.9, 0.35, 1],
                        "minVertexDistance": 0.1,
                    }
                ],
            },
        ],
    }


# --- the poses -----------------------------------------------------------------------------------

JOINTS = ["people/model", "people/model/armL", "people/model/armR", "people/model/legL", "people/model/legR"]
# Rest placements of the joints that only turn (their positions never move).
REST = {
    "people/model/armL": [-0.23, SHOULDER_Y, 0],
    "people/model/armR": [0.23, SHOULDER_Y, 0],
    "people/model/legL": [-0.11, HIP_Y, 0],
    "people/model/legR": [0.11, HIP_Y, 0],
}


def track(path, prop, keys):
    return {"path": path, "property": prop, "keys": [{"time": t, "value": v} for t, v in keys]}


def pose_state(name, length, loop, rotations, body_position=None, shadow_scale=None):
    """rotations: joint -> [(time, euler)]; body_position: [(time, offset of the model)]."""
    tracks = [track("people/model", "position", body_position or [(0, [0, 0, 0])])]
    for joint in JOINTS:
        tracks.append(track(joint, "rotation", rotations.get(joint, [(0, [0, 0, 0])])))
    tracks.append(track("shadow", "scale", shadow_scale or [(0, [1, 1, 1])]))
    return {"name": name, "clip": {"loop": loop, "length": length, "tracks": tracks}}


def animation():
    m, al, ar, ll, lr = JOINTS
    # Riding: the front foot forward, the back one behind, a slight crouch and lean, arms out low.
    ski = pose_state(
        "ski",
        1.2,
        True,
        {
            m: [(0, [8, 12, -2]), (0.6, [10, 12, 2]), (1.2, [8, 12, -2])],
            al: [(0, [-10, 0, -38]), (0.6, [-18, 0, -30]), (1.2, [-10, 0, -38])],
            ar: [(0, [10, 0, 30]), (0.6, [4, 0, 38]), (1.2, [10, 0, 30])],
            ll: [(0, [-16, 0, -4])],
            lr: [(0, [18, 0, 4])],
        },
        body_position=[(0, [0, 0, 0]), (0.6, [0, -0.03, 0]), (1.2, [0, 0, 0])],
    )
    jump = pose_state(
        "jump",
        0.8,
        False,
        {
            m: [(0, [8, 12, 0]), (0.12, [24, 0, 0]), (0.4, [-6, 0, 0]), (0.8, [8, 12, 0])],
            al: [(0, [-10, 0, -38]), (0.12, [20, 0, -20]), (0.35, [-160, 0, -25]), (0.8, [-10, 0, -38])],
            ar: [(0, [10, 0, 30]), (0.12, [20, 0, 20]), (0.35, [-160, 0, 25]), (0.8, [10, 0, 30])],
            ll: [(0, [-16, 0, -4]), (0.12, [-30, 0, -6]), (0.4, [-55, 0, -10]), (0.8, [-16, 0, -4])],
            lr: [(0, [18, 0, 4]), (0.12, [-20, 0, 6]), (0.4, [-40, 0, 10]), (0.8, [18, 0, 4])],
        },
        body_position=[(0, [0, 0, 0]), (0.12, [0, -0.12, 0]), (0.4, [0, 0.28, 0]), (0.8, [0, 0, 0])],
        shadow_scale=[(0, [1, 1, 1]), (0.4, [0.55, 0.55, 1]), (0.8, [1, 1, 1])],
    )
    fall = pose_state(
        "fall",
        0.5,
        False,
        {
            m: [(0, [0, 0, 0]), (0.5, [80, 0, 15])],
            al: [(0, [-10, 0, -38]), (0.15, [-150, 0, -70]), (0.3, [-60, 0, -120]), (0.5, [-170, 0, -60])],
            ar: [(0, [10, 0, 30]), (0.15, [-120, 0, 100]), (0.3, [-170, 0, 50]), (0.5, [-90, 0, 120])],
            ll: [(0, [-16, 0, -4]), (0.5, [30, 0, -25])],
            lr: [(0, [18, 0, 4]), (0.5, [-40, 0, 20])],
        },
        shadow_scale=[(0, [1, 1, 1]), (0.3, [0.01, 0.01, 1])],
    )
    whirl = pose_state(
        "whirl",
        0.85,
        False,
        {
            m: [(0, [0, 0, 0]), (0.425, [0, 180, 0]), (0.85, [0, 360, 0])],
            al: [(0, [0, 0, -90])],
            ar: [(0, [0, 0, 90])],
            ll: [(0, [0, 0, -6])],
            lr: [(0, [0, 0, 6])],
        },
        body_position=[(0, [0, 0, 0]), (0.425, [0, 0.06, 0]), (0.85, [0, 0, 0])],
    )
    fly = pose_state(
        "fly",
        0.6,
        True,
        {
            m: [(0, [-8, 0, -10]), (0.3, [-8, 0, 10]), (0.6, [-8, 0, -10])],
            al: [(0, [-20, 0, -145]), (0.3, [-30, 0, -135]), (0.6, [-20, 0, -145])],
            ar: [(0, [-30, 0, 135]), (0.3, [-20, 0, 145]), (0.6, [-30, 0, 135])],
            ll: [(0, [-35, 0, -12])],
            lr: [(0, [35, 0, 12])],
        },
        shadow_scale=[(0, [0.01, 0.01, 1])],
    )
    return {
        "kind": "AnimatorController",
        "parameters": {"type": 0},
        "defaultState": "ski",
        "states": [ski, jump, fall, whirl, fly],
        "transitions": [
            {"to": name, "parameter": "type", "equals": i}
            for i, name in enumerate(["ski", "jump", "fall", "whirl", "fly"])
        ],
    }


# --- the rope ------------------------------------------------------------------------------------

ROPE_HALF = 1.3  # from a half's pivot to the middle
ROPE_TOP = 1.5  # height of the knots at the pivots
ROPE_SAG = 0.2  # how far the middle hangs below the knots
ROPE_RADIUS = 0.045


def rope_half(direction):
    """One half from its pivot (the origin, at the knot) to the middle, `direction` +1 or -1 in x."""
    m = Mesh()
    path, radii = [], []
    for i in range(9):
        t = i / 8  # 0 at the knot, 1 at the middle
        x = direction * ROPE_HALF * t
        y = ROPE_TOP - ROPE_SAG * (1.0 - (1.0 - t) ** 2)
        path.append([x, y, 0.0])
        radii.append((ROPE_RADIUS, ROPE_RADIUS))
    loft(m, path, radii, across=[0.0, 0.0, 1.0], sides=6)
    ellipsoid(m, [0, ROPE_TOP, 0], [0.09, 0.09, 0.09], rings=5, sides=8)  # the knot
    return m


def rope():
    def half(name, x, direction, controller):
        return {
            "name": name,
            "position": [x, 0, 0],
            "components": [
                rope_half(direction).json(),
                {"type": "ModelRenderer", "material": "Materials/yellow", "boundsRadius": 2.0},
                {"type": "Animator", "controller": controller},
            ],
        }

    return {
        "name": "rope",
        "components": [
            {
                "type": "Rope",
                "visible": "visible",
                "left": "left",
                "right": "right",
                "leftSMR": "left",
                "rightSMR": "right",
            },
            {"type": "Body", "kinematic": True, "gravity": True},
            {"type": "BoxCollider", "trigger": True, "center": [0, 1.4, 0], "size": [3.0, 2.4, 0.2]},
        ],
        "children": [
            half("left", -ROPE_HALF, 1, "Animation/ropeLeft"),
            half("right", ROPE_HALF, -1, "Animation/ropeRight"),
            {
                "name": "visible",
                "active": False,
                "position": [0, 1.4, 0],
                "components": [
                    {"type": "ModelRenderer", "boundsRadius": 1.6},
                    {"type": "RopeVisible", "left": "left", "right": "right"},
                ],
            },
        ],
    }


# --- output --------------------------------------------------------------------------------------


def dump(value):
    """Two-space JSON, each list of numbers on one line (a mesh's lists: one line each)."""

    def flat(v):
        if isinstance(v, dict):
            return {k: flat(x) for k, x in v.items()}
        if isinstance(v, list):
            if all(isinstance(x, (int, float)) for x in v):
                return "\0" + json.dumps(v) + "\0"
            if all(isinstance(x, list) and all(isinstance(y, (int, float)) for y in x) for x in v) and v:
                return "\0[" + ", ".join(json.dumps(x) for x in v) + "]\0"
            return [flat(x) for x in v]
        return v

    text = json.dumps(flat(value), indent=2)
    return text.replace('"\\u0000', "").replace('\\u0000"', "") + "\n"


def files():
    return {
        "assets/Prefab/People/people.json": dump(runner()),
        "assets/Animation/people.json": dump(animation()),
        "assets/Prefab/Rope/rope.json": dump(rope()),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", help="folder to write into instead of this repository")
    parser.add_argument("--check", action="store_true", help="exit 1 if a committed file is out of date")
    args = parser.parse_args()
    stale = []
    for relative, text in files().items():
        path = os.path.join(args.out or ROOT, relative)
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    current = f.read()
            except OSError:
                current = None
            if current != text:
                stale.append(relative)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    if stale:
        print("make_meshes: out of date (run tools/make_meshes.py): " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
