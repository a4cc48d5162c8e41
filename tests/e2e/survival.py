#!/usr/bin/env python3
"""The friends tournament played with real X input against the score server
we ship, started by the script on 127.0.0.1 (a free port, its own database,
the offline friends seeded): a new player pages the map to the survival
world, logs in, plays until the lives are gone, resumes once for the
resume's price in stars (prepared in the player's file), loses again,
leaves, and finds the run's best score ranked on the survival screen and on
the server. Exit 77 when Xvfb or xdotool is missing.

Usage: survival.py <quillmarch executable> [--keep]
"""
import os
import re
import signal
import sqlite3
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import playthrough as pt  # noqa: E402
import xdisplay  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SURVIVAL_WORLD_PAGE = 7          # data/game/worlds.xml: the seventh world, one a page
# data/missionselector/selectionmanager.xml: the survival screen's buttons.
SURVIVAL_PLAY = (212, 430)
SURVIVAL_LOGIN = (212, 492)
# data/game/survival_over.xml (640x448, centred 36 lower): resume and leave.
OVER_RESUME = (236, 408)
OVER_LEAVE = (400, 512)
SWIPE = ((480, 300), (330, 300))
RUN_SECONDS = 420
OVERALL_SECONDS = 1500


class Session(pt.Session):
    def __init__(self, exe, work):
        super().__init__(exe, work)
        self.server = None

    def start_server(self):
        self.step = "the score server"
        # Built beside the data (<build>/avatars), which the game's folder links.
        avatars = os.path.join(os.path.dirname(os.path.realpath(os.path.join(os.path.dirname(self.exe), "data"))),
                               "avatars")
        args = [sys.executable, os.path.join(SOURCE, "tools", "scoreserver", "scoreserver.py"), "--port", "0",
                "--quiet", "--db", os.path.join(self.work, "scores.sqlite3"),
                "--seed", os.path.join(SOURCE, "data", "facebook_users.xml")]
        if os.path.isdir(avatars):
            args += ["--avatars", avatars]
        self.server = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=open(os.path.join(self.work, "server.log"), "wb"),
                                       env=self.tool_env, preexec_fn=xdisplay.die_with_parent)
        line = self.server.stdout.readline().decode().strip()
        found = re.match(r"^listening on .*:(\d+)$", line)
        if not found:
            raise pt.StepFailed("the score server said %r" % line)
        self.port = int(found.group(1))
        self.url = "http://127.0.0.1:%d/" % self.port

    def news_open(self):
        text = self.log_text()
        shown = [m.end() for m in re.finditer(r"^\(II\) Tournament news of type \d+ shown\.$", text, re.M)]
        closed = [m.end() for m in re.finditer(r"^\(II\) Tournament news closed\.$", text, re.M)]
        return bool(shown) and (not closed or closed[-1] < shown[-1])

    def settle_news(self):
        """The tournament's news (new friends, a place won or lost) holds
        the screen until closed: the back key closes it."""
        for attempt in range(6):
            if not self.news_open():
                return
            self.step = "the tournament's news closed"
            self.xdo("sleep", "0.5")
            self.screenshot("news")
            mark = self.mark()
            self.key("Escape")
            try:
                self.wait_log(self.step, r"^\(II\) Tournament news closed\.$", mark, timeout=10)
            except pt.StepFailed:
                if attempt == 5:
                    raise
            self.xdo("sleep", "0.5")

    def click_through_news(self, what, at, pattern, since, timeout=20, tries=5):
        for attempt in range(tries):
            self.settle_news()
            self.step = what
            self.click(at)
            try:
                return self.wait_log(what, pattern, since, timeout)
            except pt.StepFailed:
                if attempt + 1 == tries or self.game.poll() is not None:
                    raise

    def close(self):
        super().close()
        if self.server and self.server.poll() is None:
            self.server.terminate()
            self.server.wait(10)


