#!/usr/bin/env python3
"""The two feast worlds played with real X input, on a player's file the
script prepares (written scrambled, as the game writes it):

  1. the Halloween world (100): its second mission, whose evil comes in the
     first wave and pauses the battle; the bubble's easy way is paid with the
     stars prepared for it, an amenity starts and the evil goes;
  2. the winter world (200): seven of its eight prize boxes are already
     collected, so the box of the first mission's first wave, shot by the
     machine guns built on the way, is the last one; clicked, it is credited,
     the sleigh crosses the mission and drops its gifts, one is clicked and
     the New Year view opens and closes.

The evil comes at a wave's start with a chance (data/game/
halloween_2013_complexity_selector_view.xml): the player's folder holds a
copy in which it always comes, so that the run never hangs on a coin toss.
Exit 77 when Xvfb or xdotool is missing.

Usage: holidays.py <quillmarch executable> [--keep]
"""
import os
import re
import signal
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import playthrough as pt  # noqa: E402
import survival as sv  # noqa: E402

HALLOWEEN_PAGE = 5               # data/game/worlds.xml, one world a page
WINTER_PAGE = 6
EVIL_VIEW = "game/halloween_2013_complexity_selector_view.xml"
# data/missionselector/selectionmanager.xml: the worlds' mission places
# (offsets from the screen's centre).
HALLOWEEN_MISSION_2 = (560, 330)
WINTER_MISSION_1 = (220, 330)
# The evil's bubble (440x240, centred, moved by 90, -60): pay and decline.
BUBBLE_PAY = (390, 316)
# data/game/new_year_rescue_view.xml (520x400, centred): its button.
NEW_YEAR_BUTTON = (400, 464)
# Tower places beside path 0 of the winter world's first mission, where the
# prize box walks (64-pixel cells of its mask, on screen).
WINTER_PLACES = [(110, 331), (174, 331), (366, 395), (430, 331)]
OVERALL_SECONDS = 1200


def easy_way_cost(exe):
    text = pt.read_text(os.path.join(os.path.dirname(exe), "data", EVIL_VIEW))
    found = re.search(r'<easy_complexity\b[^>]*\bcost="(\d+)"', text)
    if not found:
        raise pt.StepFailed("no price of the easy way in %s" % EVIL_VIEW)
    return int(found.group(1))


def evil_always_comes(s):
    text = pt.read_text(os.path.join(os.path.dirname(s.exe), "data", EVIL_VIEW))
    text, n = re.subn(r'(<appearing\b[^>]*\bprobability=")[^"]*"', r'\g<1>1"', text)
    if n != 1:
        raise pt.StepFailed("%s has no appearing probability" % EVIL_VIEW)
    sv.write_user_file(s, EVIL_VIEW, text)


def open_world(s, page, number):
    since = sv.open_map(s)
    sv.page_to(s, page, since)
    mark = s.mark()
    s.click_until("world %d on the map" % number, pt.WORLD_1,
                  r"^\(II\) Map: the missions of world %d are shown\.$" % number, since=mark)
    s.xdo("sleep", "0.5")
    s.screenshot("world-%d" % number)


def start_mission(s, at, mission, number):
    mark = s.mark()
    s.click_until("mission %d of world %d" % (mission, number), at,
                  r"^\(II\) Map: mission %d of world %d chosen\.$" % (mission, number), since=mark)
    s.wait_mode("the mission screen", 3, mark)
    s.wait_log("the mission started", r"^\(II\) Mission %d of world %d started\.$" % (mission, number), mark)
    return mark


