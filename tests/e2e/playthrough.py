#!/usr/bin/env python3
"""The game played from its first start, as a player would, through real X
input on a private Xvfb server:

  1. a fresh user folder: the splash, the main menu, the default player and
     its files on disk; a setting changed in the options; Exit confirmed;
  2. Play: the comics of the first play, the map, the shop opened from the
     map and the machine gun's second and third ranks bought there with the
     stars the player was given, world 1, mission 1 started
     paused, unpaused, towers dragged from the bar, one upgraded, speed-up,
     the first lessons followed (the hand's tower built, the pause and
     speed-up buttons they point at pressed, the battle a lesson paused on a
     tower resumed), the mission won: its banners, the towers-management
     lesson whose tip blocks the screen until a tap takes it away, a tower
     dragged into the first hero slot, done; the victory dialog, back on the
     map with the mission's stars shown and stored; mission 2 with the kept
     tower built from its hero slot, until its second wave has started (and
     was saved), then the window closed and the exit confirmed;
  3. a restart on the same folder: the mission selector offers the saved
     battle, which resumes at wave 2; SIGTERM ends the game cleanly. The
     player, its hero slots and the settings are still what they were.

Every wait is for something the game shows (its log, files on disk, pixels)
with a generous upper bound; a step that does not arrive fails with its
name, a screenshot and the game's log kept in the work folder.

Usage: playthrough.py <quillmarch executable> [--keep]
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xdisplay  # noqa: E402

WIDTH, HEIGHT = 1024, 768  # larger than the window: input must be window-relative
TITLE = "Quill March"
WINDOW_CLASS = "quillmarch"

# Where things are, in window coordinates of the 800x600 layouts
# (data/mainmenu/mainmenu.xml, data/missionselector/selectionmanager.xml,
# data/game/*.xml; dialogs are centred).
MENU_PLAY = (400, 250)
MENU_OPTIONS = (400, 436)
MENU_EXIT = (400, 560)
DIALOG_LEFT = (308, 382)       # 416x256 dialogs: Quit / Yes
OPTIONS_MUSIC_KNOB = (580, 196)  # the music slider at 100 %
# The track's start: the slider follows the pointer only over its track,
# so a drag that overshoots it keeps whichever point a frame saw last.
OPTIONS_MUSIC_ZERO = (341, 196)
OPTIONS_CLOSE = (500, 424)
OPTIONS_FULLSCREEN = (562, 295)
NOTICE_OK = (400, 382)         # the 416x256 notice after a display-mode change
WORLD_1 = (400, 300)           # the first world not finished stands in the middle
MISSION_1 = (140, 420)
MISSION_2 = (300, 318)
HUD_PAUSE = (706, 34)
HUD_SPEED = (766, 34)
VICTORY_MISSIONS = (500, 427)
MAP_SHOP = (688, 560)
# data/shop/shop.xml: the selected tower's buy button and the back button.
SHOP_BUY = (660, 466)
SHOP_BACK = (134, 544)
BAR = {0: (280, 556), 1: (360, 556), 2: (440, 556), 3: (520, 556)}  # towers bar slots by kind
HERO_SLOT_1 = (608, 556)       # data/game/towers_bar.xml: the first hero slot
BAR_DONE = (400, 552)          # the towers bar's done button after a win
# A dragged tower stands under the pointer (data/game/towers.xml).
DRAG_LIFT = 0
UPGRADE_ABOVE = 72             # the single upgrade button above its tower
# Tower places of world 1's first two missions on screen.
PLACES_M2 = {"hill": (494, 331), "bend": (174, 395)}
PLACES_M1 = {"bend": (238, 203), "road": (366, 139), "top": (686, 331), "left": (366, 331),
             "right": (622, 203), "corner": (430, 331), "gate": (238, 267)}

OVERALL_SECONDS = 840
SANITIZER_REPORT = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: UndefinedBehavior")

XOR_KEY = bytes([0x5A, 0xC3, 0x1E, 0x97])


class StepFailed(Exception):
    pass


def descramble(data):
    """Profiles and settings are written scrambled ("SECF" and a 4-byte XOR)."""
    if data[:4] != b"SECF":
        return data
    body = data[4:]
    return bytes(b ^ XOR_KEY[i & 3] for i, b in enumerate(body))


def scramble(data):
    return b"SECF" + bytes(b ^ XOR_KEY[i & 3] for i, b in enumerate(data))


def read_text(path):
    with open(path, "rb") as f:
        data = descramble(f.read())
    if data[:2] in (b"\xff\xfe", b"\xfe\xff"):
        return data.decode("utf-16")
    return data.decode("utf-8")


def settings_music(path):
    """The music volume of the settings file (sys/settings.xml, UTF-16)."""
    found = re.search(r'<Sound [^>]*Music="([^"]*)"', read_text(path))
    return found.group(1) if found else None


def profile_values(path):
    """name -> value text of a player's property file."""
    return dict(re.findall(r'<p n="([^"]+)" v="([^"]*)"', read_text(path)))


