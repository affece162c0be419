#!/usr/bin/env python3
"""Writes the two levels (assets/Prefab/Map/map1.json and map2.json), the set-piece templates they
use (assets/Prefab/Pieces/) and those pieces' materials (assets/Materials/).

    python3 tools/make_levels.py            # writes the files next to this repo's tools/
    python3 tools/make_levels.py --out DIR  # writes them below DIR instead (DIR/Prefab/..., DIR/Materials/...)
    python3 tools/make_levels.py --check    # exits 1 if a committed file differs from a fresh build

A level is laid out along +z. Both rows follow one centre line, the left row 1.75 units to its left
and the right row 1.75 to its right (3.5 apart: side by side, a tap always reaches across). The
centre line is straight except for gentle S-bends and hills, each a smoothstep over a stretch of z,
so trains can stand on stretches that are exactly straight and flat.

Each level below is a list of pipes (row, first z, last z, rope colours by z) and of pieces placed by
row and z. Ropes hang every 1.25 units along every pipe; a pipe's colour ranges are worked out here
from the colours by z, so this file has to know how long the engine finds each pipe: `Spline` below
builds the same curve the engine does (centripetal Catmull-Rom through the points, ends mirrored)
and measures it the same way. Rope offsets are nudged so that no pipe's length falls within a hair
of a rope's place, where a rounding difference could add or drop its last rope.

Ropes that would hang in a door, a gear or a spring are hidden (colour None), so those pieces stand
clear; so are the ropes of a gear's row for GEAR_SIGHT units before it, so that nothing hides a gear.
Deadly gears face the rider, red with teeth; decorative ones are slate wheels with knobs. Every level
is checked for fairness (see "fairness" below) and nothing is written while one fails. The output is
the same on every run.

How the levels play (z in world units; the runner starts at z 0 on the right row):

Level 1 (map 1, gentle, about 650 units, a minute): yellow, then a green door, then an orange one.
  0-80 right row, with a short left pipe at 14-46 holding diamonds beside an orange patch at 28-36:
  the first choice a second in. The right row's last ropes are orange, so switch left early (overlap
  10); the green door at 128, across to the right at 150-160, a speed zone at 175.
  200-250 both rows: the right one turns orange at 212 and has a gear at 236: switch left.
  Orange door at 282; across at 318-330; 356-420 both rows: the right one turns green at 364 and
  carries a train that rolls at the runner from 410: be on the left by then. A spring at 462 lifts the runner over the
  gap after 470 onto the left row's next pipe; across at 548-560 onto the last pipe, with a tube at
  590-625 and diamonds before the end at 650. Fever comes on about two thirds of the way.

Level 2 (map 2, harder, about 830 units, 85 s): green, blue, orange, purple, yellow, green. The same
opening choice as level 1 (a blue patch at 28-36); overlaps of 6-8 units and switch windows of half a
second to a second: the right row's first pipe turns blue before its end, the left one has a gear,
a train on each row, gears where the other row's colour is wrong until just before, a spring over the
gap after 600, a tube at 750-780 and a speed zone on the last pipe, which ends at 828.
"""

import argparse
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, '..', 'assets')

ROW_OFFSET = 1.75       # each row's distance from the centre line
POINT_SPACING = 4.0     # z between a pipe's control points
ROPE_SPACING = 1.25
ROPE_OFFSET = 1.0       # first rope from a pipe's start
ROPE_TEMPLATE = 'Prefab/Rope/rope'
CLEAR = 1.5             # ropes within this of a door, gear or spring are hidden
GEAR_SIGHT = 20.0       # no ropes on a gear's row this far before it: nothing hides it
DIAMOND_HEIGHT = 1.2    # above the pipe's line, within the runner's reach
TUBE_LIFT = 1.2         # a tube's line above its pipe's, so the rider is inside it
NONE = -1
YELLOW, GREEN, BLUE, PURPLE, ORANGE = 0, 1, 2, 3, 4
COLOUR_NAMES = ['yellow', 'green', 'blue', 'purple', 'orange']


# --- the engine's spline, for lengths ------------------------------------------------------------

GAUSS_NODES = [0.0469100770, 0.2307653449, 0.5, 0.7692346551, 0.9530899230]
GAUSS_WEIGHTS = [0.1184634425, 0.2393143352, 0.2844444444, 0.2393143352, 0.1184634425]


def add(a, b):
    return [a[0] + b[0], a[1] + b[1], a[2] + b[2]]


def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def mul(a, k):
    return [a[0] * k, a[1] * k, a[2] * k]


def norm(a):
    return math.sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2])


