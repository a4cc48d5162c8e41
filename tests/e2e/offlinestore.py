#!/usr/bin/env python3
"""The offline store played with real X input: a new player started with
--offline-store opens the star shop from the star by the shop's balance,
buys the smallest package without payment and gets exactly the stars its
button shows, which the player's file keeps; started without the option,
the same star opens nothing. Exit 77 when Xvfb or xdotool is missing.

Usage: offlinestore.py <quillmarch executable> [--keep]
"""
import os
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import playthrough as pt  # noqa: E402

# data/shop/shop.xml: the star by the balance; data/shop/buystars.xml (a
# 600x560 dialog, centred): the first package and the close button;
# data/common/transactions_dlg.xml (416x256, centred): its OK button.
SHOP_STAR = (584, 62)
FIRST_PACKAGE = (400, 176)
STAR_SHOP_CLOSE = (400, 542)
PURCHASE_OK = (400, 382)
MENU_BACK = (112, 560)   # the map's back button


def open_shop(s, comics):
    since = s.play_to_map(comics)[1]
    s.click_until("the shop from the map", pt.MAP_SHOP, r"^ --- Precaching resources for mode: 4$", since=since)
    s.wait_log("the shop built", r"^\(II\) Shop: opened on page \d+\.$", since)
    s.wait_mode("the shop", 4, since)
    s.xdo("sleep", "0.5")
    return s.mark()


def with_store(s):
    s.args = ["--offline-store"]
    since = open_shop(s, comics=True)
    s.wait_log("the offline store", r"^\(II\) Offline store: purchases are given without payment\.$")
    s.click_until("the star shop from the balance", SHOP_STAR, r"^\(II\) Shop: the star shop is open\.$",
                  since=since)
    s.xdo("sleep", "0.5")
    s.screenshot("star_shop")
    since = s.mark()
    s.click(FIRST_PACKAGE)
    s.wait_log("the first package bought", r"^\(II\) Stars bought: 50 \(quillmarch\.stars\.pouch, 1 unit\(s\)\)\.$",
               since, timeout=20)
    s.wait_log("the purchase told", r"^\(II\) Purchase of quillmarch\.stars\.pouch finished: error 0, 1 unit\(s\)\.$",
               since)
    s.xdo("sleep", "0.5")
    s.screenshot("bought")
    s.click(PURCHASE_OK)
    s.xdo("sleep", "0.5")
    s.click(STAR_SHOP_CLOSE)
    s.xdo("sleep", "0.5")
    since = s.mark()
    # The map stayed loaded under the shop.
    s.click_until("the shop closed", pt.SHOP_BACK, r"^ --- Purge resources from mode: 4$", since=since)
    s.xdo("sleep", "1")
    s.click_until("the main menu", MENU_BACK, r"^ --- Precaching resources for mode: 1$", since=since)
    menu = s.wait_mode("the main menu again", 1, since)
    s.click_until("the exit question", pt.MENU_EXIT, r"^\(II\) Exit question shown\.$", since=menu)
    s.xdo("sleep", "0.5")
    s.click(pt.DIALOG_LEFT)
    s.wait_exit("the game ends")
    players = os.path.join(s.user, "profiles")
    files = [f for f in os.listdir(players) if f != "profiles.xml" and f.endswith(".xml")]
    values = pt.profile_values(os.path.join(players, sorted(files)[0]))
    if values.get("shop_money") != "50" or values.get("buy_stars_count") != "1":
        raise pt.StepFailed("the purchase is not in the player's file: %r" % values)


def without_store(s):
    s.args = []
    since = open_shop(s, comics=False)
    s.step = "the star opens nothing without the option"
    s.click(SHOP_STAR)
    s.xdo("sleep", "2")
    if s.seen(r"^\(II\) Shop: the star shop is open\.$", since) or s.seen(r"^\(II\) Purchase of ", since):
        raise pt.StepFailed("a store dialog opened without --offline-store")
    s.screenshot("no_store")
    s.kill_game()


def main():
    def steps(s):
        with_store(s)
        without_store(s)
    return pt.run_script("offlinestore", steps, doc=__doc__)


if __name__ == "__main__":
    sys.exit(main())