class Session:
    name = "playthrough"  # the script named in its progress lines

    def __init__(self, exe, work):
        self.started = time.monotonic()
        self.exe = exe
        self.work = work
        self.home = os.path.join(work, "home")
        self.user = os.path.join(self.home, "share", "QuillMarch")
        self.runtime = os.path.join(work, "runtime")
        os.makedirs(self.home, exist_ok=True)
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        # Helpers (Xvfb, xdotool) run without the game's sanitizer and
        # driver preloads; the game gets them as the test run set them.
        self.tool_env = {k: v for k, v in os.environ.items()
                         if k not in ("LD_PRELOAD", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS")}
        self.xvfb, self.display = xdisplay.start_xvfb(WIDTH, HEIGHT, os.path.join(work, "xvfb.log"),
                                                      self.tool_env)
        self.tool_env["DISPLAY"] = self.display
        self.x = xdisplay.Display(self.display)
        self.game = None
        self.args = []  # the game's command line after the executable
        self.launch = 0
        self.log_path = None
        self.window = None
        self.step = "start"

    # Each step is announced as it starts, so that a run ended from outside
    # (a signal, a runner's time-out) still shows how far it came.
    @property
    def step(self):
        return self._step

    @step.setter
    def step(self, what):
        self._step = what
        print("%s: %6.1f s  %s" % (self.name, time.monotonic() - self.started, what), flush=True)

    # ---------------------------------------------------------------- process

    def game_env(self):
        env = dict(os.environ)
        env.update({
            "DISPLAY": self.display,
            "HOME": self.home,
            "XDG_DATA_HOME": os.path.join(self.home, "share"),
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
            "XDG_RUNTIME_DIR": self.runtime,
            "SDL_VIDEODRIVER": "x11",
            "LANG": "C.UTF-8",
        })
        env.pop("LC_ALL", None)
        env.pop("LC_MESSAGES", None)
        env.setdefault("ALSOFT_DRIVERS", "null")
        return env

    def start_game(self):
        self.launch += 1
        self.log_path = os.path.join(self.work, "game-%d.log" % self.launch)
        self.log_file = open(self.log_path, "wb")
        self.game = subprocess.Popen([self.exe] + self.args, cwd=self.work, env=self.game_env(),
                                     stdout=self.log_file, stderr=subprocess.STDOUT,
                                     preexec_fn=xdisplay.die_with_parent)
        self.window = None

    def log_text(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def mark(self):
        """A position in the log: waits after an action look only past it."""
        return len(self.log_text())

    def wait_exit(self, what, timeout=120):
        self.step = what
        try:
            code = self.game.wait(timeout)
        except subprocess.TimeoutExpired:
            raise StepFailed("the game did not exit within %d s" % timeout)
        self.log_file.close()
        text = self.log_text()
        report = SANITIZER_REPORT.search(text)
        if report:
            raise StepFailed("a sanitizer report at exit: %s" % text[report.start():report.start() + 200])
        if code != 0:
            raise StepFailed("the game exited with status %d" % code)
        # The shipped game played the ordinary way logs no error.
        errors = re.findall(r"^\(EE\).*$", text, re.M)
        if errors:
            raise StepFailed("the game logged errors: %s" % "; ".join(sorted(set(errors))))
        self.game = None

    def kill_game(self):
        if self.game and self.game.poll() is None:
            self.game.kill()
            self.game.wait()
        self.game = None

    # ---------------------------------------------------------------- waiting

    def wait_log(self, what, pattern, since=0, timeout=120):
        """Waits for a log line matching `pattern` after position `since`."""
        self.step = what
        regex = re.compile(pattern, re.M)
        deadline = time.monotonic() + timeout
        while True:
            found = regex.search(self.log_text(), since)
            if found:
                return found
            if self.game.poll() is not None:
                raise StepFailed("the game ended (status %s) while waiting" % self.game.returncode)
            if time.monotonic() > deadline:
                raise StepFailed("no log line /%s/ within %d s" % (pattern, timeout))
            time.sleep(0.2)

    def seen(self, pattern, since=0):
        return re.search(pattern, self.log_text()[since:], re.M)

    def is_paused(self):
        states = re.findall(r"^\(II\) Mission (paused|unpaused)\.$", self.log_text(), re.M)
        return bool(states) and states[-1] == "paused"

    def resume_after_lesson(self):
        """The upgrade and repair lessons pause the battle to point at a
        tower: once followed, the battle goes on."""
        starts = [m.end() for m in re.finditer(r"^\(II\) Mission \d+ of world \d+ started\.$", self.log_text(), re.M)]
        if self.is_paused() and not self.seen(r"^\(II\) Mission (won|lost)", starts[-1] if starts else 0):
            since = self.mark()
            self.click_until("the battle resumed after a lesson", HUD_PAUSE, r"^\(II\) Mission unpaused\.$",
                             since=since)
            self.click_until("speed-up after a lesson", HUD_SPEED, r"^\(II\) Mission speed-up on\.$", since=since)

    def wait_playing(self, what, pattern, since=0, timeout=120):
        """wait_log for a battle, which a lesson may pause on the way."""
        deadline = time.monotonic() + timeout
        while not self.seen(pattern, since) and time.monotonic() < deadline:
            self.resume_after_lesson()
            time.sleep(0.5)
        return self.wait_log(what, pattern, since, 1)

    def wait_mode(self, what, mode, since=0, timeout=180):
        """A screen mode entered and its resources loaded."""
        start = self.wait_log(what, r"^ --- Precaching resources for mode: %d$" % mode, since, timeout)
        self.wait_log(what, r"^ --- Requested resources has been loaded\.$", start.end(), timeout)
        return self.mark()

    def play_to_map(self, comics=None, timeout=180):
        """Starts the game and presses Play on the main menu until the map
        is loaded. comics: True when the first play's comics must come
        first, False when they must not, None for either. Returns the marks
        of the main menu and of the map."""
        self.start_game()
        self.wait_mode("the splash", 0)
        self.find_window()
        menu = self.wait_mode("the main menu", 1)
        first = {True: "6", False: "2", None: "[26]"}[comics]
        self.click_until("Play", MENU_PLAY, r"^ --- Precaching resources for mode: %s$" % first, since=menu)
        if comics:
            self.wait_mode("the comics of the first play", 6, menu, timeout)
        shown = self.wait_mode("the map", 2, menu, timeout)
        if comics is False and self.seen(r"^ --- Precaching resources for mode: 6$", menu):
            raise StepFailed("the comics came again after the first play")
        return menu, shown

    def wait_file(self, what, path, timeout=60):
        self.step = what
        deadline = time.monotonic() + timeout
        while not os.path.exists(path):
            if time.monotonic() > deadline:
                raise StepFailed("%s was not written within %d s" % (path, timeout))
            time.sleep(0.2)

    # ---------------------------------------------------------------- input

    def xdo(self, *args):
        result = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.tool_env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        if result.returncode != 0:
            raise StepFailed("xdotool %s: %s" % (" ".join(map(str, args)), result.stderr.decode().strip()))
        return result.stdout.decode()

    def find_window(self, timeout=120):
        self.step = "the game's window"
        deadline = time.monotonic() + timeout
        ids = []
        while not ids:
            if self.game.poll() is not None:
                raise StepFailed("the game ended (status %s) before its window showed" % self.game.returncode)
            if time.monotonic() > deadline:
                raise StepFailed("no window of class %s within %d s" % (WINDOW_CLASS, timeout))
            # By class: a name search converts the UTF-8 title through the
            # locale and finds nothing under the C locale.
            result = subprocess.run(["xdotool", "search", "--classname", "^%s$" % WINDOW_CLASS], env=self.tool_env,
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=30)
            ids = [int(word) for word in result.stdout.split()]
            if not ids:
                time.sleep(0.5)
        self.window = ids[-1]
        if self.xdo("getwindowname", self.window).strip() != TITLE:
            raise StepFailed("the game's window is not titled %s" % TITLE)
        geometry = self.xdo("getwindowgeometry", self.window)
        size = re.search(r"Geometry: (\d+)x(\d+)", geometry)
        self.size = (int(size.group(1)), int(size.group(2))) if size else (800, 600)
        if self.size != (800, 600):
            raise StepFailed("the window is %dx%d, the layouts are 800x600" % self.size)

    def key(self, name):
        # Sent to the focused window: SDL takes no synthetic key events.
        self.xdo("windowfocus", "--sync", self.window, "sleep", "0.2", "key", "--delay", "150", name)

    def click(self, at):
        # Held for a few frames: the game reads the pointer once a frame.
        self.xdo("mousemove", "--window", self.window, at[0], at[1], "sleep", "0.1",
                 "mousedown", "1", "sleep", "0.3", "mouseup", "1")

    def drag(self, start, end):
        self.xdo("mousemove", "--window", self.window, start[0], start[1], "sleep", "0.1",
                 "mousedown", "1", "sleep", "0.3")
        steps = 6
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            self.xdo("mousemove", "--window", self.window, x, y, "sleep", "0.12")
        # Held at the drop point for a few frames: the drop is where the
        # pointer was last seen down, and a loaded machine's software
        # renderer can take a good part of a second for one frame.
        self.xdo("sleep", "1.2", "mouseup", "1")

    def click_until(self, what, at, pattern, timeout=20, tries=5, since=None):
        """Clicks until the game logs `pattern`: a click that fell between
        two screens (during a fade) is given again."""
        start = self.mark() if since is None else since
        for attempt in range(tries):
            self.step = what
            self.click(at)
            try:
                return self.wait_log(what, pattern, start, timeout)
            except StepFailed:
                if attempt + 1 == tries or self.game.poll() is not None:
                    raise

    def screenshot(self, name):
        if not self.window:
            return None
        image = self.x.grab(self.window, 800, 600)
        if image is None:
            return None
        path = os.path.join(self.work, name + ".png")
        image.write_png(path)
        return image

    # ---------------------------------------------------------------- mission play

    def build(self, kind, place, timeout=8):
        """Drags a tower of `kind` from the bar onto `place`; True when built."""
        since = self.mark()
        self.drag(BAR[kind], (place[0], place[1] + DRAG_LIFT))
        try:
            self.wait_log("tower of kind %d built" % kind, r"^\(II\) Tower of kind %d built\.$" % kind, since,
                          timeout)
            return True
        except StepFailed:
            if self.game.poll() is not None:
                raise
            return False

    def upgrade(self, place, level, timeout=8):
        """Taps the tower on `place`, then its upgrade button; True when done."""
        since = self.mark()
        self.click(place)
        # The panel takes no tap in its first moments (longer at speed-up).
        self.xdo("sleep", "1.2")
        self.screenshot("upgrade-panel")
        self.click((place[0], place[1] - UPGRADE_ABOVE))
        try:
            self.wait_log("tower upgraded", r"^\(II\) Tower of kind \d upgraded to level %d\.$" % level, since,
                          timeout)
            return True
        except StepFailed:
            if self.game.poll() is not None:
                raise
            # The panel (if it opened) is closed by a tap on open ground.
            self.click((120, 420))
            return False

    def close(self):
        self.kill_game()
        self.x.close()
        if self.xvfb.poll() is None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(10)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()


def gold(p):
    r, g, b = p
    return r > 200 and 150 < g < 230 and b < 110


def fitted(at, size):
    """A point of the 800x600 layouts where a window of `size` shows it: the
    picture is scaled by one factor and centred between bars."""
    scale = min(size[0] / 800, size[1] / 600)
    box = (round(800 * scale), round(600 * scale))
    return ((size[0] - box[0]) // 2 + int(at[0] * scale), (size[1] - box[1]) // 2 + int(at[1] * scale))


def window_size(s):
    size = re.search(r"Geometry: (\d+)x(\d+)", s.xdo("getwindowgeometry", s.window))
    return (int(size.group(1)), int(size.group(2))) if size else None


def toggle_full_screen(s, what, size, want):
    """Clicks the options' full-screen box in a window of `size` until the
    window is `want`, then dismisses the notice that follows."""
    s.step = what
    for attempt in range(4):
        s.click(fitted(OPTIONS_FULLSCREEN, size))
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and window_size(s) != want:
            time.sleep(0.2)
        if window_size(s) == want:
            break
        # A notice still in front of the box took the click.
        s.click(fitted(NOTICE_OK, size))
    else:
        raise StepFailed("the window is %r, not %r" % (window_size(s), want))
    s.xdo("sleep", "0.5")
    s.click(fitted(NOTICE_OK, want))


def full_screen_and_resize(s):
    # The options' full-screen box covers the screen and comes back.
    toggle_full_screen(s, "full screen from the options", (800, 600), (WIDTH, HEIGHT))
    position = re.search(r"Position: (\d+),(\d+)", s.xdo("getwindowgeometry", s.window))
    if not position or (int(position.group(1)), int(position.group(2))) != (0, 0):
        raise StepFailed("the full-screen window does not start at the screen's corner")
    s.screenshot("full_screen")
    toggle_full_screen(s, "windowed again from the options", (WIDTH, HEIGHT), (800, 600))
    # A window dragged larger shows the picture between bars, and a click
    # still lands on what it shows: the box there switches to full screen.
    s.step = "the window resized"
    s.xdo("windowmove", s.window, 0, 0, "windowsize", s.window, 1000, 700)
    deadline = time.monotonic() + 20
    while window_size(s) != (1000, 700):
        if time.monotonic() > deadline:
            raise StepFailed("the window is %r, not 1000x700" % (window_size(s),))
        time.sleep(0.2)
    s.xdo("sleep", "0.5")
    toggle_full_screen(s, "full screen from a resized window", (1000, 700), (WIDTH, HEIGHT))
    toggle_full_screen(s, "windowed after the resized window", (WIDTH, HEIGHT), (800, 600))


def first_launch(s):
    s.start_game()
    s.wait_mode("the splash", 0)
    s.find_window()
    s.wait_mode("the main menu after the splash", 1)

    s.step = "the default player on disk"
    profiles = os.path.join(s.user, "profiles", "profiles.xml")
    s.wait_log(s.step, r"^ --- Profile has been stored\.$")
    s.wait_file(s.step, profiles)
    text = read_text(profiles)
    current = re.search(r'CurrentUser="([^"]*)"', text)
    players = re.findall(r'<Profile Name="([^"]*)" ID="(\d+)"', text)
    if not current or len(players) != 1 or players[0][0] != current.group(1):
        raise StepFailed("profiles.xml does not hold one current player: %r" % text)
    s.player_file = os.path.join(s.user, "profiles", "%08d.xml" % int(players[0][1]))
    s.wait_file(s.step, s.player_file)
    values = profile_values(s.player_file)
    if values.get("unlocked_worlds") != "1" or values.get("Music") != "1":
        raise StepFailed("the new player's file lacks its defaults: %r" % values)

    # A setting changed through the options screen: music off.
    since = s.mark()
    s.click_until("the options", MENU_OPTIONS, r"^ --- Precaching resources for mode: 5$", since=since)
    s.wait_mode("the options", 5, since)
    s.step = "the music slider"
    s.drag(OPTIONS_MUSIC_KNOB, OPTIONS_MUSIC_ZERO)
    s.screenshot("options")
    full_screen_and_resize(s)
    since = s.mark()
    # The options go back to the screen they came from without loading it again.
    s.click_until("the options closed", OPTIONS_CLOSE, r"^ --- Purge resources from mode: 5$", since=since)

    since = s.mark()
    s.click_until("the exit question from the menu", MENU_EXIT, r"^\(II\) Exit question shown\.$", since=since)
    s.xdo("sleep", "0.5")
    s.click(DIALOG_LEFT)
    s.wait_exit("the game ends after Exit was confirmed")
    values = profile_values(s.player_file)
    s.music = values.get("Music", "1")
    if float(s.music) > 0.1:
        raise StepFailed("the music volume set in the options was not stored: %r" % s.music)
    s.settings = os.path.join(s.user, "sys", "settings.xml")
    s.settings_music = settings_music(s.settings)
    if s.settings_music is None or float(s.settings_music) > 0.1:
        raise StepFailed("the settings file does not hold the music volume set: %r" % s.settings_music)


def machine_gun_rank_prices(exe):
    """Stars for the machine gun's second and third ranks, from the shipped
    tree (they are retuned with the game's balance)."""
    path = os.path.join(os.path.dirname(exe), "data", "game", "towers_hierarchy.xml")
    text = read_text(path)
    found = re.search(r'<tower_a\b[^>]*\bprice_shop="([^"]*)"', text)
    if not found:
        raise StepFailed("no shop prices for the machine gun in %s" % path)
    prices = [int(p) for p in found.group(1).split()]
    return prices[1], prices[2]


def hero_values(path):
    """The player's hero towers and slots as stored."""
    return {k: v for k, v in profile_values(path).items() if k.startswith("hero_tower")}


def keep_a_hero_tower(s):
    """After the win's banners: the lesson's bubble blocks the screen until
    a tap takes it away, the machine gun at the bend goes into the first hero
    slot, and the done button leaves the other towers behind."""
    s.wait_log("the collection banners", r"^\(II\) Mission won: its towers may be kept in the hero slots\.$")
    s.xdo("sleep", "0.6")
    s.screenshot("banners")
    since = s.wait_log("the hero slots after the banners",
                       r"^\(II\) Hero slots open: drag towers in, then press done\.$").start()
    s.wait_log("the towers-management lesson", r"^\(II\) Tutorial 2 started\.$", since)
    tip = s.wait_log("the lesson's blocking tip", r"^\(II\) Tip (\d+) shown, blocking\.$", since)
    s.xdo("sleep", "1")
    s.screenshot("collection")
    # While the tip is up a drag from the map keeps nothing: the tap that
    # starts it only takes the tip away.
    mark = s.mark()
    s.drag(PLACES_M1["bend"], HERO_SLOT_1)
    s.wait_log("the blocking tip closed by a tap", r"^\(II\) Tip %s closed\.$" % tip.group(1), mark, timeout=30)
    if s.seen(r"^\(II\) A tower of kind \d kept in hero slot", mark):
        raise StepFailed("a tower was kept in a hero slot through the blocking tip")
    for attempt in range(3):
        since = s.mark()
        s.drag(PLACES_M1["bend"], HERO_SLOT_1)
        if s.seen(r"^\(II\) A tower of kind \d kept in hero slot 1\.$", since) or attempt == 2:
            break
        time.sleep(1)
    s.wait_log("a tower kept in the first hero slot", r"^\(II\) A tower of kind \d kept in hero slot 1\.$")
    s.xdo("sleep", "0.5")
    s.screenshot("hero-slot")
    s.click_until("the done button", BAR_DONE, r"^\(II\) Hero slots done: \d+ tower\(s\) left on the map\.$")
    if not s.seen(r"^\(II\) Mission won: the victory dialog is shown\.$"):
        s.xdo("sleep", "0.5")
        s.click_until("leave the other towers", DIALOG_LEFT, r"^\(II\) Mission won: the victory dialog is shown\.$")
    s.wait_log("mission 1 won", r"^\(II\) Mission won: the victory dialog is shown\.$")
    # The first slot's record starts with the kept tower's kind (-1: empty).
    heroes = hero_values(s.player_file)
    if not heroes.get("hero_tower_0_slot", "-1").startswith("0 "):
        raise StepFailed("the kept machine gun is not in the first hero slot of the player's file: %r" % heroes)


def write_profile_ints(path, values):
    """Integer properties written into a player's file, scrambled as the
    game writes it."""
    with open(path, "rb") as f:
        text = descramble(f.read()).decode("utf-8")
    for name, value in values.items():
        text = re.sub(r'<p n="%s"[^>]*/>\n?' % re.escape(name), "", text)
        text = text.replace("</props>", '<p n="%s" v="%d" t="Int" />\n</props>' % (name, value))
    with open(path, "wb") as f:
        f.write(scramble(text.encode("utf-8")))


def make_default_player(s):
    """The first start makes the default player by itself (the script makes
    none); Exit ends it. Leaves the player's file in s.player_file."""
    s.start_game()
    s.wait_mode("the splash", 0)
    s.find_window()
    s.wait_mode("the main menu after the splash", 1)
    s.step = "the default player made by the game"
    profiles = os.path.join(s.user, "profiles", "profiles.xml")
    s.wait_log(s.step, r"^ --- Profile has been stored\.$")
    s.wait_file(s.step, profiles)
    players = re.findall(r'<Profile Name="([^"]*)" ID="(\d+)"', read_text(profiles))
    if len(players) != 1:
        raise StepFailed("profiles.xml does not hold one player: %r" % players)
    s.player_file = os.path.join(s.user, "profiles", "%08d.xml" % int(players[0][1]))
    s.wait_file(s.step, s.player_file)
    since = s.mark()
    s.click_until("the exit question from the menu", MENU_EXIT, r"^\(II\) Exit question shown\.$", since=since)
    s.xdo("sleep", "0.5")
    s.click(DIALOG_LEFT)
    s.wait_exit("the game ends after Exit was confirmed")


def give_stars(s):
    """A new player has no stars before a first victory, and mission 1 needs
    an upgraded machine gun: the player is given exactly the stars its two
    ranks cost, which the shop then takes."""
    s.step = "stars for the machine gun's ranks"
    s.rank_prices = machine_gun_rank_prices(s.exe)
    write_profile_ints(s.player_file, {"shop_money": sum(s.rank_prices)})


def buy_upgrades(s, since):
    """The machine gun's second and third ranks bought in the shop, opened
    from the map, with real clicks."""
    s.click_until("the shop from the map", MAP_SHOP, r"^ --- Precaching resources for mode: 4$", since=since)
    since = s.wait_mode("the shop", 4, since)
    s.wait_log("the shop on the machine gun's page", r"^\(II\) Shop: opened on page 0\.$")
    s.xdo("sleep", "0.5")
    for rank, price in zip((2, 3), s.rank_prices):
        s.step = "the machine gun's rank %d bought" % rank
        mark = s.mark()
        s.click(SHOP_BUY)
        s.wait_log(s.step, r"^\(II\) Shop: tower 0 of kind 0 bought to rank %d for %d stars\.$" % (rank, price),
                   mark, timeout=20)
        s.xdo("sleep", "0.5")
    s.screenshot("shop")
    since = s.mark()
    s.click_until("the shop closed", SHOP_BACK, r"^ --- Purge resources from mode: 4$", since=since)
    values = profile_values(s.player_file)
    if values.get("tower_0_level_0_max_sublevel") != "3" or int(values.get("shop_money", "0")) != 0:
        raise StepFailed("the shop's purchase is not in the player's file: %r" % values)
    return s.mark()


def second_launch(s):
    since = s.play_to_map(comics=True)[1]
    since = buy_upgrades(s, since)
    s.click_until("world 1 on the map", WORLD_1, r"^\(II\) Map: the missions of world 0 are shown\.$", since=since)
    s.xdo("sleep", "0.5")
    since = s.mark()
    s.click_until("mission 1 on the map", MISSION_1, r"^\(II\) Map: mission 1 of world 0 chosen\.$", since=since)
    s.wait_mode("the mission screen", 3, since)
    s.wait_log("mission 1 started", r"^\(II\) Mission 1 of world 0 started\.$", since)
    s.wait_log("its first wave", r"^\(II\) Wave 1 of \d+ started\.$", since)
    if s.seen(r"^\(II\) Mission unpaused\.$", since):
        raise StepFailed("the mission did not start paused")

    # Built while paused: the first wave meets a ready defence.
    m = PLACES_M1
    plan = [(0, m["bend"]), (0, m["road"]), (0, m["top"]), (1, m["left"])]
    for kind, place in plan:
        if not s.build(kind, place) and not s.build(kind, place):
            raise StepFailed("a tower of kind %d could not be built at %s" % (kind, place))
    s.screenshot("mission1-built")
    s.click_until("unpause", HUD_PAUSE, r"^\(II\) Mission unpaused\.$")
    s.click_until("speed-up", HUD_SPEED, r"^\(II\) Mission speed-up on\.$")

    later = [(1, m["right"]), (0, m["corner"]), (0, m["gate"]), (2, m["left"])]
    upgraded = 0
    wave_seen = 1
    deadline = time.monotonic() + 420
    while not s.seen(r"^\(II\) Mission (won|lost)"):
        if time.monotonic() > deadline:
            raise StepFailed("mission 1 did not end within 420 s")
        wave = re.findall(r"^\(II\) Wave (\d+) of", s.log_text(), re.M)
        current = int(wave[-1]) if wave else 1
        if upgraded < 1 and current >= 2:
            s.step = "the machine gun upgraded"
            if s.upgrade(m["bend"], 1):
                upgraded += 1
        # The upgrade comes first: the money of the next kills is kept for it.
        if upgraded and current > wave_seen:
            wave_seen = current
            while later and s.build(*later[0]):
                later.pop(0)
        s.resume_after_lesson()
        time.sleep(0.5)
    keep_a_hero_tower(s)
    s.wait_log("mission 1 won", r"^\(II\) Mission won: the victory dialog is shown\.$")
    if not upgraded:
        raise StepFailed("no tower was upgraded during mission 1")
    for lesson, what in ((0, "the tower the hand showed"), (1, "the unpause"), (8, "the speed-up")):
        if not s.seen(r"^\(II\) Tutorial %d done\.$" % lesson):
            raise StepFailed("the lesson of %s was not followed" % what)
    s.xdo("sleep", "1")
    s.screenshot("victory")

    since = s.mark()
    s.click_until("the mission list from the victory dialog", VICTORY_MISSIONS,
                  r"^ --- Precaching resources for mode: 2$", since=since)
    s.wait_mode("the map after the victory", 2, since)
    values = profile_values(s.player_file)
    stars = int(values.get("world_0_mission_0_stars", "0"))
    if stars < 1:
        raise StepFailed("mission 1's stars are not stored: %r" % values)
    s.step = "mission 1's stars on the map"
    found = 0
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        image = s.screenshot("map-stars")
        found = image.count(MISSION_1[0] - 30, MISSION_1[1] + 16, MISSION_1[0] + 30, MISSION_1[1] + 40, gold) \
            if image else 0
        if found >= 4 * stars:
            break
        time.sleep(0.5)
    else:
        raise StepFailed("no stars under mission 1 on the map (%d gold pixels)" % found)

    since = s.mark()
    s.click_until("mission 2 on the map", MISSION_2, r"^\(II\) Map: mission 2 of world 0 chosen\.$", since=since)
    s.wait_mode("mission 2's screen", 3, since)
    s.wait_log("mission 2 started", r"^\(II\) Mission 2 of world 0 started\.$", since)
    s.screenshot("mission2")
    # The tower kept after mission 1 is built from its slot, the first
    # defence of the next mission.
    for attempt in range(3):
        mark = s.mark()
        s.drag(HERO_SLOT_1, PLACES_M2["hill"])
        if s.seen(r"^\(II\) Hero tower of kind 0 built from its slot\.$", mark):
            break
    s.wait_log("the hero tower built from its slot", r"^\(II\) Hero tower of kind 0 built from its slot\.$",
               since, timeout=10)
    s.screenshot("mission2-hero")
    if not s.build(1, PLACES_M2["bend"]) and not s.build(1, PLACES_M2["bend"]):
        raise StepFailed("a tower of kind 1 could not be built at %s in mission 2" % (PLACES_M2["bend"],))
    s.click_until("unpause mission 2", HUD_PAUSE, r"^\(II\) Mission unpaused\.$", since=since)
    s.click_until("speed-up in mission 2", HUD_SPEED, r"^\(II\) Mission speed-up on\.$", since=since)
    s.wait_playing("mission 2's second wave", r"^\(II\) Wave 2 of \d+ started\.$", since, timeout=300)
    saved = s.wait_log("mission 2 saved at its second wave",
                       r"^\(II\) Mission saved at wave 2: (money -?\d+, lives \d+, towers (\d+))\.$", since)
    if int(saved.group(2)) != 2:
        raise StepFailed("the save of mission 2 holds %s towers, not the 2 built" % saved.group(2))
    s.saved_state = saved.group(1)
    # Paused, so that no later wave start replaces that save before the quit.
    s.click_until("pause mission 2", HUD_PAUSE, r"^\(II\) Mission paused\.$", since=saved.end())
    if s.seen(r"^\(II\) Wave 3 of", since):
        raise StepFailed("the third wave started before the game could be paused")

    s.heroes = hero_values(s.player_file)
    s.step = "the window closed"
    since = s.mark()
    if not s.x.request_close(s.window):
        raise StepFailed("the close request could not be sent")
    s.wait_log("the exit question", r"^\(II\) Exit question shown\.$", since)
    s.xdo("sleep", "0.5")
    s.click(DIALOG_LEFT)
    s.wait_exit("the game ends after the exit was confirmed")


def third_launch(s):
    since = s.play_to_map(comics=False)[1]
    s.click_until("world 1 on the map", WORLD_1, r"^\(II\) Map: the missions of world 0 are shown\.$", since=since)
    s.xdo("sleep", "0.5")
    since = s.mark()
    s.click_until("mission 2 on the map", MISSION_2, r"^\(II\) Map: the saved battle is offered\.$", since=since)
    s.xdo("sleep", "0.5")
    s.screenshot("resume")
    s.click_until("the saved battle resumed", DIALOG_LEFT, r"^ --- Precaching resources for mode: 3$", since=since)
    s.wait_mode("mission 2's screen", 3, since)
    s.wait_log("mission 2 started", r"^\(II\) Mission 2 of world 0 started\.$", since)
    resumed = s.wait_log("the save resumed", r"^\(II\) Saved mission resumed at wave 2: (.*)\.$", since)
    if resumed.group(1) != s.saved_state:
        raise StepFailed("the resumed battle has %s; the save held %s" % (resumed.group(1), s.saved_state))
    s.wait_log("the wave counter at wave 2", r"^\(II\) Wave 2 of \d+ started\.$", since)
    if s.seen(r"^\(II\) Wave 1 of", since):
        raise StepFailed("the resumed mission started at its first wave")
    s.screenshot("resumed")

    values = profile_values(s.player_file)
    if int(values.get("world_0_mission_0_stars", "0")) < 1 or values.get("Music") != s.music:
        raise StepFailed("the player's stars or settings did not survive the restart: %r" % values)
    if hero_values(s.player_file) != s.heroes:
        raise StepFailed("the hero slots are %r after the restart, %r before" % (hero_values(s.player_file), s.heroes))

    s.step = "SIGTERM"
    s.game.send_signal(signal.SIGTERM)
    s.wait_exit("the game ends on SIGTERM")
    values = profile_values(s.player_file)
    if int(values.get("world_0_mission_0_stars", "0")) < 1 or values.get("Music") != s.music:
        raise StepFailed("the player's file lost its values at exit: %r" % values)
    if settings_music(s.settings) != s.settings_music:
        raise StepFailed("the settings' music volume is %r after the restarts, %r was set" %
                         (settings_music(s.settings), s.settings_music))


def run_script(name, steps, overall_seconds=None, session=Session, doc=__doc__):
    """Runs one end-to-end script: `steps(s)` on a fresh user folder and X
    server. 2 without an executable, 77 when Xvfb or xdotool is missing,
    1 with the step, a screenshot and the game's last log lines when a step
    fails, 0 when every step passed (the folder kept with --keep)."""
    if len(sys.argv) < 2:
        print(doc)
        return 2
    exe = os.path.abspath(sys.argv[1])
    keep = "--keep" in sys.argv[2:]
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print("%s: %s is not installed; skipped" % (name, tool))
            return 77
    work = tempfile.mkdtemp(prefix="qm-%s-" % name)

    # Ends with the step it was at before the runner's time-out could end it
    # without a word.
    def out_of_time(signum, frame):
        raise StepFailed("the whole run took longer than %d s" % overall_seconds)
    if overall_seconds:
        signal.signal(signal.SIGALRM, out_of_time)
        signal.alarm(overall_seconds)
    s = None
    started = time.monotonic()
    try:
        s = session(exe, work)
        steps(s)
    except (StepFailed, xdisplay.XError, subprocess.TimeoutExpired) as e:
        signal.alarm(0)
        print("%s: FAILED at step '%s': %s" % (name, s.step if s else "start", e))
        if not s:
            print("%s: kept in %s" % (name, work))
            return 1
        shot = s.screenshot("failure")
        print("%s: kept in %s (screenshot %s, log %s)" % (name, work, "failure.png" if shot else "none", s.log_path))
        if s.log_path and os.path.exists(s.log_path):
            print("---- last lines of %s ----" % s.log_path)
            print("\n".join(s.log_text().splitlines()[-40:]))
        s.close()
        return 1
    signal.alarm(0)
    s.close()
    print("%s: passed in %.0f s" % (name, time.monotonic() - started))
    if keep:
        print("%s: kept in %s" % (name, work))
    else:
        shutil.rmtree(work, ignore_errors=True)
    return 0


def main():
    def steps(s):
        first_launch(s)
        give_stars(s)
        second_launch(s)
        third_launch(s)
    return run_script("playthrough", steps, OVERALL_SECONDS)


if __name__ == "__main__":
    sys.exit(main())