class Spline:
    """The engine's open spline through points: its pieces, length and points by distance."""

    def __init__(self, points):
        pts = []
        for p in points:
            if not pts or norm(sub(p, pts[-1])) >= 1e-5:
                pts.append(p)
        n = len(pts)

        def point(i):
            if i < 0:
                return sub(mul(pts[0], 2.0), pts[1])
            if i >= n:
                return sub(mul(pts[n - 1], 2.0), pts[n - 2])
            return pts[i]

        self.segments = []
        for s in range(n - 1):
            p0, p1, p2, p3 = point(s - 1), point(s), point(s + 1), point(s + 2)
            d0 = max(math.sqrt(norm(sub(p1, p0))), 1e-6)
            d1 = max(math.sqrt(norm(sub(p2, p1))), 1e-6)
            d2 = max(math.sqrt(norm(sub(p3, p2))), 1e-6)
            m1 = mul(add(sub(mul(sub(p1, p0), 1 / d0), mul(sub(p2, p0), 1 / (d0 + d1))), mul(sub(p2, p1), 1 / d1)), d1)
            m2 = mul(add(sub(mul(sub(p2, p1), 1 / d1), mul(sub(p3, p1), 1 / (d1 + d2))), mul(sub(p3, p2), 1 / d2)), d1)
            a = add(add(sub(mul(p1, 2.0), mul(p2, 2.0)), m1), m2)
            b = sub(sub(add(mul(p1, -3.0), mul(p2, 3.0)), mul(m1, 2.0)), m2)
            self.segments.append((a, b, m1, p1))
        # The arc-length table, sampled as the engine samples it.
        self.table = []  # (distance at start, segment, t0, t1, length)
        total = 0.0
        for s, seg in enumerate(self.segments):
            rough = sum(norm(sub(self.at(seg, (i + 1) / 4), self.at(seg, i / 4))) for i in range(4))
            count = min(max(int(math.ceil(rough / 1.0)), 4), 64)
            for j in range(count):
                t0 = j / count
                t1 = 1.0 if j + 1 == count else (j + 1) / count
                length = self.arc(seg, t0, t1)
                self.table.append((total, s, t0, t1, length))
                total += length
        self.length = total

    @staticmethod
    def at(seg, t):
        a, b, c, d = seg
        return add(mul(add(mul(add(mul(a, t), b), t), c), t), d)

    @staticmethod
    def velocity(seg, t):
        a, b, c, _ = seg
        return add(mul(add(mul(a, 3.0 * t), mul(b, 2.0)), t), c)

    def arc(self, seg, t0, t1):
        return sum(w * norm(self.velocity(seg, t0 + (t1 - t0) * x)) for x, w in zip(GAUSS_NODES, GAUSS_WEIGHTS)) * (t1 - t0)

    def point(self, distance):
        d = min(max(distance, 0.0), self.length)
        for start, s, t0, t1, length in self.table:
            if d <= start + length or (start, s, t0, t1, length) == self.table[-1]:
                u = 0.0 if length <= 0 else (d - start) / length
                return self.at(self.segments[s], t0 + (t1 - t0) * min(max(u, 0.0), 1.0))
        return self.at(self.segments[-1], 1.0)


# --- the level's shape ---------------------------------------------------------------------------

def smoothstep(u):
    u = min(max(u, 0.0), 1.0)
    return u * u * (3.0 - 2.0 * u)


def dsmoothstep(u):
    return 6.0 * u * (1.0 - u) if 0.0 < u < 1.0 else 0.0


class Shape:
    """The centre line: x and y as sums of smooth steps over stretches of z."""

    def __init__(self, bends, hills):
        self.bends = bends  # (z from, z to, change of x)
        self.hills = hills  # (z from, z to, change of y)

    @staticmethod
    def value(steps, z):
        return sum(dv * smoothstep((z - z0) / (z1 - z0)) for z0, z1, dv in steps)

    @staticmethod
    def slope(steps, z):
        return sum(dv * dsmoothstep((z - z0) / (z1 - z0)) / (z1 - z0) for z0, z1, dv in steps)

    def centre(self, z):
        return [self.value(self.bends, z), self.value(self.hills, z), z]

    def direction(self, z):
        d = [self.slope(self.bends, z), self.slope(self.hills, z), 1.0]
        return mul(d, 1.0 / norm(d))

    def side(self, z):
        """The unit vector to the right of the line, level with the ground."""
        dx = self.slope(self.bends, z)
        return mul([1.0, 0.0, -dx], 1.0 / math.sqrt(1.0 + dx * dx))

    def row_point(self, row, z):
        k = ROW_OFFSET if row == 'R' else -ROW_OFFSET
        return add(self.centre(z), mul(self.side(z), k))

    def is_straight(self, z0, z1):
        return all(self.slope(self.bends, z) == 0 and self.slope(self.hills, z) == 0
                   for z in frange(z0, z1, 0.5))


def frange(a, b, step):
    out = []
    x = a
    while x < b - 1e-9:
        out.append(x)
        x += step
    out.append(b)
    return out


def r3(v):
    return [round(v[0], 3), round(v[1], 3), round(v[2], 3)]


def euler(direction):
    """Euler angles (degrees, the engine's yaw-pitch-roll order) that turn +z onto direction."""
    yaw = math.degrees(math.atan2(direction[0], direction[2]))
    pitch = -math.degrees(math.asin(max(-1.0, min(1.0, direction[1]))))
    return [round(pitch, 3), round(yaw, 3), 0.0]


# --- a level -------------------------------------------------------------------------------------

