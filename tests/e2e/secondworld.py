#!/usr/bin/env python3
"""The second world's second mission played with real X input, on a fresh
user folder:

  1. the first start makes the default player by itself; the game is left
     through Exit. The script then gives that player what a finished first
     world leaves (its missions won, the second world open, stars, the
     machine gun's ranks, the resurrection supply known but none in store);
  2. Play, the second world, its second mission: the coin of the money panel
     opens the stars offer, which turns stars into money; the in-game menu's
     help opens and closes; towers built, the battle unpaused and sped up;
     the prize box of the fifth wave clicked and credited; a tower the
     enemies destroyed sends the player, from its panel, to the shop's
     supplies, where one resurrection is bought; continue, and the tower is
     resurrected from its panel; the window closed, the exit confirmed;
  3. a restart on the same folder: the player's progress, stars, supplies,
     prize box and settings are what they were, and the map opens on the
     second world without the comics.

Every wait is for something the game shows (its log, files on disk, pixels)
with an upper bound; a step that does not arrive fails with its name, a
screenshot and the game's log kept in the work folder. Exit 77 when Xvfb or
xdotool is missing.

Usage: secondworld.py <quillmarch executable> [--keep]
"""
import os
import re
import signal
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import playthrough as pt  # noqa: E402

StepFailed = pt.StepFailed

# Window coordinates of the 800x600 layouts. data/missionselector/
# selectionmanager.xml: the second world's missions along its road.
MISSION_2 = (290, 420)
# data/game/statistic.xml: the coin; its stars offer (608x352, centred):
# the second money plaque and the close button.
COIN = (34, 30)
OFFER_MONEY_1 = (400, 352)
OFFER_CLOSE = (400, 424)
# data/game/game.xml: the back button opens the in-game menu
# (data/game/in_game_menu.xml, 416x512 centred): help, and resume.
HUD_MENU = (646, 34)
MENU_HELP = (400, 400)
MENU_RESUME = (400, 484)
HELP_CLOSE = (400, 456)    # data/help/help.xml, 544x416 centred
# data/shop/shop.xml: the selected supply's first pack, and continue.
SHOP_BUY_PACK = (660, 466)
SHOP_CONTINUE = (660, 544)
RESURRECT_ABOVE = 72       # data/game/towerinfo.xml: above the dead tower
# Tower places of the second world's second mission on screen: machine guns
# and a cannon along the northern road, where the prize box comes, and a
# frost tower by the western road; the tanks there destroy towers.
BUILD_PLAN = [(0, (239, 267)), (0, (175, 203)), (1, (559, 203)), (2, (303, 395)), (0, (495, 203)),
              (0, (623, 203)), (0, (111, 267)), (1, (367, 395))]
OFFER_LATER = (492, 382)   # data/game/confirmation_bonus.xml (416x256, centred)
# The prize box comes early in the fifth wave and flies off by itself a few
# seconds later: no tower is dragged from then on, so that the box is
# clicked as soon as it shows.
LAST_BUILD_WAVE = 4

OVERALL_SECONDS = 840

STARS = 40
PREPARED = {
    "unlocked_worlds": 2,
    "finish_missions_count": 5,
    "autorepairs": 0,
    "ressurections": 0,
    "tower_0_level_0_max_sublevel": 3,
    "tower_1_level_0_max_sublevel": 2,
    "world_1_mission_0_state": 3,
    "world_1_mission_0_stars": 2,
    "world_1_mission_1_state": 1,
    "shop_money": STARS,
}
for _m in range(4):
    PREPARED["world_0_mission_%d_state" % _m] = 3
    PREPARED["world_0_mission_%d_stars" % _m] = 2


def prepare_profile(s):
    """The player's file given a finished first world."""
    s.step = "the first world finished in the player's file"
    pt.write_profile_ints(s.player_file, PREPARED)


def open_mission(s, comics):
    since = s.play_to_map(comics)[1]
    s.click_until("the second world on the map", pt.WORLD_1, r"^\(II\) Map: the missions of world 1 are shown\.$",
                  since=since)
    return s.mark()


def stars_offer(s):
    """The coin opens the stars offer; a plaque turns stars into money."""
    before = s.stars()
    since = s.mark()
    s.click_until("the stars offer from the coin", COIN, r"^\(II\) Stars offer opened\.$", since=since)
    s.xdo("sleep", "0.6")
    s.screenshot("stars-offer")
    found = s.click_until("stars turned into money", OFFER_MONEY_1,
                          r"^\(II\) Stars offer: (\d+) stars turned into (\d+) money\.$", since=since)
    spent = int(found.group(1))
    s.xdo("sleep", "0.5")
    s.click_until("the stars offer closed", OFFER_CLOSE, r"^\(II\) Stars offer closed\.$", since=since)
    s.wait_stored("the offer's stars taken", "shop_money", before - spent)


