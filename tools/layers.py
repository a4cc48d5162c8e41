#!/usr/bin/env python3
"""Lists every include of the game that points up its layers.

The shell's folders and the game's folders each come lowest first, as
docs/conventions.md describes them; folders on one line stand side by side.
The front end (src/<role>/) may use the game and the shell, the game the
shell, never the reverse, apart from the two crossings by design: the
application object's sources, which put the program together, and the
widgets and shell screens that read the player's game state. Exits 1 when it
finds another.
"""
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
LAYERS = {
    'system': [['documents'], ['render'], ['particles', 'sound'], ['app'], ['widgets'], ['effects'],
               ['loading'], ['screens']],
    'game': [['state'], ['world'], ['units', 'towers'], ['hud'], ['mission', 'tutorials'], ['editor']],
}
PARTS = ['system', 'game']  # then the front end
BELOW = {'social'}  # libraries of their own under the shell
ASSEMBLY = {'src/system/app/cApp.cpp', 'src/system/app/appScreens.cpp'}
READS_STATE = {'system/widgets', 'system/screens'}
INCLUDE_DIRS = ['src', 'Engine/include', 'platform/include']
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def rank(path):
    """(part, layer) of a file under src/, or None outside the game."""
    parts = path.split('/')
    if parts[0] != 'src' or len(parts) < 3:
        return None
    if parts[1] in BELOW:
        return (-1, 0, parts[1])
    if parts[1] in LAYERS:
        for i, names in enumerate(LAYERS[parts[1]]):
            if parts[2] in names:
                return (PARTS.index(parts[1]), i, parts[1] + '/' + parts[2])
        return (PARTS.index(parts[1]), -1, parts[1])
    return (len(PARTS), 0, parts[1])


def resolve(source, name):
    for base in [os.path.dirname(source)] + INCLUDE_DIRS:
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(ROOT, candidate)):
            return candidate
    return None


def main():
    found = []
    for folder, _, files in os.walk(os.path.join(ROOT, 'src')):
        for name in files:
            if not name.endswith(('.h', '.cpp')):
                continue
            source = os.path.relpath(os.path.join(folder, name), ROOT)
            low = rank(source)
            with open(os.path.join(ROOT, source), encoding='utf-8') as text:
                includes = INCLUDE.findall(text.read())
            for include in includes:
                target = resolve(source, include)
                high = rank(target) if target else None
                if not low or not high or high <= low or high[2] == low[2]:
                    continue
                if low[0] == high[0] and low[1] == high[1]:
                    continue  # side by side
                if source in ASSEMBLY:
                    continue
                if low[2] in READS_STATE and high[2] == 'game/state':
                    continue
                found.append(f'{source}: "{include}" ({low[2]} -> {high[2]})')
    for line in sorted(found):
        print(line)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