class Level:
    def __init__(self, name, shape, start_colour):
        self.name = name
        self.shape = shape
        self.start_colour = start_colour
        self.pipes = {'R': [], 'L': []}
        self.pieces = []
        self.scenery = []
        self.clear = {'R': [], 'L': []}  # z of pieces that keep ropes away
        self.gears = []                   # (row, z) of the deadly gears
        self.doors = []                   # (row, z, colour)
        self.springs = []                 # (row, z, landing row, landing z)
        self.trains = []                  # (row, z)
        self.ropes = {'R': [], 'L': []}   # (z, colour) of every rope shown, filled by build

    # Pipes ---------------------------------------------------------------------------------------
    def pipe(self, row, z0, z1, colours):
        """A pipe from z0 to z1; colours: (z, colour) pairs, each colour holding from its z on."""
        self.pipes[row].append({'z0': z0, 'z1': z1, 'colours': sorted(colours)})

    def find_pipe(self, row, z):
        """The index in its row (rows are in z order) of the pipe of `row` that reaches z."""
        for i, p in enumerate(sorted(self.pipes[row], key=lambda p: p['z0'])):
            if p['z0'] <= z <= p['z1']:
                return i
        raise ValueError('%s: no %s pipe at z %s' % (self.name, row, z))

    # Pieces --------------------------------------------------------------------------------------
    def place(self, row, z, lift=0.0):
        p = self.shape.row_point(row, z)
        p[1] += lift
        return r3(p), euler(self.shape.direction(z))

    def piece(self, template, name, row, z, lift=0.0, turn=0.0):
        self.find_pipe(row, z)
        position, rotation = self.place(row, z, lift)
        rotation[1] = round(rotation[1] + turn, 3)
        self.pieces.append({'template': template, 'name': name, 'position': position, 'rotation': rotation})

    def gear(self, row, z):
        """A deadly gear on `row` at z, its blade turned to face the rider; the ropes before it on its
        row are left out so that nothing hides it (and no wrong pass flashes over it)."""
        self.piece('Prefab/Pieces/gear', 'gear_%s%d' % (row, z), row, z, 0.0, 90.0)
        self.clear[row].append(z)
        self.gears.append((row, z))

    def door(self, row, z, colour):
        self.piece('Prefab/Pieces/door_' + COLOUR_NAMES[colour], 'door_%s%d' % (row, z), row, z)
        self.clear[row].append(z)
        self.doors.append((row, z, colour))

    def speed_zone(self, row, z):
        self.piece('Prefab/Pieces/speedzone', 'speed_%s%d' % (row, z), row, z)

    def diamonds(self, row, z, count, step=2.5):
        for i in range(count):
            self.piece('Prefab/Pieces/diamond', 'diamond_%s%d' % (row, round(z + i * step)), row, z + i * step,
                       DIAMOND_HEIGHT)

    def train(self, row, z):
        """A train at z facing back down the pipe, rolling towards the runner along its 40-unit track."""
        if not self.shape.is_straight(z - 45, z + 5):
            raise ValueError('%s: the train at %s %s needs a straight, flat stretch' % (self.name, row, z))
        self.piece('Prefab/Pieces/train', 'train_%s%d' % (row, z), row, z, 0.0, 180.0)
        self.trains.append((row, z))

    def spring(self, row, z, land_row, land_z):
        self.find_pipe(row, z)
        land = self.find_pipe(land_row, land_z)
        name = 'spring_%s%d' % (row, z)
        position, rotation = self.place(row, z)
        target, _ = self.place(land_row, land_z)
        spline = '%sPipe/%s%d' % ('right' if land_row == 'R' else 'left', land_row, land)
        self.pieces.append({
            'name': name, 'position': position, 'rotation': rotation,
            'components': [
                {'type': 'Spring', 'Target': 'pieces/%s_target' % name, 'spline': spline, 'flyHeight': 8, 'time': 1.6},
                {'type': 'BoxCollider', 'trigger': True, 'center': [0, 0.8, 0], 'size': [1.6, 1.0, 1.0]},
            ],
            'children': [{'template': 'Prefab/Pieces/spring', 'name': 'pad'}],
        })
        self.pieces.append({'name': name + '_target', 'position': target})
        self.clear[row].append(z)
        self.springs.append((row, z, land_row, land_z))

    def tube(self, row, z0, z1):
        self.find_pipe(row, z0)
        self.find_pipe(row, z1)
        name = 'tube_%s%d' % (row, z0)
        path = 'pieces/' + name
        points = []
        for z in frange(z0, z1, POINT_SPACING):
            p = self.shape.row_point(row, z)
            p[1] += TUBE_LIFT
            points.append(r3(p))
        entry, rotation = self.place(row, z0)
        self.pieces.append({
            'name': name,
            'components': [
                {'type': 'Spline', 'points': points},
                {'type': 'PathInput'},
                {'type': 'TubeMesh', 'radius': 1.9, 'sides': 16, 'pieceLength': 5, 'ringSpacing': 1,
                 'material': 'Materials/tube'},
                {'type': 'Guandao', 'createMesh': path, 'spline': path, 'SplinePath': path,
                 'controller': 'Animation/guandao', 'SpeedChangePer': 0.5, 'Time': 2},
            ],
            'children': [{
                'name': 'entry', 'position': entry, 'rotation': rotation,
                'components': [
                    {'type': 'GuandaoTrigger', 'guandao': path},
                    {'type': 'BoxCollider', 'trigger': True, 'center': [0, 1.3, 0], 'size': [2.6, 2.6, 0.6]},
                ],
            }],
        })

    def decor(self, x, z, scale):
        """A decorative gear beside the level, x from the centre line, turned to face the rider."""
        c = self.shape.centre(z)
        self.scenery.append({'template': 'Prefab/Pieces/decorGear', 'name': 'decor_%d' % z,
                             'position': r3([c[0] + x, c[1] + 2.0, z]), 'rotation': [0, 90, 0], 'scale': scale})

    # Output --------------------------------------------------------------------------------------
    def pipe_node(self, row, index, pipe):
        points = [r3(self.shape.row_point(row, z)) for z in frange(pipe['z0'], pipe['z1'], POINT_SPACING)]
        spline = Spline(points)
        # The first rope stands ROPE_OFFSET in; nudge it so the last rope's place is clear of the end.
        offset = ROPE_OFFSET
        while True:
            span = (spline.length - offset) / ROPE_SPACING
            if 0.05 < span - math.floor(span) < 0.95:
                break
            offset += 0.1
        count = int(math.floor((spline.length - offset) / ROPE_SPACING)) + 1
        colours = []
        for i in range(count):
            z = spline.point(offset + i * ROPE_SPACING)[2]
            colour = pipe['colours'][0][1]
            for cz, c in pipe['colours']:
                if z >= cz:
                    colour = c
            if any(abs(z - cz) <= CLEAR for cz in self.clear[row]):
                colour = NONE
            if any(r == row and gz - GEAR_SIGHT <= z <= gz for r, gz in self.gears):
                colour = NONE
            colours.append(colour)
            if colour != NONE:
                self.ropes[row].append((z, colour))
        ranges = []
        for i, c in enumerate(colours):
            if ranges and ranges[-1][2] == c and ranges[-1][1] == i - 1:
                ranges[-1][1] = i
            else:
                ranges.append([i, i, c])
        name = '%s%d' % (row, index)
        path = '%sPipe/%s' % ('right' if row == 'R' else 'left', name)
        node = {
            'name': name,
            'components': [
                {'type': 'Spline', 'points': points},
                {'type': 'PathInput', 'spline': path},
                # One mesh for the whole pipe: a pipe is drawn in one call, never culled piece by piece.
                {'type': 'TubeMesh', 'radius': 0.45, 'sides': 10, 'pieceLength': 10, 'ringSpacing': 1,
                 'material': 'Materials/pipe', 'merged': True},
                {'type': 'Pipe', 'cgo': path + '/ropes', 'spline': path, 'SplinePath': path, 'colorList': ranges},
            ],
            'children': [{
                'name': 'ropes',
                'components': [{'type': 'ObjectCreator', 'input': path, 'template': ROPE_TEMPLATE,
                                'spacing': ROPE_SPACING, 'offset': round(offset, 3)}],
            }],
        }
        return node, spline.length, count

    def build(self):
        self.ropes = {'R': [], 'L': []}
        rows = {}
        stats = {'ropes': 0, 'length': 0.0}
        for row in ('R', 'L'):
            rows[row] = []
            for i, pipe in enumerate(sorted(self.pipes[row], key=lambda p: p['z0'])):
                node, length, count = self.pipe_node(row, i, pipe)
                rows[row].append(node)
                stats['ropes'] += count
                stats['length'] = max(stats['length'], pipe['z1'])
        root = {
            'name': self.name,
            'components': [{'type': 'Map', 'leftPipe': 'leftPipe', 'rightPipe': 'rightPipe', 'MaxDistance': 5,
                            'peopleColor': self.start_colour}],
            'children': [
                {'name': 'rightPipe', 'children': rows['R']},
                {'name': 'leftPipe', 'children': rows['L']},
                {'name': 'pieces', 'children': self.pieces},
                {'name': 'scenery', 'children': self.scenery},
            ],
        }
        return root, stats