def help_from_menu(s):
    since = s.mark()
    s.click_until("the in-game menu", HUD_MENU, r"^\(II\) In-game menu opened\.$", since=since)
    s.xdo("sleep", "0.6")
    s.click_until("the help from the in-game menu", MENU_HELP, r"^\(II\) Help opened\.$", since=since)
    s.xdo("sleep", "0.6")
    s.screenshot("help")
    s.click_until("the help closed", HELP_CLOSE, r"^\(II\) Help closed\.$", since=since)
    s.xdo("sleep", "0.6")
    s.click_until("back to the battle from the menu", MENU_RESUME, r"^\(II\) Back to the battle\.$", since=since)


class Session(pt.Session):
    name = "secondworld"

    def stars(self):
        return int(pt.profile_values(self.player_file).get("shop_money", "0"))

    def wait_stored(self, what, name, value, timeout=30):
        """The player's file is written just after the game logs a change."""
        self.step = what
        deadline = time.monotonic() + timeout
        while True:
            try:
                found = pt.profile_values(self.player_file).get(name)
            except (OSError, UnicodeDecodeError):
                found = None  # caught while being replaced
            if found == str(value):
                return
            if time.monotonic() > deadline:
                raise StepFailed("the player's file holds %s=%r, not %r" % (name, found, str(value)))
            time.sleep(0.2)

    def ensure_paused(self, since):
        if not self.is_paused():
            self.click_until("the battle paused", pt.HUD_PAUSE, r"^\(II\) Mission paused\.$", since=since)

    def play_until(self, what, pattern, since, timeout):
        """The battle goes on (lessons followed) until the log shows `pattern`."""
        deadline = time.monotonic() + timeout
        self.step = what
        while True:
            found = self.seen(pattern, since)
            if found:
                return found
            if self.seen(r"^\(II\) Mission (won|lost)", since):
                raise StepFailed("the mission ended first")
            if time.monotonic() > deadline:
                raise StepFailed("no log line /%s/ within %d s" % (pattern, timeout))
            self.resume_after_lesson()
            time.sleep(0.2)


def second_launch(s):
    since = open_mission(s, comics=True)
    s.xdo("sleep", "0.5")
    s.click_until("mission 2 on the map", MISSION_2, r"^\(II\) Map: mission 2 of world 1 chosen\.$", since=since)
    s.wait_mode("the mission screen", 3, since)
    s.wait_log("mission 2 started", r"^\(II\) Mission 2 of world 1 started\.$", since)
    start = s.wait_log("its first wave", r"^\(II\) Wave 1 of \d+ started\.$", since).start()
    s.ensure_paused(start)
    s.screenshot("mission")
    stars_offer(s)
    help_from_menu(s)
    # The first four while paused; the rest as the money comes.
    plan = list(BUILD_PLAN)
    for kind, place in plan[:4]:
        if not s.build(kind, place) and not s.build(kind, place):
            raise StepFailed("a tower of kind %d could not be built at %s" % (kind, place))
    del plan[:4]
    s.screenshot("built")
    s.click_until("unpause", pt.HUD_PAUSE, r"^\(II\) Mission unpaused\.$", since=start)
    s.click_until("speed-up", pt.HUD_SPEED, r"^\(II\) Mission speed-up on\.$", since=start)
    battle(s, start, plan)

    s.step = "the window closed"
    since = s.mark()
    if not s.x.request_close(s.window):
        raise StepFailed("the close request could not be sent")
    s.wait_log("the exit question", r"^\(II\) Exit question shown\.$", since)
    s.xdo("sleep", "0.5")
    s.click(pt.DIALOG_LEFT)
    s.wait_exit("the game ends after the exit was confirmed")
    s.values = pt.profile_values(s.player_file)
    s.saved_battle = s.player_file[:-len(".xml")] + ".save"
    if not os.path.exists(s.saved_battle):
        raise StepFailed("the battle left was not saved")


def battle(s, start, plan):
    """Plays until a prize box was clicked and credited and a destroyed
    tower was resurrected, whichever comes first; a tower is built at each
    new wave's start, the bonus offer is put off, lessons are followed."""
    prize_done = resurrected = False
    wave_seen = 1
    deadline = time.monotonic() + 480
    while not (prize_done and resurrected):
        if time.monotonic() > deadline:
            raise StepFailed("no %s within 480 s" % ("prize box" if not prize_done else "destroyed tower"))
        if s.seen(r"^\(II\) Mission (won|lost)", start):
            raise StepFailed("the mission ended before a prize box and a resurrection")
        if not prize_done:
            prize_done = take_prize_box(s, start)
        if not resurrected:
            ruins = s.seen(r"^\(II\) Tower of kind (\d) destroyed at (\d+), (\d+)\.$", start)
            if ruins:
                resurrect(s, int(ruins.group(1)), (int(ruins.group(2)), int(ruins.group(3))))
                resurrected = True
                continue
        if s.seen(r"^\(II\) Bonus offer shown\.$", start) and not s.seen(r"^\(II\) Bonus offer closed\.$", start):
            s.click_until("the bonus offer put off", OFFER_LATER, r"^\(II\) Bonus offer closed\.$", since=start)
        waves = re.findall(r"^\(II\) Wave (\d+) of", s.log_text()[start:], re.M)
        current = int(waves[-1]) if waves else 1
        if current > wave_seen and current <= LAST_BUILD_WAVE:
            wave_seen = current
            while plan and s.build(*plan[0], timeout=3):
                plan.pop(0)
        s.resume_after_lesson()
        time.sleep(0.2)


