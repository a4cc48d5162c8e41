"""The shipped pictures as a player meets them: the sources under art/ are
rendered with librsvg and sampled where the layouts and tables of data/ put
them to use."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TOOLS = os.environ.get("QM_ART_TOOLS") or os.path.join(ROOT, "tools", "art")
sys.path.insert(0, TOOLS)
import pngio  # noqa: E402

RSVG = os.environ.get("QM_RSVG") or shutil.which("rsvg-convert")


def source_of(texture):
    """art/<group>/<name>.svg of an atlas frame "<group>/<name>.png"."""
    return os.path.join(ROOT, "art", texture[:-len(".png")] + ".svg")


@unittest.skipUnless(RSVG, "rsvg-convert is not installed")
class ShippedArtTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.rendered = {}

    def tearDown(self):
        shutil.rmtree(self.dir)

    def picture(self, texture):
        if texture not in self.rendered:
            out = os.path.join(self.dir, "%d.png" % len(self.rendered))
            subprocess.run([RSVG, source_of(texture), "-o", out], check=True)
            self.rendered[texture] = pngio.read_png(out)
        return self.rendered[texture]

    def colour(self, texture, x, y):
        return tuple(self.picture(texture).pixel(x, y)[:3])

    def assertSameColour(self, a, b, message):
        self.assertTrue(all(abs(p - q) <= 3 for p, q in zip(a, b)), "%s: %s against %s" % (message, a, b))

    def test_every_built_tower_keeps_the_colours_of_its_kind_on_the_towers_bar(self):
        # The bar's icon is a 48 px tower whose turret ring (radius 11 around
        # 23 23) shows the kind's colour above its hub; a built tower's base is
        # 64 px with its ring of radius 13 around 32 32, under the gun.
        bar = ET.parse(os.path.join(ROOT, "data", "game", "towers_bar.xml")).getroot()
        icons = [slot.find("button/out").get("texture") for slot in sorted(bar.find("slots"), key=lambda s: s.tag)]
        towers = ET.parse(os.path.join(ROOT, "data", "game", "towers.xml")).getroot().find("towers")
        kinds = sorted(towers, key=lambda k: k.tag)
        self.assertEqual(len(kinds), len(icons), "one bar slot per tower kind")
        for icon, kind in zip(icons, kinds):
            ring = self.colour(icon, 23, 16)
            for tower in kind:
                for level in ("platform", "platform_1", "platform_2"):
                    texture = tower.find(level).get("texture")
                    with self.subTest(kind=kind.tag, tower=tower.tag, level=level):
                        self.assertSameColour(self.colour(texture, 32, 25), ring,
                                              "%s of %s against the bar's %s" % (texture, kind.tag, icon))

    def test_every_tower_shot_is_drawn_large_and_turns_about_its_centre(self):
        # Shots are 8 to 16 px at the logical scale; a tower's must be the
        # large end to be seen in a battle, and it turns about its hotspot,
        # so a hotspot off the centre makes it wobble as it flies.
        bullets = ET.parse(os.path.join(ROOT, "data", "game", "bullets.xml")).getroot()
        towers = ET.parse(os.path.join(ROOT, "data", "game", "towers.xml")).getroot().find("towers")
        names = {gun.get("bullet_name") for kind in towers for tower in kind for gun in tower.find("guns")}
        for name in sorted(names):
            sprite = bullets.find(name + "/bullet")
            with self.subTest(bullet=name):
                self.assertIsNotNone(sprite)
                picture = self.picture(sprite.get("texture"))
                self.assertLessEqual(max(picture.width, picture.height), 16)
                self.assertGreaterEqual(max(picture.width, picture.height), 12, "too small to be seen")
                hx, hy = map(float, sprite.get("hotspot").split())
                self.assertEqual((hx, hy), (picture.width / 2, picture.height / 2))

    def test_every_world_has_its_map_drawing_with_its_missions_along_it(self):
        # On the 800x600 screen: the world's title, stars and score stand
        # above y 130, the back, gift and shop buttons below y 530. A mission
        # icon is 64 px with its stars hanging 8 px below it.
        worlds = ET.parse(os.path.join(ROOT, "data", "game", "worlds.xml")).getroot().find("worlds")
        missions = {}
        for world in worlds:
            if world.get("path"):
                level = ET.parse(os.path.join(ROOT, "data", world.get("path"))).getroot()
                missions[world.get("world_number")] = len(list(level))
        layout = ET.parse(os.path.join(ROOT, "data", "missionselector", "selectionmanager.xml")).getroot()
        maps = {m.get("world_number"): m for m in layout.find("mission_selector/world_maps")}
        self.assertEqual(sorted(maps), sorted(missions), "one drawing for every world with missions")
        for number, sheet in maps.items():
            with self.subTest(world=number):
                self.assertEqual(sheet.get("anchor"), "4", "placed from the screen's centre, as its missions are")
                px, py = map(float, sheet.get("position").split())
                hx, hy = map(float, sheet.get("hotspot").split())
                _, _, width, height = map(int, sheet.get("rect").split())
                left, top = 400 + px - hx, 300 + py - hy
                right, bottom = left + width, top + height
                self.assertGreaterEqual(left, 0)
                self.assertLessEqual(right, 800)
                self.assertGreaterEqual(top, 130, "the drawing covers the world's title or stars")
                self.assertLessEqual(bottom, 530, "the drawing runs under the buttons")
                texture = sheet.get("texture")
                self.assertTrue(texture.startswith("gfx/"), texture)
                drawing = self.picture(texture[len("gfx/"):].replace("map/", "images/map/", 1))
                self.assertEqual((drawing.width, drawing.height), (width, height), "the rectangle is the drawing")
                offsets = [tuple(map(float, p.get("position").split())) for p in sheet]
                places = [(400 + x, 300 + y) for x, y in offsets]
                self.assertEqual(len(places), missions[number], "one place a mission")
                for i, (x, y) in enumerate(places):
                    self.assertTrue(left <= x - 32 and x + 32 <= right and top <= y - 32 and y + 40 <= bottom,
                                    "mission %d at %s leaves the drawing" % (i + 1, (x, y)))
                    for j, (u, v) in enumerate(places[:i]):
                        self.assertTrue(abs(x - u) >= 72 or abs(y - v) >= 80,
                                        "missions %d and %d overlap" % (j + 1, i + 1))


if __name__ == "__main__":
    unittest.main()