# --- the levels ----------------------------------------------------------------------------------

def level1():
    shape = Shape(bends=[(100, 160, 6.0), (250, 300, -8.0), (480, 540, 5.0)],
                  hills=[(170, 230, 3.0), (520, 580, -3.0)])
    lv = Level('map1', shape, YELLOW)
    lv.pipe('R', 0, 80, [(0, YELLOW), (28, ORANGE), (36, YELLOW), (77, ORANGE)])
    lv.pipe('L', 14, 46, [(14, YELLOW)])
    lv.diamonds('L', 24, 3)
    lv.pipe('L', 70, 160, [(70, YELLOW), (128, GREEN)])
    lv.door('L', 128, GREEN)
    lv.pipe('R', 150, 250, [(150, GREEN), (212, ORANGE)])
    lv.speed_zone('R', 175)
    lv.gear('R', 236)
    lv.pipe('L', 200, 330, [(200, GREEN), (282, ORANGE)])
    lv.diamonds('L', 225, 4)
    lv.door('L', 282, ORANGE)
    lv.pipe('R', 318, 420, [(318, ORANGE), (364, GREEN)])
    lv.train('R', 410)
    lv.pipe('L', 356, 470, [(356, ORANGE)])
    lv.diamonds('L', 440, 4)
    lv.pipe('L', 488, 560, [(488, ORANGE)])
    lv.spring('L', 462, 'L', 494)
    lv.pipe('R', 548, 650, [(548, ORANGE)])
    lv.tube('R', 590, 625)
    lv.diamonds('R', 632, 4)
    lv.decor(-12, 60, 3.0)
    lv.decor(12, 210, 4.0)
    lv.decor(-14, 400, 3.5)
    lv.decor(13, 600, 3.0)
    return lv


def level2():
    shape = Shape(bends=[(60, 110, -5.0), (170, 220, 7.0), (300, 340, -6.0), (470, 520, 6.0), (700, 760, -7.0)],
                  hills=[(120, 180, 4.0), (250, 300, -4.0), (560, 610, 3.0), (760, 810, -3.0)])
    lv = Level('map2', shape, GREEN)
    lv.pipe('R', 0, 70, [(0, GREEN), (28, BLUE), (36, GREEN), (66, BLUE)])
    lv.pipe('L', 14, 46, [(14, GREEN)])
    lv.diamonds('L', 24, 3)
    lv.pipe('L', 63, 150, [(63, GREEN), (126, ORANGE)])
    lv.gear('L', 138)
    lv.pipe('R', 110, 215, [(110, YELLOW), (118, GREEN), (160, BLUE)])
    lv.door('R', 160, BLUE)
    lv.diamonds('R', 175, 3)
    lv.pipe('L', 208, 300, [(208, BLUE), (256, ORANGE)])
    lv.gear('L', 266)
    lv.pipe('R', 230, 330, [(230, ORANGE), (250, BLUE), (298, ORANGE)])
    lv.door('R', 298, ORANGE)
    lv.pipe('L', 323, 430, [(323, ORANGE)])
    lv.train('L', 420)
    lv.pipe('R', 368, 470, [(368, ORANGE), (443, PURPLE)])
    lv.speed_zone('R', 400)
    lv.door('R', 443, PURPLE)
    lv.pipe('L', 464, 560, [(464, PURPLE), (530, YELLOW)])
    lv.gear('L', 540)
    lv.pipe('R', 505, 600, [(505, YELLOW), (515, PURPLE), (583, YELLOW)])
    lv.door('R', 583, YELLOW)
    lv.pipe('R', 620, 700, [(620, YELLOW), (648, BLUE)])
    lv.spring('R', 594, 'R', 624)
    lv.diamonds('R', 630, 3)
    lv.train('R', 690)
    lv.pipe('L', 640, 740, [(640, YELLOW), (712, GREEN)])
    lv.gear('L', 722)
    lv.pipe('R', 712, 800, [(712, YELLOW), (730, GREEN)])
    lv.door('R', 730, GREEN)
    lv.tube('R', 750, 780)
    lv.pipe('L', 794, 828, [(794, GREEN)])
    lv.speed_zone('L', 806)
    lv.diamonds('L', 814, 4)
    lv.decor(-12, 40, 3.0)
    lv.decor(13, 260, 4.0)
    lv.decor(-13, 520, 3.5)
    lv.decor(12, 780, 3.0)
    return lv