def take_prize_box(s, start):
    """The box rocks for a few seconds where its unit fell, then flies off
    by itself: it is clicked as soon as the game tells where it is, and
    credited either way."""
    dropped = s.seen(r"^\(II\) A prize box dropped at (\d+), (\d+)\.$", start)
    if not dropped:
        return False
    at = (int(dropped.group(1)), int(dropped.group(2)))
    s.step = "the prize box clicked"
    s.click(at)
    credited = s.wait_log("the prize box credited", r"^\(II\) A prize box credited \(collected mask (\d+)\)\.$",
                          start, timeout=30)
    # On a loaded machine the box may have flown off by itself before the
    # click landed: it is credited all the same, which is what counts here.
    if not s.seen(r"^\(II\) A prize box clicked\.$", start):
        print("secondworld: the prize box flew off before the click reached it")
    s.screenshot("prize-box")
    if int(credited.group(1)) == 0:
        raise StepFailed("the credited prize box left the collected mask empty")
    return True


def resurrect(s, kind, at):
    """The ruins' panel has only the resurrection: with none in store it
    opens the shop on the supplies, where one is bought; continue goes back
    to the battle, and the panel's button raises the tower."""
    s.ensure_paused(s.mark())
    s.xdo("sleep", "0.5")
    s.screenshot("ruins")
    button = (at[0], at[1] - RESURRECT_ABOVE)
    since = s.mark()
    for attempt in range(4):
        s.step = "the ruins' panel"
        s.click(at)
        s.xdo("sleep", "0.8")
        s.click(button)
        try:
            s.wait_log("the shop from the ruins", r"^\(II\) No resurrection in store: the shop opens on the supplies\.$",
                       since, timeout=5)
            break
        except StepFailed:
            if attempt == 3 or s.game.poll() is not None:
                raise
            s.click((400, 560))  # the panel (if any) closed on the bar's edge
    s.wait_mode("the shop", 4, since)
    s.wait_log("the shop on its supplies with continue", r"^\(II\) Shop: opened on page 4 with continue\.$", since)
    s.xdo("sleep", "0.5")
    s.screenshot("supplies")
    stars = s.stars()
    bought = s.click_until("one resurrection bought", SHOP_BUY_PACK,
                           r"^\(II\) Shop: supply resurrection, pack 0, bought for (\d+) stars; 1 owned\.$",
                           since=since)
    s.wait_stored("the resurrection's stars taken", "shop_money", stars - int(bought.group(1)))
    s.wait_stored("the resurrection in store", "ressurections", 1)
    since = s.mark()
    s.click_until("continue to the battle", SHOP_CONTINUE, r"^ --- Purge resources from mode: 4$", since=since)
    s.xdo("sleep", "1")
    s.screenshot("back-from-shop")
    for attempt in range(4):
        s.step = "the tower resurrected"
        s.click(button)
        try:
            s.wait_log(s.step, r"^\(II\) Tower of kind %d resurrected\.$" % kind, since, timeout=5)
            break
        except StepFailed:
            if attempt == 3 or s.game.poll() is not None:
                raise
            # The panel closed: the ruins open it again.
            s.click(at)
            s.xdo("sleep", "0.8")
    s.wait_stored("the resurrection used", "ressurections", 0)
    s.screenshot("resurrected")
    s.resume_after_lesson()
    if s.is_paused():
        s.click_until("the battle goes on", pt.HUD_PAUSE, r"^\(II\) Mission unpaused\.$", since=since)
        s.click_until("speed-up again", pt.HUD_SPEED, r"^\(II\) Mission speed-up on\.$", since=since)


KEPT = ("shop_money", "ressurections", "unlocked_worlds", "prize_box_completed_in_world_1_state",
        "world_1_mission_1_state", "Music")


def third_launch(s):
    settings = pt.read_text(os.path.join(s.user, "sys", "settings.xml"))
    open_mission(s, comics=False)
    s.screenshot("map-again")
    values = pt.profile_values(s.player_file)
    changed = {k: (s.values.get(k), values.get(k)) for k in KEPT if s.values.get(k) != values.get(k)}
    if changed or s.values.get("prize_box_completed_in_world_1_state", "0") == "0":
        raise StepFailed("the player's file changed over the restart: %r" % changed)
    if pt.read_text(os.path.join(s.user, "sys", "settings.xml")) != settings:
        raise StepFailed("the settings changed over the restart")
    if not os.path.exists(s.saved_battle):
        raise StepFailed("the saved battle is gone after the restart")
    s.step = "SIGTERM"
    s.game.send_signal(signal.SIGTERM)
    s.wait_exit("the game ends on SIGTERM")


def main():
    def steps(s):
        pt.make_default_player(s)
        prepare_profile(s)
        second_launch(s)
        third_launch(s)
    return pt.run_script("secondworld", steps, OVERALL_SECONDS, session=Session, doc=__doc__)


if __name__ == "__main__":
    sys.exit(main())