def halloween(s, cost):
    open_world(s, HALLOWEEN_PAGE, 100)
    since = start_mission(s, HALLOWEEN_MISSION_2, 2, 100)
    s.click_until("unpause", pt.HUD_PAUSE, r"^\(II\) Mission unpaused\.$", since=since)
    s.wait_log("the evil announced", r"^\(II\) Halloween: an evil comes in this wave\.$", since)
    s.wait_log("the evil come", r"^\(II\) Halloween: the evil has come; the mission is paused\.$", since, timeout=60)
    s.xdo("sleep", "1.5")
    s.screenshot("evil")
    if not s.is_paused():
        raise pt.StepFailed("the evil did not pause the battle")
    mark = s.mark()
    s.click_until("the easy way paid", BUBBLE_PAY, r"^\(II\) Halloween: the easy way paid with %d stars\.$" % cost,
                  since=mark)
    s.wait_log("an amenity", r"^\(II\) Halloween amenities \d+ started\.$", mark)
    s.wait_log("the evil gone", r"^\(II\) Halloween: the evil has gone\.$", mark, timeout=30)
    s.xdo("sleep", "0.5")
    s.screenshot("evil-gone")
    values = pt.profile_values(s.player_file)
    if int(values.get("shop_money", "-1")) != 0 or values.get("halloween_buff_type") != "0":
        raise pt.StepFailed("the easy way is not in the player's file: %r" % values)
    s.step = "SIGTERM"
    s.game.send_signal(signal.SIGTERM)
    s.wait_exit("the game ends on SIGTERM")


def winter(s):
    open_world(s, WINTER_PAGE, 200)
    since = start_mission(s, WINTER_MISSION_1, 1, 200)
    for place in WINTER_PLACES:
        if not s.build(0, place) and not s.build(0, place):
            raise pt.StepFailed("no machine gun could be built at %s" % (place,))
    s.screenshot("winter-built")
    s.click_until("unpause", pt.HUD_PAUSE, r"^\(II\) Mission unpaused\.$", since=since)
    dropped = s.wait_log("the last prize box shot", r"^\(II\) A prize box dropped at (\d+), (\d+)\.$", since,
                         timeout=120)
    box = (int(dropped.group(1)), int(dropped.group(2)))
    s.xdo("sleep", "0.3")
    s.screenshot("prize-box")
    s.click_until("the prize box clicked", box, r"^\(II\) A prize box credited \(collected mask 255\)\.$",
                  since=dropped.end(), timeout=15, tries=3)
    s.wait_log("the sleigh", r"^\(II\) The sleigh comes\.$", since, timeout=30)
    gift = s.wait_log("a gift dropped", r"^\(II\) A sleigh gift dropped toward (\d+), (\d+)\.$", since, timeout=60)
    s.xdo("sleep", "0.8")
    s.screenshot("sleigh")
    s.click_until("the gift clicked", (int(gift.group(1)), int(gift.group(2))), r"^\(II\) A sleigh gift clicked\.$",
                  since=gift.end(), timeout=1, tries=6)
    shown = s.wait_log("the New Year view", r"^\(II\) New Year gifts shown\.$", since, timeout=60)
    s.xdo("sleep", "4")
    s.screenshot("new-year")
    # Its button comes with the banner, once the gifts are counted.
    s.click_until("the New Year view closed", NEW_YEAR_BUTTON, r"^\(II\) New Year gifts closed\.$",
                  since=shown.end(), timeout=5, tries=8)
    values = pt.profile_values(s.player_file)
    if values.get("prize_box_completed_in_world_200_state") != "255":
        raise pt.StepFailed("the eighth prize box is not in the player's file: %r" % values)
    s.step = "SIGTERM"
    s.game.send_signal(signal.SIGTERM)
    s.wait_exit("the game ends on SIGTERM")


def main():
    def steps(s):
        pt.make_default_player(s)
        cost = easy_way_cost(s.exe)
        evil_always_comes(s)
        # The Halloween world's first mission won (its second opens), the
        # stars of the easy way, seven of the winter world's eight boxes
        # (all but the first mission's first), no campaign lessons.
        sv.prepare_profile(s, {"tutorial_already_shown": 0x7FFFFFFF, "shop_money": cost,
                               "world_100_mission_0_state": 2, "world_100_mission_0_stars": 1,
                               "prize_box_completed_in_world_200_state": 0xFE})
        halloween(s, cost)
        winter(s)
    return pt.run_script("holidays", steps, OVERALL_SECONDS, doc=__doc__)


if __name__ == "__main__":
    sys.exit(main())