# --- fairness ------------------------------------------------------------------------------------
#
# What a player must be able to count on, checked on every level this file writes (both modes fail on
# a level that breaks one): every wrong rope can be avoided by some sequence of taps; a deadly gear
# shows clear of ropes long enough to react; a gap in a row that changes what a tap does is wide
# enough to see; the first choice comes soon after the start; scenery never looks like a hazard.

BASE_SPEED = 10.0
FEVER_SPEED = 12.0        # base plus fever's fifth: the fastest a runner meets a gear at, as a rule
REACT_SECONDS = 1.5       # a hazard shows at least this long before it kills
MIN_GAP = 10.0            # a gap of a row at least this wide: a second at the base speed
FIRST_CHOICE_SECONDS = 3.0
MAX_DISTANCE = 5.0        # Map.MaxDistance: how far a tap reaches across
JUMP_GAP = 2.0            # a jump lands this much further along
GEAR_REACH = 1.0          # a runner on the ground this near a gear's z is hit
TRAIN_TRACK = 40.0        # a train sweeps its row this far back from where it stands
STEP = 0.25               # the z grid the runner's paths are followed on
# A flight is low enough to go through a rope (the rope's trigger against the rider's box) within
# about this of its take-off and of its landing (a little more, as no player times a tap to a
# frame): a hop of 2 units skips no rope, a jump across leaves its row behind.
FLIGHT_LOW = 1.0
NEUTRAL_MATERIALS = {'Materials/steel'}


class Paths:
    """Every path the taps allow, on a grid of z: on the ground (row, z, colour), riding on, tapping
    across (to the nearest pipe of the other row in reach, landing JUMP_GAP further), hopping along,
    or carried by a spring. A flight goes through the ropes near its take-off and its landing
    (FLIGHT_LOW) and over the rest; flights that would cross a door, a gear or a spring are left out
    (what they would do is not plain to a player), which only makes the check stricter. A ride on the
    ground into a gear, the stretch a train sweeps or off a pipe's end (but the last) is lost.

    A move is (next state or 'end', [(row, z from, z to)] where it goes through ropes, z from, z to)."""

    def __init__(self, lv):
        self.lv = lv
        self.rows = {r: sorted(lv.pipes[r], key=lambda p: p['z0']) for r in ('R', 'L')}
        self.end = max(p['z1'] for r in ('R', 'L') for p in lv.pipes[r])
        self.across = math.sqrt(MAX_DISTANCE ** 2 - (2 * ROW_OFFSET) ** 2)
        self.pieces = []  # (row, z) of what a flight must not cross
        for r, z, _ in lv.doors:
            self.pieces.append((r, z))
        for r, z in lv.gears:
            self.pieces.append((r, z))
        for r, z, _, _ in lv.springs:
            self.pieces.append((r, z))

    @staticmethod
    def grid(z):
        return int(round(z / STEP))

    def pipe_at(self, row, z):
        for p in self.rows[row]:
            if p['z0'] - 1e-6 <= z <= p['z1'] + 1e-6:
                return p
        return None

    def lost(self, row, z0, z1):
        """Riding on the ground from z0 to z1 on row ends the ride."""
        if any(r == row and z0 - GEAR_REACH < gz < z1 + GEAR_REACH for r, gz in self.lv.gears):
            return True
        return any(r == row and tz - TRAIN_TRACK <= z1 and z0 <= tz + 3.0 for r, tz in self.lv.trains)

    def flight_clear(self, z0, z1):
        return not any(z0 - CLEAR <= pz <= z1 + CLEAR for _, pz in self.pieces)

    @staticmethod
    def flight(row, z, land_row, land):
        return [(row, z, z + FLIGHT_LOW), (land_row, land - FLIGHT_LOW, land)]

    def moves(self, state):
        """The moves from a state on the ground."""
        row, zi, colour = state
        z = zi * STEP
        pipe = self.pipe_at(row, z)
        out = []
        if pipe is None:
            return out
        z1 = z + STEP
        if z1 > pipe['z1'] + 1e-6:
            if abs(pipe['z1'] - self.end) < 1e-6:
                out.append(('end', [(row, z, z1)], z, z1))
            return out
        if not self.lost(row, z, z1):
            c = colour
            for r, dz, dc in self.lv.doors:
                if r == row and z < dz <= z1:
                    c = dc
            launch = [(lr, lz) for r, sz, lr, lz in self.lv.springs if r == row and z < sz <= z1]
            if launch:
                # Carried over everything up to the landing point.
                lr, lz = launch[0]
                out.append(((lr, self.grid(lz), c), self.flight(row, z, lr, lz), z, lz))
            else:
                out.append(((row, self.grid(z1), c), [(row, z, z1)], z, z1))
        # A tap: across to the nearest pipe of the other row in reach, else a hop along.
        other = 'L' if row == 'R' else 'R'
        best = None
        for p in self.rows[other]:
            near = min(max(z, p['z0']), p['z1'])
            d = math.hypot(near - z, 2 * ROW_OFFSET)
            if d <= MAX_DISTANCE and (best is None or d < best[0]):
                best = (d, near, p)
        if best is not None and best[1] + JUMP_GAP < best[2]['z1']:
            land = best[1] + JUMP_GAP
            if self.flight_clear(z, land):
                out.append(((other, self.grid(land), colour), self.flight(row, z, other, land), z, land))
        elif z + JUMP_GAP <= pipe['z1'] and self.flight_clear(z, z + JUMP_GAP):
            land = z + JUMP_GAP
            out.append(((row, self.grid(land), colour), self.flight(row, z, row, land), z, land))
        return out

    def solve(self):
        """The states some path from the start reaches, and those from which the end is reached."""
        start = ('R', 0, self.lv.start_colour)
        seen = {start}
        todo = [start]
        edges = {}
        while todo:
            s = todo.pop()
            edges[s] = self.moves(s)
            for nxt, _, _, _ in edges[s]:
                if nxt != 'end' and nxt not in seen:
                    seen.add(nxt)
                    todo.append(nxt)
        back = {}
        for s, es in edges.items():
            for nxt, _, _, _ in es:
                back.setdefault(nxt, []).append(s)
        good = set()
        todo = ['end']
        while todo:
            t = todo.pop()
            for s in back.get(t, []):
                if s not in good:
                    good.add(s)
                    todo.append(s)
        return edges, good


