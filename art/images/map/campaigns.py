#!/usr/bin/env python3
"""Writes the campaign maps of this folder: one drawing a world, on which the
mission selector places the world's missions (campaign_<world number>.svg).

Each drawing is a sheet of the commander's map laid on the parchment: the
world's ground, its landmarks, and the road the enemy marches along from the
crimson arrow on the left to the player's fort, passing a clearing at each
mission. PLACES holds the missions' centres on the 800x600 screen; the same
points, less the screen's centre (400 300), are the "place" offsets of
data/missionselector/selectionmanager.xml. Run it after changing a drawing;
the build renders the SVG files, not this script.
"""
import math
import os
import random

INK = "#2B2118"
INK_LIGHT = "#5A4632"
PARCHMENT = "#F3E6C4"
SHADE = "#E2CFA0"
GRASS = "#8DB35E"
GRASS_DARK = "#6A8F3F"
ROAD = "#C9A66B"
ROAD_EDGE = "#A7844C"
WATER = "#6FA8C7"
STONE = "#9A968C"
SNOW = "#EEF2F5"
FROST = "#A8D8F0"
STEEL = "#3E6E9C"
STEEL_LIGHT = "#7FB0D9"
CRIMSON = "#B23A2E"
OLIVE = "#6B6B2E"
DARK = "#3B2F2A"
SMOKE = "#8C857B"
WOOD = "#8A5A2B"
SAND = "#D9BF85"

# The sheet on the screen: left, top, width, height (below the title, stars
# and score; above the back, gift and shop buttons).
SHEET = (20, 138, 760, 380)

# Mission centres on the 800x600 screen, in mission order.
PLACES = {
    0: [(140, 420), (300, 318), (470, 410), (645, 300)],
    1: [(130, 300), (290, 420), (480, 320), (650, 430)],
    2: [(140, 440), (280, 300), (460, 390), (640, 280)],
    3: [(130, 330), (300, 440), (470, 300), (660, 400)],
    100: [(200, 380), (560, 330)],
    200: [(220, 330), (580, 400)],
    300: [(400, 330)],
}

# world: ground, ground shade, landmark kind, road start and end (screen)
THEMES = {
    0: (GRASS, GRASS_DARK, "trees", (20, 470), (780, 250)),
    1: (SAND, ROAD_EDGE, "rocks", (20, 250), (780, 470)),
    2: (SNOW, FROST, "pines", (20, 480), (780, 230)),
    3: (SHADE, SMOKE, "hills", (20, 280), (780, 460)),
    100: (OLIVE, DARK, "trees", (20, 300), (780, 420)),
    200: (SNOW, FROST, "pines", (20, 440), (780, 280)),
    300: (GRASS_DARK, OLIVE, "craters", (20, 470), (780, 330)),
}

LINE = f'stroke="{INK}" stroke-width="2" stroke-linejoin="round" stroke-linecap="round"'
THIN = f'stroke="{INK}" stroke-width="1" stroke-linejoin="round" stroke-linecap="round"'


def local(p):
    return (p[0] - SHEET[0], p[1] - SHEET[1])


