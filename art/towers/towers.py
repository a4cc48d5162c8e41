#!/usr/bin/env python3
"""Writes the towers' pictures of this folder: a base per tower type and level,
a gun per type, the destroyed tower, and the projectiles.

The pictures are drawn from a few shapes so that a kind reads by its base's
outline (a: octagon, b: square fort, c: hexagon, d: round pad), a type by its
colours and gun, and a level by its weight (level 1 adds steel plates, level 2
a brass band with rivets). Run it after changing a shape; the build packs the
SVG files, not this script.
"""
import math
import os

INK = "#2B2118"
INK_LIGHT = "#5A4632"
STONE = "#9A968C"
SHADE = "#E2CFA0"
STEEL = "#3E6E9C"
STEEL_LIGHT = "#7FB0D9"
BRASS = "#D4A53A"
WOOD = "#8A5A2B"
WATER = "#6FA8C7"
FIRE = "#F29A2E"
FIRE_LIGHT = "#F5D142"
FROST = "#A8D8F0"
SNOW = "#EEF2F5"
ACID = "#8CC63F"
SMOKE = "#8C857B"
CRIMSON = "#B23A2E"
OLIVE = "#6B6B2E"
DARK = "#3B2F2A"
SPARK = "#FFF4C2"

LINE = f'stroke="{INK}" stroke-width="2" stroke-linejoin="round" stroke-linecap="round"'
THIN = f'stroke="{INK}" stroke-width="1" stroke-linejoin="round" stroke-linecap="round"'

# A kind's colours, as its icon on the towers bar shows them: the turret ring
# the gun sits on, the gun's hub, its barrels and the plates of level 1. Every
# type and level of a kind keeps them, so a built tower is known by its kind
# at a glance.
KINDS = {
    "a": {"shape": "octagon", "ring": STEEL, "barrel": STEEL_LIGHT, "plate": STEEL_LIGHT},
    "b": {"shape": "fort", "ring": INK_LIGHT, "barrel": DARK, "plate": SMOKE},
    "c": {"shape": "hexagon", "ring": FROST, "barrel": WATER, "plate": FROST},
    "d": {"shape": "round", "ring": BRASS, "barrel": STEEL_LIGHT, "plate": BRASS},
}

# type: (kind, base colour, ring colour when the type has its own, emblem colour)
TYPES = {
    "machine_gun": ("a", STONE, None, STEEL_LIGHT),
    "gatling": ("a", STONE, None, FIRE),
    "sharpshooter": ("a", SHADE, None, BRASS),
    "cannon": ("b", STONE, None, SMOKE),
    "howitzer": ("b", SHADE, None, BRASS),
    "siege_gun": ("b", SMOKE, None, FIRE),
    "frost": ("c", SNOW, None, FROST),
    "blizzard": ("c", SNOW, None, WATER),
    "acid": ("c", STONE, None, ACID),
    "anti_air": ("d", STONE, None, STEEL_LIGHT),
    "missile_battery": ("d", SHADE, None, CRIMSON),
    "flak": ("d", SMOKE, None, FIRE_LIGHT),
}


def colours(name):
    """The type's outline, base, ring, barrel, plate and emblem colours."""
    kind, base, ring, emblem = TYPES[name]
    k = KINDS[kind]
    return k["shape"], base, ring or k["ring"], k["barrel"], k["plate"], emblem


def svg(width, height, body, note):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n  <!-- {note} -->\n{body}</svg>\n')


def polygon(sides, radius, cx=32.0, cy=32.0, turn=0.0):
    points = []
    for i in range(sides):
        a = turn + 2 * math.pi * i / sides
        points.append(f"{cx + radius * math.cos(a):.1f},{cy + radius * math.sin(a):.1f}")
    return " ".join(points)


