#!/usr/bin/env python3
"""Draws the map picture of every mission from its level file.

    python3 tools/art/levelmaps.py [--data data] [--out art/images/maps]

Each mission of data/game/levels/world_*.xml names its picture
(gfx/maps/<name>.png, drawn from art/images/maps/<name>.svg). The roads are
drawn along the very curve the game moves units on (a uniform cubic B-spline
over the path's points with mirrored end points), so a road always matches
its path; ground patches are scattered by a seed of the picture's name, and
ponds are put where they touch no road, tower place, base or decoration.
Run it after moving a path, a place or a decoration, and commit the SVGs.
"""
import argparse
import math
import os
import random
import re
import sys
import xml.etree.ElementTree as ET

CELL = 64
# Ground, patches and ponds of each world number (the palette of docs/art.md).
STYLES = {
    0: ("#8DB35E", "#6A8F3F", "#6FA8C7"),
    1: ("#D9C38A", "#C9A66B", "#6FA8C7"),
    2: ("#EEF2F5", "#D2DCE3", "#A8D8F0"),
    3: ("#A9A596", "#9A968C", "#6FA8C7"),
    100: ("#8C7A5E", "#6B5A3A", "#5E4E6E"),
    200: ("#DCE6EE", "#B9CCDA", "#7FB3D5"),
    300: ("#7E9F57", "#6A8F3F", "#6FA8C7"),
}
ROAD_LAYERS = (
    'stroke="#2B2118" stroke-width="58" stroke-linecap="round" stroke-linejoin="round"',
    'stroke="#A7844C" stroke-width="54" stroke-linecap="round" stroke-linejoin="round"',
    'stroke="#C9A66B" stroke-width="42" stroke-linecap="round" stroke-linejoin="round"',
    'stroke="#A7844C" stroke-width="2" stroke-dasharray="10 14" opacity="0.6"',
)
ROAD_HALF = 29


def spline(points, steps=24):
    """The path's curve as the game samples it, coarser."""
    if len(points) < 3:
        return list(points)
    p = [(2 * points[0][0] - points[1][0], 2 * points[0][1] - points[1][1])] + points
    p.append((2 * points[-1][0] - points[-2][0], 2 * points[-1][1] - points[-2][1]))
    out = []
    for s in range(len(p) - 3):
        for i in range(steps + 1 if s == len(p) - 4 else steps):
            t = i / steps
            u = 1 - t
            w = (u * u * u, 3 * t ** 3 - 6 * t * t + 4, -3 * t ** 3 + 3 * t * t + 3 * t + 1, t ** 3)
            out.append((sum(p[s + k][0] * w[k] for k in range(4)) / 6, sum(p[s + k][1] * w[k] for k in range(4)) / 6))
    return out


def point(text):
    x, y = text.replace(",", " ").split()
    return float(x), float(y)


def near_polyline(x, y, line, distance):
    for (ax, ay), (bx, by) in zip(line, line[1:]):
        dx, dy = bx - ax, by - ay
        length = dx * dx + dy * dy
        t = 0 if length == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length))
        if math.hypot(ax + t * dx - x, ay + t * dy - y) < distance:
            return True
    return False


def draw_mission(mission, data, world_number, name):
    background = mission.find("background")
    picture = background.find("background")
    width, height = (int(v) for v in picture.get("rect").split()[2:4])
    roads = [spline([point(p.get("point")) for p in path]) for path in background.find("pathes")]
    taken = []  # centre and half size of what a pond must not touch
    mask_path = os.path.join(data, background.get("mask"))
    if os.path.exists(mask_path):
        mask = open(mask_path, "rb").read()
        columns = math.ceil(width / CELL)
        for i, byte in enumerate(mask):
            if byte:
                taken.append(((i % columns) * CELL + CELL / 2, (i // columns) * CELL + CELL / 2, CELL / 2))
    for place in background.find("extra_tower_places") or []:
        taken.append(point(place.get("position")) + (CELL / 2,))
    taken.append(point(background.get("box_exploding_pos")) + (48,))
    for thing in background.find("objects") or []:
        taken.append(point(thing.get("position")) + (24,))

    ground, patch, water = STYLES.get(world_number, STYLES[0])
    rng = random.Random(name)
    lines = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="0 0 {width} {height}">',
        f"  <!-- Map of {name}, drawn by tools/art/levelmaps.py from its level file: ground, patches, ponds and"
        " the roads the paths follow. -->",
        f'  <rect width="{width}" height="{height}" fill="{ground}"/>',
    ]
    for _ in range(26):
        lines.append(
            f'  <ellipse cx="{rng.randint(0, width)}" cy="{rng.randint(0, height)}" rx="{rng.randint(30, 110)}"'
            f' ry="{rng.randint(22, 70)}" fill="{patch}" opacity="0.55"/>'
        )
    ponds = 0
    for _ in range(400):
        if ponds == 2:
            break
        cx, cy = rng.randint(60, width - 60), rng.randint(60, height - 60)
        rx, ry = rng.randint(36, 58), rng.randint(24, 44)
        reach = max(rx, ry)
        if any(near_polyline(cx, cy, road, reach + ROAD_HALF + 6) for road in roads):
            continue
        if any(abs(cx - x) < rx + half + 4 and abs(cy - y) < ry + half + 4 for x, y, half in taken):
            continue
        taken.append((cx, cy, reach))
        lines.append(
            f'  <ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{water}" stroke="#2B2118" stroke-width="2"/>'
        )
        ponds += 1
    for road in roads:
        d = "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in road)
        for layer in ROAD_LAYERS:
            lines.append(f'  <path d="{d}" fill="none" {layer}/>')
    lines.append(f'  <rect x="1" y="1" width="{width - 2}" height="{height - 2}" fill="none" stroke="#2B2118" stroke-width="2"/>')
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", default="data")
    parser.add_argument("--out", default="art/images/maps")
    args = parser.parse_args()
    levels = os.path.join(args.data, "game", "levels")
    written = 0
    for file in sorted(os.listdir(levels)):
        found = re.fullmatch(r"world_(\d+)\.xml", file)
        if not found:
            continue
        root = ET.parse(os.path.join(levels, file)).getroot()
        for mission in root.findall("mission"):
            texture = mission.find("background").find("background").get("texture")
            name = os.path.splitext(os.path.basename(texture))[0]
            svg = draw_mission(mission, args.data, int(found.group(1)), name)
            with open(os.path.join(args.out, name + ".svg"), "w") as out:
                out.write(svg)
            written += 1
    print(f"{written} maps written to {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