def write_user_file(s, path, text):
    full = os.path.join(s.user, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


def point_at_server(s):
    """The player's folder wins over the shipped files: the tournament asks
    this run's server, whose address also serves the friends' pictures."""
    write_user_file(s, "game/survival_cfg.xml",
                    "<survival><requests>" +
                    "".join('<request name="%s" url="%s%s"/>' % (name, s.url, name)
                            for name in ("UpdateScore", "GetUsersScore", "GetTournamentId")) +
                    "</requests></survival>\n")
    with open(os.path.join(SOURCE, "data", "facebook_users.xml"), encoding="utf-8") as f:
        users = f.read()
    write_user_file(s, "facebook_users.xml", users.replace("http://127.0.0.1:8642/", s.url))


def prepare_profile(s, values):
    s.step = "the player's file prepared"
    pt.write_profile_ints(s.player_file, values)


def open_map(s):
    # The map's first lines may come before the map's wait ends: the marks
    # after it start at the main menu.
    return s.play_to_map(timeout=240)[0]


def page_to(s, page, since):
    """Swipes the world map to `page` (from 1), a page a swipe: each swipe
    is shorter than a page, longer than the slide's threshold."""
    pages = r"^\(II\) Map: world page (\d+) of \d+\.$"
    s.wait_log("the map's first page", pages, since)
    for attempt in range(3 * SURVIVAL_WORLD_PAGE):
        shown = re.findall(pages, s.log_text()[since:], re.M)
        current = int(shown[-1])
        if current == page:
            s.xdo("sleep", "0.5")
            return
        s.step = "the map swiped from page %d towards %d" % (current, page)
        mark = s.mark()
        s.drag(*(SWIPE if current < page else SWIPE[::-1]))
        try:
            s.wait_log(s.step, pages, mark, timeout=10)
        except pt.StepFailed:
            pass
        # Settled: the slide may log a page on its way.
        s.xdo("sleep", "0.8")
    raise pt.StepFailed("the map did not come to page %d" % page)


def survival_over(s, since, what):
    over = s.wait_log(what, r"^\(II\) Survival over: score (\d+), stars (\d+)\.$", since, timeout=RUN_SECONDS)
    s.last_over = over.end()
    s.wait_log(what, r"^\(II\) Survival run over after \d+ waves\.$", since)
    return int(over.group(1)), int(over.group(2))


def play(s):
    since = open_map(s)
    page_to(s, SURVIVAL_WORLD_PAGE, since)
    s.screenshot("survival-world")
    mark = s.mark()
    s.click_through_news("the survival world", pt.WORLD_1, r"^\(II\) Map: the survival screen is shown\.$", since=mark)
    s.xdo("sleep", "1")
    s.screenshot("survival-screen")

    mark = s.mark()
    s.click_through_news("log in", SURVIVAL_LOGIN, r"^\(II\) Survival ranking: the player's score \d+, place \d+ of (\d+)\.$",
                  since=mark)
    s.wait_log("the seeded friends ranked", r"^\(II\) Survival ranking: .* of 4\.$", mark, timeout=60)
    s.xdo("sleep", "1")
    s.screenshot("logged-in")

    mark = s.mark()
    s.click_through_news("play the survival mission", SURVIVAL_PLAY, r"^ --- Precaching resources for mode: 3$", since=mark)
    s.wait_mode("the mission screen", 3, mark)
    s.wait_log("the survival mission", r"^\(II\) Mission 1 of world 300 started\.$", mark)
    s.screenshot("survival-mission")
    if not s.seen(r"^\(II\) Mission unpaused\.$", mark):
        s.click_through_news("unpause", pt.HUD_PAUSE, r"^\(II\) Mission unpaused\.$", since=mark)
    # No tower is built: the lives run out the sooner.
    s.click_through_news("speed-up", pt.HUD_SPEED, r"^\(II\) Mission speed-up on\.$", since=mark)
    first, first_stars = survival_over(s, mark, "the lives run out")
    # The stars before the resume, once the player's file has them.
    s.wait_log("the player's file stored", r"^ --- Profile has been stored\.$", s.last_over)
    stars = int(pt.profile_values(s.player_file).get("shop_money", "0"))
    s.xdo("sleep", "1")
    s.screenshot("over-1")

    mark = s.mark()
    resumed = s.click_through_news("resume for stars", OVER_RESUME,
                            r"^\(II\) Survival resumed with (\d+) lives for (\d+) stars\.$", since=mark)
    price = int(resumed.group(2))
    if not re.findall(r"^\(II\) Mission speed-up on\.$", s.log_text()[mark:], re.M):
        s.xdo("sleep", "1")
        s.click_through_news("speed-up after the resume", pt.HUD_SPEED, r"^\(II\) Mission speed-up on\.$", since=mark)
    second, second_stars = survival_over(s, mark, "the lives run out again")
    if second < first:
        raise pt.StepFailed("the resumed run scored %d, below the first %d" % (second, first))
    s.xdo("sleep", "1")
    s.screenshot("over-2")

    mark = s.mark()
    s.click_through_news("leave", OVER_LEAVE, r"^ --- Precaching resources for mode: 2$", since=mark)
    s.wait_mode("the map after leaving", 2, mark)
    s.wait_log("the survival screen again", r"^\(II\) Map: the survival screen is shown\.$", mark)
    ranked = s.wait_log("the score in the ranking",
                        r"^\(II\) Survival ranking: the player's score %d, place (\d+) of \d+\.$" % second, mark,
                        timeout=60)
    s.xdo("sleep", "1")
    s.screenshot("ranking")
    db = sqlite3.connect(os.path.join(s.work, "scores.sqlite3"))
    try:
        best = db.execute("SELECT MAX(score) FROM scores WHERE user_id = '1'").fetchone()[0]
    finally:
        db.close()
    if best != second:
        raise pt.StepFailed("the server keeps %r for the player; the run scored %d" % (best, second))
    print("survival: scores %d then %d, place %s" % (first, second, ranked.group(1)))

    s.step = "SIGTERM"
    s.game.send_signal(signal.SIGTERM)
    s.wait_exit("the game ends on SIGTERM")
    stars_after = int(pt.profile_values(s.player_file).get("shop_money", "0"))
    # A run's stars follow the waves it reached and are paid once: the resumed
    # run adds only what it earned beyond the first.
    earned = max(0, second_stars - first_stars)
    if stars_after != stars - price + earned:
        raise pt.StepFailed("the player has %d stars after a resume for %d and %d earned after it; %d before"
                            % (stars_after, price, earned, stars))


def main():
    def steps(s):
        s.start_server()
        point_at_server(s)
        pt.make_default_player(s)
        # The lessons are for the campaign; the stars pay the one resume.
        prepare_profile(s, {"tutorial_already_shown": 0x7FFFFFFF, "shop_money": 10})
        play(s)
    return pt.run_script("survival", steps, OVERALL_SECONDS, session=Session, doc=__doc__)


if __name__ == "__main__":
    sys.exit(main())