def unavoidable_ropes(lv):
    """Wrong ropes no path avoids: for each rope, some path from the start to the end must pass it in
    its colour or not pass it at all."""
    paths = Paths(lv)
    edges, good = paths.solve()
    if ('R', 0, lv.start_colour) not in good:
        return ['%s: no sequence of taps rides from the start to the end' % lv.name]
    problems = []
    for row in ('R', 'L'):
        for rz, rc in lv.ropes[row]:
            fair = False
            for s, es in edges.items():
                if s not in good:
                    continue
                for nxt, passes, z0, z1 in es:
                    if nxt != 'end' and nxt not in good:
                        continue
                    if not z0 < rz <= z1:
                        continue
                    through = any(r == row and a < rz <= b for r, a, b in passes)
                    if not through or s[2] == rc:
                        fair = True
                        break
                if fair:
                    break
            if not fair:
                problems.append('%s: the %s rope on the %s row at z %.1f is wrong for every ride that '
                                'gets there' % (lv.name, COLOUR_NAMES[rc], row, rz))
    return problems


def gear_problems(lv):
    sight = REACT_SECONDS * FEVER_SPEED
    problems = []
    for row, gz in lv.gears:
        hiding = [z for z, _ in lv.ropes[row] if gz - sight <= z <= gz]
        if hiding:
            problems.append('%s: ropes on the %s row at z %.1f..%.1f hide the gear at %s (keep %.0f units '
                            'before it clear)' % (lv.name, row, min(hiding), max(hiding), gz, sight))
    return problems


def gap_problems(lv):
    problems = []
    for row in ('R', 'L'):
        pipes = sorted(lv.pipes[row], key=lambda p: p['z0'])
        for a, b in zip(pipes, pipes[1:]):
            if b['z0'] - a['z1'] < MIN_GAP:
                problems.append('%s: the %s row\'s gap at z %s..%s is %s units, too narrow to see (at least '
                                '%s)' % (lv.name, row, a['z1'], b['z0'], b['z0'] - a['z1'], MIN_GAP))
    return problems


def first_choice_problems(lv):
    first = min(lv.pipes['R'], key=lambda p: p['z0'])
    reach = math.sqrt(MAX_DISTANCE ** 2 - (2 * ROW_OFFSET) ** 2)
    starts = [p['z0'] - reach for p in lv.pipes['L'] if p['z0'] - reach <= first['z1']]
    z = max(min(starts), first['z0']) if starts else float('inf')
    if z > FIRST_CHOICE_SECONDS * BASE_SPEED:
        return ['%s: the first choice (the other row in reach) comes at z %.1f, more than %s s into the '
                'ride' % (lv.name, z, FIRST_CHOICE_SECONDS)]
    return []


def template_look(template):
    """The materials and part names of a set piece's template, all the way down."""
    materials, names = set(), set()
    todo = [template]
    while todo:
        node = todo.pop()
        names.add(node.get('name', ''))
        for c in node.get('components', []):
            if 'material' in c:
                materials.add(c['material'])
        todo.extend(node.get('children', []))
    return materials, names


def look_problems(deadly, decoration):
    hazard_materials, hazard_names = template_look(deadly)
    decor_materials, decor_names = template_look(decoration)
    problems = []
    shared = (hazard_materials & decor_materials) - NEUTRAL_MATERIALS
    if shared:
        problems.append('the decorative gear uses the deadly gear\'s colours: %s' % ', '.join(sorted(shared)))
    teeth = sorted(n for n in decor_names if n.startswith('tooth'))
    if teeth:
        problems.append('the decorative gear has the deadly gear\'s teeth: %s' % ', '.join(teeth))
    return problems


def fairness_problems(levels):
    problems = look_problems(gear_template(True), gear_template(False))
    for lv in levels:
        problems += gap_problems(lv) + first_choice_problems(lv) + gear_problems(lv) + unavoidable_ropes(lv)
    return problems


# --- set pieces ----------------------------------------------------------------------------------