def smooth_path(points):
    """A Catmull-Rom curve through the points as cubic Bezier segments."""
    d = f"M{points[0][0]:.1f} {points[0][1]:.1f}"
    for i in range(len(points) - 1):
        p0 = points[max(i - 1, 0)]
        p1, p2 = points[i], points[i + 1]
        p3 = points[min(i + 2, len(points) - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f" C{c1[0]:.1f} {c1[1]:.1f} {c2[0]:.1f} {c2[1]:.1f} {p2[0]:.1f} {p2[1]:.1f}"
    return d


def far_from(point, others, distance):
    return all(math.hypot(point[0] - o[0], point[1] - o[1]) >= distance for o in others)


def scatter(rnd, count, keep_clear, clearance, margin=24):
    w, h = SHEET[2], SHEET[3]
    spots = []
    tries = 0
    while len(spots) < count and tries < count * 200:
        tries += 1
        p = (rnd.uniform(margin, w - margin), rnd.uniform(margin, h - margin))
        if far_from(p, keep_clear, clearance) and far_from(p, spots, 30):
            spots.append(p)
    return spots


def landmark(kind, x, y, rnd):
    s = rnd.uniform(0.8, 1.2)
    if kind == "trees":
        r = 9 * s
        return (f'<circle cx="{x + 2:.1f}" cy="{y + 2:.1f}" r="{r:.1f}" fill="{INK}" opacity="0.2"/>'
                f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" fill="{GRASS_DARK}" {LINE}/>'
                f'<circle cx="{x - r / 3:.1f}" cy="{y - r / 3:.1f}" r="{r / 3:.1f}" fill="{GRASS}"/>')
    if kind == "pines":
        h = 14 * s
        return (f'<polygon points="{x:.1f},{y - h:.1f} {x + h * 0.6:.1f},{y + h * 0.5:.1f} {x - h * 0.6:.1f},{y + h * 0.5:.1f}" '
                f'fill="{GRASS_DARK}" {LINE}/>'
                f'<path d="M{x - h * 0.3:.1f} {y - h * 0.1:.1f} L{x:.1f} {y - h * 0.45:.1f}" stroke="{SNOW}" stroke-width="2"/>')
    if kind == "rocks":
        r = 7 * s
        return (f'<ellipse cx="{x + 2:.1f}" cy="{y + 2:.1f}" rx="{r * 1.3:.1f}" ry="{r:.1f}" fill="{INK}" opacity="0.2"/>'
                f'<ellipse cx="{x:.1f}" cy="{y:.1f}" rx="{r * 1.3:.1f}" ry="{r:.1f}" fill="{STONE}" {LINE}/>'
                f'<path d="M{x - r * 0.6:.1f} {y - r * 0.2:.1f} Q{x:.1f} {y - r * 0.8:.1f} {x + r * 0.6:.1f} {y - r * 0.3:.1f}" '
                f'fill="none" stroke="{SNOW}" stroke-width="1"/>')
    if kind == "hills":
        w = 22 * s
        return (f'<path d="M{x - w:.1f} {y + 6:.1f} L{x - w * 0.2:.1f} {y - 12 * s:.1f} L{x + w * 0.3:.1f} {y - 4:.1f} '
                f'L{x + w * 0.5:.1f} {y - 9 * s:.1f} L{x + w:.1f} {y + 6:.1f} Z" fill="{STONE}" {LINE}/>'
                f'<path d="M{x - w * 0.2:.1f} {y - 12 * s:.1f} L{x - w * 0.05:.1f} {y + 6:.1f}" stroke="{INK_LIGHT}" stroke-width="1"/>')
    # craters
    r = 8 * s
    return (f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" fill="{DARK}" opacity="0.55"/>'
            f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" fill="none" stroke="{INK_LIGHT}" stroke-width="1.5"/>')


def water(world, rnd):
    """A river, a lake or a dry bed: one body of water or its trace a world."""
    w, h = SHEET[2], SHEET[3]
    if world == 0:
        return (f'<path d="M{w * 0.30:.0f} 0 C{w * 0.36:.0f} {h * 0.3:.0f} {w * 0.18:.0f} {h * 0.55:.0f} '
                f'{w * 0.26:.0f} {h:.0f}" fill="none" stroke="{WATER}" stroke-width="14" stroke-linecap="round"/>'
                f'<path d="M{w * 0.30:.0f} 0 C{w * 0.36:.0f} {h * 0.3:.0f} {w * 0.18:.0f} {h * 0.55:.0f} '
                f'{w * 0.26:.0f} {h:.0f}" fill="none" stroke="{FROST}" stroke-width="3" stroke-dasharray="10 14" '
                f'opacity="0.8"/>')
    if world == 1:
        return (f'<path d="M{w * 0.55:.0f} 0 C{w * 0.62:.0f} {h * 0.35:.0f} {w * 0.70:.0f} {h * 0.45:.0f} '
                f'{w * 0.80:.0f} {h:.0f}" fill="none" stroke="{ROAD_EDGE}" stroke-width="3" '
                f'stroke-dasharray="2 6" stroke-linecap="round"/>')
    if world == 2:
        return (f'<ellipse cx="{w * 0.62:.0f}" cy="{h * 0.16:.0f}" rx="70" ry="30" fill="{FROST}" {LINE}/>'
                f'<path d="M{w * 0.62 - 40:.0f} {h * 0.16 - 4:.0f} L{w * 0.62 - 10:.0f} {h * 0.16 + 8:.0f} '
                f'M{w * 0.62 + 12:.0f} {h * 0.16 - 12:.0f} L{w * 0.62 + 36:.0f} {h * 0.16:.0f}" '
                f'stroke="{SNOW}" stroke-width="2"/>')
    if world == 3:
        return (f'<path d="M0 {h * 0.82:.0f} C{w * 0.2:.0f} {h * 0.70:.0f} {w * 0.30:.0f} {h * 0.98:.0f} '
                f'{w * 0.45:.0f} {h:.0f}" fill="none" stroke="{WATER}" stroke-width="10" stroke-linecap="round"/>')
    return ""


def fort(x, y):
    return (f'<rect x="{x - 16:.1f}" y="{y - 16:.1f}" width="32" height="32" rx="3" fill="{STEEL_LIGHT}" {LINE}/>'
            f'<rect x="{x - 8:.1f}" y="{y - 8:.1f}" width="16" height="16" fill="{STEEL}" {THIN}/>'
            f'<path d="M{x:.1f} {y - 8:.1f} V{y - 30:.1f}" {LINE}/>'
            f'<path d="M{x:.1f} {y - 30:.1f} L{x + 14:.1f} {y - 25:.1f} L{x:.1f} {y - 20:.1f} Z" fill="{STEEL}" {THIN}/>')


def enemy_arrow(x, y, angle):
    c, s = math.cos(angle), math.sin(angle)

    def at(u, v):
        return f"{x + u * c - v * s:.1f},{y + u * s + v * c:.1f}"
    return (f'<polygon points="{at(-14, -5)} {at(2, -5)} {at(2, -11)} {at(16, 0)} {at(2, 11)} {at(2, 5)} {at(-14, 5)}" '
            f'fill="{CRIMSON}" {LINE}/>')


def campaign(world):
    ground, shade, kind, start, end = THEMES[world]
    rnd = random.Random(world * 7919 + 17)
    w, h = SHEET[2], SHEET[3]
    places = [local(p) for p in PLACES[world]]
    route = [local(start)] + places + [local(end)]
    # Sample the route so that landmarks keep off the road as well.
    road_points = []
    for i in range(len(route) - 1):
        for t in range(10):
            a, b = route[i], route[i + 1]
            road_points.append((a[0] + (b[0] - a[0]) * t / 10, a[1] + (b[1] - a[1]) * t / 10))
    body = []
    body.append('<defs><clipPath id="sheet"><rect x="4" y="4" width="%d" height="%d" rx="10"/></clipPath></defs>'
                % (w - 8, h - 8))
    # The sheet's shadow, then the sheet and its ground.
    body.append(f'<rect x="7" y="7" width="{w - 8}" height="{h - 8}" rx="10" fill="{INK}" opacity="0.25"/>')
    body.append('<g clip-path="url(#sheet)">')
    body.append(f'<rect x="0" y="0" width="{w}" height="{h}" fill="{ground}"/>')
    for x, y in scatter(rnd, 9, [], 0, 0):
        body.append(f'<ellipse cx="{x:.0f}" cy="{y:.0f}" rx="{rnd.uniform(50, 110):.0f}" ry="{rnd.uniform(25, 55):.0f}" '
                    f'fill="{shade}" opacity="0.35"/>')
    body.append(water(world, rnd))
    # The road: its edge, its bed and the dashed line of the march.
    d = smooth_path(route)
    body.append(f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="26" stroke-linecap="round" opacity="0.9"/>')
    body.append(f'<path d="{d}" fill="none" stroke="{ROAD_EDGE}" stroke-width="22" stroke-linecap="round"/>')
    body.append(f'<path d="{d}" fill="none" stroke="{ROAD}" stroke-width="16" stroke-linecap="round"/>')
    body.append(f'<path d="{d}" fill="none" stroke="{INK_LIGHT}" stroke-width="1.5" stroke-dasharray="7 9" '
                f'opacity="0.7"/>')
    for x, y in scatter(rnd, 26, road_points + places, 46):
        body.append(landmark(kind, x, y, rnd))
    # A clearing under each mission, ringed in ink.
    for x, y in places:
        body.append(f'<circle cx="{x}" cy="{y}" r="38" fill="{PARCHMENT}" opacity="0.55"/>')
        body.append(f'<circle cx="{x}" cy="{y}" r="38" fill="none" stroke="{INK_LIGHT}" stroke-width="1.5" '
                    f'stroke-dasharray="4 5"/>')
    sx, sy = local(start)
    ex, ey = local(end)
    first = route[1]
    body.append(enemy_arrow(sx + 22, sy, math.atan2(first[1] - sy, first[0] - sx)))
    body.append(fort(ex - 40, ey))
    body.append('</g>')
    # The sheet's ink border and a fine inner line.
    body.append(f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" rx="10" fill="none" {LINE}/>')
    body.append(f'<rect x="10" y="10" width="{w - 20}" height="{h - 20}" rx="6" fill="none" stroke="{PARCHMENT}" '
                f'stroke-width="1.5" opacity="0.8"/>')
    note = f"The campaign map of world {world}: its ground, landmarks and the road past its missions."
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'  <!-- {note} -->\n  ' + "\n  ".join(part for part in body if part) + "\n</svg>\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for world in THEMES:
        with open(os.path.join(here, f"campaign_{world}.svg"), "w") as out:
            out.write(campaign(world))


if __name__ == "__main__":
    main()
