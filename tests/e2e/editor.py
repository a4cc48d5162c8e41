#!/usr/bin/env python3
"""The level editor played with real X input: `quillmarch --edit 1 1` opens
world 1's first mission under the editor on a fresh user folder; a click on
the map turns one tower-place cell, "save all" writes the level and its
mask into the user folder (the mask differs from the shipped one in that
cell only), the shipped files stay as they were, and F2 switches the editor
off so that the mission can be played: a tower built, the battle on to its
second wave. Exit 77 when Xvfb or xdotool is
missing.

Usage: editor.py <quillmarch executable> [--keep]
"""
import hashlib
import os
import re
import signal
import sys
import xml.etree.ElementTree as ElementTree

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import playthrough as pt  # noqa: E402

# The editor's buttons stand in a column on the left (src/game/editor,
# 176x52 buttons from y 64, 56 apart): undo, next mode, save all.
SAVE_ALL = (92, 202)
# A point of the map right of the buttons, where the tower-place grid lies.
A_CELL = (488, 296)
LEVEL = "game/levels/world_1.xml"
MASK = "game/levels/world_1_mission_1.mask"
# The tower place the first lesson's hand points at in that mission.
LESSON_PLACE = (431, 268)
OVERALL_SECONDS = 540


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def edit(s):
    data = os.path.join(os.path.dirname(s.exe), "data")
    shipped = {name: os.path.join(data, name) for name in (LEVEL, MASK)}
    before = {name: (digest(path), os.stat(path).st_mtime_ns) for name, path in shipped.items()}

    s.args = ["--edit", "1", "1"]
    s.start_game()
    s.find_window()
    since = s.wait_mode("the mission screen under the editor", 3)
    s.wait_log("world 1's first mission", r"^\(II\) Mission 1 of world 1 started\.$")
    s.wait_log("the editor on", r"^\(II\) Editor on\.$")
    if s.seen(r"^\(II\) Mission unpaused\.$", since):
        raise pt.StepFailed("the mission runs under the editor")
    s.xdo("sleep", "1")
    s.screenshot("editor")

    s.step = "a tower-place cell turned"
    mark = s.mark()
    turned = s.click_until(s.step, A_CELL, r"^\(II\) Editor: tower cell (\d+), (\d+) of (\d+)x(\d+) turned (on|off)\.$",
                           since=mark, timeout=10)
    column, row, columns, rows = (int(turned.group(i)) for i in range(1, 5))
    if len(re.findall(r"^\(II\) Editor: tower cell", s.log_text()[mark:], re.M)) != 1:
        raise pt.StepFailed("one click turned more than one cell")
    s.xdo("sleep", "0.5")
    s.screenshot("cell")

    mark = s.mark()
    saved = s.click_until("save all", SAVE_ALL, r"^(\(EE\) )?saved (\S+)( and (\S+))?(.*)$", since=mark, timeout=20)
    if saved.group(1) or saved.group(5) or saved.group(2) != LEVEL or saved.group(4) != MASK:
        raise pt.StepFailed("the editor did not save the level and its mask: %r" % saved.group(0))
    s.xdo("sleep", "0.5")
    s.screenshot("saved")

    s.step = "the user-folder copies"
    level = os.path.join(s.user, LEVEL)
    mask = os.path.join(s.user, MASK)
    for path in (level, mask):
        if not os.path.isfile(path):
            raise pt.StepFailed("%s was not written" % path)
    with open(shipped[MASK], "rb") as f:
        old = f.read()
    # The user folder's files are written scrambled, as the game writes them.
    with open(mask, "rb") as f:
        new = pt.descramble(f.read())
    if len(new) != columns * rows or len(old) != len(new):
        raise pt.StepFailed("the mask is %d bytes, the shipped one %d, the grid %dx%d" %
                            (len(new), len(old), columns, rows))
    changed = [i for i in range(len(new)) if (old[i] != 0) != (new[i] != 0)]
    if changed != [row * columns + column]:
        raise pt.StepFailed("the saved mask differs in cells %r, the click turned cell %d" %
                            (changed, row * columns + column))
    shipped_missions = len(ElementTree.parse(shipped[LEVEL]).getroot().findall("mission"))
    try:
        with open(level, "rb") as f:
            saved_missions = len(ElementTree.fromstring(pt.descramble(f.read())).findall("mission"))
    except ElementTree.ParseError as e:
        raise pt.StepFailed("the saved level cannot be read: %s" % e)
    if saved_missions != shipped_missions:
        raise pt.StepFailed("the saved level has %d missions, the shipped one %d" % (saved_missions, shipped_missions))
    after = {name: (digest(path), os.stat(path).st_mtime_ns) for name, path in shipped.items()}
    if after != before:
        raise pt.StepFailed("the shipped files changed: %r" % [n for n in after if after[n] != before[n]])

    # F2: the editor goes and the mission it edits can be played.
    mark = s.mark()
    s.step = "F2"
    s.key("F2")
    s.wait_log("the editor off", r"^\(II\) Editor off\.$", mark, timeout=20)
    # A mission opened from the command line comes by no map: its towers
    # still have their prices and can be built (where the first lesson
    # points on a fresh player).
    s.xdo("sleep", "1")
    if not s.build(0, LESSON_PLACE):
        raise pt.StepFailed("no tower could be built in the mission the editor opened")
    s.click_until("the mission unpaused", pt.HUD_PAUSE, r"^\(II\) Mission unpaused\.$", since=mark)
    s.wait_log("the battle goes on to its second wave", r"^\(II\) Wave 2 of \d+ started\.$", mark, timeout=180)
    s.xdo("sleep", "1")
    s.screenshot("played")

    s.step = "SIGTERM"
    s.game.send_signal(signal.SIGTERM)
    s.wait_exit("the game ends on SIGTERM")
    after = {name: (digest(path), os.stat(path).st_mtime_ns) for name, path in shipped.items()}
    if after != before:
        raise pt.StepFailed("the shipped files changed at exit")


def main():
    def steps(s):
        edit(s)
    return pt.run_script("editor", steps, OVERALL_SECONDS, doc=__doc__)


if __name__ == "__main__":
    sys.exit(main())