def part(name, shape, material, position, scale, rotation=(0, 0, 0)):
    node = {'name': name, 'position': list(position), 'scale': list(scale),
            'components': [{'type': 'ModelRenderer', 'shape': shape, 'material': material}]}
    if any(rotation):
        node['rotation'] = list(rotation)
    return node


def soft_shadow(y, size, alpha):
    """A soft dark disc lying flat under a piece, so it reads as standing on the pipe."""
    return {'name': 'shadow', 'position': [0, y, 0], 'rotation': [90, 0, 0], 'components': [
        {'type': 'SpriteQuadRenderer', 'sprite': 'UI/Images/shadow', 'size': list(size),
         'color': [0, 0, 0.05, alpha], 'boundsRadius': round(0.6 * max(size), 3)}]}


def glow(size, colour):
    """An additive halo that always faces the camera: pickups shine against the sky."""
    return {'name': 'glow', 'components': [
        {'type': 'SpriteQuadRenderer', 'sprite': 'UI/Images/glow', 'size': [size, size],
         'facesCamera': True, 'additive': True, 'color': colour, 'boundsRadius': round(0.6 * size, 3)}]}


def gear_template(deadly):
    """The deadly gear: a red saw blade with twelve long teeth, facing the rider, on a striped post.
    The decorative one: a slate wheel with round knobs and spokes, nothing sharp and nothing red, so
    that scenery never looks like what ends a ride."""
    if deadly:
        teeth = []
        for i in range(12):
            a = i * math.pi / 6
            teeth.append(part('tooth%d' % i, 'box', 'Materials/gear',
                              (0, round(1.0 * math.cos(a), 3), round(1.0 * math.sin(a), 3)),
                              (0.2, 0.5, 0.3), (round(-math.degrees(a), 3), 0, 0)))
        body = {'name': 'body', 'position': [0, 1.4, 0], 'children': [
            part('blade', 'cylinder', 'Materials/gear', (0, 0, 0), (1.9, 0.18, 1.9), (0, 0, 90)),
            part('hub', 'cylinder', 'Materials/hazardHub', (0, 0, 0), (0.6, 0.3, 0.6), (0, 0, 90)),
        ] + teeth}
        return {
            'name': 'gear',
            'components': [
                {'type': 'Gear', 'body': 'body'},
                {'type': 'BoxCollider', 'trigger': True, 'center': [0, 1.4, 0], 'size': [0.6, 2.0, 2.0]},
            ],
            'children': [body, part('post', 'box', 'Materials/hazardHub', (0, 0.4, 0), (0.14, 0.5, 0.14)),
                         soft_shadow(0.47, (1.4, 0.8), 0.45)],
        }
    knobs = []
    for i in range(6):
        a = i * math.pi / 3
        knobs.append(part('knob%d' % i, 'sphere', 'Materials/decor',
                          (0, round(0.85 * math.cos(a), 3), round(0.85 * math.sin(a), 3)), (0.3, 0.3, 0.3)))
    spokes = [part('spoke%d' % i, 'box', 'Materials/steel', (0, 0, 0), (0.12, 1.5, 0.12), (i * 60, 0, 0))
              for i in range(3)]
    body = {'name': 'body', 'position': [0, 1.3, 0], 'children': [
        part('rim', 'cylinder', 'Materials/decor', (0, 0, 0), (1.6, 0.12, 1.6), (0, 0, 90)),
        part('hub', 'cylinder', 'Materials/steel', (0, 0, 0), (0.45, 0.3, 0.45), (0, 0, 90)),
    ] + spokes + knobs}
    return {
        'name': 'decorGear',
        'components': [{'type': 'RotateGear', 'body': 'body', 'DelayTime': 0.5}],
        'children': [body],
    }


def door_template(colour):
    return {
        'name': 'door_' + COLOUR_NAMES[colour],
        'components': [
            {'type': 'Door', 'sp': 'sign', 'colorType': colour},
            {'type': 'BoxCollider', 'trigger': True, 'center': [0, 1.5, 0], 'size': [2.6, 3.0, 0.4]},
        ],
        'children': [
            part('postLeft', 'box', 'Materials/doorFrame', (-1.35, 1.5, 0), (0.18, 3.0, 0.18)),
            part('postRight', 'box', 'Materials/doorFrame', (1.35, 1.5, 0), (0.18, 3.0, 0.18)),
            part('lintel', 'box', 'Materials/doorFrame', (0, 3.05, 0), (2.9, 0.2, 0.2)),
            {'name': 'sign', 'position': [0, 1.55, 0],
             'components': [{'type': 'SpriteQuadRenderer', 'size': [2.5, 2.9]}]},
        ],
    }


def train_template():
    wheels = []
    for side, x in (('L', -0.8), ('R', 0.8)):
        for i, z in enumerate((-1.8, 0.0, 1.8)):
            wheels.append(part('wheel%s%d' % (side, i), 'cylinder', 'Materials/wheel', (x, 0.45, z), (0.7, 0.15, 0.7),
                               (0, 0, 90)))
    return {
        'name': 'train',
        'children': [
            # Its own rails, straight back along the pipe (the set is placed turned to face the runner).
            {'name': 'track', 'components': [{'type': 'Spline', 'points': [[0, 0, 0], [0, 0, 20], [0, 0, 40]]}]},
            {
                'name': 'train',
                'components': [
                    {'type': 'Train', 'wheel': ['train/' + w['name'] for w in wheels], 'smoke': 'train/smoke',
                     'startMoveDis': 30, 'Speed': 10},
                    {'type': 'PathFollower', 'spline': 'track', 'speed': 0},
                    {'type': 'BoxCollider', 'trigger': True, 'center': [0, 1.4, 0], 'size': [1.8, 2.6, 6.0]},
                ],
                'children': [
                    part('body', 'box', 'Materials/train', (0, 1.3, -0.4), (1.6, 1.6, 5.0)),
                    part('cabin', 'box', 'Materials/trainCabin', (0, 2.35, -1.6), (1.5, 0.9, 1.8)),
                    part('nose', 'cylinder', 'Materials/train', (0, 1.3, 2.3), (1.4, 0.8, 1.4), (90, 0, 0)),
                    part('lamp', 'sphere', 'Materials/lamp', (0, 1.6, 2.75), (0.4, 0.4, 0.2)),
                    part('chimney', 'cylinder', 'Materials/steel', (0, 2.4, 1.2), (0.35, 0.6, 0.35)),
                    {'name': 'smoke', 'active': False, 'position': [0, 2.8, 1.2],
                     'components': [{'type': 'ParticleEmitter', 'rate': 25, 'lifetime': 0.8, 'size': 0.35,
                                     'speed': 2, 'color': [0.85, 0.85, 0.85, 0.7]}]},
                ] + wheels,
            },
        ],
    }