def outline(shape, fill, offset=0.0, scale=1.0):
    cx = cy = 32 + offset
    if shape == "octagon":
        return f'<polygon points="{polygon(8, 27 * scale, cx, cy, math.pi / 8)}" fill="{fill}" {LINE}/>'
    if shape == "hexagon":
        return f'<polygon points="{polygon(6, 28 * scale, cx, cy, 0)}" fill="{fill}" {LINE}/>'
    if shape == "round":
        return f'<circle cx="{cx}" cy="{cy}" r="{27 * scale:.1f}" fill="{fill}" {LINE}/>'
    # A square fort with a bastion at each corner.
    s = 22 * scale
    parts = [f'<rect x="{cx - s:.1f}" y="{cy - s:.1f}" width="{2 * s:.1f}" height="{2 * s:.1f}" rx="3" fill="{fill}" {LINE}/>']
    for dx in (-1, 1):
        for dy in (-1, 1):
            parts.append(f'<rect x="{cx + dx * s - 6:.1f}" y="{cy + dy * s - 6:.1f}" width="12" height="12" '
                         f'rx="2" fill="{fill}" {LINE}/>')
    return "".join(parts)


def platform(name, level):
    shape, base, ring, barrel_colour, plate, emblem = colours(name)
    body = []
    # Shadow one step down and right (light from the top left).
    shadow = outline(shape, INK, 2).replace(LINE, 'stroke="none"')
    body.append(f'  <g opacity="0.25">{shadow}</g>')
    body.append("  " + outline(shape, base))
    # Masonry lines.
    body.append(f'  <path d="M14 22 H50 M14 42 H50 M22 14 V50 M42 14 V50" stroke="{INK_LIGHT}" '
                f'stroke-width="1" opacity="0.35"/>')
    if level >= 1:
        # Steel plates on four sides.
        for x, y, w, h in ((27, 7, 10, 6), (27, 51, 10, 6), (7, 27, 6, 10), (51, 27, 6, 10)):
            body.append(f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="1.5" fill="{plate}" {THIN}/>')
        body.append("  " + outline(shape, "none", 0, 0.72).replace(LINE, f'stroke="{INK_LIGHT}" stroke-width="1.5" '
                                                                       'stroke-linejoin="round"'))
    if level >= 2:
        body.append(f'  <circle cx="32" cy="32" r="17" fill="none" stroke="{BRASS}" stroke-width="4"/>')
        body.append(f'  <circle cx="32" cy="32" r="19" fill="none" {THIN}/>')
        body.append(f'  <circle cx="32" cy="32" r="15" fill="none" {THIN}/>')
        for i in range(8):
            a = 2 * math.pi * i / 8
            body.append(f'  <circle cx="{32 + 17 * math.cos(a):.1f}" cy="{32 + 17 * math.sin(a):.1f}" r="1.3" '
                        f'fill="{INK}"/>')
    # The turret ring the gun sits on, and the type's emblem marks.
    body.append(f'  <circle cx="32" cy="32" r="13" fill="{ring}" {LINE}/>')
    for dx, dy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
        body.append(f'  <circle cx="{32 + dx * 17}" cy="{32 + dy * 17}" r="2.5" fill="{emblem}" {THIN}/>')
    return svg(64, 64, "\n".join(body) + "\n", f"{name} base, level {level}, seen from above.")


def barrel(x0, x1, y, width, fill):
    return (f'  <rect x="{x0}" y="{y - width / 2:.1f}" width="{x1 - x0}" height="{width}" rx="{min(width / 2, 2):.1f}" '
            f'fill="{fill}" {LINE}/>\n')


def gun(name):
    shape, base, ring, metal, plate, emblem = colours(name)
    body = ""
    hub = f'  <circle cx="32" cy="32" r="10" fill="{ring}" {LINE}/>\n'
    cap = f'  <circle cx="32" cy="32" r="3.5" fill="{BRASS if ring != BRASS else INK_LIGHT}" {THIN}/>\n'
    if name == "machine_gun":
        body += barrel(34, 58, 29, 4, metal) + barrel(34, 58, 35, 4, metal) + hub + cap
    elif name == "gatling":
        body += f'  <rect x="36" y="25" width="20" height="14" rx="3" fill="{metal}" {LINE}/>\n'
        body += f'  <path d="M38 28.5 H55 M38 32 H55 M38 35.5 H55" {THIN}/>\n'
        body += f'  <rect x="55" y="26" width="5" height="12" rx="2" fill="{FIRE}" {LINE}/>\n' + hub + cap
    elif name == "sharpshooter":
        body += barrel(34, 62, 32, 3.5, metal)
        body += f'  <rect x="46" y="29" width="4" height="6" rx="1" fill="{BRASS}" {THIN}/>\n'
        body += f'  <rect x="36" y="24" width="12" height="4" rx="1.5" fill="{INK_LIGHT}" {THIN}/>\n' + hub + cap
    elif name == "cannon":
        body += barrel(34, 60, 32, 8, metal)
        body += f'  <rect x="54" y="26.5" width="6" height="11" rx="2" fill="{SMOKE}" {LINE}/>\n'
        body += f'  <circle cx="32" cy="32" r="13" fill="{ring}" {LINE}/>\n' + cap
    elif name == "howitzer":
        body += barrel(34, 54, 32, 13, metal)
        body += f'  <rect x="42" y="25.5" width="4" height="13" fill="{BRASS}" {THIN}/>\n'
        body += f'  <rect x="50" y="23" width="6" height="18" rx="2" fill="{INK_LIGHT}" {LINE}/>\n'
        body += f'  <circle cx="32" cy="32" r="14" fill="{ring}" {LINE}/>\n' + cap
    elif name == "siege_gun":
        body += barrel(34, 62, 32, 9, metal)
        body += f'  <rect x="54" y="25" width="9" height="14" rx="2" fill="{INK_LIGHT}" {LINE}/>\n'
        body += f'  <path d="M42 28 V36 M48 28 V36" stroke="{BRASS}" stroke-width="2"/>\n'
        body += f'  <circle cx="32" cy="32" r="14" fill="{ring}" {LINE}/>\n' + cap
    elif name in ("frost", "blizzard", "acid"):
        liquid = {"frost": FROST, "blizzard": SNOW, "acid": ACID}[name]
        nozzle = OLIVE if name == "acid" else metal
        nozzles = (-6, 0, 6) if name == "blizzard" else (0,)
        for dy in nozzles:
            body += f'  <path d="M36 {32 + dy - 3} L54 {32 + dy - 5} L54 {32 + dy + 5} L36 {32 + dy + 3} Z" ' \
                    f'fill="{nozzle}" {LINE}/>\n'
        body += f'  <circle cx="30" cy="32" r="12" fill="{ring}" {LINE}/>\n'
        body += f'  <circle cx="30" cy="32" r="7" fill="{liquid}" {THIN}/>\n'
        body += f'  <path d="M24 28 A7 7 0 0 1 31 22" stroke="#FFFFFF" stroke-width="2" fill="none" opacity="0.8"/>\n'
        body += f'  <circle cx="30" cy="32" r="3" fill="{BRASS}" {THIN}/>\n'
    elif name == "anti_air":
        for dy in (-7, 7):
            body += f'  <rect x="30" y="{32 + dy - 3.5}" width="24" height="7" rx="2" fill="{metal}" {LINE}/>\n'
            body += f'  <path d="M54 {32 + dy - 3.5} L58 {32 + dy} L54 {32 + dy + 3.5} Z" fill="{CRIMSON}" {THIN}/>\n'
        body += hub + cap
    elif name == "missile_battery":
        body += f'  <circle cx="32" cy="32" r="13" fill="{ring}" {LINE}/>\n'
        body += f'  <rect x="28" y="19" width="24" height="26" rx="3" fill="{STEEL}" {LINE}/>\n'
        for dy in (-9, -3, 3, 9):
            body += f'  <rect x="40" y="{32 + dy - 2.5}" width="16" height="5" rx="2" fill="{SNOW}" {THIN}/>\n'
            body += f'  <path d="M56 {32 + dy - 2.5} L60 {32 + dy} L56 {32 + dy + 2.5} Z" fill="{CRIMSON}" {THIN}/>\n'
        body += f'  <rect x="29" y="22" width="6" height="20" rx="2" fill="{BRASS}" {THIN}/>\n'
    elif name == "flak":
        for dy in (-6, -2, 2, 6):
            body += f'  <rect x="34" y="{32 + dy - 1.5}" width="26" height="3" rx="1.5" fill="{metal}" {THIN}/>\n'
        body += f'  <rect x="48" y="23" width="4" height="18" rx="1.5" fill="{FIRE_LIGHT}" {THIN}/>\n'
        body += f'  <circle cx="32" cy="32" r="11" fill="{ring}" {LINE}/>\n' + cap
    shadow = f'  <g opacity="0.2" transform="translate(2 2)"><circle cx="32" cy="32" r="12" fill="{INK}"/></g>\n'
    return svg(64, 64, shadow + body, f"{name} gun, pointing right, pivot at the centre.")


def dead_tower():
    body = []
    body.append(f'  <g opacity="0.25"><circle cx="34" cy="34" r="26" fill="{INK}"/></g>')
    body.append(f'  <polygon points="{polygon(9, 25, 32, 32, 0.3)}" fill="{SMOKE}" {LINE}/>')
    for x, y, w, h, r in ((14, 18, 12, 8, 20), (36, 14, 14, 9, -15), (18, 38, 10, 9, 35), (38, 38, 13, 8, 10),
                          (27, 27, 10, 10, 45)):
        body.append(f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="2" fill="{STONE}" {LINE} '
                    f'transform="rotate({r} {x + w / 2} {y + h / 2})"/>')
    body.append(f'  <path d="M20 30 L26 34 M40 26 L44 22 M34 46 L30 50" stroke="{INK}" stroke-width="1.5"/>')
    body.append(f'  <circle cx="32" cy="32" r="4" fill="{DARK}" opacity="0.7"/>')
    return svg(64, 64, "\n".join(body) + "\n", "Rubble of a destroyed tower, waiting for a resurrection.")


def glow(cx, cy, rx, ry, colour, name):
    """A soft radial glow behind a shot, so that it reads on any ground."""
    return (f'  <defs><radialGradient id="{name}"><stop offset="0" stop-color="{colour}" stop-opacity="1"/>'
            f'<stop offset="0.6" stop-color="{colour}" stop-opacity="0.7"/>'
            f'<stop offset="1" stop-color="{colour}" stop-opacity="0"/></radialGradient></defs>\n'
            f'  <ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="url(#{name})"/>\n')


def projectiles():
    # A tower's shot carries its kind's colour in a glow around an inked
    # core, as large as the art direction allows (16 px): machine guns fire
    # gold tracers, cannons glowing shells, frost towers ice shards or acid,
    # anti-air rockets with a flame at the tail.
    out = {}
    out["bullet"] = svg(16, 8, glow(8, 4, 8, 4, FIRE_LIGHT, "g") +
                        f'  <rect x="3" y="2.5" width="11" height="3" rx="1.5" fill="{SPARK}" {THIN}/>\n'
                        f'  <rect x="10" y="2.5" width="4" height="3" rx="1.5" fill="{FIRE_LIGHT}"/>\n',
                        "Machine-gun tracer, pointing right.")
    out["bullet_sharp"] = svg(16, 8, glow(8, 4, 8, 4, SPARK, "g") +
                              f'  <rect x="1" y="2.5" width="14" height="3" rx="1.5" fill="{SPARK}" {THIN}/>\n'
                              f'  <rect x="10" y="2.5" width="5" height="3" rx="1.5" fill="{BRASS}"/>\n',
                              "Sharpshooter round, pointing right.")
    out["shell"] = svg(14, 14, glow(7, 7, 7, 7, FIRE, "g") +
                       f'  <circle cx="7" cy="7" r="4" fill="{DARK}" {THIN}/>\n'
                       f'  <circle cx="5.8" cy="5.8" r="1.3" fill="{FIRE_LIGHT}"/>\n', "Cannon shell, red hot.")
    out["shell_big"] = svg(16, 16, glow(8, 8, 8, 8, FIRE, "g") +
                           f'  <circle cx="8" cy="8" r="5" fill="{DARK}" {THIN}/>\n'
                           f'  <circle cx="8" cy="8" r="2.4" fill="none" stroke="{FIRE_LIGHT}" stroke-width="1"/>\n'
                           f'  <circle cx="6.5" cy="6.5" r="1.2" fill="{SPARK}"/>\n', "Heavy shell, red hot.")
    out["frost_shard"] = svg(16, 12, glow(8, 6, 8, 6, FROST, "g") +
                             f'  <polygon points="2,6 8,2.5 14,6 8,9.5" fill="{FROST}" {THIN}/>\n'
                             f'  <path d="M4.5 6 H11.5" stroke="#FFFFFF" stroke-width="1.5"/>\n', "Frost shard.")
    out["acid_glob"] = svg(14, 14, glow(7, 7, 7, 7, ACID, "g") +
                           f'  <circle cx="7" cy="7" r="4.2" fill="{ACID}" {THIN}/>\n'
                           f'  <circle cx="5.6" cy="5.6" r="1.5" fill="#FFFFFF" opacity="0.8"/>\n', "Acid glob.")
    out["rocket"] = svg(16, 8, glow(3, 4, 3.5, 3.5, FIRE, "g") +
                        f'  <rect x="3.5" y="2.5" width="9" height="3" rx="1" fill="{SNOW}" {THIN}/>\n'
                        f'  <polygon points="12.5,2.5 15.5,4 12.5,5.5" fill="{CRIMSON}" {THIN}/>\n'
                        f'  <circle cx="2.5" cy="4" r="1.6" fill="{FIRE_LIGHT}"/>\n', "Anti-air rocket.")
    out["missile"] = svg(16, 10, glow(3, 5, 3.5, 4, FIRE, "g") +
                         f'  <rect x="3.5" y="3" width="9" height="4" rx="1.5" fill="{SNOW}" {THIN}/>\n'
                         f'  <polygon points="12.5,3 15.5,5 12.5,7" fill="{CRIMSON}" {THIN}/>\n'
                         f'  <path d="M4 1.5 L6 3 M4 8.5 L6 7" {THIN}/>\n'
                         f'  <circle cx="2.5" cy="5" r="1.8" fill="{FIRE_LIGHT}"/>\n', "Guided missile.")
    out["flak_shell"] = svg(12, 12, glow(6, 6, 6, 6, FIRE_LIGHT, "g") +
                            f'  <circle cx="6" cy="6" r="3" fill="{FIRE_LIGHT}" {THIN}/>\n'
                            f'  <circle cx="5.2" cy="5.2" r="1" fill="{SPARK}"/>\n', "Flak shell.")
    out["enemy_bullet"] = svg(8, 4, f'  <rect x="1" y="1" width="6" height="2" rx="1" fill="{CRIMSON}"/>\n',
                              "Enemy bullet.")
    out["enemy_shell"] = svg(10, 10, f'  <circle cx="5" cy="5" r="3.8" fill="{OLIVE}" {THIN}/>\n', "Enemy shell.")
    out["enemy_rocket"] = svg(14, 6, f'  <rect x="2" y="1.5" width="8" height="3" rx="1" fill="{OLIVE}" {THIN}/>\n'
                              f'  <polygon points="10,1.5 13,3 10,4.5" fill="{CRIMSON}" {THIN}/>\n'
                              f'  <rect x="0.5" y="2" width="2" height="2" fill="{FIRE}"/>\n', "Enemy rocket.")
    out["enemy_bomb"] = svg(12, 12, f'  <ellipse cx="6" cy="6" rx="4.5" ry="3.5" fill="{DARK}" {THIN}/>\n'
                            f'  <path d="M1.5 3.5 L1.5 8.5" stroke="{CRIMSON}" stroke-width="1.5"/>\n',
                            "Aircraft bomb, falling.")
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    files = {}
    for name in TYPES:
        for level in range(3):
            files[f"{name}_{level}"] = platform(name, level)
        files[f"gun_{name}"] = gun(name)
    files["dead_tower"] = dead_tower()
    files.update(projectiles())
    for name, text in files.items():
        with open(os.path.join(here, name + ".svg"), "w") as out:
            out.write(text)


if __name__ == "__main__":
    main()