def diamond_template():
    return {
        'name': 'diamond',
        'components': [
            {'type': 'Diamond'},
            {'type': 'SphereCollider', 'trigger': True, 'radius': 0.6},
        ],
        'children': [part('gem', 'diamond', 'Materials/diamond', (0, 0, 0), (0.7, 0.8, 0.7)),
                     glow(1.9, [0.45, 0.9, 1.0, 0.75]), soft_shadow(-0.73, (0.9, 0.9), 0.35)],
    }


def speedzone_template():
    return {
        'name': 'speedzone',
        'components': [
            {'type': 'SpeedChange', 'SpeedChangePer': 0.5, 'Time': 2},
            {'type': 'BoxCollider', 'trigger': True, 'center': [0, 1.3, 0], 'size': [2.6, 2.6, 1.0]},
        ],
        'children': [
            part('postLeft', 'box', 'Materials/speed', (-1.3, 1.4, 0), (0.15, 2.8, 0.15)),
            part('postRight', 'box', 'Materials/speed', (1.3, 1.4, 0), (0.15, 2.8, 0.15)),
            part('arch', 'box', 'Materials/speed', (0, 2.8, 0), (2.75, 0.15, 0.15)),
            part('glow', 'box', 'Materials/speedGlow', (0, 1.4, 0), (2.45, 2.65, 0.05)),
            part('strip', 'box', 'Materials/speed', (0, 0.47, 1.0), (0.5, 0.04, 2.0)),
        ],
    }


def spring_template():
    return {
        'name': 'spring',
        'children': [
            part('base', 'box', 'Materials/steel', (0, 0.5, 0), (1.2, 0.1, 1.2)),
            part('coil', 'cylinder', 'Materials/spring', (0, 0.7, 0), (0.7, 0.35, 0.7)),
            part('pad', 'box', 'Materials/spring', (0, 0.92, 0), (1.3, 0.1, 1.3)),
            soft_shadow(0.47, (1.7, 1.7), 0.4),
        ],
    }


MATERIALS = {
    'pipe': [0.62, 0.64, 0.7],
    'steel': [0.45, 0.47, 0.52],
    'gear': [0.95, 0.08, 0.06],
    'hazardHub': [0.1, 0.1, 0.11],
    'decor': [0.42, 0.5, 0.62],
    'doorFrame': [0.93, 0.93, 0.9],
    'train': [0.5, 0.22, 0.1],
    'trainCabin': [0.2, 0.22, 0.3],
    'wheel': [0.12, 0.12, 0.14],
    'lamp': [1.0, 0.95, 0.6],
    'diamond': [0.35, 0.9, 1.0, 0.9],
    'speed': [0.2, 0.5, 1.0],
    'speedGlow': [0.4, 0.7, 1.0, 0.3],
    'spring': [0.86, 0.1, 0.7],
    'tube': [0.3, 0.8, 0.5, 0.35],
}


# --- writing -------------------------------------------------------------------------------------

def dump(value):
    return json.dumps(value, indent=1) + '\n'


def outputs():
    files = {}
    for template in (gear_template(True), gear_template(False), train_template(), diamond_template(),
                     speedzone_template(), spring_template()):
        files['Prefab/Pieces/%s.json' % template['name']] = dump(template)
    for colour in range(5):
        t = door_template(colour)
        files['Prefab/Pieces/%s.json' % t['name']] = dump(t)
    for name, colour in sorted(MATERIALS.items()):
        files['Materials/%s.json' % name] = json.dumps({'kind': 'Material', 'color': colour}) + '\n'
    stats = {}
    levels = [level1(), level2()]
    for lv in levels:
        root, s = lv.build()
        files['Prefab/Map/%s.json' % lv.name] = dump(root)
        stats[lv.name] = s
    return files, stats, fairness_problems(levels)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--out', default=ASSETS, help='assets folder to write into')
    parser.add_argument('--check', action='store_true', help='exit 1 if a written file would change')
    args = parser.parse_args()
    files, stats, problems = outputs()
    if problems:
        for p in problems:
            print('unfair: ' + p)
        return 1
    changed = []
    for rel, text in sorted(files.items()):
        path = os.path.join(args.out, rel)
        old = None
        if os.path.exists(path):
            with open(path) as f:
                old = f.read()
        if old == text:
            continue
        changed.append(rel)
        if not args.check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w') as f:
                f.write(text)
    for name, s in sorted(stats.items()):
        print('%s: %d ropes, %d units' % (name, s['ropes'], s['length']))
    if args.check:
        for rel in changed:
            print('out of date: ' + rel)
        return 1 if changed else 0
    for rel in changed:
        print('wrote ' + rel)
    return 0


if __name__ == '__main__':
    sys.exit(main())
